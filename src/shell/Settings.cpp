/*
 * Maps the program's settings onto a TMyRegistry component. Each function sets up the component
 * itself (root key, path, create and save flags), opens it, and closes it at its end. The
 * one-value functions go through OnProgramKey, which returns a preset fallback when the operation
 * throws. The start-up read goes through TStartupReader, which gives each value its start value
 * when the value is absent or the call throws. The two bulk writers run their writes inside
 * Guarded, so a throw stops the remaining writes but the key is still closed.
 */
#include "shell/Settings.h"

#include <stdexcept>
#include <utility>

#include "base/CheckedMath.h"
#include "base/Language.h"
#include "shell/SizeText.h"

// They differ only in the leading backslash. OnProgramKey uses the first spelling and
// OpenSettingsKey uses the second.
const QString kOneValueRegPath = QStringLiteral("\\SOFTWARE\\Vantrel\\Lyrabel 3\\");
const QString kSettingsRegPath = QStringLiteral("SOFTWARE\\Vantrel\\Lyrabel 3\\");

namespace {

// A failure that escapes the component ends the block; what was done before stays.
template <typename Block>
void Guarded(Block block) {
  // Only std::exception is caught; anything else passes on to the caller.
  try {
    block();
  } catch (const std::exception&) {
  }
}

// One operation on the program's key, set up and guarded as every one-value
// method does it: `onFailure` when the operation fails at this level.
template <typename Result, typename Operation>
Result OnProgramKey(TMyRegistry& reg, bool write, Result onFailure, Operation operation) {
  // Reads open with CanCreate off, so only a write may create the key.
  reg.SetCanCreate(write);
  reg.SetRootKey(kHKEY_CURRENT_USER);
  reg.SetRegPath(kOneValueRegPath);
  reg.SetSaveNewKey(false);
  reg.Open();
  // The fallback is preset so that a throw inside `operation` leaves it as the result; Close still
  // runs afterwards.
  Result result = onFailure;
  Guarded([&] { result = operation(); });
  reg.Close();
  // CanCreate is reset after a write, so a later call that opens the component without setting it
  // does not create the key.
  if (write) reg.SetCanCreate(false);
  return result;
}

template <typename Write>
void WriteOnProgramKey(TMyRegistry& reg, Write write) {
  // The lambda returns true only to give OnProgramKey a result type; the result is dropped.
  OnProgramKey(reg, true, false, [&] {
    write();
    return true;
  });
}

// Opens the program's key for the start-up read and the bulk writers, creating it.
void OpenSettingsKey(TMyRegistry& reg) {
  // CanCreate stays on after these callers close the component; SaveNewKey is left to each caller.
  reg.SetCanCreate(true);
  reg.SetRegPath(kSettingsRegPath);
  reg.SetRootKey(kHKEY_CURRENT_USER);
  reg.Open();
}

// Reads single values of the start-up read, each falling back to its start value.
class TStartupReader {
 public:
  explicit TStartupReader(TMyRegistry& reg) : reg_(reg) {}

  QString Str(const QString& name, const QString& start) {
    return Read(name, start, [&] { return reg_.ReadString({}, name, start); });
  }
  bool Bool(const QString& name, bool start) {
    return Read(name, start, [&] { return reg_.ReadBool({}, name, start); });
  }
  std::int32_t Int(const QString& name, std::int32_t start) {
    return Read(name, start, [&] { return reg_.ReadInteger({}, name, start); });
  }
  std::uint8_t Byte(const QString& name, std::uint8_t start) {
    const std::int32_t value = Int(name, start);
    // Example: a stored 300 or -1 is outside 0..255 and gives `start`; 200 gives 200.
    return std::in_range<std::uint8_t>(value) ? std::uint8_t(value) : start;
  }
  float Size(const QString& name, float start) {
    // An absent value reads back the start formatted as text, which parses to the start again. "0"
    // or "abc" gives `start`, while "1,5" gives 1.5.
    const std::optional<float> size = ParseSizeText(Str(name, FormatSizeText(start)));
    return size && *size > 0 ? *size : start;
  }

 private:
  template <typename T, typename ReadValue>
  T Read(const QString& name, T start, ReadValue read) {
    try {
      // ValueExists is asked first so that an absent value never reaches the component's read; any
      // std::exception from either call gives `start`.
      return reg_.ValueExists({}, name) ? read() : start;
    } catch (const std::exception&) {
      return start;
    }
  }

