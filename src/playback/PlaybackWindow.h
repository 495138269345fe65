#pragma once
// What the player and the instrument's host need of the main window, which
// implements it. The player thread reads the two words while the GUI thread
// may write them; everything else is the GUI thread's.
#include <QString>
#include <atomic>
#include <cstdint>

class IPlaybackWindow {
 public:
  virtual ~IPlaybackWindow() = default;

  std::atomic<bool> VSTiEnabled{true};      // the software instrument is switched on
  std::atomic<std::int32_t> VSTiLatency{0};  // ms that events go out ahead to the instrument
  // The switch as the next start reads it: only the settings dialog and the
  // host's fall-backs at start-up change it, so the live switch stays settled.
  bool VSTiEnabledSetting = true;

  // The stored audio output's name, and setting it (also in the settings).
  virtual QString StoredAudioOutDeviceName() const = 0;
  virtual void StoreAudioOutDeviceName(const QString& name) = 0;
  virtual std::int32_t StoredVolumeValue() const = 0;
  virtual int ReportedWindowsMajorVersion() const = 0;
  // A stored number, `defValue` when absent.
  virtual std::int32_t ReadStoredInt(const QString& name, std::int32_t defValue) = 0;
  // The volume label, shown while the instrument is the output.
  virtual void ShowVolumeLabel() = 0;
  // The player stopped by itself in the middle of the song (its port failed):
  // the window shows it stopped where it stands, as after Stop.
  virtual void ShowPlaybackStopped() = 0;
};
