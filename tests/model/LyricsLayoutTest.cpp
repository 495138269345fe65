// The lyrics view with chord lines, laid out on hand-built songs: columns,
// placeholders in instrumental gaps, the write-back into the syllable list, the
// plain view, and what every load now does with a song that has chords.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <limits>
#include <random>
#include <tuple>

#include "base/MidiError.h"
#include "model/LyricsLayout.h"
#include "model/Syllables.h"
#include "support/ChordLyricsSong.h"
#include "support/HandBuiltSong.h"
#include "support/ModelInvariants.h"
#include "support/SmfBuilder.h"
#include "support/QtPrinters.h"

namespace {

// A chord name and the tick at which BuildSong stores it.
struct TChordAt {
  const char* Name;
  std::int32_t Tick;
};

// A song of 480 ticks a quarter in one 4/4 zone at 120 beats per minute
// (ticks 960, 1200, 1440 are 1000, 1250, 1500 ms), with these syllables and chords.
void BuildSong(TSongModel& song, std::int32_t maxSongPosition, const std::vector<THandSyllable>& syllables,
               const std::vector<TChordAt>& chords, int numerator = 4, int denominator = 4) {
  // One tempo and one metre, both from tick 0, so every tick converts the same way to milliseconds
  // and measures.
  THandBuiltSong(480, maxSongPosition).Tempo(0, 500000).Metre(0, numerator, denominator).Load(song);
  SetSyllableLists(song, syllables);
  // The chords replace any held before, so BuildSong can be called again on the same song, as the
  // snapping test does.
  song.XF_ChordsArray.clear();
  for (const TChordAt& chord : chords) {
    TXF_Chords entry;
    entry.ChordName = QString::fromUtf8(chord.Name);
    entry.Position = chord.Tick;
    song.XF_ChordsArray.push_back(entry);
  }
  // The layout reads only the first XF_Counter chords, so the counter is set to match the array.
  song.XF_Counter = std::int32_t(chords.size());
}

// Text of a line-break syllable; the layout also writes it for the line ends it adds.
const QString CR = QStringLiteral("\r");

// A trailing blank on "world " and a line break 4 ticks later: the list most tests start from.
std::vector<THandSyllable> HelloWorld() { return {{960, "Hel"}, {1200, "lo "}, {1440, "world "}, {1444, "\r"}}; }

// Text and position of the syllables 0 .. HyphenArrayElements - 1.
std::vector<std::pair<QString, std::int32_t>> Syllables(const TSongModel& song) {
  // Leaves out the closing entry at index HyphenArrayElements, so lists are compared by their
  // syllables only.
  std::vector<std::pair<QString, std::int32_t>> list;
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i)
    list.emplace_back(song.HyphenArray.at(std::size_t(i)).Text, song.HyphenArray[std::size_t(i)].SongPosition);
  return list;
}

using TShown = std::tuple<QString, std::int32_t, std::int32_t, std::int32_t>;  // text, OrgIndex, tick, ms

// The display entries with their closing entry.
std::vector<TShown> Display(const TSongModel& song) {
  std::vector<TShown> shown;
  // Runs up to dHyphenArrayElements inclusive to take in the closing entry; at() makes the test
  // fail if that entry is missing.
  for (std::int32_t i = 0; i <= song.dHyphenArrayElements; ++i) {
    const THyphens& entry = song.dHyphenArray.at(std::size_t(i));
    shown.emplace_back(entry.Text, entry.OrgIndex, entry.SongPosition, entry.TimePosition);
  }
  return shown;
}

QString Blanks(int n) { return QString(n, u' '); }

// Only tick and text are set; CheckLyricsSync receives these entries with every other field at its
// default.
THyphens Entry(std::int32_t tick, const QString& text) {
  THyphens entry;
  entry.SongPosition = tick;
  entry.Text = text;
  return entry;
}

}  // namespace

// C at 960 and Gmaj7 at 1440 stand over "Hel" and "world": the chord line puts G at column 6,
// where "world" starts in "Hello world".
TEST(LyricsLayout, ChordNamesStandOverTheirSyllables) {
  TSongModel song;
  BuildSong(song, 3839, HelloWorld(), {{"C", 960}, {"Gmaj7", 1440}});
  song.LayOutLyricsView();

  // No word ends before a line break: "world " ends its line as "world".
  EXPECT_EQ(song.LyricsViewLines, QStringList({"C     Gmaj7", "Hello world"}));
  EXPECT_EQ(song.HyphensOnlyMemo, QStringList{"Hello world"});
  EXPECT_EQ(song.HyphenArrayElements, 4);  // the list's own line break ends it
  // The chord line and its line break go 8 and 4 ticks ahead of the first syllable (952, 956),
  // with OrgIndex -1 since they stand for no syllable. 952 ticks are 991.7 ms, shown as 992. The
  // closing entry lies 100000 ticks past 3839.
  const std::vector<TShown> expected{{"C     Gmaj7", -1, 952, 992}, {CR, -1, 956, 996},
                                     {"Hel", 0, 960, 1000},          {"lo ", 1, 1200, 1250},
                                     {"world", 2, 1440, 1500},       {CR, 3, 1444, 1504},
                                     {CR, -1, 103839, song.TickToMs(103839)}};
  EXPECT_EQ(Display(song), expected);
  // Every display entry, chord lines and closing entry included, carries the MTC its tick converts
  // to.
  for (const THyphens& entry : song.dHyphenArray) EXPECT_EQ(entry.MTC, song.SongPositionToMTC(entry.SongPosition));
}

// G must start after "Ebm7b5" and a blank, at column 7, but "Hel" and "lo " reach only column 6,
// so the display entry of "lo " gains a blank.
TEST(LyricsLayout, ALongChordNameWidensTheLineAfterItsWord) {
  TSongModel song;
  BuildSong(song, 3839, HelloWorld(), {{"Ebm7b5", 960}, {"G", 1440}});
  song.LayOutLyricsView();

  EXPECT_EQ(song.LyricsViewLines, QStringList({"Ebm7b5 G    ", "Hello world"}));
  EXPECT_EQ(song.dHyphenArray.at(3).Text, "lo  ");
  EXPECT_EQ(song.dHyphenArray.at(0).Text, "Ebm7b5 G    ");
}