  TMyRegistry& reg_;
};

void CheckLayout(const TFormChecks& checks, std::int32_t& left, std::int32_t& top, float& height,
                 float& width) {
  // An empty check leaves the four values as read.
  if (checks.CheckFormLayout) checks.CheckFormLayout(left, top, height, width);
}

void WriteClientSize(TMyRegistry& reg, const QString& form, const TClientSize& size) {
  // Stored as text in monitor-independent units: 1440 pixels at factor 1.5 give "960".
  reg.WriteString({}, form + QLatin1String("Height"), SizeText(size.Height, size.Factor));
  reg.WriteString({}, form + QLatin1String("Width"), SizeText(size.Width, size.Factor));
}

}  // namespace

// --- One value -------------------------------------------------------------------

bool KeyInReg(TMyRegistry& reg, const QString& key) {
  // A throw, like an absent value, gives false.
  return OnProgramKey(reg, false, false, [&] { return reg.ValueExists({}, key); });
}

bool ReadBoolFromReg(TMyRegistry& reg, const QString& key, bool defValue) {
  return OnProgramKey(reg, false, false, [&] { return reg.ReadBool({}, key, defValue); });
}

std::int32_t ReadIntFromReg(TMyRegistry& reg, const QString& key, std::int32_t defValue) {
  // A throw gives -1 whatever `defValue` is.
  return OnProgramKey(reg, false, std::int32_t(-1),
                      [&] { return reg.ReadInteger({}, key, defValue); });
}

QString ReadStrFromReg(TMyRegistry& reg, const QString& key, const QString& defValue) {
  // A throw gives the empty string, not `defValue`.
  return OnProgramKey(reg, false, QString(), [&] { return reg.ReadString({}, key, defValue); });
}

void WriteBoolToReg(TMyRegistry& reg, const QString& key, bool contens) {
  WriteOnProgramKey(reg, [&] { reg.WriteBool({}, key, contens); });
}

void WriteIntToReg(TMyRegistry& reg, const QString& key, std::int32_t contens) {
  WriteOnProgramKey(reg, [&] { reg.WriteInteger({}, key, contens); });
}

void WriteStrToReg(TMyRegistry& reg, const QString& key, const QString& contens) {
  WriteOnProgramKey(reg, [&] { reg.WriteString({}, key, contens); });
}

// --- Start-up ----------------------------------------------------------------------

QString StartupLanguage(TMyRegistry& reg, const QString& systemLanguageName) {
  // A "Lang" that holds a number is as good as none: the system's language decides.
  const std::optional<QString> stored = OnProgramKey(
      reg, false, std::optional<QString>(), [&] { return reg.StoredString({}, QStringLiteral("Lang")); });
  // DecideLanguage receives nothing both when "Lang" is absent and when the component throws.
  return DecideLanguage(stored, systemLanguageName);
}

QStringList RecentFilesFromText(const QString& text) {
  // split always yields at least one part, so last() has an element. "" gives [""], which is
  // dropped to an empty list; "a\tb\t" gives a, b.
  QStringList files = text.split(QLatin1Char('\t'));
  if (files.last().isEmpty()) files.removeLast();
  return files;
}

