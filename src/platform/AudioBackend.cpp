/*
 * Holds the single process-wide audio backend behind one mutex. It is chosen lazily on the first
 * CurrentAudioBackend call, unless a test has already put one in place.
 */
#include "platform/AudioBackend.h"

#include <QDir>
#include <mutex>

#include "platform/AudioBackendManual.h"
#include "platform/AudioBackendSdl.h"
#include "platform/AudioBackendSink.h"

namespace {
std::mutex g_mutex;
std::shared_ptr<IAudioBackend> g_backend;

std::shared_ptr<IAudioBackend> ChooseAudioBackend() {
  const QString sink = qEnvironmentVariable("LYRABEL_AUDIO_SINK");
  if (sink.isEmpty()) return std::make_shared<TSdlAudioBackend>();
  // "none" and any other relative text fall through to the backend with no devices.
  if (QDir::isAbsolutePath(sink)) return std::make_shared<TSinkAudioBackend>(sink);
  return std::make_shared<TManualAudioBackend>();
}
}  // namespace

std::shared_ptr<IAudioBackend> CurrentAudioBackend() {
  std::lock_guard lock(g_mutex);
  if (!g_backend) g_backend = ChooseAudioBackend();
  // The caller gets its own shared_ptr, so a backend it holds stays alive even after a test
  // replaces it.
  return g_backend;
}

void UseAudioBackendForTests(std::shared_ptr<IAudioBackend> backend) {
  std::lock_guard lock(g_mutex);
  g_backend = std::move(backend);
}
