#pragma once
// Small SoundFont 2 files built byte by byte for the instrument's tests: one
// looped square-wave sample (instant attack, full sustain, a short release)
// under the presets the test names.
#include <QByteArray>
#include <QString>
#include <vector>

class TSoundFontBuilder {
 public:
  // The square wave's period in frames; played at its root key 60 it keeps it.
  explicit TSoundFontBuilder(int periodFrames = 100) : period_(periodFrames) {}
  // A preset of the square wave at `bank`, `program`.
  TSoundFontBuilder& Preset(const QString& name, int bank, int program);
  QByteArray Bytes() const;

  static constexpr int kRootKey = 60;

 private:
  struct TPreset {
    QString Name;
    int Bank;
    int Program;
  };
  int period_;
  std::vector<TPreset> presets_;
};

// Piano at bank 0 program 0 and a drum kit at bank 128 program 0.
QByteArray FullSoundFont();
// A GS supplement: one variation at bank 8 program 125, nothing at bank 0. Its
// square wave has half the period of the full set's, so a test can hear which
// set a preset came from.
QByteArray SupplementSoundFont();
inline constexpr int kFullPeriodFrames = 100;
inline constexpr int kSupplementPeriodFrames = 50;
// 100 bytes that are no SoundFont.
QByteArray NotASoundFont();
