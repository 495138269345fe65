// The plain and the positioned text forms of the syllable list: writers,
// readers and the caret.
#include <gtest/gtest.h>

#include <random>

#include "lyrics/LyricTextForms.h"
#include "model/Syllables.h"
#include "support/HandBuiltSong.h"
#include "support/NotifyRecorder.h"
#include "support/QtPrinters.h"
#include "support/TextEditorSong.h"

namespace {

// Only the text is set; every other field keeps its default.
THyphens EntryOf(const QString& text) {
  THyphens entry;
  entry.Text = text;
  return entry;
}

AHyphens ListOf(const QStringList& texts) {
  AHyphens list;
  for (const QString& text : texts) list.push_back(EntryOf(text));
  return list;
}

QStringList TextsOf(const AHyphens& entries) {
  QStringList texts;
  for (const THyphens& entry : entries) texts << entry.Text;
  return texts;
}

// The line-break entry text used to build and compare lists.
const QString R = kLineBreakText;

class TextFormsOfTheSong : public ::testing::Test {
 protected:
  void SetUp() override { LoadTextEditorSong(song); }
  std::int32_t Count() const { return song.HyphenArrayElements; }
  TNotifyRecorder notes;
  TSongModel song;
};

// Each line is the position text "measure.beat.tick", one blank, then the escaped syllable; every
// line break gets its own line.
const QStringList kPositionedSong = {
    "001.01.108 My_Song", "001.01.112 ***_Neue_Zeile_***", "002.01.000 Singer",
    "002.01.004 ***_Neue_Zeile_***", "003.01.000 Hel-", "003.01.240 lo ", "003.02.000 big ",
    "003.03.000 world", "003.03.004 ***_Neue_Zeile_***", "004.01.000 Sing ", "004.01.240 a ",
    "004.02.000 lit-", "004.02.240 tle ", "004.03.000 song", "004.03.004 ***_Neue_Zeile_***"};

}  // namespace

TEST(SyllableEscaping, BlanksButTheLastAndHyphensAreMarked) {
  // Every blank but a trailing one becomes '_', a hyphen inside a syllable becomes '=', and
  // unescaping reverses both, a trailing '_' included.
  EXPECT_EQ(EscapedSyllable("ab c"), "ab_c");
  EXPECT_EQ(EscapedSyllable("  la "), "__la ");
  EXPECT_EQ(EscapedSyllable("x-y"), "x=y");
  EXPECT_EQ(EscapedSyllable("\r"), "\r");
  EXPECT_EQ(UnescapedSyllable("ab_c=d_"), "ab c-d ");
}

TEST(SyllableEscaping, ABarMarkerKeepsItsUnderscores) {
  for (const QString& marker : QStringList{"4_Takte", "8_TAKTE ", "Solo_4_takte"}) {
    EXPECT_EQ(UnescapedSyllable(EscapedSyllable(marker)), marker);
    EXPECT_TRUE(IsBarMarker(marker));
  }
  // A bar marker keeps its underscores even with a hyphen added, while "4_Tage", which is no
  // marker, gets a blank.
  EXPECT_EQ(UnescapedSyllable("4_Takte=n"), "4_Takte-n");
  EXPECT_EQ(UnescapedSyllable("4_Tage"), "4 Tage");
}

TEST_F(TextFormsOfTheSong, PlainFormHasOneLinePerLyricLine) {
  const TLyricsTextForm form = PlainLyricsText(song.HyphenArray, Count(), -1);
  // Syllables of one word are joined with '-', and the title's blank is escaped as "My_Song".
  EXPECT_EQ(form.Lines, QStringList({"My_Song", "Singer", "Hel-lo big world", "Sing a lit-tle song"}));
  EXPECT_EQ(form.CaretLine, 0);
  EXPECT_EQ(form.CaretColumn, 0);
  EXPECT_EQ(form.TopLine, 0);
  EXPECT_TRUE(form.TakesDisplayFont);
}

