// The text editor's OK without its window: edited texts read back into the
// song's syllable list.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <tuple>

#include "base/Language.h"
#include "base/MidiError.h"
#include "lyrics/EditedLyrics.h"
#include "lyrics/LyricTextForms.h"
#include "model/PlainLyricsView.h"
#include "model/Syllables.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/PlaceholderSong.h"
#include "support/QtPrinters.h"
#include "support/SyllableLists.h"
#include "support/TextEditorSong.h"

namespace {

// The song's list after an OK on its unchanged text: its last line break is
// not read back.
const TEntries kEdited = {{"My Song", 108}, {"\r", 112},  {"Singer", 1920}, {"\r", 1924}, {"Hel", 3840},
                          {"lo ", 4080},    {"big ", 4320}, {"world", 4800}, {"\r", 4804}, {"Sing ", 5760},
                          {"a ", 6000},     {"lit", 6240}, {"tle ", 6480},  {"song", 6720}};

// `entries` with `removed` entries from `at` on replaced by `inserted`.
TEntries Spliced(TEntries entries, std::size_t at, std::size_t removed, const TEntries& inserted) {
  // Erasing before inserting puts the new entries where the removed ones were, and at plus removed
  // must not pass the end. Spliced(kEdited, 6, 1, {{"bug ", 4320}}) swaps "big " at index 6 for
  // "bug " at the same tick.
  entries.erase(entries.begin() + std::ptrdiff_t(at), entries.begin() + std::ptrdiff_t(at + removed));
  entries.insert(entries.begin() + std::ptrdiff_t(at), inserted.begin(), inserted.end());
  return entries;
}

// The positioned reading gives the last syllable its word end: no line break
// follows it once the trailing line-break line is removed.
TEntries WithWordEndAtTheEnd(TEntries entries) {
  // The list must not be empty. For kEdited, the last entry "song" at 6720 becomes "song ".
  entries.back().first += ' ';
  return entries;
}

// What an OK that stops must leave as it was: every field of every entry and
// the lyric events.
using TEntryView = std::tuple<QString, std::int32_t, QString, std::int32_t, std::int32_t, std::int32_t>;
using TSyllablesView = std::pair<std::vector<TEntryView>, std::vector<std::pair<QByteArray, std::int32_t>>>;
TSyllablesView SyllablesView(const TSongModel& song) {
  // Walks the whole array, not only the first HyphenArrayElements entries, so the closing entry
  // and anything behind it are compared too.
  TSyllablesView view{{}, LyricEvents(song)};
  for (const THyphens& e : song.HyphenArray)
    view.first.emplace_back(e.Text, e.SongPosition, e.MTC, e.TimePosition, e.UndoSongPosition, e.OrgIndex);
  return view;
}

// Every entry, the closing one included, as the OK leaves it: timed at its
// tick, with its position text and its tick to undo to.
::testing::AssertionResult EntriesAreTimed(const TSongModel& song) {
  // The bound is inclusive, so the closing entry at index HyphenArrayElements is checked as well,
  // and at() throws rather than reading past an array that lacks it. Each entry needs a
  // TimePosition equal to TickToMs of its tick, an undo tick equal to its tick and an OrgIndex of
  // 0. Only the closing entry may have an empty position text.
  for (std::int32_t i = 0; i <= song.HyphenArrayElements; ++i) {
    const THyphens& e = song.HyphenArray.at(std::size_t(i));
    const bool closing = i == song.HyphenArrayElements;
    if (e.TimePosition != song.TickToMs(e.SongPosition) || e.UndoSongPosition != e.SongPosition ||
        e.OrgIndex != 0 || e.MTC != (closing ? QString() : song.SongPositionToMTC(e.SongPosition)))
      return ::testing::AssertionFailure() << "entry " << i << " at " << e.SongPosition;
  }
  // The array's last element is taken as the closing entry: a line break kClosingEntryDistance
  // ticks after MaxSongPosition.
  const THyphens& closing = song.HyphenArray.back();
  if (closing.Text != kLineBreakText || closing.SongPosition != song.MaxSongPosition + kClosingEntryDistance)
    return ::testing::AssertionFailure() << "closing entry at " << closing.SongPosition;
  return ::testing::AssertionSuccess();
}

// Each test starts from the text editor song. notes is declared before song, so it is built first
// and destroyed last.
class EditedText : public ::testing::Test {
 protected:
  void SetUp() override { LoadTextEditorSong(song); }
  // The plain and positioned texts of the song's syllables, one string per line, as the editor
  // would show them.
  QStringList PlainLines() const { return PlainLyricsText(song.HyphenArray, song.HyphenArrayElements, -1).Lines; }
  QStringList PositionedLines() const {
    return MTCLyricsText(song.HyphenArray, song.HyphenArrayElements, -1).Lines;
  }
  // The OK's end that this function leaves to the window: the lyric events.
  void ExpectWrittenBack() {
    song.InsertLyrics();
    EXPECT_TRUE(SongInvariantsHold(song));
    EXPECT_TRUE(EntriesAreTimed(song));
  }
  TNotifyRecorder notes;
  TSongModel song;
};

// The song, and the song with one more line break at the end of its list.
class EditedPlainText : public EditedText, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    EditedText::SetUp();
    // With the parameter set, a line break sits 8 ticks after "song" at 6720. The expectations are
    // the same either way, so that entry must not survive the edit.
    if (GetParam()) AppendLineBreakEntry(song, 6728);
  }
};

}  // namespace

