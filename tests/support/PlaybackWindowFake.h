/*
 * Stands in for the main window's settings and feedback. Reads come from public fields that a test
 * sets. A device-name write lands both in AudioOutDeviceName and in the Written log. The two Show
 * calls are flagged or counted so a test can check them.
 */
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "playback/PlaybackWindow.h"

// The main window's side, with its settings in memory.
class TPlaybackWindowFake : public IPlaybackWindow {
 public:
  QString StoredAudioOutDeviceName() const override { return AudioOutDeviceName; }
  void StoreAudioOutDeviceName(const QString& name) override {
    AudioOutDeviceName = name;
    Written << QStringLiteral("AudioOutDeviceName=") + name;
  }
  std::int32_t StoredVolumeValue() const override { return VolumeValue; }
  int ReportedWindowsMajorVersion() const override { return 10; }
  std::int32_t ReadStoredInt(const QString& name, std::int32_t defValue) override {
    // Names that are absent from StoredInts yield the caller's default.
    return StoredInts.value(name, defValue);
  }
  void ShowVolumeLabel() override { VolumeLabelShown = true; }
  void ShowPlaybackStopped() override { ++StoppedShown; }

  QString AudioOutDeviceName;
  std::int32_t VolumeValue = 100;
  QMap<QString, std::int32_t> StoredInts;
  QStringList Written;  // "name=value" of every stored write
  bool VolumeLabelShown = false;
  int StoppedShown = 0;  // ShowPlaybackStopped calls
};