void ReadStartupSettings(TMyRegistry& reg, TConfiguration& c, TStartupSettings& s,
                         const TFormChecks& checks) {
  OpenSettingsKey(reg);
  reg.SetSaveNewKey(false);
  TStartupReader r(reg);
  s.AudioOutDeviceName = r.Str(QStringLiteral("AudioOutDeviceName"), {});
  c.CopyrightString = r.Str(QStringLiteral("CopyrightString"), {});
  c.FontBold = r.Bool(QStringLiteral("FontBold"), true);
  c.FontCharset = r.Int(QStringLiteral("FontCharset"), 0);
  c.FontHeight = r.Int(QStringLiteral("FontHeight"), -16);
  c.FontItalic = r.Bool(QStringLiteral("FontItalic"), false);
  c.FontName = r.Str(QStringLiteral("FontName"), QStringLiteral("Courier New"));
  c.FontSize = r.Int(QStringLiteral("FontSize"), 12);
  c.FontStrikeOut = r.Bool(QStringLiteral("FontStrikeOut"), false);
  c.FontUnderline = r.Bool(QStringLiteral("FontUnderline"), false);
  c.ImportChordsFormLeft = r.Int(QStringLiteral("ImportChordsFormLeft"), 100);
  c.ImportChordsFormTop = r.Int(QStringLiteral("ImportChordsFormTop"), 50);
  // The position check runs right after both values are read and may change them before they are
  // kept.
  if (checks.CheckFormPosition) checks.CheckFormPosition(c.ImportChordsFormLeft, c.ImportChordsFormTop);
  s.LastMidifilesList = RecentFilesFromText(r.Str(QStringLiteral("LastMidifilesList"), {}));
  c.LastMidiPathSource = r.Str(QStringLiteral("LastMidiPathSource"), ProgramFolder);
  c.LastTextPath = r.Str(QStringLiteral("LastTextPath"), ProgramFolder);
  s.LyricsOffsetFormLeft = r.Int(QStringLiteral("LyricsOffsetFormLeft"), -9999);
  s.LyricsOffsetFormTop = r.Int(QStringLiteral("LyricsOffsetFormTop"), -9999);
  s.LyricsOffsetFormWidth = r.Size(QStringLiteral("LyricsOffsetFormWidth"), 720);
  s.LyricsOffsetFormHeight = 70;
  CheckLayout(checks, s.LyricsOffsetFormLeft, s.LyricsOffsetFormTop, s.LyricsOffsetFormHeight,
              s.LyricsOffsetFormWidth);
  c.MainFormHeight = r.Size(QStringLiteral("MainFormHeight"), 480);
  c.MainFormLeft = r.Int(QStringLiteral("MainFormLeft"), 0);
  c.MainFormTop = r.Int(QStringLiteral("MainFormTop"), 0);
  c.MainFormWidth = r.Size(QStringLiteral("MainFormWidth"), 640);
  CheckLayout(checks, c.MainFormLeft, c.MainFormTop, c.MainFormHeight, c.MainFormWidth);
  // The melody channel is stored under the name "MelodyTrack", the name UpdateConfiguration
  // writes.
  c.MelodyChannel = r.Byte(QStringLiteral("MelodyTrack"), 0);
  c.MidiOutputDeviceName = r.Str(QStringLiteral("MidiOutputDeviceName"), {});
  c.MP11Chords = r.Bool(QStringLiteral("MP11Chords"), false);
  c.PrevCommandMode = r.Byte(QStringLiteral("PrevCommandMode"), 1);
  c.PlaybackSpeed = r.Byte(QStringLiteral("PlaybackSpeed"), 0);
  c.QuantizeFactor = r.Byte(QStringLiteral("QuantizeFactor"), 1);
  s.ShowXFChords = r.Bool(QStringLiteral("ShowXFChords"), true);
  s.StyleDarkToLoad = r.Str(QStringLiteral("StyleDarkToLoad"), {});
  s.StyleLightToLoad = r.Str(QStringLiteral("StyleLightToLoad"), {});
  s.TitleArtistInText = r.Bool(QStringLiteral("TitleArtistInText"), true);
  c.UseGermanChords = r.Bool(QStringLiteral("UseGermanChords"), false);
  s.VolumeValue = r.Int(QStringLiteral("VolumeValue"), 100);
  try {
    // Only an overflow resets both values. A VolumeValue of 200 gives position -70 and is kept,
    // while one near INT32_MIN overflows 130 - value and restores 100 and 30.
    s.VolSliderPosition = CheckedSub(130, s.VolumeValue);
  } catch (const std::overflow_error&) {
    s.VolumeValue = 100;
    s.VolSliderPosition = 30;
  }
  s.VSTiEnabled = r.Bool(QStringLiteral("VSTiEnabled"), true);
  c.XF_Quantize = r.Bool(QStringLiteral("XF_Quantize"), false);
  c.XF_QuantizeWindow = r.Int(QStringLiteral("XF_QuantizeWindow"), 0);
  c.XFChordsFormHeight = r.Size(QStringLiteral("XFChordsFormHeight"), 500);
  c.XFChordsFormLeft = r.Int(QStringLiteral("XFChordsFormLeft"), 100);
  c.XFChordsFormTop = r.Int(QStringLiteral("XFChordsFormTop"), 50);
  c.XFChordsFormWidth = r.Size(QStringLiteral("XFChordsFormWidth"), 600);
  CheckLayout(checks, c.XFChordsFormLeft, c.XFChordsFormTop, c.XFChordsFormHeight,
              c.XFChordsFormWidth);
  reg.Close();
}