TEST_F(TextFormsOfTheSong, PlainCaretStandsBehindItsSyllableAndHyphen) {
  struct Case {
    std::int32_t entry;
    int line, column;
  };
  // The caret stands behind its syllable and the hyphen after it: entry 4 "Hel" gives column 4
  // after "Hel-", entry 6 "big " gives 11, and a line break gives the end of its line, e.g. 16 for
  // "Hel-lo big world".
  const Case cases[] = {{-1, 0, 0}, {0, 0, 7},  {1, 0, 7},  {4, 2, 4},   {6, 2, 11},
                        {8, 2, 16}, {9, 3, 5}, {11, 3, 11}, {13, 3, 19}, {14, 3, 19}};
  for (const Case& c : cases) {
    const TLyricsTextForm form = PlainLyricsText(song.HyphenArray, Count(), c.entry);
    EXPECT_EQ(form.CaretLine, c.line) << c.entry;
    EXPECT_EQ(form.CaretColumn, c.column) << c.entry;
  }
}

TEST(PlainLyricsText, JoinsSyllablesOfAWordAndSkipsEmptyEntries) {
  const AHyphens list = ListOf({"T", R, "A", R, "ab c", "", "d ", "x-y", R, "end", R});
  // Entry 5 is empty, so the caret goes behind entry 4, written "ab_c-", at column 5.
  const TLyricsTextForm form = PlainLyricsText(list, std::int32_t(list.size()), 5);
  EXPECT_EQ(form.Lines, QStringList({"T", "A", "ab_c-d x=y", "end"}));
  EXPECT_EQ(form.CaretLine, 2);  // an empty entry: behind the entry written before it
  EXPECT_EQ(form.CaretColumn, 5);
}

TEST(PlainLyricsText, WritesAnEmptyLineForADoubleLineBreakAndNoneAtTheEnd) {
  const AHyphens list = ListOf({"T", R, R, "a", R, R, "b ", "c", R, R});
  // Each doubled line break gives one empty line, the closing pair included; no list gives no
  // lines.
  EXPECT_EQ(PlainLyricsText(list, std::int32_t(list.size()), -1).Lines, QStringList({"T", "", "a", "", "b c", ""}));
  EXPECT_TRUE(PlainLyricsText({}, 0, -1).Lines.isEmpty());
}

TEST_F(TextFormsOfTheSong, PositionedFormHasALinePerEntryWithItsPositionText) {
  const TLyricsTextForm form = MTCLyricsText(song.HyphenArray, Count(), 6);
  EXPECT_EQ(form.Lines, kPositionedSong);
  EXPECT_EQ(form.CaretLine, 6);
  EXPECT_EQ(form.CaretColumn, 0);
  EXPECT_EQ(form.TopLine, 2);
  EXPECT_TRUE(form.TakesDisplayFont);
}

TEST_F(TextFormsOfTheSong, PositionedCaretKeepsFourLinesAboveAndNeedsLineOne) {
  struct Case {
    std::int32_t entry;
    int line, top;
    bool font;
  };
  const Case cases[] = {{-1, 0, 0, false}, {0, 0, 0, false}, {1, 1, 0, true},
                        {4, 4, 0, true},   {5, 5, 1, true},  {14, 14, 10, true}};
  for (const Case& c : cases) {
    const TLyricsTextForm form = MTCLyricsText(song.HyphenArray, Count(), c.entry);
    EXPECT_EQ(form.CaretLine, c.line) << c.entry;
    EXPECT_EQ(form.TopLine, c.top) << c.entry;
    EXPECT_EQ(form.TakesDisplayFont, c.font) << c.entry;
  }
}

TEST(MTCLyricsText, EmptyEntriesGiveNoLineAndTheCaretFollowsTheEntryBefore) {
  AHyphens list = ListOf({"T", R, "a", "", "b", R});
  for (std::size_t i = 0; i < list.size(); ++i) list[i].MTC = QStringLiteral("001.01.%1").arg(i);
  const TLyricsTextForm form = MTCLyricsText(list, std::int32_t(list.size()), 3);
  // The empty entry writes no line, yet "a" still gets its dash because "b" continues the word;
  // the caret for entry 3 lands on "a"'s line.
  EXPECT_EQ(form.Lines, QStringList({"001.01.0 T", "001.01.1 ***_Neue_Zeile_***", "001.01.2 a-",
                                     "001.01.4 b", "001.01.5 ***_Neue_Zeile_***"}));
  EXPECT_EQ(form.CaretLine, 2);
  EXPECT_TRUE(MTCLyricsText({}, 0, 0).Lines.isEmpty());
}