TEST_P(EditedPlainText, KeepsPlacesAndPlacesInsertedSyllables) {
  struct Case {
    const char* line;
    TEntries expected;
  };
  const Case cases[] = {
      {"Hel-lo big world", kEdited},
      {"Hel-lo bug world", Spliced(kEdited, 6, 1, {{"bug ", 4320}})},
      {"Hel-lo big new world", Spliced(kEdited, 7, 0, {{"new ", 4560}})},
      {"Hel-lo big world-er", Spliced(kEdited, 8, 1, {{"er", 5280}, {"\r", 5290}})},
      {"Hel-lo big a-b-c world", Spliced(kEdited, 7, 0, {{"a", 4440}, {"b", 4560}, {"c ", 4680}})},
      // Too many to spread: they wait behind the syllable before them.
      {"Hel-lo big a-b-c-d-e-f world",
       Spliced(kEdited, 7, 0, {{"a", 4324}, {"b", 4328}, {"c", 4332}, {"d", 4336}, {"e", 4340}, {"f ", 4344}})},
      {"Hel-lo world", Spliced(kEdited, 6, 1, {})},
      // "big" now ends the line and loses its word end, not its tick.
      {"Hel-lo big", Spliced(kEdited, 6, 2, {{"big", 4320}})},
      // Spread up to the next line, whose line break follows them.
      {"Hel-lo big world a-b-c",
       Spliced(kEdited, 7, 2, {{"world ", 4800}, {"a", 5040}, {"b", 5280}, {"c", 5520}, {"\r", 5524}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // SetUp runs again for each case. It reloads the song and, through the virtual call, adds the
    // trailing line break again when the parameter asks for it.
    SetUp();
    // The flag is set here so the check below shows that applying the text clears it.
    song.TextChanged = true;
    QStringList lines = PlainLines();
    lines[2] = c.line;
    const TAppliedText applied = ApplyPlainLyricsText(song, lines);
    EXPECT_EQ(applied.Result, TTextApplyResult::Applied);
    EXPECT_EQ(applied.Lines, lines.first(4));  // a trailing empty line is cleaned away
    EXPECT_FALSE(song.TextChanged);
    EXPECT_EQ(Entries(song), c.expected);
    // The plain lines of the view: the syllables joined, a line per lyric line.
    EXPECT_EQ(song.HyphensOnlyMemo,
              (QStringList{"My Song", "Singer", QString::fromLatin1(c.line).remove(u'-'), "Sing a little song"}));
    ExpectWrittenBack();
  }
}

// Runs each TEST_P of EditedPlainText twice: without the extra line break and with it.
INSTANTIATE_TEST_SUITE_P(TrailingLineBreaks, EditedPlainText, ::testing::Bool());

// Cleaning drops the blank first lines and the space-only last line, removes control characters,
// turns a tab into four blanks and the typographic apostrophe into a plain one, and keeps one
// empty line where there were two. Reading then turns "_" into a blank and each empty line into an
// extra line break. In "Hel-lo    big", "lo " takes one blank and "   big " takes the other three.
TEST_F(EditedText, PlainTextIsCleanedBeforeItIsRead) {
  const QStringList lines = {"\t \t", "", "My\x01_Song", "Singer ", "", "", "Hel-lo\tbig world", "",
                             "Sing a lit-tle song\u2019s", "  ", ""};
  const TAppliedText applied = ApplyPlainLyricsText(song, lines);
  EXPECT_EQ(applied.Lines, QStringList({"My_Song", "Singer ", "", "Hel-lo    big world", "",
                                        "Sing a lit-tle song's"}));
  QStringList texts;
  for (const auto& [text, tick] : Entries(song)) texts << QString::fromStdString(text);
  EXPECT_EQ(texts, QStringList({"My Song", "\r", "Singer", "\r", "\r", "Hel", "lo ", "   big ", "world", "\r",
                                "\r", "Sing ", "a ", "lit", "tle ", "song's"}));
  ExpectWrittenBack();
}

// Each case cleans down to one or two lines and is refused as TooShort. The cleaned lines come
// back, and the view taken before shows the song was left as it was.
TEST_F(EditedText, TooShortATextChangesNothing) {
  const TSyllablesView before = SyllablesView(song);
  struct Case {
    QStringList lines;
    QStringList cleaned;
  };
  const Case cases[] = {
      {{"My_Song", "Singer"}, {"My_Song", "Singer"}},
      {{"My Song", "", ""}, {"My Song"}},
      {{"", " ", "My Song", "\t", "\x02"}, {"My Song"}},
  };
  for (const Case& c : cases) {
    const TAppliedText applied = ApplyPlainLyricsText(song, c.lines);
    EXPECT_EQ(applied.Result, TTextApplyResult::TooShort);
    EXPECT_EQ(applied.Lines, c.cleaned);
  }
  EXPECT_EQ(SyllablesView(song), before);
}

TEST(EditedPlainText, AMissingArtistLeavesItsLineBreakJustBeforeTheLyrics) {
  // The song has no artist: its second lyric line is empty, and that line break loads at 116, 4
  // ticks after the title's at 112. After the edit it sits at 3836, 4 ticks before "Hel" at 3840.
  TNotifyRecorder notes;
  TSongModel song;
  LoadTextEditorSong(song, {{0, "My Song\r"}, {1920, "\r"}, {3840, "Hel"}, {4080, "lo "}, {4320, "big "},
                            {4800, "world\r"}});
  ASSERT_EQ(Entries(song).at(2), TEntries::value_type("\r", 116));
  ASSERT_EQ(ApplyPlainLyricsText(song, {"My_Song", "", "Hel-lo big world"}).Result, TTextApplyResult::Applied);
  EXPECT_EQ(Entries(song), TEntries({{"My Song", 108}, {"\r", 112}, {"\r", 3836}, {"Hel", 3840},
                                     {"lo ", 4080}, {"big ", 4320}, {"world", 4800}}));
}

// An added artist lands half-way between the title's line break at 112 and the break at 3836
// before the lyrics: (112 + 3836) / 2 = 1974. A removed artist leaves its lone line break at 3836.
TEST(EditedPlainText, TheArtistLineComesAndGoesWithoutMovingTheLyrics) {
  TNotifyRecorder notes;
  const TLyricEvents withoutArtist = {{0, "My Song\r"}, {1920, "\r"}, {3840, "Hel"}, {4080, "lo "},
                                      {4320, "big "}, {4800, "world\r"}, {5760, "Sing "}, {6000, "song\r"}};
  struct Case {
    TLyricEvents lyrics;
    const char* artistLine;
    TEntries titleBlock;
  };
  const Case cases[] = {
      // Half-way between the title and the lyrics, its line break 10 ticks after it.
      {withoutArtist, "Singer", {{"My Song", 108}, {"\r", 112}, {"Singer", 1974}, {"\r", 1984}}},
      {TextEditorLyrics(), "", {{"My Song", 108}, {"\r", 112}, {"\r", 3836}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.artistLine);
    TSongModel song;
    LoadTextEditorSong(song, c.lyrics);
    const TEntries before = Entries(song);
    const auto lyrics = std::find(before.begin(), before.end(), TEntries::value_type("Hel", 3840));
    QStringList lines = PlainLyricsText(song.HyphenArray, song.HyphenArrayElements, -1).Lines;
    lines[1] = QString::fromLatin1(c.artistLine);
    ASSERT_EQ(ApplyPlainLyricsText(song, lines).Result, TTextApplyResult::Applied);
    TEntries expected = c.titleBlock;
    expected.insert(expected.end(), lyrics, before.end() - 1);  // the plain form reads no final line break
    EXPECT_EQ(Entries(song), expected);
    song.InsertLyrics();
    EXPECT_TRUE(SongInvariantsHold(song));
  }
}

// The marker and its empty line go in before "Sing ". The marker lands half-way between "world" at
// 4800 and "Sing " at 5760, at 5280, and its two line breaks follow 4 ticks apart. Unlike the
// title's, its underscore is kept.
TEST_F(EditedText, ABarMarkerTypedOnALineOfItsOwnStaysOne) {
  QStringList lines = PlainLines();
  lines.insert(3, "4_Takte");
  lines.insert(4, "");
  ASSERT_EQ(ApplyPlainLyricsText(song, lines).Result, TTextApplyResult::Applied);
  EXPECT_EQ(Entries(song), Spliced(kEdited, 9, 0, {{"4_Takte", 5280}, {"\r", 5284}, {"\r", 5288}}));
  EXPECT_TRUE(IsBarMarker(song.HyphenArray.at(9).Text));
  ExpectWrittenBack();
}

// Two of the lyric lines hold one word each, with an empty line between them. After the edit the
// list counts as line by line, which the song's own lyrics did not.
TEST_F(EditedText, LyricsOfOneWordPerLineAreTimedLineByLine) {
  EXPECT_FALSE(LyricsLineByLine(song.HyphenArray, song.HyphenArrayElements));
  ASSERT_EQ(ApplyPlainLyricsText(song, {"My_Song", "Singer", "Hello", "", "world"}).Result,
            TTextApplyResult::Applied);
  EXPECT_TRUE(LyricsLineByLine(song.HyphenArray, song.HyphenArrayElements));
}

// The entries after the line break that ends plain line `line` (counted from
// 1), without the blanks that end a line and the line breaks at the end: what
// an edit in that line or before it leaves alone.
TEntries LaterLines(const TSongModel& song, int line) {
  TEntries later = Entries(song);
  int breaks = 0;
  const auto lineEnd = std::find_if(later.begin(), later.end(), [&](const TEntries::value_type& e) {
    return e.first == "\r" && ++breaks == line;
  });
  later.erase(later.begin(), lineEnd == later.end() ? lineEnd : lineEnd + 1);
  while (!later.empty() && later.back().first == "\r") later.pop_back();
  for (auto& entry : later)
    while (entry.first.ends_with(' ')) entry.first.pop_back();
  return later;
}

// The entries of plain line `line` (counted from 1) and its line break.
TEntries Line(const TSongModel& song, int line) {
  const TEntries entries = Entries(song);
  TEntries found;
  int breaks = 0;
  for (const auto& entry : entries) {
    if (breaks == line - 1) found.push_back(entry);
    if (entry.first == "\r" && ++breaks == line) break;
  }
  return found;
}

// Where the song of an edit comes from: loaded, with the placeholders that the
// layout has just written, or saved and reopened.
enum class TPlaceholderSource { FreshLayout, SavedFormat0, SavedFormat1 };

// Load gives the song the placeholders the layout writes. For a saved source it then saves to the
// temporary folder in the chosen format and reopens that file in the same model.
class EditedPlaceholderSong : public ::testing::TestWithParam<TPlaceholderSource> {
 protected:
  void Load() {
    song.LoadSongData(PlaceholderSongFile(), QStringLiteral("/songs/placeholders.mid"));
    if (GetParam() == TPlaceholderSource::FreshLayout) return;
    const QString path = folder.filePath(QStringLiteral("saved.mid"));
    ASSERT_TRUE(GetParam() == TPlaceholderSource::SavedFormat0 ? song.SaveToFileFormat0(path)
                                                                : song.SaveToFileFormat1(path));
    song.LoadSongFile(path);
  }
  TNotifyRecorder notes;
  QTemporaryDir folder;
  TSongModel song;
};

TEST_P(EditedPlaceholderSong, AnEditInALineKeepsEveryTickOfTheLaterLines) {
  struct Case {
    const char* line;
    TEntries edited;  // line 3 afterwards
  };
  const Case cases[] = {
      {"Hel-lo big sweet world",
       {{"Hel", 3840}, {"lo ", 4080}, {"big ", 4320}, {"sweet ", 4560}, {"world", 4800}, {"\r", 4804}}},
      {"Hel-lo big sweet lit-tle world",
       {{"Hel", 3840}, {"lo ", 4080}, {"big ", 4320}, {"sweet ", 4440}, {"lit", 4560}, {"tle ", 4680},
        {"world", 4800}, {"\r", 4804}}},
      {"Hel-lo big a-b-c-d-e-f world",
       {{"Hel", 3840}, {"lo ", 4080}, {"big ", 4320}, {"a", 4324}, {"b", 4328}, {"c", 4332}, {"d", 4336},
        {"e", 4340}, {"f ", 4344}, {"world", 4800}, {"\r", 4804}}},
      {"Hel-lo world", {{"Hel", 3840}, {"lo ", 4080}, {"world", 4800}, {"\r", 4804}}},
      {"Hel-lo bag world", {{"Hel", 3840}, {"lo ", 4080}, {"bag ", 4320}, {"world", 4800}, {"\r", 4804}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Load();
    const TEntries later = LaterLines(song, 3);
    // The 18 entries show that the later lines being compared are really there before the edit.
    ASSERT_EQ(later.size(), 18u);
    QStringList lines = PlainLyricsText(song.HyphenArray, song.HyphenArrayElements, -1).Lines;
    ASSERT_EQ(lines.at(2), "Hel-lo big world");
    lines[2] = QString::fromLatin1(c.line);
    ASSERT_EQ(ApplyPlainLyricsText(song, lines).Result, TTextApplyResult::Applied);
    EXPECT_EQ(Line(song, 3), c.edited);
    EXPECT_EQ(LaterLines(song, 3), later);
    // The rest of the OK: the view laid out again and the lyric events written.
    song.LayOutLyricsView(TClosingSlot::CopiedFromSyllables);
    song.InsertLyrics();
    // Laying out the view again and writing the lyric events must not move the later lines either.
    EXPECT_EQ(LaterLines(song, 3), later);
    EXPECT_TRUE(SongInvariantsHold(song));
  }
}

// Names each instance after its source, as in
// Sources/EditedPlaceholderSong.AnEditInALineKeepsEveryTickOfTheLaterLines/SavedFormat1. The final
// return is reached only for a value outside the three cases.
INSTANTIATE_TEST_SUITE_P(Sources, EditedPlaceholderSong,
                         ::testing::Values(TPlaceholderSource::FreshLayout, TPlaceholderSource::SavedFormat0,
                                           TPlaceholderSource::SavedFormat1),
                         [](const ::testing::TestParamInfo<TPlaceholderSource>& info) -> std::string {
                           switch (info.param) {
                             case TPlaceholderSource::FreshLayout: return "FreshLayout";
                             case TPlaceholderSource::SavedFormat0: return "SavedFormat0";
                             case TPlaceholderSource::SavedFormat1: return "SavedFormat1";
                           }
                           return {};
                         });

// In this song a bar is 1920 ticks and a beat 480, so "003.01.240" is tick 4080 and "003.03.008"
// is tick 4808. The title's own position is not read, and without the title line "Singer" takes
// the title's 108. Three line breaks in a row come back as two. Position-only, break and tab lines
// before the syllables leave no entry. A line whose tick does not follow the one before lands 4
// ticks after "lo " at 4080: for example 003.01.100 (3940) or 003.01.240.
TEST_F(EditedText, PositionedTextSetsEveryTickFromItsPositionText) {
  struct Case {
    const char* what;
    std::function<void(QStringList&)> edit;
    TEntries expected;
  };
  const Case cases[] = {
      {"unchanged", [](QStringList&) {}, WithWordEndAtTheEnd(kEdited)},
      {"the title's own position", [](QStringList& l) { l[0] = "009.01.000 My_Song"; },
       WithWordEndAtTheEnd(kEdited)},
      {"a third line break in a row",
       [](QStringList& l) {
         l.insert(9, "003.03.008 ***_Neue_Zeile_***");
         l.insert(10, "003.03.012 ***_Neue_Zeile_***");
       },
       WithWordEndAtTheEnd(Spliced(kEdited, 9, 0, {{"\r", 4808}}))},
      {"no title line", [](QStringList& l) { l.removeFirst(); },
       WithWordEndAtTheEnd(Spliced(kEdited, 0, 4, {{"Singer", 108}, {"\r", 112}}))},
      {"a first line break and a line without a syllable",
       [](QStringList& l) {
         l.insert(0, "001.01.100 ***_Neue_Zeile_***");
         l.insert(0, "  001.01.000   ");
         l.insert(5, "\t");
       },
       WithWordEndAtTheEnd(kEdited)},
      {"lines out of order", [](QStringList& l) { l[6] = "003.01.100 big "; },
       WithWordEndAtTheEnd(Spliced(kEdited, 6, 1, {{"big ", 4084}}))},
      {"two lines on one tick", [](QStringList& l) { l[6] = "003.01.240 big "; },
       WithWordEndAtTheEnd(Spliced(kEdited, 6, 1, {{"big ", 4084}}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    QStringList lines = PositionedLines();
    c.edit(lines);
    ASSERT_EQ(ApplyMTCLyricsText(song, lines).Result, TTextApplyResult::Applied);
    EXPECT_EQ(Entries(song), c.expected);
    ExpectWrittenBack();
  }
}

TEST_F(EditedText, AWrongPositionTextIsReportedWithItsLineAndChangesNothing) {
  const TSyllablesView before = SyllablesView(song);
  struct Case {
    QString line;
    bool blankLineBefore;
  };
  for (const Case& c : {Case{"003.O1.240 lo ", false}, Case{"003.01.240lo", false}, Case{"003.O1.240 lo ", true}}) {
    QStringList lines = PositionedLines();
    lines[5] = c.line;
    if (c.blankLineBefore) lines.insert(2, "   ");
    const TAppliedText applied = ApplyMTCLyricsText(song, lines);
    ASSERT_EQ(applied.Result, TTextApplyResult::BadPosition);
    EXPECT_EQ(applied.BadLine, 6);
    EXPECT_EQ(applied.Lines.at(5), c.line);
    EXPECT_EQ(applied.Lines.size(), 14);  // the trailing line break is cleaned away
  }
  EXPECT_EQ(SyllablesView(song), before);
}

TEST_F(EditedText, ALineSoLateThatTheNextCannotFollowItIsAWrongPosition) {
  const TSyllablesView before = SyllablesView(song);
  QStringList lines = PositionedLines();
  lines[7] = "001.4473924.606 world";  // tick 2147483646: the next line cannot follow it
  const TAppliedText applied = ApplyMTCLyricsText(song, lines);
  EXPECT_EQ(applied.Result, TTextApplyResult::BadPosition);
  EXPECT_EQ(applied.BadLine, 8);
  EXPECT_EQ(SyllablesView(song), before);
}

// Each expectation runs under its own TLanguageScope, and the block ends the English one before
// the German one begins.
TEST(FormattingRulesQuestion, ListsTheThreeRules) {
  {
    TLanguageScope english(QStringLiteral("Englisch"));
    EXPECT_EQ(FormattingRulesQuestion(),
              "Three rules:\r\r - First line  = song name.\r - Second line = artist.\r"
              " - Lyrics after the third line.\r\rDid you follow these rules?");
  }
  TLanguageScope german(QStringLiteral("Deutsch"));
  EXPECT_EQ(FormattingRulesQuestion(),
            "Formatierungsregeln zu beachten:\r\r - Erste Zeile  = Songname.\r - Zweite Zeile = Interpret.\r"
            " - ab der dritter Zeile beginnt der Text.\r\rHaben Sie dies eingehalten?");
}

// The message holds the line number and, after an empty line, the line's text unchanged.
TEST(BadPositionMessage, NamesTheLineInBothLanguages) {
  {
    TLanguageScope english(QStringLiteral("Englisch"));
    EXPECT_EQ(BadPositionMessage(6, "003.O1.240 lo "),
              "The MTC entry in line 6 is invalid!\rPlease correct...\r\r003.O1.240 lo ");
  }
  TLanguageScope german(QStringLiteral("Deutsch"));
  EXPECT_EQ(BadPositionMessage(6, "003.01.240lo"),
            "Die MTC Angabe in Zeile 6 ist falsch!\rBitte korigieren...\r\r003.01.240lo");
}

// Line-break lines, a position followed only by blanks, a bare position and an empty line are all
// cleaned away, which leaves only the title. A title line with just one more line is too short as
// well.
TEST_F(EditedText, PositionedTextWithoutSyllablesIsTooShort) {
  const TSyllablesView before = SyllablesView(song);
  const QStringList lines = {"001.01.108 My_Song", "001.01.112 ***_Neue_Zeile_***", "002.01.000   ",
                             "002.01.004", "", "002.02.000 ***_Neue_Zeile_***"};
  const TAppliedText applied = ApplyMTCLyricsText(song, lines);
  EXPECT_EQ(applied.Result, TTextApplyResult::TooShort);
  EXPECT_EQ(applied.Lines, QStringList({"001.01.108 My_Song"}));
  EXPECT_EQ(SyllablesView(song), before);
  EXPECT_EQ(ApplyMTCLyricsText(song, {"001.01.108 a", "001.01.112 b"}).Result, TTextApplyResult::TooShort);
}

// The song gets "lo! " and a lone "!" at 4500. Once punctuation is removed, "lo " is back and the
// "!" entry is gone, so the result equals the unchanged positioned reading of kEdited.
TEST(RemovePunctuation, CleansEverySyllableInOneStep) {
  TNotifyRecorder notes;
  TSongModel song;
  TLyricEvents lyrics = TextEditorLyrics();
  lyrics[3].second = "lo! ";
  lyrics.insert(lyrics.begin() + 5, {4500, "!"});
  LoadTextEditorSong(song, lyrics);
  ASSERT_EQ(Entries(song).at(7), TEntries::value_type("!", 4500));
  const QStringList lines = PunctuationFreeLyricsText(song.HyphenArray, song.HyphenArrayElements);
  ASSERT_EQ(ApplyMTCLyricsText(song, lines).Result, TTextApplyResult::Applied);
  EXPECT_EQ(Entries(song), WithWordEndAtTheEnd(kEdited));
  song.InsertLyrics();
  EXPECT_TRUE(SongInvariantsHold(song));
}

// Every lyric syllable is punctuation, so after removal only the title is left and the text is
// TooShort. A title loaded at tick 0 sits at 108 with its break at 112, as in kEdited.
TEST(RemovePunctuation, StopsWhenNoLyricLineIsLeft) {
  TNotifyRecorder notes;
  TSongModel song;
  LoadTextEditorSong(song, {{0, "Title"}, {0, "\r"}, {1920, "!!"}, {2400, "?"}, {2400, "\r"}});
  ASSERT_EQ(Entries(song), TEntries({{"Title", 108}, {"\r", 112}, {"!!", 1920}, {"?", 2400}, {"\r", 2404}}));
  const TSyllablesView before = SyllablesView(song);
  const QStringList lines = PunctuationFreeLyricsText(song.HyphenArray, song.HyphenArrayElements);
  EXPECT_EQ(ApplyMTCLyricsText(song, lines).Result, TTextApplyResult::TooShort);
  EXPECT_EQ(SyllablesView(song), before);
  EXPECT_TRUE(PunctuationFreeLyricsText({}, 0).isEmpty());
}

TEST_F(EditedText, AnEditSurvivesSavingAndReopening) {
  QStringList lines = PlainLines();
  lines[2] = "Hel-lo big new world";
  ASSERT_EQ(ApplyPlainLyricsText(song, lines).Result, TTextApplyResult::Applied);
  // The edit is written into lyric events before saving. Each reopened model, format 0 and format
  // 1 alike, must read the same entries.
  song.InsertLyrics();
  const TEntries expected = Spliced(kEdited, 7, 0, {{"new ", 4560}});
  QTemporaryDir folder;
  for (int format : {0, 1}) {
    const QString path = folder.filePath(QStringLiteral("edited%1.mid").arg(format));
    ASSERT_TRUE(format == 0 ? song.SaveToFileFormat0(path) : song.SaveToFileFormat1(path));
    TSongModel reopened;
    reopened.LoadSongFile(path);
    EXPECT_EQ(Entries(reopened), expected) << format;
  }
}

// Every road through the editor on every test song that loads with lyrics.
TEST(EditedTestFiles, EveryRoadKeepsTheListSound) {
  TNotifyRecorder notes;
  const QDir folder(QStringLiteral(LRB_TESTDATA_DIR));
  using TWriter = std::function<QStringList(const TSongModel&)>;
  using TApply = std::function<TAppliedText(TSongModel&, const QStringList&)>;
  // Each road pairs the text the editor shows with the reading its OK applies. Removing
  // punctuation is read back as positioned text.
  const std::vector<std::tuple<const char*, TWriter, TApply>> roads = {
      {"plain", [](const TSongModel& s) { return PlainLyricsText(s.HyphenArray, s.HyphenArrayElements, -1).Lines; },
       ApplyPlainLyricsText},
      {"positioned",
       [](const TSongModel& s) { return MTCLyricsText(s.HyphenArray, s.HyphenArrayElements, -1).Lines; },
       ApplyMTCLyricsText},
      {"remove punctuation",
       [](const TSongModel& s) { return PunctuationFreeLyricsText(s.HyphenArray, s.HyphenArrayElements); },
       ApplyMTCLyricsText},
  };
  int songsWithLyrics = 0;
  // Each file is loaded afresh for each road. A file that refuses to load or has no syllables is
  // skipped.
  for (const QString& name : folder.entryList({QStringLiteral("*.mid")}, QDir::Files, QDir::Name)) {
    for (const auto& [road, write, apply] : roads) {
      SCOPED_TRACE(name.toStdString() + ", " + road);
      TSongModel song;
      try {
        song.LoadSongFile(folder.filePath(name));
      } catch (const EMidiError&) {
        continue;
      }
      if (song.HyphenArrayElements == 0) continue;
      // A song is counted once per road before its text is applied, so a text that is refused
      // still counts.
      ++songsWithLyrics;
      if (apply(song, write(song)).Result != TTextApplyResult::Applied) continue;
      song.InsertLyrics();
      ASSERT_GT(song.HyphenArrayElements, 0);
      // After the write-back, the list must not start with a line break and its ticks must never
      // go down.
      EXPECT_FALSE(IsLineBreak(song.HyphenArray[0]));
      for (std::int32_t i = 1; i < song.HyphenArrayElements; ++i)
        EXPECT_GE(song.HyphenArray[std::size_t(i)].SongPosition, song.HyphenArray[std::size_t(i) - 1].SongPosition);
      EXPECT_TRUE(EntriesAreTimed(song));
      EXPECT_TRUE(SongInvariantsHold(song));
      // A second pass over the same road must give the same entries: reading back a text written
      // from the list changes nothing more.
      const TEntries once = Entries(song);
      EXPECT_EQ(apply(song, write(song)).Result, TTextApplyResult::Applied);
      EXPECT_EQ(Entries(song), once);
    }
  }
  // At least one test song must have loaded with lyrics, or the loops checked nothing.
  EXPECT_GT(songsWithLyrics, 0);
}
