/*
 * Checks the settings layer over TMyRegistry: the start-up read, the configuration and geometry
 * writes, the one-value helpers on the program key, the choice of start-up language and the
 * conversion of window sizes to and from text. The in-memory store and the file store are both
 * used. The StartValues table drives the read tests: each row names a stored value, the field it
 * fills, that field's start value and a stored line with what the field then holds. ReadAll
 * scrambles every field first, so a value the read skips shows up.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocale>
#include <QVariant>
#include <clocale>
#include <limits>
#include <optional>
#include <type_traits>

#include "base/Language.h"
#include "platform/SettingsStore.h"
#include "shell/MyRegistry.h"
#include "shell/Settings.h"
#include "shell/SizeText.h"
#include "support/ConfigHomeScope.h"
#include "support/NotifyRecorder.h"
#include "support/TestFiles.h"

namespace {

// The main window's component, as its layout sets it up, on an in-memory store.
struct TProgramStore {
  TMemorySettingsStore Store;
  TMyRegistry Reg{&Store};

  TProgramStore() {
    // SaveNewKey starts on; the first-start test shows the read turning it off without writing
    // anything.
    Reg.SetSaveNewKey(true);
    Reg.SetRootKey(kHKEY_CURRENT_USER);
  }
  // The Set overloads write straight into the store, past the component and without logging an
  // operation.
  void Set(const QString& name, const QString& text) {
    Store.Key(kSettingsRegPath).Set(name, TSettingsValue::String(text));
  }
  void Set(const QString& name, std::int32_t number) {
    Store.Key(kSettingsRegPath).Set(name, TSettingsValue::Dword(number));
  }
  const TSettingsValue* Stored(const QString& name) {
    return Store.Key(kSettingsRegPath).Find(name);
  }
  // Names of the logged store operations, in the order they happened.
  QStringList OperationNames() const {
    QStringList names;
    for (const TSettingsOp& op : Store.Operations) names << op.Name;
    return names;
  }
};

// Sets the global ProgramFolder for one scope and restores it; the path settings start from that
// folder.
class TProgramFolderScope {
 public:
  explicit TProgramFolderScope(const QString& folder) : previous_(ProgramFolder) {
    ProgramFolder = folder;
  }
  ~TProgramFolderScope() { ProgramFolder = previous_; }

 private:
  QString previous_;
};

using TGetter = QVariant (*)(const TConfiguration&, const TStartupSettings&);

// A display name, plus a getter that pulls one field out of the configuration or the start-up
// settings.
struct TField {
  const char* Name;
  TGetter Get;
};

// Byte fields compare as numbers.
template <typename T>
QVariant V(const T& value) {
  // A byte field becomes int so that it equals the plain int values in the tables.
  if constexpr (std::is_same_v<T, std::uint8_t>)
    return int(value);
  else
    return QVariant::fromValue(value);
}

// Captureless lambdas, so each converts to the TGetter function pointer.
#define CONFIG(field) [](const TConfiguration& c, const TStartupSettings&) { return V(c.field); }
#define STARTUP(field) [](const TConfiguration&, const TStartupSettings& s) { return V(s.field); }

// Every value of the start-up read, in the order of the read, with the field
// that holds it and its start value, and a stored line of the settings file
// that differs from the start with what the field then holds. Fields that
// derive from a value carry its name; the lyrics offset window's height is
// not stored.
struct TStartValue {
  TField Field;
  QVariant Start;
  const char* Line;  // what follows "Name=" in the file; nullptr: not stored
  // The field's value once Line has been read.
  QVariant Held;
};

const QString kProgramFolder = QStringLiteral("/opt/Lyrabel 3");

// The name "VolumeValue" appears twice: the second row is the slider position derived from it. It
// starts at 30 and becomes 50 when the stored volume is 80. Sizes are stored as text, and "400,25"
// shows that a comma is accepted as the decimal sign. Any nonzero dword, 2 and -1 included, gives
// true.
std::vector<TStartValue> StartValues() {
  return {
      {{"AudioOutDeviceName", STARTUP(AudioOutDeviceName)}, QString(), "sz:Speakers", QStringLiteral("Speakers")},
      {{"CopyrightString", CONFIG(CopyrightString)}, QString(), "sz:(c) 2024", QStringLiteral("(c) 2024")},
      {{"FontBold", CONFIG(FontBold)}, true, "dword:0", false},
      {{"FontCharset", CONFIG(FontCharset)}, 0, "dword:238", 238},
      {{"FontHeight", CONFIG(FontHeight)}, -16, "dword:-21", -21},
      {{"FontItalic", CONFIG(FontItalic)}, false, "dword:1", true},
      {{"FontName", CONFIG(FontName)}, QStringLiteral("Courier New"), "sz:Arial", QStringLiteral("Arial")},
      {{"FontSize", CONFIG(FontSize)}, 12, "dword:16", 16},
      {{"FontStrikeOut", CONFIG(FontStrikeOut)}, false, "dword:2", true},
      {{"FontUnderline", CONFIG(FontUnderline)}, false, "dword:-1", true},
      {{"ImportChordsFormLeft", CONFIG(ImportChordsFormLeft)}, 100, "dword:11", 11},
      {{"ImportChordsFormTop", CONFIG(ImportChordsFormTop)}, 50, "dword:12", 12},
      {{"LastMidifilesList", STARTUP(LastMidifilesList)}, QStringList(), "sz:/a.mid\\t/b.mid",
       QStringList{QStringLiteral("/a.mid"), QStringLiteral("/b.mid")}},
      {{"LastMidiPathSource", CONFIG(LastMidiPathSource)}, kProgramFolder, "sz:/songs/", QStringLiteral("/songs/")},
      {{"LastTextPath", CONFIG(LastTextPath)}, kProgramFolder, "sz:/texts/", QStringLiteral("/texts/")},
      {{"LyricsOffsetFormLeft", STARTUP(LyricsOffsetFormLeft)}, -9999, "dword:30", 30},
      {{"LyricsOffsetFormTop", STARTUP(LyricsOffsetFormTop)}, -9999, "dword:40", 40},
      {{"LyricsOffsetFormWidth", STARTUP(LyricsOffsetFormWidth)}, 720.0f, "sz:500.5", 500.5f},
      {{"(LyricsOffsetFormHeight)", STARTUP(LyricsOffsetFormHeight)}, 70.0f, nullptr, 70.0f},
      {{"MainFormHeight", CONFIG(MainFormHeight)}, 480.0f, "sz:300", 300.0f},
      {{"MainFormLeft", CONFIG(MainFormLeft)}, 0, "dword:5", 5},
      {{"MainFormTop", CONFIG(MainFormTop)}, 0, "dword:6", 6},
      {{"MainFormWidth", CONFIG(MainFormWidth)}, 640.0f, "sz:400,25", 400.25f},
      {{"MelodyTrack", CONFIG(MelodyChannel)}, 0, "dword:9", 9},
      {{"MidiOutputDeviceName", CONFIG(MidiOutputDeviceName)}, QString(), "sz:Port 2", QStringLiteral("Port 2")},
      {{"MP11Chords", CONFIG(MP11Chords)}, false, "dword:1", true},
      {{"PrevCommandMode", CONFIG(PrevCommandMode)}, 1, "dword:0", 0},
      {{"PlaybackSpeed", CONFIG(PlaybackSpeed)}, 0, "dword:3", 3},
      {{"QuantizeFactor", CONFIG(QuantizeFactor)}, 1, "dword:255", 255},
      {{"ShowXFChords", STARTUP(ShowXFChords)}, true, "dword:0", false},
      {{"StyleDarkToLoad", STARTUP(StyleDarkToLoad)}, QString(), "sz:Windows10 Dark", QStringLiteral("Windows10 Dark")},
      {{"StyleLightToLoad", STARTUP(StyleLightToLoad)}, QString(), "sz:Light", QStringLiteral("Light")},
      {{"TitleArtistInText", STARTUP(TitleArtistInText)}, true, "dword:0", false},
      {{"UseGermanChords", CONFIG(UseGermanChords)}, false, "dword:1", true},
      {{"VolumeValue", STARTUP(VolumeValue)}, 100, "dword:80", 80},
      {{"VolumeValue", STARTUP(VolSliderPosition)}, 30, nullptr, 50},
      {{"VSTiEnabled", STARTUP(VSTiEnabled)}, true, "dword:0", false},
      {{"XF_Quantize", CONFIG(XF_Quantize)}, false, "dword:1", true},
      {{"XF_QuantizeWindow", CONFIG(XF_QuantizeWindow)}, 0, "dword:7", 7},
      {{"XFChordsFormHeight", CONFIG(XFChordsFormHeight)}, 500.0f, "sz:350", 350.0f},
      {{"XFChordsFormLeft", CONFIG(XFChordsFormLeft)}, 100, "dword:110", 110},
      {{"XFChordsFormTop", CONFIG(XFChordsFormTop)}, 50, "dword:60", 60},
      {{"XFChordsFormWidth", CONFIG(XFChordsFormWidth)}, 600.0f, "sz:450", 450.0f},
  };
}

// The settings file holding every value's stored line, one of them replaced.
QByteArray SettingsFileWith(const char* replacedName, const char* replacedLine) {
  // One "Name=line" per stored row in table order. Unstored rows are skipped, so the second
  // VolumeValue row never adds a line.
  QByteArray text;
  for (const TStartValue& v : StartValues()) {
    if (!v.Line) continue;
    const bool replaced = qstrcmp(v.Field.Name, replacedName) == 0;
    text += QByteArray(v.Field.Name) + '=' + (replaced ? replacedLine : v.Line) + '\n';
  }
  return text;
}

// A configuration whose every field differs from its start value, so that a
// value the read forgets shows.
TConfiguration ScrambledConfiguration() {
  // Strings become "stale", every number 77, and each Boolean the opposite of its start value.
  TConfiguration c;
  c.CopyrightString = c.FontName = c.LastMidiPathSource = c.LastTextPath =
      c.MidiOutputDeviceName = QStringLiteral("stale");
  c.FontBold = false;
  c.FontItalic = c.FontStrikeOut = c.FontUnderline = c.MP11Chords = c.UseGermanChords =
      c.XF_Quantize = true;
  c.FontCharset = c.FontHeight = c.FontSize = c.ImportChordsFormLeft = c.ImportChordsFormTop =
      c.MainFormLeft = c.MainFormTop = c.XF_QuantizeWindow = c.XFChordsFormLeft =
          c.XFChordsFormTop = 77;
  c.MainFormHeight = c.MainFormWidth = c.XFChordsFormHeight = c.XFChordsFormWidth = 77;
  c.MelodyChannel = c.PrevCommandMode = c.PlaybackSpeed = c.QuantizeFactor = 77;
  return c;
}

struct TReadResult {
  TConfiguration Configuration;
  TStartupSettings Startup;
};

TReadResult ReadAll(TMyRegistry& reg, const TFormChecks& checks = {}) {
  TProgramFolderScope folder(kProgramFolder);
  // The start-up fields that start true are set false, and the volume and slider are set to 0. A
  // correct read must give every start value itself.
  TReadResult r{ScrambledConfiguration(), {}};
  r.Startup.ShowXFChords = r.Startup.TitleArtistInText = r.Startup.VSTiEnabled = false;
  r.Startup.VolumeValue = r.Startup.VolSliderPosition = 0;
  ReadStartupSettings(reg, r.Configuration, r.Startup, checks);
  return r;
}

TConfiguration SampleConfiguration() {
  TConfiguration c;
  c.CopyrightString = QStringLiteral("\u00a9 2024 Vantrel ");
  c.FontBold = true;
  c.FontCharset = 238;
  c.FontHeight = -21;
  c.FontItalic = true;
  c.FontName = QStringLiteral("DejaVu Sans Mono");
  c.FontSize = 16;
  c.FontStrikeOut = false;
  c.FontUnderline = true;
  c.LastMidiPathSource = QStringLiteral("/home/user/Songs/");
  c.LastTextPath = QStringLiteral("/home/user/Texte\\alt\t/");
  c.MainFormLeft = -20;
  c.MainFormTop = 15;
  c.MidiOutputDeviceName = QStringLiteral("Midi Through Port-0");
  c.MelodyChannel = 10;
  c.MP11Chords = true;
  c.PlaybackSpeed = 3;
  c.QuantizeFactor = 4;
  c.UseGermanChords = true;
  c.XFChordsFormLeft = 300;
  c.XFChordsFormTop = 200;
  // Never written: these keep their value in a store.
  c.ImportChordsFormLeft = 11;
  c.PrevCommandMode = 0;
  c.XF_Quantize = true;
  c.XF_QuantizeWindow = 9;
  return c;
}

const TConfigurationExtras kExtras{false, {761, 600, 1.25f}, {900, 750, 1.5f}};

// The order UpdateConfiguration writes in. VSTiEnabled is among them, while ImportChordsFormLeft,
// ImportChordsFormTop, PrevCommandMode, XF_Quantize and XF_QuantizeWindow are not written.
const QStringList kConfigurationNames = {
    "CopyrightString", "FontBold", "FontCharset", "FontHeight", "FontItalic",
    "FontName", "FontSize", "FontStrikeOut", "FontUnderline", "LastMidiPathSource",
    "LastTextPath", "MainFormHeight", "MainFormWidth", "MainFormLeft", "MainFormTop",
    "MidiOutputDeviceName", "MelodyTrack", "MP11Chords", "PlaybackSpeed", "QuantizeFactor",
    "UseGermanChords", "VSTiEnabled", "XFChordsFormHeight", "XFChordsFormWidth",
    "XFChordsFormLeft", "XFChordsFormTop"};

}  // namespace

// On an empty store the read creates the program key, gives every start value, writes nothing back
// and turns SaveNewKey off.
TEST(Settings, AFirstStartCreatesTheStoreGivesEveryStartValueAndWritesNothing) {
  TProgramStore p;
  const TReadResult r = ReadAll(p.Reg);
  for (const TStartValue& v : StartValues())
    EXPECT_EQ(v.Field.Get(r.Configuration, r.Startup), v.Start) << v.Field.Name;
  EXPECT_TRUE(p.Store.HasKey(kSettingsRegPath));
  EXPECT_TRUE(p.Store.Operations.empty());
  EXPECT_FALSE(p.Reg.SaveNewKey());
}

// One stored line at a time is broken by a wrong type or a value out of range: past int32, past a
// byte, negative where not allowed, past the float range, or a size of zero or below. Each case
// covers the first, a middle and the last value read.
TEST(Settings, AStoredValueOfTheWrongTypeOrOutOfRangeCostsOnlyItself) {
  const struct {
    const char* Name;
    const char* Line;
  } cases[] = {
      {"AudioOutDeviceName", "dword:5"},  // the first value read
      {"CopyrightString", "dword:5"},
      {"FontBold", "sz:0"},
      {"FontHeight", "dword:2147483648"},
      {"FontSize", "sz:16"},
      {"LastMidifilesList", "dword:1"},
      {"MainFormHeight", "dword:300"},
      {"MainFormHeight", "sz:-5"},
      {"MelodyTrack", "dword:300"},  // a middle one
      {"MelodyTrack", "dword:-1"},
      {"MelodyTrack", "sz:9"},
      {"PrevCommandMode", "dword:256"},
      {"VolumeValue", "dword:-2147483648"},
      {"VolumeValue", "sz:80"},
      {"XFChordsFormWidth", "dword:450"},  // the last one
      {"XFChordsFormWidth", "sz:1e39"},
      {"XFChordsFormWidth", "sz:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Name << "=" << c.Line);
    // A fresh config home holds only the file written for this case.
    TConfigHomeScope scope;
    const QByteArray file = SettingsFileWith(c.Name, c.Line);
    WriteTestFile(scope.ProgramSettingsFile(), file);
    TNotifyRecorder recorder;
    TFileSettingsStore store;
    TMyRegistry reg(&store);
    const TReadResult r = ReadAll(reg);
    for (const TStartValue& v : StartValues()) {
      const bool broken = qstrcmp(v.Field.Name, c.Name) == 0;
      // The broken field keeps its start value and every other field holds its stored value.
      EXPECT_EQ(v.Field.Get(r.Configuration, r.Startup), broken ? v.Start : v.Held) << v.Field.Name;
    }
    EXPECT_TRUE(recorder.Messages.empty());
    // Reading shows no box and leaves the file unchanged byte for byte.
    EXPECT_EQ(ReadTestFile(scope.ProgramSettingsFile()), file);
  }
}

// Unusable values early in the read do not stop it. Later values are still read, a lowercase
// stored name is found in any case, and "608,8" is read with its comma.
TEST(Settings, StartUpReadGoesOnPastAValueItCannotUse) {
  TProgramStore p;
  p.Set(QStringLiteral("MelodyTrack"), 300);
  p.Set(QStringLiteral("FontSize"), QStringLiteral("x"));
  p.Set(QStringLiteral("MainFormWidth"), QStringLiteral("608,8"));
  p.Set(QStringLiteral("XFChordsFormHeight"), QStringLiteral("abc"));
  // Values after the unusable ones in the table.
  p.Set(QStringLiteral("MidiOutputDeviceName"), QStringLiteral("Port 2"));
  p.Set(QStringLiteral("PlaybackSpeed"), 3);
  p.Set(QStringLiteral("ShowXFChords"), 0);
  p.Set(QStringLiteral("StyleDarkToLoad"), QStringLiteral("Windows10 Dark"));
  p.Set(QStringLiteral("VolumeValue"), 80);
  p.Set(QStringLiteral("VSTiEnabled"), 0);
  p.Set(QStringLiteral("XFChordsFormWidth"), QStringLiteral("700.5"));
  p.Set(QStringLiteral("FontName"), QStringLiteral("Arial"));
  p.Set(QStringLiteral("LastMidifilesList"), QStringLiteral("/a.mid\t/b c.mid"));
  p.Set(QStringLiteral("mainformheight"), QStringLiteral("480.25"));
  const TReadResult r = ReadAll(p.Reg);
  const struct {
    TField Field;
    QVariant Expected;
  } rows[] = {
      {{"MelodyTrack", CONFIG(MelodyChannel)}, 0},
      {{"FontSize", CONFIG(FontSize)}, 12},
      {{"MainFormWidth", CONFIG(MainFormWidth)}, 608.8f},
      {{"XFChordsFormHeight", CONFIG(XFChordsFormHeight)}, 500.0f},
      {{"MidiOutputDeviceName", CONFIG(MidiOutputDeviceName)}, QStringLiteral("Port 2")},
      {{"PlaybackSpeed", CONFIG(PlaybackSpeed)}, 3},
      {{"ShowXFChords", STARTUP(ShowXFChords)}, false},
      {{"StyleDarkToLoad", STARTUP(StyleDarkToLoad)}, QStringLiteral("Windows10 Dark")},
      {{"VolumeValue", STARTUP(VolumeValue)}, 80},
      {{"(VolSlider)", STARTUP(VolSliderPosition)}, 50},
      {{"VSTiEnabled", STARTUP(VSTiEnabled)}, false},
      {{"XFChordsFormWidth", CONFIG(XFChordsFormWidth)}, 700.5f},
      {{"FontName", CONFIG(FontName)}, QStringLiteral("Arial")},
      {{"LastMidifilesList", STARTUP(LastMidifilesList)},
       QStringList{QStringLiteral("/a.mid"), QStringLiteral("/b c.mid")}},
      {{"MainFormHeight", CONFIG(MainFormHeight)}, 480.25f},
      {{"QuantizeFactor", CONFIG(QuantizeFactor)}, 1},
      {{"XFChordsFormTop", CONFIG(XFChordsFormTop)}, 50},
  };
  for (const auto& row : rows)
    EXPECT_EQ(row.Field.Get(r.Configuration, r.Startup), row.Expected) << row.Field.Name;
  // Even with SaveNewKey on at the start, the read writes nothing.
  EXPECT_TRUE(p.Store.Operations.empty());
}

// Single values at their range limits. A byte takes 255 but not 256, and PrevCommandMode rejects
// -1. Sizes reject zero, negatives, overflow, inf, nan, empty text and dwords, but accept
// surrounding spaces and an exponent. Volume 130 gives slider 0, and the lowest int32 is rejected
// for both volume and slider. A stored empty path is kept, while a dword path falls back to the
// program folder.
TEST(Settings, StartUpReadChecksBytesSizesAndTheVolume) {
  struct TCase {
    const char* Name;
    TSettingsValue Stored;
    TField Field;
    QVariant Expected;
  };
  const auto sz = [](const char* text) { return TSettingsValue::String(QString::fromUtf8(text)); };
  const auto dw = [](std::int32_t n) { return TSettingsValue::Dword(n); };
  const TCase cases[] = {
      {"MelodyTrack", dw(9), {"", CONFIG(MelodyChannel)}, 9},
      {"MelodyTrack", dw(255), {"", CONFIG(MelodyChannel)}, 255},
      {"PrevCommandMode", dw(-1), {"", CONFIG(PrevCommandMode)}, 1},
      {"PrevCommandMode", dw(0), {"", CONFIG(PrevCommandMode)}, 0},
      {"PlaybackSpeed", dw(256), {"", CONFIG(PlaybackSpeed)}, 0},
      {"QuantizeFactor", sz("2"), {"", CONFIG(QuantizeFactor)}, 1},
      {"MainFormHeight", sz("0"), {"", CONFIG(MainFormHeight)}, 480.0f},
      {"MainFormHeight", sz("-5"), {"", CONFIG(MainFormHeight)}, 480.0f},
      {"MainFormHeight", sz("1e39"), {"", CONFIG(MainFormHeight)}, 480.0f},
      {"MainFormHeight", sz("inf"), {"", CONFIG(MainFormHeight)}, 480.0f},
      {"MainFormHeight", sz("nan"), {"", CONFIG(MainFormHeight)}, 480.0f},
      {"MainFormHeight", sz(""), {"", CONFIG(MainFormHeight)}, 480.0f},
      {"MainFormHeight", dw(700), {"", CONFIG(MainFormHeight)}, 480.0f},
      {"MainFormHeight", sz(" 12.5 "), {"", CONFIG(MainFormHeight)}, 12.5f},
      {"LyricsOffsetFormWidth", sz("1e3"), {"", STARTUP(LyricsOffsetFormWidth)}, 1000.0f},
      {"VolumeValue", dw(130), {"", STARTUP(VolSliderPosition)}, 0},
      {"VolumeValue", dw(-2147483647 - 1), {"", STARTUP(VolumeValue)}, 100},
      {"VolumeValue", dw(-2147483647 - 1), {"", STARTUP(VolSliderPosition)}, 30},
      {"FontBold", dw(0), {"", CONFIG(FontBold)}, false},
      {"FontBold", sz("1"), {"", CONFIG(FontBold)}, true},
      {"LastMidiPathSource", sz(""), {"", CONFIG(LastMidiPathSource)}, QString()},
      {"LastMidiPathSource", dw(1), {"", CONFIG(LastMidiPathSource)}, kProgramFolder},
  };
  for (const TCase& c : cases) {
    // The trace prints both the text and the number of the stored value, since either may be the
    // one in use.
    SCOPED_TRACE(testing::Message() << c.Name << " " << c.Stored.Text.toStdString() << "/"
                                    << c.Stored.Number);
    TProgramStore p;
    p.Store.Key(kSettingsRegPath).Set(QString::fromUtf8(c.Name), c.Stored);
    const TReadResult r = ReadAll(p.Reg);
    EXPECT_EQ(c.Field.Get(r.Configuration, r.Startup), c.Expected);
  }
}

// The form checks see each form's values just read and can change them. The position check gets
// the import form's position and sets its left to 7. The layout check gets left, top, height and
// width for the lyrics offset form, the main form and the chord form, in that order. The main
// form's left of 5000 is past 1900, so it becomes 1920 - 640 = 1280.
TEST(Settings, StartUpReadRunsTheWindowChecksOnTheValuesJustRead) {
  TProgramStore p;
  p.Set(QStringLiteral("MainFormLeft"), 5000);
  p.Set(QStringLiteral("MainFormWidth"), QStringLiteral("640"));
  QStringList calls;
  TFormChecks checks;
  checks.CheckFormPosition = [&](std::int32_t& left, std::int32_t& top) {
    calls << QStringLiteral("position %1 %2").arg(left).arg(top);
    left = 7;
  };
  checks.CheckFormLayout = [&](std::int32_t& left, std::int32_t& top, float& height, float& width) {
    calls << QStringLiteral("layout %1 %2 %3 %4").arg(left).arg(top).arg(height).arg(width);
    if (left > 1920 - 20) left = 1920 - int(width);
  };
  const TReadResult r = ReadAll(p.Reg, checks);
  EXPECT_EQ(calls, (QStringList{"position 100 50", "layout -9999 -9999 70 720",
                                "layout 5000 0 480 640", "layout 100 50 500 600"}));
  EXPECT_EQ(r.Configuration.ImportChordsFormLeft, 7);
  EXPECT_EQ(r.Configuration.MainFormLeft, 1280);
}

// Entries split at tabs. A trailing tab adds no empty entry, but an empty entry between two tabs
// is kept, and a newline is part of a name.
TEST(Settings, RecentFilesComeFromTheTabJoinedText) {
  const struct {
    const char* Text;
    QStringList Files;
  } cases[] = {
      {"", {}},
      {"/a.mid", {"/a.mid"}},
      {"/a.mid\t/b.mid", {"/a.mid", "/b.mid"}},
      {"/a.mid\t", {"/a.mid"}},
      {"/a.mid\t\t/b.mid", {"/a.mid", "", "/b.mid"}},
      {"/with\nnewline.mid", {"/with\nnewline.mid"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RecentFilesFromText(QString::fromUtf8(c.Text)), c.Files) << c.Text;
}

// Sizes are written with a decimal point and no trailing zeros, to at most 15 significant digits,
// under a German locale as anywhere: 720/1.5 gives "480" and 1/3 gives "0.333333333333333".
// Reading takes a comma or a point, an exponent and a sign. It refuses thousands separators, a
// second comma, empty text, a unit suffix, values past the float range and hex.
TEST(Settings, SizeTextsAreTheSameInEveryLocale) {
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const std::string previousNumeric = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed
  const struct {
    std::int32_t Pixels;
    float Factor;
    const char* Text;
  } writes[] = {{720, 1.5f, "480"}, {761, 1.25f, "608.8"}, {640, 1.0f, "640"}, {1, 3.0f, "0.333333333333333"}};
  for (const auto& w : writes) EXPECT_EQ(SizeText(w.Pixels, w.Factor), QString::fromUtf8(w.Text)) << w.Text;

  const struct {
    const char* Text;
    std::optional<float> Size;
  } reads[] = {
      {"608,8", 608.8f}, {"608.8", 608.8f}, {"480", 480.0f}, {"1,5e2", 150.0f}, {"-3", -3.0f},
      {"1.234,5", std::nullopt}, {"1,2,3", std::nullopt}, {"", std::nullopt},
      {"abc", std::nullopt}, {"12px", std::nullopt}, {"1e39", std::nullopt}, {"0x10", std::nullopt},
  };
  for (const auto& r : reads) EXPECT_EQ(ParseSizeText(QString::fromUtf8(r.Text)), r.Size) << r.Text;
  // Both locales are put back so later tests read and write numbers as before.
  std::setlocale(LC_NUMERIC, previousNumeric.c_str());
  QLocale::setDefault(previous);
}

TEST(Settings, UpdateConfigurationWritesItsValuesInOrder) {
  for (const bool withCopyright : {false, true}) {
    SCOPED_TRACE(withCopyright);
    TNotifyRecorder recorder;
    TProgramStore p;
    TConfiguration c = SampleConfiguration();
    if (!withCopyright) c.CopyrightString.clear();
    p.Set(QStringLiteral("CopyrightString"), QStringLiteral("old"));
    UpdateConfiguration(p.Reg, c, kExtras);
    // Names come in order with one store at the end, SaveNewKey ends up off, and no box appears.
    EXPECT_EQ(p.OperationNames(), kConfigurationNames);
    EXPECT_EQ(p.Store.Operations[0].Kind,
              withCopyright ? TSettingsOp::TKind::Write : TSettingsOp::TKind::Delete);
    EXPECT_EQ(p.Store.Stores, 1);
    EXPECT_FALSE(p.Reg.SaveNewKey());
    EXPECT_TRUE(recorder.Messages.empty());

    const auto sz = [](const QString& t) { return TSettingsValue::String(t); };
    const auto dw = [](std::int32_t n) { return TSettingsValue::Dword(n); };
    // Booleans are stored as dwords 1 and 0, texts as they are, sizes as text from kExtras, and
    // VSTiEnabled from kExtras' first member.
    const std::pair<const char*, TSettingsValue> stored[] = {
        {"FontBold", dw(1)}, {"FontCharset", dw(238)}, {"FontHeight", dw(-21)},
        {"FontStrikeOut", dw(0)}, {"FontName", sz(c.FontName)},
        {"LastTextPath", sz(c.LastTextPath)}, {"MainFormHeight", sz("480")},
        {"MainFormWidth", sz("608.8")}, {"MainFormLeft", dw(-20)}, {"MelodyTrack", dw(10)},
        {"VSTiEnabled", dw(0)}, {"XFChordsFormHeight", sz("500")},
        {"XFChordsFormWidth", sz("600")}, {"XFChordsFormTop", dw(200)},
    };
    for (const auto& [name, value] : stored) {
      const TSettingsValue* v = p.Stored(QString::fromUtf8(name));
      ASSERT_NE(v, nullptr) << name;
      EXPECT_EQ(*v, value) << name;
    }
    EXPECT_EQ(p.Stored(QStringLiteral("CopyrightString")) != nullptr, withCopyright);
  }
}

// A failed write shows one warning box; every later name is still written, and only the failed
// value is missing.
TEST(Settings, UpdateConfigurationGoesOnAfterAFailedWrite) {
  TNotifyRecorder recorder;
  TProgramStore p;
  p.Store.FailingNames = {QStringLiteral("FontName")};
  UpdateConfiguration(p.Reg, SampleConfiguration(), kExtras);
  ASSERT_EQ(recorder.Messages.size(), 1u);
  EXPECT_EQ(recorder.Messages[0].Caption, QStringLiteral("Error"));
  EXPECT_EQ(recorder.Messages[0].Icon, TMsgIcon::Warning);
  EXPECT_EQ(p.OperationNames(), kConfigurationNames);
  EXPECT_EQ(p.Stored(QStringLiteral("FontName")), nullptr);
  EXPECT_NE(p.Stored(QStringLiteral("XFChordsFormTop")), nullptr);
}

// Eight values in a fixed order with one store. Sizes are divided by their factor: 450/1.5 gives
// "300" and 901/1.5 gives "600.666666666667".
TEST(Settings, ClosingStoresTheEightGeometryValues) {
  TProgramStore p;
  StoreWindowGeometry(p.Reg, {-8, -31, {1920, 1080, 1.0f}, 40, 60, {901, 450, 1.5f}});
  EXPECT_EQ(p.OperationNames(),
            (QStringList{"MainFormLeft", "MainFormTop", "MainFormHeight", "MainFormWidth",
                         "XFChordsFormLeft", "XFChordsFormTop", "XFChordsFormHeight",
                         "XFChordsFormWidth"}));
  EXPECT_EQ(*p.Stored(QStringLiteral("MainFormTop")), TSettingsValue::Dword(-31));
  EXPECT_EQ(*p.Stored(QStringLiteral("MainFormWidth")), TSettingsValue::String("1920"));
  EXPECT_EQ(*p.Stored(QStringLiteral("XFChordsFormHeight")), TSettingsValue::String("300"));
  EXPECT_EQ(*p.Stored(QStringLiteral("XFChordsFormWidth")),
            TSettingsValue::String("600.666666666667"));
  EXPECT_EQ(p.Store.Stores, 1);
}

TEST(Settings, OneValueMethodsWorkOnTheProgramKey) {
  TNotifyRecorder recorder;
  TProgramStore p;
  EXPECT_FALSE(KeyInReg(p.Reg, QStringLiteral("Lang")));
  EXPECT_EQ(ReadIntFromReg(p.Reg, QStringLiteral("VSTiFormLeft"), 42), 42);
  // A read on the program key that is not yet there returns the default.
  EXPECT_FALSE(p.Store.HasKey(kSettingsRegPath));  // reads create nothing

  WriteStrToReg(p.Reg, QStringLiteral("Lang"), QStringLiteral("en"));
  // Each write stores at once, three writes giving three stores, and leaves CanCreate off again
  // afterwards.
  EXPECT_FALSE(p.Reg.CanCreate());
  WriteIntToReg(p.Reg, QStringLiteral("VolumeValue"), 85);
  WriteBoolToReg(p.Reg, QStringLiteral("ShowXFChords"), false);
  EXPECT_EQ(p.Store.Stores, 3);
  // The path with a leading "\" names the same key as the one without.
  EXPECT_EQ(*p.Stored(QStringLiteral("Lang")), TSettingsValue::String("en"));

  // KeyInReg finds the stored value "Lang" by name in any case.
  EXPECT_TRUE(KeyInReg(p.Reg, QStringLiteral("LANG")));
  EXPECT_EQ(ReadStrFromReg(p.Reg, QStringLiteral("Lang"), {}), QStringLiteral("en"));
  EXPECT_EQ(ReadIntFromReg(p.Reg, QStringLiteral("VolumeValue"), 100), 85);
  EXPECT_EQ(ReadIntFromReg(p.Reg, QStringLiteral("Missing"), 7), 7);
  EXPECT_FALSE(ReadBoolFromReg(p.Reg, QStringLiteral("ShowXFChords"), true));
  EXPECT_EQ(p.OperationNames(), (QStringList{"Lang", "VolumeValue", "ShowXFChords"}));
  EXPECT_TRUE(recorder.Messages.empty());

  // A failed one-value write shows a single Error box and also leaves CanCreate off.
  p.Store.FailingNames = {QStringLiteral("Lang")};
  WriteStrToReg(p.Reg, QStringLiteral("Lang"), QStringLiteral("de"));
  ASSERT_EQ(recorder.Messages.size(), 1u);
  EXPECT_EQ(recorder.Messages[0].Caption, QStringLiteral("Error"));
  EXPECT_FALSE(p.Reg.CanCreate());
}

// A stored "de" gives Deutsch and any other stored text gives Englisch, even "Deutsch" or an empty
// text. An absent Lang or a dword falls back to the system language name. Here names containing
// "deutsch" in any case give Deutsch, while English, German and an empty name give Englisch. None
// of this writes or shows anything.
TEST(Settings, LanguageFollowsTheStoredLangOrTheSystemLanguage) {
  const QStringList systemNames = {"Deutsch", "Schweizer Hochdeutsch", "English", "German", ""};
  const QStringList bySystem = {"Deutsch", "Deutsch", "Englisch", "Englisch", "Englisch"};
  const QStringList english(5, QStringLiteral("Englisch"));
  const struct {
    const char* What;
    std::optional<TSettingsValue> Lang;  // nothing: absent
    QStringList Expected;
  } rows[] = {
      {"absent", std::nullopt, bySystem},
      {"de", TSettingsValue::String("de"), QStringList(5, QStringLiteral("Deutsch"))},
      {"en", TSettingsValue::String("en"), english},
      {"Deutsch", TSettingsValue::String("Deutsch"), english},
      {"empty", TSettingsValue::String(""), english},
      {"a number", TSettingsValue::Dword(1), bySystem},  // as good as none
  };
  for (const auto& row : rows) {
    for (qsizetype i = 0; i < systemNames.size(); ++i) {
      SCOPED_TRACE(testing::Message() << row.What << " / " << systemNames[i].toStdString());
      TNotifyRecorder recorder;
      TProgramStore p;
      if (row.Lang) p.Store.Key(kSettingsRegPath).Set(QStringLiteral("Lang"), *row.Lang);
      EXPECT_EQ(StartupLanguage(p.Reg, systemNames[i]), row.Expected[i]);
      EXPECT_TRUE(p.Store.Operations.empty());
      EXPECT_TRUE(recorder.Messages.empty());
    }
  }
  EXPECT_EQ(DecideLanguage(std::nullopt, QStringLiteral("\u00d6sterreichisches DEUTSCH")),
            QStringLiteral("Deutsch"));
}

TEST(Settings, TheFileStoreSurvivesARestart) {
  TConfigHomeScope scope;
  TNotifyRecorder recorder;
  TFileSettingsStore store;
  {
    TMyRegistry reg(&store);
    const TReadResult first = ReadAll(reg);
    EXPECT_EQ(first.Configuration.FontName, QStringLiteral("Courier New"));
    // The first read creates an empty settings file, in a folder only the owner can access.
    EXPECT_EQ(QFileInfo(scope.ProgramSettingsFile()).size(), 0);
    EXPECT_EQ(ModeOf(QFileInfo(scope.ProgramSettingsFile()).path()), 0700u);
    UpdateConfiguration(reg, SampleConfiguration(), kExtras);
    WriteStrToReg(reg, QStringLiteral("LastMidifilesList"), QStringLiteral("/x/\u00e9.mid\t/y.mid"));
  }
  TMyRegistry reg(&store);
  const TReadResult r = ReadAll(reg);
  const TConfiguration expected = SampleConfiguration();
  EXPECT_EQ(r.Configuration.CopyrightString, expected.CopyrightString);
  EXPECT_EQ(r.Configuration.LastTextPath, expected.LastTextPath);
  EXPECT_EQ(r.Configuration.FontName, expected.FontName);
  EXPECT_EQ(r.Configuration.FontHeight, expected.FontHeight);
  EXPECT_EQ(r.Configuration.MelodyChannel, expected.MelodyChannel);
  EXPECT_EQ(r.Configuration.MainFormLeft, expected.MainFormLeft);
  // Sizes come back from kExtras divided by their factors, not from SampleConfiguration; values
  // that were never written come back as start values.
  EXPECT_EQ(r.Configuration.MainFormWidth, 608.8f);
  EXPECT_EQ(r.Configuration.MainFormHeight, 480.0f);
  EXPECT_EQ(r.Configuration.XFChordsFormWidth, 600.0f);
  EXPECT_EQ(r.Configuration.ImportChordsFormLeft, 100);  // never written
  EXPECT_EQ(r.Configuration.PrevCommandMode, 1);
  EXPECT_FALSE(r.Startup.VSTiEnabled);
  EXPECT_EQ(r.Startup.LastMidifilesList, (QStringList{"/x/\u00e9.mid", "/y.mid"}));
  EXPECT_TRUE(recorder.Messages.empty());
}

// When the config home is a plain file, the read quietly gives start values. The later write shows
// one warning box naming the settings file's path beneath it and leaves the plain file untouched.
TEST(Settings, AConfigHomeThatIsAFileGivesStartValuesAndOneErrorBox) {
  TConfigHomeScope scope;
  const QString plain = scope.PointAtFile("not a folder\n");
  TNotifyRecorder recorder;
  TFileSettingsStore store;
  TMyRegistry reg(&store);
  const TReadResult r = ReadAll(reg);
  EXPECT_EQ(r.Configuration.FontSize, 12);
  EXPECT_TRUE(recorder.Messages.empty());

  UpdateConfiguration(reg, SampleConfiguration(), kExtras);
  ASSERT_EQ(recorder.Messages.size(), 1u);
  EXPECT_EQ(recorder.Messages[0].Caption, QStringLiteral("Error"));
  EXPECT_EQ(recorder.Messages[0].Icon, TMsgIcon::Warning);
  EXPECT_TRUE(recorder.Messages[0].Text.contains(plain + QStringLiteral("/Vantrel/Lyrabel 3/settings.conf")))
      << recorder.Messages[0].Text.toStdString();
  EXPECT_EQ(ReadTestFile(plain), QByteArray("not a folder\n"));
}