TEST(MTCLyricsText, TheSongsLastSyllableCarriesNoDash) {
  const struct {
    QStringList Texts;
    QStringList Lines;
  } cases[] = {
      {{"T", R, "elf ", "zwölf"}, {"008.04.00 T", "008.04.00 ***_Neue_Zeile_***", "008.04.00 elf ", "008.04.00 zwölf"}},
      {{"T", R, "zwan", "zig", ""}, {"008.04.00 T", "008.04.00 ***_Neue_Zeile_***", "008.04.00 zwan-", "008.04.00 zig"}},
      {{"ab", "c-"}, {"008.04.00 ab-", "008.04.00 c="}},
      {{"zwölf"}, {"008.04.00 zwölf"}},
  };
  for (const auto& c : cases) {
    AHyphens list = ListOf(c.Texts);
    for (THyphens& entry : list) entry.MTC = QStringLiteral("008.04.00");
    EXPECT_EQ(MTCLyricsText(list, std::int32_t(list.size()), -1).Lines, c.Lines) << c.Texts.join('|').toStdString();
  }
}

TEST(CaretSyllable, FollowsTheDisplayListThroughOrgIndex) {
  const auto display = [](std::initializer_list<std::int32_t> orgIndexes) {
    AHyphens list;
    for (std::int32_t org : orgIndexes) list.emplace_back().OrgIndex = org;
    list.push_back(THyphens{});  // the empty closing slot
    return list;
  };
  const AHyphens plain = display({0, 1, 2, 3, 4});
  // chord item and its line break before each line; the second line's 'b' is
  // repeated for a bar line
  const AHyphens chords = display({-1, -1, 0, 1, 2, -1, -1, 3, 3, 4});
  struct Case {
    const char* what;
    const AHyphens& list;
    std::int32_t current;
    std::int32_t expected;
  };
  // An entry without OrgIndex takes the nearest one before it, or -1 if there is none; the closing
  // slot and indexes past the end give the last syllable, 4.
  const Case cases[] = {
      {"plain", plain, 3, 3},
      {"nothing current", plain, -1, -1},
      {"the closing slot", plain, 5, 4},
      {"past the end", plain, 99, 4},
      {"a first chord item", chords, 0, -1},
      {"its line break", chords, 1, -1},
      {"a syllable", chords, 2, 0},
      {"a later chord item: the line break before it", chords, 5, 2},
      {"a bar-line copy", chords, 8, 3},
      {"the chord view's closing slot", chords, 10, 4},
  };
  for (const Case& c : cases) {
    // The count leaves out the empty closing slot.
    const auto count = std::int32_t(c.list.size()) - 1;
    EXPECT_EQ(CaretSyllable(c.list, count, 5, c.current), c.expected) << c.what;
  }
  EXPECT_EQ(CaretSyllable({}, 0, 0, 0), -1);
}

TEST(PunctuationFreeLyricsText, KeepsLettersOfEveryLanguageAndTheTitleAsItIs) {
  AHyphens list = ListOf({"My Song!", R, "lo! ", "!", "niño", "Ça", "œuvre!", "e\u0301", "(a_b)-c#|", "x", R});
  for (THyphens& entry : list) entry.MTC = QStringLiteral("001.01.000");
  const QStringList lines = PunctuationFreeLyricsText(list, std::int32_t(list.size()));
  QStringList parts;
  // mid(11) skips the ten-character position text and its blank.
  for (const QString& line : lines) parts << line.mid(11);
  // The title stays as it is and line breaks become kNewLineMarker; letters of any script,
  // combining marks and "(_)#|" stay, while '!' goes, and each syllable continuing a word gets '-'
  // with its own hyphen escaped as '='.
  EXPECT_EQ(parts, QStringList({"My Song!", kNewLineMarker, "lo ", "", "niño-", "Ça-", "œuvre-",
                                "e\u0301-", "(a_b)=c#|-", "x", kNewLineMarker}));
}