// When chords come faster than syllables, the line widens so each chord still stands over its
// syllable. The plain memo keeps the unwidened text.
TEST(LyricsLayout, ChordsDenserThanSyllablesKeepTheWideningThatHoldsThemOverTheirSyllables) {
  struct TCase {
    const char* What;
    std::vector<THandSyllable> Syllables;
    std::vector<TChordAt> Chords;
    QStringList View;
  };
  const std::vector<TCase> cases{
      {"two chords a syllable",
       {{1920, "Oh "}, {2880, "Oh "}, {3840, "Oh"}, {3844, "\r"}},
       {{"C", 1920}, {"G", 2160}, {"C", 2880}, {"G", 3120}, {"C", 3840}},
       {"C G C G C ", "Oh  Oh  Oh"}},
      {"a chord a beat over one word a bar",
       {{1920, "Love "}, {3840, "me "}, {5760, "ten"}, {6720, "der"}, {6724, "\r"}},
       {{"C", 1920}, {"Em", 2400}, {"Am", 2880}, {"F", 3360}, {"G", 3840}, {"C", 4320}, {"G7", 5280}, {"C", 5760}},
       {"C Em Am F G C G7 C  ", "Love    me    tender"}},
      {"Hallelujah, two chords a syllable",
       {{1920, "Hal"}, {2880, "le"}, {3840, "lu"}, {4800, "jah "}, {5760, "Hal"}, {6720, "le"}, {6724, "\r"}},
       {{"Gsus4", 1920}, {"G", 2400}, {"C", 3840}, {"D", 4800}, {"Gsus4", 5760}, {"G", 6240}},
       {"Gsus4 G C D Gsus4 G", "Hallelujah  Halle"}},
      {"two chords on one syllable, nothing behind them moves",
       {{1920, "Oh "}, {2880, "yeah"}, {2884, "\r"}},
       {{"C", 1920}, {"G", 2160}},
       {"C G     ", "Oh yeah"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TSongModel song;
    // Positions up to 9599 give five 4/4 measures of 1920 ticks.
    BuildSong(song, 9599, c.Syllables, c.Chords);
    song.LayOutLyricsView();
    EXPECT_EQ(song.LyricsViewLines, c.View);
    QString plain;
    for (const THandSyllable& syllable : c.Syllables)
      if (syllable.Text != CR) plain += syllable.Text;
    EXPECT_EQ(song.HyphensOnlyMemo, QStringList{plain});
    // The highlight walks the display entries over the view line: a widened
    // line holds their texts.
    if (c.View[1] == plain) continue;
    QString shown;
    // Display entries 0 and 1 are the chord line and its break; from index 2 up to the next break
    // come the syllables of the widened line.
    for (std::int32_t i = 2; i < song.dHyphenArrayElements && song.dHyphenArray[std::size_t(i)].Text != CR; ++i)
      shown += song.dHyphenArray[std::size_t(i)].Text;
    EXPECT_EQ(shown, c.View[1]);
  }
}

// Am at 5760 falls between "world" and "Next", which lie on different lines. It gets a "****" line
// of its own with "Am  " over it, and the placeholder is written into the syllable list.
TEST(LyricsLayout, AChordInAGapBetweenLinesGetsAPlaceholderLineOfItsOwn) {
  TSongModel song;
  BuildSong(song, 15359,
            {{960, "Hel"}, {1200, "lo "}, {1440, "world"}, {1444, "\r"}, {11520, "Next "}, {11760, "line"}, {11764, "\r"}},
            {{"C", 960}, {"Am", 5760}, {"G", 11520}});
  song.LayOutLyricsView();

  EXPECT_EQ(song.LyricsViewLines,
            QStringList({"C" + Blanks(10), "Hello world", "Am  ", "****", "G" + Blanks(8), "Next line"}));
  // The placeholder ends its line as the next opening of the saved song reads it.
  const std::vector<std::pair<QString, std::int32_t>> expected{
      {"Hel", 960}, {"lo ", 1200}, {"world", 1440}, {CR, 1444}, {"****", 5760},
      {CR, 5764},   {"Next ", 11520}, {"line", 11760}, {CR, 11764}};
  // The placeholder stands at the chord's tick and is followed by a line break 4 ticks later, at
  // 5764.
  EXPECT_EQ(Syllables(song), expected);
  // The plain view gains the placeholder line too.
  EXPECT_EQ(song.HyphensOnlyMemo, QStringList({"Hello world", "****", "Next line"}));
}

// With no break after "world ", Gmaj7 at 5760 falls inside a line. A break is put 4 ticks after
// "world", which loses its trailing blank, and the placeholder "***** " opens the next line before
// "Next line".
TEST(LyricsLayout, AChordInAGapInsideALineStartsANewLineWithItsPlaceholder) {
  TSongModel song;
  BuildSong(song, 15359,
            {{960, "Hel"}, {1200, "lo "}, {1440, "world "}, {11520, "Next "}, {11760, "line"}, {11764, "\r"}},
            {{"C", 960}, {"Gmaj7", 5760}, {"G", 11520}});
  song.LayOutLyricsView();

  EXPECT_EQ(song.LyricsViewLines,
            QStringList({"C" + Blanks(10), "Hello world", "Gmaj7 G" + Blanks(8), "***** Next line"}));
  const std::vector<std::pair<QString, std::int32_t>> expected{
      {"Hel", 960}, {"lo ", 1200}, {"world", 1440}, {CR, 1444},
      {"***** ", 5760}, {"Next ", 11520}, {"line", 11760}, {CR, 11764}};
  EXPECT_EQ(Syllables(song), expected);
}

TEST(LyricsLayout, APlaceholderInsideAWordStandsAfterABlank) {
  // F is no downbeat, so its placeholder continues the line after 'lo'.
  TSongModel song;
  BuildSong(song, 15359, {{960, "Hel"}, {1200, "lo"}, {11520, "Next "}, {11760, "line"}, {11764, "\r"}},
            {{"C", 960}, {"F", 4560}});
  song.LayOutLyricsView();
  // The placeholder keeps a blank on each side, " **** ", so it reads as a word between "lo" and
  // "Next", and F stands over its first asterisk.
  EXPECT_EQ(song.LyricsViewLines, QStringList({"C     F" + Blanks(13), "Hello **** Next line"}));
  const std::vector<std::pair<QString, std::int32_t>> expected{
      {"Hel", 960}, {"lo", 1200}, {" **** ", 4560}, {"Next ", 11520}, {"line", 11760}, {CR, 11764}};
  EXPECT_EQ(Syllables(song), expected);
}

// The list opens with its own line break at 108. C at 2000, before "Hel", gets its placeholder at
// 1920, the downbeat of measure 2.
TEST(LyricsLayout, AListStartingWithALineBreakIsLaidOutWithoutReadingBeforeIt) {
  TSongModel song;
  BuildSong(song, 15359, {{108, "\r"}, {5000, "Hel"}, {5240, "lo "}, {5480, "world"}}, {{"C", 2000}, {"G", 5000}});
  song.LayOutLyricsView();

  const std::vector<std::pair<QString, std::int32_t>> expected{
      {CR, 108}, {"****", 1920}, {CR, 1924}, {"Hel", 5000}, {"lo ", 5240}, {"world", 5480}, {CR, 5484}};
  EXPECT_EQ(Syllables(song), expected);
  // The opening break gives an empty line with an empty chord line over it, then comes the
  // placeholder line, then G over "Hello world".
  EXPECT_EQ(song.LyricsViewLines, QStringList({"", "", "C   ", "****", "G" + Blanks(10), "Hello world"}));
  EXPECT_EQ(song.dHyphenArray.at(0).Text, CR);
  // The first display entry is the list's opening break itself, entry 0.
  EXPECT_EQ(song.dHyphenArray.at(0).OrgIndex, 0);
}

TEST(LyricsLayout, ChordsAheadOfTheBeatAreMatchedWhereTheyWouldSnap) {
  // C lies 30 ticks before a downbeat: A = 30, and G at 2265 is matched at 2295.
  const std::vector<THandSyllable> line{{108, "Title"}, {112, "\r"}, {1920, "a "}, {2160, "b "}, {2400, "c"}};
  TSongModel song;
  BuildSong(song, 7679, line, {{"C", 1890}, {"G", 2265}});
  AHyphenArr chords = ChordEntries(song.XF_ChordsArray, song.XF_Counter);
  // 30 is the distance from C at 1890 to the downbeat at 1920.
  EXPECT_EQ(ComputeChordOffsets(chords, song), 30);
  song.LayOutLyricsView();
  // Shifted to 2295, G is 105 ticks from "c" at 2400 and 135 from "b" at 2160, so it stands over
  // c.
  EXPECT_EQ(song.LyricsViewLines.mid(2), QStringList({"C   G", "a b c"}));

  BuildSong(song, 7679, line, {{"G", 2265}});
  song.LayOutLyricsView();
  // With C gone, G at 2265 is 105 ticks from "b" and 135 from "c", so it stands over b.
  EXPECT_EQ(song.LyricsViewLines.mid(2), QStringList({"  G  ", "a b c"}));
}

TEST(LyricsLayout, WithFourDigitMeasuresNoChordSnapsAndNoBarLineIsMarked) {
  const std::vector<THandSyllable> line{{108, "Title"}, {112, "\r"}, {1920, "|a "}, {2160, "b "}, {2400, "c"}};
  TSongModel song;
  BuildSong(song, 1920 * 1200, line, {{"C", 1890}, {"G", 2265}});
  ASSERT_GE(song.MaxSongPositionMeasure, 1000);
  AHyphenArr chords = ChordEntries(song.XF_ChordsArray, song.XF_Counter);
  // In a song reaching at least 1000 measures the offset is 0, so G at 2265 stands over "b", and
  // no display entry is marked as a bar line despite "|a".
  EXPECT_EQ(ComputeChordOffsets(chords, song), 0);
  song.LayOutLyricsView();
  EXPECT_EQ(song.LyricsViewLines.mid(2), QStringList({"C  G  ", "|a b c"}));
  for (const THyphens& entry : song.dHyphenArray) EXPECT_EQ(entry.UVertLine, 0) << entry.Text.toStdString();
}

TEST(LyricsLayout, OnlyTheCountedChordsOfTheArrayAreLaidOut) {
  TSongModel song;
  BuildSong(song, 3839, HelloWorld(), {{"C", 960}, {"D", 1200}, {"Gmaj7", 1440}});
  song.XF_Counter = 5;  // more than the array holds
  // With XF_Counter above the array size, only the three chords actually held are laid out; with a
  // counter of 1, only C.
  song.LayOutLyricsView();
  EXPECT_EQ(song.LyricsViewLines.at(0), "C  D  Gmaj7");

  song.XF_Counter = 1;
  song.LayOutLyricsView();
  EXPECT_EQ(song.LyricsViewLines.at(0), "C" + Blanks(10));
}

TEST(LyricsLayout, BarLinesRepeatEveryMeasureUpToTheNext) {
  TSongModel song;
  BuildSong(song, 15359, {{960, "x "}, {1920, "|a"}, {7680, "|b"}, {7684, "\r"}}, {{"C", 960}});
  song.LayOutLyricsView();

  // '|a' on beat 1 of measure 2, '|b' of measure 5: two copies of '|a' between
  // them, each a measure on; the blank before a bar line goes to the display.
  const std::vector<TShown> expected{
      {"C" + Blanks(5), -1, 952, 992}, {CR, -1, 956, 996},   {"x ", 0, 960, 1000},
      {"|a ", 1, 1920, 2000},          {"|a ", 1, 3840, 4000}, {"|a ", 1, 5760, 6000},
      {"|b", 2, 7680, 8000},           {CR, 3, 7684, 8004},  {CR, -1, 115359, song.TickToMs(115359)}};
  // Each copy of "|a" lies one measure (1920 ticks, 2000 ms) after the one before, and every copy
  // keeps the OrgIndex 1 of the syllable it repeats.
  EXPECT_EQ(Display(song), expected);
  // Entries 3 to 6, the "|a" copies and "|b", are marked as bar lines; "x " is not.
  for (std::size_t i = 3; i <= 6; ++i) EXPECT_EQ(song.dHyphenArray[i].UVertLine, 1) << i;
  EXPECT_EQ(song.dHyphenArray[2].UVertLine, 0);
  // The view line holds each syllable once, without the copies.
  EXPECT_EQ(song.LyricsViewLines.at(1), "x |a|b");
}

TEST(LyricsLayout, BarLinesAMillionMeasuresApartAreRefused) {
  // 255 whole notes a measure: beat 11 of four-digit measures passes the beat
  // test, and a "measure" of the bar-line rule is 4 ticks of a 1020-tick measure.
  TSongModel song;
  // One tick a quarter and a 255/1 metre make each measure 1020 ticks long.
  THandBuiltSong(1, 4300000).Tempo(0, 1000).Metre(0, 255, 1).Load(song);
  SetSyllableLists(song, {{40, "|a"}, {4199 * 1020 + 40, "|b"}});
  ASSERT_EQ(song.SongPositionToMTC(4199 * 1020 + 40), "4200.11.0");
  TXF_Chords chord;
  chord.ChordName = "C";
  chord.Position = 40;
  song.XF_ChordsArray = {chord};
  song.XF_Counter = 1;
  const AHyphens syllables = song.HyphenArray;
  // For 4199 measures of copies the layout throws std::length_error and leaves the syllable list
  // as it was.
  EXPECT_THROW(song.LayOutLyricsView(), std::length_error);
  EXPECT_EQ(Syllables(song).size(), 2u);
  EXPECT_EQ(song.HyphenArray.size(), syllables.size());

  SetSyllableLists(song, {{40, "|a"}, {99 * 1020 + 40, "|b"}});  // a hundred measures
  song.LayOutLyricsView();
  // A hundred measures apart is accepted: one copy every 4 ticks, (99 × 1020 − 1) / 4 = 25244,
  // plus four entries gives 25248.
  EXPECT_EQ(song.dHyphenArrayElements, 2 + 2 + (99 * 1020 - 1) / 4);
}

// The write-back rebuilds the syllable list from the layout. It recomputes each entry's MTC and
// time, clears the marks set on the old entries, and appends a closing line break.
TEST(LyricsLayout, TheWriteBackTimesEveryEntryAndClosesTheList) {
  TSongModel song;
  BuildSong(song, 15359,
            {{960, "Hel"}, {1200, "lo "}, {1440, "world "}, {11520, "Next "}, {11760, "line"}, {11764, "\r"}},
            {{"C", 960}, {"Gmaj7", 5760}, {"G", 11520}});
  for (THyphens& entry : song.HyphenArray) {  // what the layout must not keep
    entry.XInsertBeatLyric = true;
    entry.UVertLine = 1;
    entry.OrgIndex = 7;
  }
  song.LayOutLyricsView();

  // The list holds HyphenArrayElements entries plus the closing one.
  ASSERT_EQ(song.HyphenArray.size(), std::size_t(song.HyphenArrayElements) + 1);
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) {
    const THyphens& entry = song.HyphenArray[std::size_t(i)];
    EXPECT_EQ(entry.MTC, song.SongPositionToMTC(entry.SongPosition)) << i;
    EXPECT_EQ(entry.TimePosition, song.TickToMs(entry.SongPosition)) << i;
    EXPECT_FALSE(entry.XInsertBeatLyric);
    EXPECT_EQ(entry.UVertLine, 0);
    EXPECT_EQ(entry.OrgIndex, 0);
  }
  const THyphens& closing = song.HyphenArray.back();
  EXPECT_EQ(closing.Text, CR);
  // The closing entry lies 100000 ticks past the song's last position and 100000 ms past
  // SongLength.
  EXPECT_EQ(closing.SongPosition, 15359 + 100000);
  EXPECT_EQ(closing.TimePosition, song.SongLength + 100000);
  // Every display entry of a syllable shows the entry of the new list it names.
  for (std::int32_t d = 0; d < song.dHyphenArrayElements; ++d) {
    const THyphens& shown = song.dHyphenArray[std::size_t(d)];
    // Display entries with an OrgIndex below 0 stand for no syllable, chord lines for example.
    if (shown.OrgIndex < 0) continue;
    ASSERT_LT(shown.OrgIndex, song.HyphenArrayElements);
    EXPECT_EQ(shown.SongPosition, song.HyphenArray[std::size_t(shown.OrgIndex)].SongPosition) << d;
  }
}

// What an undo of the last quantize goes back to: a syllable the layout leaves
// where it was keeps its undo position, an entry it adds or moves has none
// but its new position.
TEST(LyricsLayout, TheWriteBackKeepsTheUndoPositionOfWhatItLeavesInPlace) {
  TSongModel song;
  BuildSong(song, 15359,
            {{960, "Hel"}, {1200, "lo "}, {1440, "world"}, {1460, "\r"}, {11520, "Next "}, {11760, "line"}, {11764, "\r"}},
            {{"C", 960}, {"Gmaj7", 5760}, {"G", 11520}});
  // Undo positions of 50 plus the index show which source entry each written entry came from; the
  // break at 1460 was index 3.
  for (std::size_t i = 0; i < song.HyphenArray.size(); ++i) song.HyphenArray[i].UndoSongPosition = std::int32_t(50 + i);
  song.LayOutLyricsView();

  using TUndo = std::tuple<QString, std::int32_t, std::int32_t>;  // text, tick, undo position
  std::vector<TUndo> undo;
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) {
    const THyphens& entry = song.HyphenArray[std::size_t(i)];
    undo.emplace_back(entry.Text, entry.SongPosition, entry.UndoSongPosition);
  }
  const std::vector<TUndo> expected = {{"Hel", 960, 50},          {"lo ", 1200, 51}, {"world", 1440, 52},
                                       {CR, 1444, 1444},          // moved behind "world"
                                       {"*****", 5760, 5760},     // the placeholder of Gmaj7
                                       {CR, 5764, 5764},          // and its line
                                       {"Next ", 11520, 54},      {"line", 11760, 55}, {CR, 11764, 56}};
  EXPECT_EQ(undo, expected);
}

