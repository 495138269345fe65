/*
 * Installs test doubles in the audio layer and clears them in each destructor: either a backend or
 * a list of SoundFont paths.
 */
#include "support/AudioFixtures.h"

#include <QFile>

#include "platform/SoftwareInstrument.h"

TAudioBackendScope::TAudioBackendScope(std::shared_ptr<IAudioBackend> backend) {
  UseAudioBackendForTests(std::move(backend));
}

TAudioBackendScope::~TAudioBackendScope() { UseAudioBackendForTests(nullptr); }

TSoundFontScope::TSoundFontScope(const std::vector<std::optional<QByteArray>>& files) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    const QString path = dir_.filePath(QStringLiteral("font%1.sf2").arg(i + 1));
    // An empty entry still gets its path, so indices stay aligned, but no file is written for it.
    if (files[i]) {
      QFile file(path);
      if (file.open(QIODevice::WriteOnly)) file.write(*files[i]);
    }
    paths_ << path;
  }
  SetSoundFontPathsForTests(paths_);
}

TSoundFontScope::~TSoundFontScope() { SetSoundFontPathsForTests({}); }