TEST(PunctuationFreeLyricsText, DropsSymbolsAndKeepsAnAstralLetterWhole) {
  AHyphens list = ListOf({"T", "a\u00BF\u00A1\u20AC\u2014.,;!?\"b", QString::fromUcs4(U"\U00020BB7\U0001F600 ")});
  const QStringList lines = PunctuationFreeLyricsText(list, std::int32_t(list.size()));
  // With no position text a line starts with just the blank; the symbols all go, the emoji goes,
  // and the astral letter stays whole with its word end.
  EXPECT_EQ(lines.mid(1), QStringList({" ab-", QString::fromUcs4(U" \U00020BB7 ")}));
}

TEST(ReadPlainLyricsText, CutsALyricLineIntoSyllables) {
  struct Case {
    QString line;
    QStringList entries;
  };
  // '-' splits syllables, '_' is a blank and '=' a hyphen; a doubled blank starts the next
  // syllable with one blank, and trailing blanks are dropped.
  const Case cases[] = {
      {"Hel-lo world", {"Hel", "lo ", "world"}},
      {"ab_c-de x=y", {"ab c", "de ", "x-y"}},
      {"ab  cd", {"ab ", " cd"}},
      {"a", {"a"}},
      {"a-", {"a-"}},
      {"  la-la", {"  la", "la"}},
      {"a--b", {"a", "-b"}},
      {"word   ", {"word"}},
      {"----", {"----"}},
      {"-----", {"----- "}},
      {"---- ---- ----", {"---- ", "---- ", "----"}},
      {"----abc def", {"----abc ", "abc ", "def"}},
      {"----  x", {"---- ", "x"}},
  };
  for (const Case& c : cases) {
    const AHyphens entries = ReadPlainLyricsText({"T", "A", c.line});
    // The first two lines are read as title and artist, each followed by a line break.
    EXPECT_EQ(TextsOf(entries), QStringList({"T", R, "A", R}) + c.entries) << c.line.toStdString();
  }
}

TEST(ReadPlainLyricsText, ABarMarkerOnALineOfItsOwnStaysOne) {
  // A bar marker on a line of its own keeps its '_', an empty line adds a second line break, and
  // "a_b" becomes "a b ".
  EXPECT_EQ(TextsOf(ReadPlainLyricsText({"T", "A", "Hel-lo", "4_Takte", "", "a_b world"})),
            QStringList({"T", R, "A", R, "Hel", "lo", R, "4_Takte", R, R, "a b ", "world"}));
}

TEST(ReadMTCLyricsText, ABarMarkerStaysOne) {
  TSongModel song;
  THandBuiltSong(480, 7680).Note(0).Load(song);
  AHyphens list = ListOf({"la ", "4_Takte", R, R, "a_b"});
  for (THyphens& entry : list) entry.MTC = QStringLiteral("001.01.000");
  const TPositionedReading reading = ReadMTCLyricsText(song, MTCLyricsText(list, 5, -1).Lines);
  // The song's last syllable comes back as a word end.
  EXPECT_EQ(TextsOf(reading.Entries), QStringList({"la ", "4_Takte", R, R, "a b "}));
}

TEST(ReadPlainLyricsText, GivesTheTitleBlockAndALineBreakBetweenLines) {
  // The title loses its trailing blanks and '_', and a blank artist line gives only its line
  // break.
  EXPECT_EQ(TextsOf(ReadPlainLyricsText({"My_Song  ", "   ", "a b", "", "c"})),
            QStringList({"My Song", R, R, "a ", "b", R, R, "c"}));
}