// Whatever the list ends with, the write-back leaves exactly one closing line break 4 ticks after
// the last syllable, and a second layout repeats the first.
TEST(LyricsLayout, TheListEndsWithOneLineBreakAndASecondRunChangesNothing) {
  struct TCase {
    const char* Name;
    std::vector<THandSyllable> Syllables;
    std::vector<TChordAt> Chords;
    std::vector<std::pair<QString, std::int32_t>> Written;
  };
  const std::vector<TChordAt> chords{{"C", 960}, {"Gmaj7", 1440}};
  const std::vector<std::pair<QString, std::int32_t>> withBreak{
      {"Hel", 960}, {"lo ", 1200}, {"world", 1440}, {CR, 1444}};
  const std::vector<TCase> cases{
      {"a syllable", {{960, "Hel"}, {1200, "lo "}, {1440, "world "}}, chords, withBreak},
      {"a line break", HelloWorld(), chords, withBreak},
      {"two line breaks", {{960, "Hel"}, {1200, "lo "}, {1440, "world "}, {1444, "\r"}, {1448, "\r"}}, chords,
       withBreak},
      {"a placeholder line",
       {{960, "Hel"}, {1200, "lo "}, {1440, "world"}, {1444, "\r"}, {11520, "Next "}, {11760, "line"}},
       {{"C", 960}, {"Am", 5760}, {"Gmaj7", 1440}},
       {{"Hel", 960}, {"lo ", 1200}, {"world", 1440}, {CR, 1444}, {"****", 5760}, {CR, 5764},
        {"Next ", 11520}, {"line", 11760}, {CR, 11764}}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSongModel song;
    BuildSong(song, 15359, c.Syllables, c.Chords);
    song.LayOutLyricsView();
    EXPECT_EQ(Syllables(song), c.Written);
    const AHyphens syllables = song.HyphenArray;
    const QStringList plain = song.HyphensOnlyMemo, view = song.LyricsViewLines;
    song.LayOutLyricsView();
    EXPECT_EQ(Syllables(song), c.Written);
    // The closing entry keeps its tick from one run to the next.
    EXPECT_EQ(song.HyphenArray.back().SongPosition, syllables.back().SongPosition);
    EXPECT_EQ(song.HyphensOnlyMemo, plain);
    EXPECT_EQ(song.LyricsViewLines, view);
    // Each plain line has a chord line over it, so the view holds twice as many lines.
    EXPECT_EQ(song.LyricsViewLines.size(), 2 * song.HyphensOnlyMemo.size());
    // From the second run on the display list stays as well.
    const std::vector<TShown> display = Display(song);
    song.LayOutLyricsView();
    EXPECT_EQ(Display(song), display);
  }
}

TEST(LyricsLayout, EmptyLinesBetweenLinesAreTidiedAway) {
  // Runs of line breaks shrink to one, also a run of five: a second layout
  // changes nothing more.
  TSongModel song;
  BuildSong(song, 15359,
            {{960, "a"}, {964, "\r"}, {968, "\r"}, {1920, "b"}, {1924, "\r"}, {1928, "\r"}, {1932, "\r"},
             {1936, "\r"}, {1940, "\r"}, {2880, "c"}, {2884, "\r"}},
            {{"C", 960}});
  song.LayOutLyricsView();
  const std::vector<std::pair<QString, std::int32_t>> once{{"a", 960}, {CR, 964}, {"b", 1920}, {CR, 1924},
                                                          {"c", 2880}, {CR, 2884}};
  EXPECT_EQ(Syllables(song), once);
  // Only "a" has a chord, so "b" and "c" get empty chord lines over them.
  EXPECT_EQ(song.LyricsViewLines, QStringList({"C", "a", "", "b", "", "c"}));
  song.LayOutLyricsView();
  EXPECT_EQ(Syllables(song), once);
}

TEST(LyricsLayout, LyricLinesShowThePlainLinesAsFarAsTheyReach) {
  // A syllable holding a line end of its own gives HyphensOnlyMemo a line more
  // than the view has pairs: nothing is added behind the view.
  TSongModel song;
  BuildSong(song, 3839, {{960, "Hel"}, {1200, "lo\nyou "}, {1440, "world "}, {1444, "\r"}}, {{"C", 960}});
  song.LayOutLyricsView();
  EXPECT_EQ(song.HyphensOnlyMemo, QStringList({"Hello", "you world"}));
  // The view pairs the single chord line with the first plain line only; "you world" gets no pair.
  EXPECT_EQ(song.LyricsViewLines, QStringList({"C" + Blanks(14), "Hello"}));
}

TEST(LyricsLayout, WithATinyTimeBasePlaceholdersKeepTheListInTimeOrder) {
  // Four ticks a quarter: a line break 4 ticks after the placeholder at 125
  // would lie behind the downbeat at 128, so C gets no placeholder of its own.
  TSongModel song;
  THandBuiltSong(4, 400).Tempo(0, 500000).Metre(0, 4, 4).Load(song);
  SetSyllableLists(song, {{100, "x"}, {300, "y "}, {304, "\r"}});
  for (const auto& [name, tick] : std::vector<std::pair<QString, std::int32_t>>{{"E", 125}, {"C", 128}}) {
    TXF_Chords chord;
    chord.ChordName = name;
    chord.Position = tick;
    song.XF_ChordsArray.push_back(chord);
  }
  song.XF_Counter = 2;
  song.LayOutLyricsView();
  // E's placeholder at 125 lands between "x" and "y" with a blank on each side, and C at 128 is
  // left without one.
  const std::vector<std::pair<QString, std::int32_t>> expected{{"x", 100}, {" **** ", 125}, {"y", 300}, {CR, 304}};
  EXPECT_EQ(Syllables(song), expected);
  EXPECT_EQ(song.LyricsViewLines.at(0), "  E C" + Blanks(3));  // E over the first asterisk

  // Chords anywhere in gaps, time bases of a few ticks: the list stays 4 ticks apart.
  std::mt19937 random(7);
  for (std::uint16_t tb : {1, 2, 3, 5, 8, 12, 15}) {
    THandBuiltSong(tb, 2000).Tempo(0, 500000).Metre(0, 4, 4).Load(song);
    SetSyllableLists(song, {{100, "a"}, {104, "\r"}, {700, "b "}, {1300, "c"}, {1304, "\r"}});
    song.XF_ChordsArray.clear();
    for (int i = 0; i < 60; ++i) {
      TXF_Chords chord;
      chord.ChordName = "C";
      chord.Position = std::int32_t(random() % 1400);
      song.XF_ChordsArray.push_back(chord);
    }
    song.XF_Counter = 60;
    for (int run = 0; run < 2; ++run) {
      song.LayOutLyricsView();
      // After each of the two runs, every entry must lie at least 4 ticks after the one before it.
      for (std::int32_t i = 1; i < song.HyphenArrayElements; ++i)
        ASSERT_GE(song.HyphenArray[std::size_t(i)].SongPosition - song.HyphenArray[std::size_t(i) - 1].SongPosition, 4)
            << "time base " << tb << ", entry " << i;
    }
  }
}

TEST(LyricsLayout, CheckLyricsSyncCountsFourTickGapsFromTheFifthEntryOn) {
  // Entries 0 .. 3 lie 4 ticks apart, which never counts; from entry 4 on,
  // `gaps` entries 4 ticks after the one before, then syllables 240 apart.
  const auto list = [](int gaps, bool lastIsBreak) {
    AHyphens entries;
    std::int32_t tick = 0;
    // Entries stand at 4, 8, 12 and so on; the last of them may be turned into a line break, then
    // "y" follows 240 ticks on.
    for (int i = 0; i < 4 + gaps; ++i) entries.push_back(Entry(tick += 4, "x"));
    if (lastIsBreak) entries.back().Text = "\r";
    entries.push_back(Entry(tick += 240, "y"));
    return entries;
  };
  struct TCase {
    int Gaps;
    bool LastIsBreak;
    bool Synced;
  };
  // Nine counted gaps still pass and ten fail, unless the last of the ten is a line break; twenty
  // fail.
  for (const TCase& c : {TCase{0, false, true}, TCase{9, false, true}, TCase{10, false, false},
                         TCase{10, true, true}, TCase{20, false, false}}) {
    const AHyphens entries = list(c.Gaps, c.LastIsBreak);
    EXPECT_EQ(CheckLyricsSync(entries, std::int32_t(entries.size())), c.Synced) << c.Gaps << c.LastIsBreak;
  }
  const AHyphens few(4, Entry(4, "x"));
  // Up to four entries always pass; an empty list never does.
  for (std::int32_t n = 1; n <= 4; ++n) EXPECT_TRUE(CheckLyricsSync(few, n)) << n;
  EXPECT_FALSE(CheckLyricsSync({}, 0));
}

// At 97 ticks a quarter, 4/4 gives a 388-tick measure (4 × 97) and 3/4 gives 291 (3 × 97). 5/4,
// 7/8 and 2/2 also give 388, and 6/8 gives 6 × 97 / 2 = 291.
TEST(LyricsLayout, LineAndMeasureLengthsFollowTheMetre) {
  struct TCase {
    int Numerator, Denominator;
    std::int32_t MaxLine, Measure;
  };
  for (const TCase& c : {TCase{6, 8, 533, 291}, TCase{7, 8, 679, 388}, TCase{2, 4, 291, 194},
                         TCase{3, 4, 485, 291}, TCase{4, 4, 679, 388}, TCase{5, 4, 679, 388},
                         TCase{2, 2, 679, 388}}) {
    EXPECT_EQ(MaxLineTicks(std::uint8_t(c.Numerator), std::uint8_t(c.Denominator), 97), c.MaxLine)
        << c.Numerator << "/" << c.Denominator;
    EXPECT_EQ(TicksPerMeasure(std::uint8_t(c.Numerator), std::uint8_t(c.Denominator), 97), c.Measure);
  }
  TSongModel song;  // 4/4, then 6/8 from tick 1920
  THandBuiltSong(480, 7679).Tempo(0, 500000).Metre(0, 4, 4).Metre(1920, 6, 8).Load(song);
  EXPECT_EQ(song.MaxLineTicks(1919), 3360);
  EXPECT_EQ(song.MaxLineTicks(1920), 2640);
  EXPECT_EQ(song.TicksPerMeasure(5000), 1440);
}

// Three routes to the plain view: chords switched off, no counted chords, and syllables too close
// together to count as timed. In each, the view keeps HyphensOnlyMemo as set and the display list
// copies the syllables.
TEST(LyricsLayout, ThePlainViewCopiesTheSyllables) {
  struct TCase {
    const char* Name;
    bool ShowChords;
    std::int32_t Counter;
    std::vector<THandSyllable> Syllables;
  };
  std::vector<THandSyllable> unsynced;
  // Twenty entries 4 ticks apart, every fourth a line break, leave more than nine counted
  // four-tick gaps and so fail CheckLyricsSync.
  for (std::int32_t i = 0; i < 20; ++i) unsynced.push_back({108 + 4 * i, i % 4 == 3 ? "\r" : "la "});
  for (const TCase& c : {TCase{"chords off", false, 2, HelloWorld()}, TCase{"no chords", true, 0, HelloWorld()},
                         TCase{"not timed", true, 2, unsynced}}) {
    SCOPED_TRACE(c.Name);
    TSongModel song;
    BuildSong(song, 3839, c.Syllables, {{"C", 960}, {"G", 1440}});
    song.ShowXFChords = c.ShowChords;
    song.XF_Counter = c.Counter;
    // Marked MTC and undo values show that the display copies these fields rather than recomputing
    // them.
    for (std::size_t i = 0; i < song.HyphenArray.size(); ++i) {
      song.HyphenArray[i].MTC = QStringLiteral("m%1").arg(i);
      song.HyphenArray[i].UndoSongPosition = std::int32_t(i) + 50;
    }
    const AHyphens syllables = song.HyphenArray;
    song.HyphensOnlyMemo = QStringList{"as set"};
    song.LayOutLyricsView();
    EXPECT_EQ(song.LyricsViewLines, QStringList{"as set"});
    ASSERT_EQ(song.dHyphenArrayElements, song.HyphenArrayElements);
    ASSERT_EQ(song.dHyphenArray.size(), syllables.size());
    for (std::size_t i = 0; i + 1 < syllables.size(); ++i) {
      const THyphens& shown = song.dHyphenArray[i];
      EXPECT_EQ(std::tie(shown.MTC, shown.SongPosition, shown.Text, shown.TimePosition, shown.UndoSongPosition),
                std::tie(syllables[i].MTC, syllables[i].SongPosition, syllables[i].Text, syllables[i].TimePosition,
                         syllables[i].UndoSongPosition));
      // Each copy points back to its syllable by index.
      EXPECT_EQ(shown.OrgIndex, std::int32_t(i));
    }
    // By default the closing display slot is empty, with OrgIndex 0.
    EXPECT_EQ(song.dHyphenArray.back().Text, "");
    EXPECT_EQ(song.dHyphenArray.back().OrgIndex, 0);
    EXPECT_EQ(Syllables(song).size(), c.Syllables.size());
    EXPECT_EQ(song.HyphenArray.back().SongPosition, syllables.back().SongPosition);
  }
}

TEST(LyricsLayout, ThePlainViewsClosingSlotIsEmptyOrACopyOfTheClosingEntry) {
  TSongModel song;
  BuildSong(song, 3839, HelloWorld(), {});
  // With TClosingSlot::CopiedFromSyllables, the closing slot copies the list's closing entry but
  // takes OrgIndex -1.
  song.LayOutLyricsView(TClosingSlot::CopiedFromSyllables);
  const THyphens& copied = song.dHyphenArray.back();
  EXPECT_EQ(copied.Text, CR);
  EXPECT_EQ(copied.SongPosition, song.HyphenArray.back().SongPosition);
  EXPECT_EQ(copied.TimePosition, song.HyphenArray.back().TimePosition);
  EXPECT_EQ(copied.OrgIndex, -1);

  song.HyphenArray.pop_back();  // a list without its closing entry
  song.LayOutLyricsView(TClosingSlot::CopiedFromSyllables);
  EXPECT_EQ(song.dHyphenArray.back().Text, "");
  EXPECT_EQ(song.dHyphenArray.back().OrgIndex, -1);
  // Back with the default, the slot's OrgIndex is 0 again; four syllables plus the slot make five
  // entries.
  song.LayOutLyricsView();
  EXPECT_EQ(song.dHyphenArray.back().OrgIndex, 0);
  EXPECT_EQ(song.dHyphenArray.size(), 5u);
}

TEST(LyricsLayout, WithoutSyllablesTheViewIsEmpty) {
  TSongModel song;
  BuildSong(song, 3839, {}, {{"C", 960}});
  // A song with a chord but no syllables gets an empty view, memo and display list from
  // ShowLoadedLyrics.
  song.ShowLoadedLyrics();
  EXPECT_TRUE(song.LyricsViewLines.isEmpty());
  EXPECT_TRUE(song.HyphensOnlyMemo.isEmpty());
  EXPECT_EQ(song.dHyphenArrayElements, 0);
  EXPECT_TRUE(song.dHyphenArray.empty());
}

TEST(LyricsLayout, TextLinesEndAtEveryKindOfLineEnd) {
  struct TCase {
    const char* Text;
    QStringList Lines;
  };
  // A CR, an LF or a CR LF ends a line. A final line end adds no empty line and an empty text
  // gives none, but "a\r\r" keeps the empty line between its breaks. The failure message
  // percent-encodes the control characters.
  for (const TCase& c : {TCase{"a\rb\r", {"a", "b"}}, TCase{"a\r\r", {"a", ""}}, TCase{"a\r\nb", {"a", "b"}},
                         TCase{"a\nb", {"a", "b"}}, TCase{"", {}}, TCase{"\r", {""}}, TCase{"a", {"a"}}})
    EXPECT_EQ(TextLines(QString::fromLatin1(c.Text)), c.Lines) << QByteArray(c.Text).toPercentEncoding().constData();
}

TEST(LyricsLayout, ALayoutThatCannotFinishChangesNothing) {
  TSongModel song;
  BuildSong(song, 15359, {{960, "Hel"}, {1200, "lo "}, {1440, "world"}, {1444, "\r"}, {11520, "Next "}},
            {{"C", 960}, {"Am", 5760}});
  song.HyphensOnlyMemo = QStringList{"before"};
  song.LyricsViewLines = QStringList{"view"};
  // SongLength close to the int32 maximum makes the closing entry's time overflow.
  song.SongLength = std::numeric_limits<std::int32_t>::max() - 10;  // the closing time does not fit
  const AHyphens syllables = song.HyphenArray, display = song.dHyphenArray;
  // The layout throws std::range_error and leaves the syllable list, the display list, the memo
  // and the view as they were.
  EXPECT_THROW(song.LayOutLyricsView(), std::range_error);
  EXPECT_EQ(Syllables(song).size(), 5u);
  EXPECT_EQ(song.HyphenArray.size(), syllables.size());
  EXPECT_EQ(song.HyphenArray.back().SongPosition, syllables.back().SongPosition);
  EXPECT_EQ(song.dHyphenArray.size(), display.size());
  EXPECT_EQ(song.HyphensOnlyMemo, QStringList{"before"});
  EXPECT_EQ(song.LyricsViewLines, QStringList{"view"});
}

TEST(LyricsLayout, TheSlotSearchFindsWhatAWalkOverTheListFinds) {
  // Random lists in time order and out of it, with placeholders put in, against
  // the first gap that brackets the tick and passes the test, found by a walk.
  std::mt19937 random(14);
  for (int round = 0; round < 200; ++round) {
    const bool ordered = round % 2 == 0;
    AHyphenArr list;
    std::int32_t tick = 0;
    for (int i = 0; i < 30; ++i) {
      // Steps of 0 give equal positions. In odd rounds positions are drawn at random, so the list
      // is out of time order.
      tick += std::int32_t(random() % 5) * 100;  // equal positions too
      list.push_back({QString(), 0, ordered ? tick : std::int32_t(random() % 3000), QString::number(i)});
    }
    TLayoutSlots gaps(list);
    for (int query = 0; query < 40; ++query) {
      const std::int64_t at = std::int64_t(random() % 3300) - 100;
      const std::int32_t limit = std::int32_t(random() % 200);
      // A gap passes when the query tick is more than limit ticks from both of its ends.
      const auto far = [&](const THyphenArr& before, const THyphenArr& entry) {
        return std::min(at - before.SongPosition, entry.SongPosition - at) > limit;
      };
      std::optional<std::size_t> walked;
      for (std::size_t k = 1; k < list.size() && !walked; ++k)
        if (list[k - 1].SongPosition <= at && at < list[k].SongPosition && far(list[k - 1], list[k])) walked = k;
      // Find hands the test the node after the gap, the same entry the walk's k names, so both
      // must agree on the first passing gap.
      const auto found = gaps.Find(at, [&](TLayoutSlots::TNode node) { return far(*std::prev(node), *node); });
      ASSERT_EQ(found.has_value(), walked.has_value()) << round << " " << at;
      if (!found) continue;
      EXPECT_EQ(found->At->Text, list[*walked].Text);
      // A placeholder put in front of it, in time order or not.
      const THyphenArr added{QString(), 0, std::int32_t(query % 7 == 0 ? 0 : at), "p" + QString::number(query)};
      gaps.InsertBefore(*found, {added});
      list.insert(list.begin() + std::ptrdiff_t(*walked), added);
    }
    const AHyphenArr taken = gaps.Take();
    ASSERT_EQ(taken.size(), list.size());
    // Take returns the entries in list order, placeholders included.
    for (std::size_t k = 0; k < list.size(); ++k) EXPECT_EQ(taken[k].Text, list[k].Text);
  }
}

// TNearestSyllable must return the nearest entry that is not a line break and lies closer than
// limit. On a tie it returns the earlier index, which the walk's strict < keeps.
TEST(LyricsLayout, TheNearestSyllableIsTheEarliestOfTheNearest) {
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    AHyphenArr list;
    for (int i = 0; i < 25; ++i)
      list.push_back({QString(), 0, std::int32_t(random() % 40) * 10, random() % 5 == 0 ? "\r" : "s"});
    const std::int64_t limit = 1 + random() % 100;
    const TNearestSyllable nearest(list, limit);
    for (std::int64_t at = -20; at < 420; at += 5) {
      std::optional<std::size_t> walked;
      for (std::size_t k = 0; k < list.size(); ++k) {
        if (list[k].Text == "\r") continue;
        const std::int64_t d = std::abs(list[k].SongPosition - at);
        if (d < limit && (!walked || d < std::abs(list[*walked].SongPosition - at))) walked = k;
      }
      EXPECT_EQ(nearest.At(at), walked) << round << " " << at;
    }
  }
}

