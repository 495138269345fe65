#pragma once
// The program's settings on the settings component: the one-value reads and
// writes any window uses, the start-up read of every stored value, the bulk
// writer of the settings dialog and the geometry stored when the program closes.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "model/SongRecords.h"
#include "shell/MyRegistry.h"

// The program's key, as the one-value methods and the other users spell it.
extern const QString kOneValueRegPath;  // "\SOFTWARE\Vantrel\Lyrabel 3\"
extern const QString kSettingsRegPath;  // "SOFTWARE\Vantrel\Lyrabel 3\"

// --- One value -------------------------------------------------------------------
// KeyInReg tests a value (not a key). The reads give False, -1 or the empty
// string when the component fails; callers test KeyInReg first and use their own
// default for an absent value. The writes create the key when it is missing.
bool KeyInReg(TMyRegistry& reg, const QString& key);
bool ReadBoolFromReg(TMyRegistry& reg, const QString& key, bool defValue);
std::int32_t ReadIntFromReg(TMyRegistry& reg, const QString& key, std::int32_t defValue);
QString ReadStrFromReg(TMyRegistry& reg, const QString& key, const QString& defValue);
void WriteBoolToReg(TMyRegistry& reg, const QString& key, bool contens);
void WriteIntToReg(TMyRegistry& reg, const QString& key, std::int32_t contens);
void WriteStrToReg(TMyRegistry& reg, const QString& key, const QString& contens);

// --- Start-up ----------------------------------------------------------------------
// The language: the stored "Lang" text when there is one, else the system's language name.
QString StartupLanguage(TMyRegistry& reg, const QString& systemLanguageName);

// The stored values that live outside TConfiguration, with their start values.
struct TStartupSettings {
  QString AudioOutDeviceName;
  QStringList LastMidifilesList;  // newest first
  std::int32_t LyricsOffsetFormLeft = -9999;
  std::int32_t LyricsOffsetFormTop = -9999;
  float LyricsOffsetFormHeight = 70;  // not stored: serves the check of the rectangle
  float LyricsOffsetFormWidth = 720;
  bool ShowXFChords = true;
  QString StyleDarkToLoad;
  QString StyleLightToLoad;
  bool TitleArtistInText = true;
  std::int32_t VolumeValue = 100;
  std::int32_t VolSliderPosition = 30;  // 130 - VolumeValue
  bool VSTiEnabled = true;
};

// The checks that keep a stored window rectangle on the desktop, run right after
// the values they check have been read. Either may be left empty.
struct TFormChecks {
  std::function<void(std::int32_t& left, std::int32_t& top)> CheckFormPosition;
  std::function<void(std::int32_t& left, std::int32_t& top, float& height, float& width)>
      CheckFormLayout;
};

// Reads every stored value, in the order of the settings table, each on its own:
// an absent value, one of the wrong type, a byte value outside 0..255 or a size
// text that is not a finite number above 0 gives that value's start value, and
// the read goes on. The first start creates the empty store and writes nothing.
void ReadStartupSettings(TMyRegistry& reg, TConfiguration& configuration,
                         TStartupSettings& startup, const TFormChecks& checks);

// The recent-files list from its stored text: one entry per TAB-separated part.
QStringList RecentFilesFromText(const QString& text);

// --- Writers --------------------------------------------------------------------------
// A window's client area in pixels and the factor of its monitor.
struct TClientSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  float Factor = 1;  // the monitor's pixels per inch / 96
};

// What UpdateConfiguration writes besides TConfiguration.
struct TConfigurationExtras {
  bool VSTiEnabled = true;
  TClientSize MainForm;
  TClientSize XFChordsForm;
};

// Writes the settings held in the configuration (not the import window's
// position, "PrevCommandMode", the XF quantising values or the two switches that
// are never stored), the instrument switch and the current client sizes; an
// empty copyright text deletes its value.
void UpdateConfiguration(TMyRegistry& reg, const TConfiguration& configuration,
                         const TConfigurationExtras& extras);

// The two windows' current positions and client sizes, stored when the program closes.
struct TWindowGeometry {
  std::int32_t MainFormLeft = 0;
  std::int32_t MainFormTop = 0;
  TClientSize MainForm;
  std::int32_t XFChordsFormLeft = 0;
  std::int32_t XFChordsFormTop = 0;
  TClientSize XFChordsForm;
};
void StoreWindowGeometry(TMyRegistry& reg, const TWindowGeometry& geometry);