TEST(ReadMTCLyricsText, ReadsTheWrittenSongBack) {
  TNotifyRecorder notes;
  TSongModel song;
  LoadTextEditorSong(song);
  const TPositionedReading reading = ReadMTCLyricsText(song, kPositionedSong);
  ASSERT_FALSE(reading.BadLine);
  ASSERT_EQ(reading.Entries.size(), 15u);
  for (std::size_t i = 0; i < 15; ++i) {
    const THyphens& read = reading.Entries[i];
    EXPECT_EQ(read.Text, song.HyphenArray[i].Text) << i;
    EXPECT_EQ(read.SongPosition, song.HyphenArray[i].SongPosition) << i;
    // The stored position text is the line's first ten characters.
    EXPECT_EQ(read.MTC, kPositionedSong[qsizetype(i)].first(10)) << i;
  }
}

TEST(ReadMTCLyricsText, ReadsTheSyllablePartAfterThePositionText) {
  TSongModel song;
  THandBuiltSong(480, 7680).Note(0).Load(song);
  struct Case {
    QString line;
    QString text;
  };
  const Case cases[] = {
      {"001.01.000 Hel-", "Hel"},        {"001.01.000 lo   ", "lo "},   {"  001.01.000 a", "a "},
      {"001.01.000 a-", "a"},            {"001.01.000 -", "- "},        {"001.01.000 ----", "---- "},
      {"001.01.000 -----", "----- "},    {"001.01.000 x=y_z", "x-y z "}, {"001.01.000 it\u2019s", "it's "},
      {"001.01.000  lead", " lead "},    {"001.01.000    ", " "},
  };
  for (const Case& c : cases) {
    const TPositionedReading reading = ReadMTCLyricsText(song, {c.line});
    ASSERT_EQ(reading.Entries.size(), 1u) << c.line.toStdString();
    EXPECT_EQ(reading.Entries[0].Text, c.text) << c.line.toStdString();
  }
}

TEST(ReadMTCLyricsText, ALineBreakTakesTheWordEndOfTheSyllableBefore) {
  TSongModel song;
  THandBuiltSong(480, 7680).Note(0).Load(song);
  const TPositionedReading reading =
      ReadMTCLyricsText(song, {"001.01.000 a", "001.01.004 x***_Neue_Zeile_***", "001.02.000 b "});
  EXPECT_EQ(TextsOf(reading.Entries), QStringList({"a", R, "b "}));
}

TEST(ReadMTCLyricsText, NamesTheFirstLineWhosePositionTextDoesNotRead) {
  TSongModel song;
  THandBuiltSong(480, 7680).Note(0).Load(song);
  for (const char* bad : {"00x.01.000 a", "003.01.240lo", "70000.01.000 a", "003.01.70000 a", "003..000 a",
                          "003.01 a", "99999999999.01.000 a", "3.1.-0 a", "003.01.000.0 a", "", "+03.01.000 a"}) {
    const TPositionedReading reading = ReadMTCLyricsText(song, {"001.01.000 ok", "65535.01.65535 fits", bad});
    EXPECT_EQ(reading.BadLine, 2) << bad;
  }
}

TEST(PositionTexts, AreReadBackAsTheTickTheyWereWrittenFor) {
  struct Case {
    const char* what;
    std::uint16_t timeBase;
    int numerator, denominator;
    std::int32_t end, tick;
    const char* text;
  };
  // 4080 ticks in 4/4 at 480 are two 1920-tick measures plus 240, so "003.01.240"; 6240 is three
  // measures plus one 480-tick beat, so "0004.02.000" with four-digit measures.
  const Case cases[] = {
      {"4/4", 480, 4, 4, 7680, 4080, "003.01.240"},
      {"ticks wider than the time base's digits", 96, 2, 2, 1000, 500, "002.01.116"},
      {"a beat that is no multiple of the denominator", 97, 6, 8, 1000, 150, "001.04.06"},
      {"four-digit measures", 480, 4, 4, 1000 * 1920, 6240, "0004.02.000"},
  };
  for (const Case& c : cases) {
    TSongModel song;
    THandBuiltSong(c.timeBase, c.end).Metre(0, c.numerator, c.denominator).Note(c.end).Load(song);
    EXPECT_EQ(song.SongPositionToMTC(c.tick), c.text) << c.what;
    EXPECT_EQ(PositionTextTick(song, c.text), c.tick) << c.what;
  }
}