// --- What loading does with a song that has chords ---------------------------------

TEST(LyricsLayoutLoad, AHeadlessLoadLaysOutAndWritesThePlaceholders) {
  TSongModel song;
  // A load with the chord display on lays out the view and writes its placeholders and breaks back
  // into the last track as lyric events.
  song.LoadSongData(ChordLyricsSong(), QStringLiteral("chords.mid"));
  EXPECT_TRUE(SongInvariantsHold(song));
  ASSERT_EQ(song.HyphenArrayElements, 12);
  EXPECT_EQ(song.HyphenArray[11].Text, CR);
  EXPECT_EQ(song.HyphenArray[11].SongPosition, 12004);
  std::vector<std::pair<QByteArray, std::int32_t>> written;
  // Collects the placeholders and breaks written after 1444: the placeholder line at 5760 and
  // 5764, and the closing break at 12004.
  for (PtrMidiEvent e = song.MidiTrack.back().TrkFirstEvent; e; e = e->NextEvent)
    if (e->MType == 0x05 && (e->Meta == "****" || e->Meta == "\r") && e->Position > 1444)
      written.emplace_back(e->Meta, e->Position);
  EXPECT_EQ(written, (std::vector<std::pair<QByteArray, std::int32_t>>{{"****", 5760}, {"\r", 5764}, {"\r", 12004}}));
  // The title line has no chord, so its chord line is empty.
  EXPECT_EQ(song.LyricsViewLines, QStringList({"", "Song", "C" + Blanks(10), "Hello world", "Am  ", "****",
                                               "G" + Blanks(13), "Next line here"}));
  EXPECT_EQ(song.dHyphenArrayElements, 19);
}

