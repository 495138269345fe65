#pragma once
// Scopes that put the audio layer's test pieces in place and take them away again.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

#include "platform/AudioBackendManual.h"

// The layer plays through `backend` for the scope's lifetime.
class TAudioBackendScope {
 public:
  explicit TAudioBackendScope(std::shared_ptr<IAudioBackend> backend);
  ~TAudioBackendScope();
  TAudioBackendScope(const TAudioBackendScope&) = delete;
  TAudioBackendScope& operator=(const TAudioBackendScope&) = delete;
};

// The SoundFont list is three files of a temporary folder, in order; a file
// without contents is not there.
class TSoundFontScope {
 public:
  explicit TSoundFontScope(const std::vector<std::optional<QByteArray>>& files);
  ~TSoundFontScope();
  TSoundFontScope(const TSoundFontScope&) = delete;
  TSoundFontScope& operator=(const TSoundFontScope&) = delete;

  QString Path(int i) const { return paths_.at(i); }

 private:
  QTemporaryDir dir_;
  QStringList paths_;
};