// Lists as loading leaves them: a title, an artist or none, lyric lines of
// words of syllables with blanks, hyphens and leading blanks inside, empty
// lines, no word end before a line break.
class RoundTrip : public ::testing::TestWithParam<unsigned> {
 protected:
  // The title is followed by a line break, an artist appears in half the lists, and another line
  // break ends the title block.
  AHyphens GeneratedList() {
    const QStringList cores = {"la", "Hel", "a b", "x-y", "-", "é", "niño", " lead", "ab-", "q"};
    AHyphens list = ListOf({"Song Title", R});
    if (Chance(2)) list.push_back(EntryOf("The Artist"));
    list.push_back(EntryOf(R));
    for (int line = 0, lines = 1 + Pick(6); line < lines; ++line) {
      for (int word = 0, words = 1 + Pick(4); word < words; ++word)
        for (int s = 0, syllables = 1 + Pick(3); s < syllables; ++s)
          list.push_back(EntryOf(cores[Pick(int(cores.size()))] + (s + 1 == syllables ? " " : "")));
      // The line's last word loses its word end, since loading keeps none before a line break.
      list.back().Text.chop(list.back().Text.endsWith(u' ') ? 1 : 0);
      list.push_back(EntryOf(R));
      if (Chance(4)) list.push_back(EntryOf(R));
    }
    // Half the lists lose their final line break.
    if (Chance(2)) list.pop_back();
    // Ticks rise by 4 to 503 per entry, so positions are strictly increasing.
    std::int32_t tick = 108;
    for (THyphens& entry : list) {
      entry.SongPosition = tick;
      tick += 4 + Pick(500);
    }
    return list;
  }
  // Uniform from 0 to n-1, drawn from the seeded generator, so each seed rebuilds the same list.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Chance(int oneIn) { return Pick(oneIn) == 0; }
  std::mt19937 random_{GetParam()};
};

TEST_P(RoundTrip, PlainFormReadsBackTheTextsLessTrailingLineBreaks) {
  AHyphens list = GeneratedList();
  const auto count = std::int32_t(list.size());
  QStringList lines = PlainLyricsText(list, count, -1).Lines;
  while (lines.back().isEmpty()) lines.removeLast();  // as the editor's OK cleans the text
  const AHyphens read = ReadPlainLyricsText(lines);
  while (IsLineBreak(list.back())) list.pop_back();
  EXPECT_EQ(TextsOf(read), TextsOf(list));
}

TEST_P(RoundTrip, PositionedFormReadsBackTextsAndTicks) {
  AHyphens list = GeneratedList();
  TSongModel song;
  // A tempo change at 3000 and a change from 4/4 to 3/4 at tick 5760, the start of measure 4, make
  // the position texts cross both changes.
  THandBuiltSong(480, 200000).Tempo(0, 500000).Tempo(3000, 400000).Metre(0, 4, 4).Metre(5760, 3, 4).Note(0).Load(song);
  for (THyphens& entry : list) entry.MTC = song.SongPositionToMTC(entry.SongPosition);
  const TPositionedReading read =
      ReadMTCLyricsText(song, MTCLyricsText(list, std::int32_t(list.size()), -1).Lines);
  ASSERT_FALSE(read.BadLine);
  // Without a line break after it, the song's last syllable is read as a word end.
  if (!IsLineBreak(list.back()) && !list.back().Text.endsWith(u' ')) list.back().Text += u' ';
  EXPECT_EQ(TextsOf(read.Entries), TextsOf(list));
  for (std::size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(read.Entries.at(i).SongPosition, list[i].SongPosition) << i;
}

// Seeds 1 to 40 give forty reproducible lists.
INSTANTIATE_TEST_SUITE_P(GeneratedLists, RoundTrip, ::testing::Range(1u, 41u));