TEST(LyricsLayoutLoad, ASavedAndReopenedSongGainsNothing) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("saved.mid"));
  TSongModel song;
  song.LoadSongData(ChordLyricsSong(), QStringLiteral("chords.mid"));
  ASSERT_TRUE(song.SaveToFileFormat0(path));
  TSongModel reopened;
  // Saving as format 0 and reopening gives the same 12 syllables, so the placeholders written
  // before are found again rather than added a second time.
  reopened.LoadSongFile(path);
  EXPECT_TRUE(SongInvariantsHold(reopened));
  EXPECT_EQ(reopened.HyphenArrayElements, 12);
  EXPECT_EQ(reopened.HyphenArray[6].Text, "****");  // its blank went with the line end
  EXPECT_EQ(reopened.LyricsViewLines.size(), 8);
  EXPECT_EQ(reopened.LyricsViewLines[4], "Am  ");
}

TEST(LyricsLayoutLoad, WithTheChordDisplayOffTheLoadKeepsTheListAsRead) {
  TSongModel song;
  song.ShowXFChords = false;
  song.LoadSongData(ChordLyricsSong(), QStringLiteral("chords.mid"));
  // With the chord display off, the 9 syllables stay as read, with no closing break after "here",
  // and the view has only the plain lines.
  EXPECT_EQ(song.HyphenArrayElements, 9);
  EXPECT_EQ(song.HyphenArray[8].Text, "here");
  EXPECT_EQ(song.LyricsViewLines, QStringList({"Song", "Hello world", "Next line here"}));
}