// --- Writers --------------------------------------------------------------------------

void UpdateConfiguration(TMyRegistry& reg, const TConfiguration& c,
                         const TConfigurationExtras& extras) {
  // SaveNewKey is set on before opening, for this write only, and set off again after Close.
  reg.SetSaveNewKey(true);
  OpenSettingsKey(reg);
  // Writes inside Guarded stop at the first throw, but the values written before it are still
  // stored by the Close below.
  Guarded([&] {
    const QString copyright = QStringLiteral("CopyrightString");
    if (!c.CopyrightString.isEmpty())
      reg.WriteString({}, copyright, c.CopyrightString);
    else
      reg.DeleteValue({}, copyright);
    reg.WriteBool({}, QStringLiteral("FontBold"), c.FontBold);
    reg.WriteInteger({}, QStringLiteral("FontCharset"), c.FontCharset);
    reg.WriteInteger({}, QStringLiteral("FontHeight"), c.FontHeight);
    reg.WriteBool({}, QStringLiteral("FontItalic"), c.FontItalic);
    reg.WriteString({}, QStringLiteral("FontName"), c.FontName);
    reg.WriteInteger({}, QStringLiteral("FontSize"), c.FontSize);
    reg.WriteBool({}, QStringLiteral("FontStrikeOut"), c.FontStrikeOut);
    reg.WriteBool({}, QStringLiteral("FontUnderline"), c.FontUnderline);
    reg.WriteString({}, QStringLiteral("LastMidiPathSource"), c.LastMidiPathSource);
    reg.WriteString({}, QStringLiteral("LastTextPath"), c.LastTextPath);
    // The client size becomes the MainFormHeight and MainFormWidth size texts, the names
    // ReadStartupSettings parses with Size.
    WriteClientSize(reg, QStringLiteral("MainForm"), extras.MainForm);
    reg.WriteInteger({}, QStringLiteral("MainFormLeft"), c.MainFormLeft);
    reg.WriteInteger({}, QStringLiteral("MainFormTop"), c.MainFormTop);
    reg.WriteString({}, QStringLiteral("MidiOutputDeviceName"), c.MidiOutputDeviceName);
    reg.WriteInteger({}, QStringLiteral("MelodyTrack"), c.MelodyChannel);
    reg.WriteBool({}, QStringLiteral("MP11Chords"), c.MP11Chords);
    reg.WriteInteger({}, QStringLiteral("PlaybackSpeed"), c.PlaybackSpeed);
    reg.WriteInteger({}, QStringLiteral("QuantizeFactor"), c.QuantizeFactor);
    reg.WriteBool({}, QStringLiteral("UseGermanChords"), c.UseGermanChords);
    reg.WriteBool({}, QStringLiteral("VSTiEnabled"), extras.VSTiEnabled);
    WriteClientSize(reg, QStringLiteral("XFChordsForm"), extras.XFChordsForm);
    reg.WriteInteger({}, QStringLiteral("XFChordsFormLeft"), c.XFChordsFormLeft);
    reg.WriteInteger({}, QStringLiteral("XFChordsFormTop"), c.XFChordsFormTop);
  });
  reg.Close();
  reg.SetSaveNewKey(false);
}

// Writes only the two windows' positions and sizes, under the names UpdateConfiguration uses, and
// leaves SaveNewKey as the component holds it.
void StoreWindowGeometry(TMyRegistry& reg, const TWindowGeometry& g) {
  OpenSettingsKey(reg);
  Guarded([&] {
    reg.WriteInteger({}, QStringLiteral("MainFormLeft"), g.MainFormLeft);
    reg.WriteInteger({}, QStringLiteral("MainFormTop"), g.MainFormTop);
    WriteClientSize(reg, QStringLiteral("MainForm"), g.MainForm);
    reg.WriteInteger({}, QStringLiteral("XFChordsFormLeft"), g.XFChordsFormLeft);
    reg.WriteInteger({}, QStringLiteral("XFChordsFormTop"), g.XFChordsFormTop);
    WriteClientSize(reg, QStringLiteral("XFChordsForm"), g.XFChordsForm);
  });
  reg.Close();
}