TEST(LyricsLayoutLoad, AListEndingWithALineBreakGivesNoEmptyLastLine) {
  TSmfFile file(0, 480);
  TSmfTrack& track = file.AddTrack();
  // These lyrics carry their own "\r" line ends inside the syllables. With no chords the view
  // equals the plain lines, and no empty line follows "song\r".
  track.At(0).NoteOn(0, 60, 90).Lyric("My Song\r").At(1920).Lyric("Singer\r");
  const std::vector<std::pair<const char*, std::uint32_t>> lyrics{
      {"Hel", 3840}, {"lo ", 4080}, {"big ", 4320}, {"world\r", 4800}, {"Sing ", 5760},
      {"a ", 6000},  {"lit", 6240}, {"tle ", 6480}, {"song\r", 6720}};
  for (const auto& [text, tick] : lyrics) track.At(tick).Lyric(text);
  track.At(7680).NoteOff(0, 60).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("f.mid"));
  const QStringList lines{"My Song", "Singer", "Hello big world", "Sing a little song"};
  EXPECT_EQ(song.HyphensOnlyMemo, lines);
  EXPECT_EQ(song.LyricsViewLines, lines);
}

TEST(LyricsLayoutLoad, ALayoutThatCannotFinishFailsTheLoad) {
  // 16.7 s a quarter, one tick a quarter: the song lasts almost as long as a
  // time can be, and the closing entry's time does not fit.
  TSmfFile file(0, 1);
  TSmfTrack& track = file.AddTrack();
  track.At(0).Tempo(0xFFFFFF).XFChord(0x31, 0).NoteOn(0, 60, 90);
  for (std::uint32_t tick : {10u, 20u, 30u, 40u, 50u}) track.At(tick).Lyric("la ");
  track.At(127998).NoteOff(0, 60).End();
  TSongModel song;
  song.ShowXFChords = false;
  song.LoadSongData(file.Bytes(), QStringLiteral("long.mid"));  // loads without the chord lines
  // The song length lies within 100000 ms of the int32 maximum, so the closing entry's time cannot
  // fit.
  ASSERT_GT(song.SongLength, std::numeric_limits<std::int32_t>::max() - 100000);

  song.ShowXFChords = true;
  try {
    // With chords on, the layout failure surfaces as an EMidiError naming only the file, not its
    // folder, and the song is left unloaded with no syllables and an empty view.
    song.LoadSongData(file.Bytes(), QStringLiteral("/songs/long.mid"));
    ADD_FAILURE() << "the song loaded";
  } catch (const EMidiError& error) {
    EXPECT_EQ(error.Text(), "Error opening midi file\rlong.mid");
  }
  EXPECT_FALSE(song.MidiFileLoaded);
  EXPECT_EQ(song.HyphenArrayElements, 0);
  EXPECT_TRUE(song.LyricsViewLines.isEmpty());
}
