// The chord editor's sheet read back into chords: ticks from columns, chords
// the user left alone kept as they were, and the refusals.
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "chords/xf/ChordSheetReading.h"
#include "chords/xf/XFChordCommands.h"
#include "model/PlainLyricsView.h"
#include "model/SongModel.h"
#include "model/XFChordEvents.h"
#include "model/XFChordNames.h"
#include "support/HandBuiltSong.h"
#include "support/NotifyRecorder.h"
#include "support/QtPrinters.h"

namespace {

// A chord name with its tick. The defaulted == lets EXPECT_EQ compare whole lists.
struct TTimedChord {
  QString Name;
  std::int32_t Tick;
  bool operator==(const TTimedChord&) const = default;
};

// gtest uses this to print a chord as name@tick in failure messages.
void PrintTo(const TTimedChord& c, std::ostream* out) { *out << c.Name.toStdString() << "@" << c.Tick; }

// A song with the syllables and, written as XF chord events, the chords.
void BuildSong(TSongModel& song, std::int32_t maxSongPosition, const std::vector<THandSyllable>& syllables,
               const std::vector<TTimedChord>& chords) {
  // Tick base 480, 500000 µs per quarter, 4/4 and one note at tick 0, followed by the given
  // syllables and the memo joined from them.
  THandBuiltSong hand(480, maxSongPosition);
  hand.Tempo(0, 500000).Metre(0, 4, 4).Note(0);
  hand.Load(song);
  SetSyllableLists(song, syllables);
  song.HyphensOnlyMemo = TextLines(JoinedSyllables(song.HyphenArray, song.HyphenArrayElements));
  AXFArrayRec entries;
  for (const TTimedChord& c : chords) {
    TXFArrayRec entry{c.Name, {}, c.Tick, 0};
    // Each chord name must encode to XF meta bytes, otherwise the test fails here.
    EXPECT_TRUE(ChordToXFMeta(c.Name, false, entry.NewMeta)) << c.Name.toStdString();
    entries.push_back(entry);
  }
  WriteXFChords(song, entries, std::int32_t(entries.size()));
}

std::vector<TTimedChord> Timed(const AXFArrayRec& entries) {
  std::vector<TTimedChord> timed;
  for (const TXFArrayRec& e : entries) timed.push_back({e.Chord, e.TickPosition});
  // The sort is stable, so chords on the same tick keep the order the reading returned them in.
  std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.Tick < b.Tick; });
  return timed;
}

// Two lines with a long pause between them; every chord 30 ticks early, Am in the pause.
class HelloGoodbyeSheet : public ::testing::Test {
 protected:
  // Every chord sits 30 ticks before its syllable, and Am falls in the pause between 2404 and
  // 9600. The sheet is built once here and kept as shown_.
  HelloGoodbyeSheet() {
    BuildSong(song_, 11519,
              {{1920, "Hel"}, {2160, "lo "}, {2400, "world "}, {2404, "\r"}, {9600, "Good"}, {9840, "bye "},
               {9844, "\r"}},
              {{"C", 1890}, {"G", 2370}, {"Am", 5730}, {"Gsus4", 9570}, {"C", 9810}});
    shown_ = EditorChordSheet(song_);
  }

  // Reads the edited lines against the sheet exactly as it was shown.
  TChordSheetReading Read(const QStringList& lines) const { return ReadChordSheet(song_, shown_, lines); }
  // The entry written for the chord of that name and tick, by its bytes.
  QByteArray StoredBytes(std::size_t i) const { return StoredChordEntry(song_, i).NewMeta; }

  // Members are initialised in declaration order, so the English scope is active before song_ and
  // shown_ are built.
  TLanguageScope english_{QStringLiteral("Englisch")};
  TSongModel song_;
  TShownSheet shown_;
};

const std::vector<TTimedChord> kAsStored = {{"C", 1890}, {"G", 2370}, {"Am", 5730}, {"Gsus4", 9570}, {"C", 9810}};

}  // namespace

// Reading back the lines as shown reports Unchanged. Neither pair is read-only, because the memo
// matches the syllables.
TEST_F(HelloGoodbyeSheet, TheSheetAsShown) {
  EXPECT_EQ(shown_.Lines, (QStringList{" C     G     Am   ", "[Hello world ]", " Gsus4 C ", "[Goodbye ]"}));
  ASSERT_EQ(shown_.Chords.size(), 5u);
  EXPECT_EQ(ReadOnlyPairs(song_, shown_.Lines), (std::vector<bool>{false, false}));
  EXPECT_TRUE(Read(shown_.Lines).Unchanged);
}

TEST_F(HelloGoodbyeSheet, ChordsTheUserLeftAloneKeepTheirTicksAndBytes) {
  struct Case {
    const char* What;
    QString Line0;
    std::vector<TTimedChord> Chords;
  };
  // A chord typed or moved onto a syllable takes that syllable's own tick (2160), not one 30 ticks
  // early. A chord renamed at its old column keeps its old tick 2370. Bar marks produce no chord.
  const std::vector<Case> cases = {
      {"D typed over 'lo '", " C  D   G     Am   ",
       {{"C", 1890}, {"D", 2160}, {"G", 2370}, {"Am", 5730}, {"Gsus4", 9570}, {"C", 9810}}},
      {"G moved onto 'lo '", " C  G        Am   ",
       {{"C", 1890}, {"G", 2160}, {"Am", 5730}, {"Gsus4", 9570}, {"C", 9810}}},
      {"G renamed in place", " C     G7    Am   ",
       {{"C", 1890}, {"G7", 2370}, {"Am", 5730}, {"Gsus4", 9570}, {"C", 9810}}},
      {"a stray bar mark", " C  |  G     Am | ", kAsStored},
      {"C deleted", "       G     Am   ", {{"G", 2370}, {"Am", 5730}, {"Gsus4", 9570}, {"C", 9810}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    QStringList lines = shown_.Lines;
    lines[0] = c.Line0;
    const TChordSheetReading reading = Read(lines);
    ASSERT_TRUE(reading.Message.isEmpty()) << reading.Message.toStdString();
    EXPECT_FALSE(reading.Unchanged);
    EXPECT_EQ(Timed(reading.Entries), c.Chords);
    // Every chord with its old name and tick has its old bytes.
    for (const TXFArrayRec& e : reading.Entries) {
      for (std::size_t i = 0; i < shown_.Chords.size(); ++i) {
        const TXFArrayRec& old = shown_.Chords[i].Entry;
        if (old.Chord == e.Chord && old.TickPosition == e.TickPosition) {
          EXPECT_EQ(e.NewMeta, StoredBytes(i)) << e.Chord.toStdString();
        }
      }
    }
  }
}

TEST_F(HelloGoodbyeSheet, EveryChordDeletedGivesNoChords) {
  // Blank chord lines mean every chord is deleted. That is a change with no error and no entries.
  const TChordSheetReading reading = Read({" ", "[Hello world ]", "      ", "[Goodbye ]"});
  EXPECT_TRUE(reading.Message.isEmpty());
  EXPECT_FALSE(reading.Unchanged);
  EXPECT_TRUE(reading.Entries.empty());
}

TEST_F(HelloGoodbyeSheet, AChordWithBlanksIsRefusedWithItsLine) {
  for (const bool german : {false, true}) {
    TLanguageScope language(german ? QStringLiteral("Deutsch") : QStringLiteral("Englisch"));
    // "C / G" contains blanks, so the whole reading is refused and no entries are returned at all.
    const TChordSheetReading reading = Read({" C     G     Am   ", "[Hello world ]", " C / G", "[Goodbye ]"});
    EXPECT_TRUE(reading.Entries.empty());
    // The message ends with the offending chord line and the pair's lyric without brackets,
    // separated by "\r".
    EXPECT_EQ(reading.Message, QString(german ? "Fehlerhafter Akkord in Zeile " : "Invalid chord in line ") +
                                   "4\rC / G\rGoodbye ");
  }
}

TEST_F(HelloGoodbyeSheet, APairThatDoesNotMatchItsSyllablesKeepsItsChords) {
  // The first lyric line no longer matches its syllables, so that pair becomes read-only.
  song_.HyphensOnlyMemo[0] = QStringLiteral("Hello World ");
  shown_ = EditorChordSheet(song_);
  EXPECT_EQ(ReadOnlyPairs(song_, shown_.Lines), (std::vector<bool>{true, false}));
  QStringList lines = shown_.Lines;
  lines[0] = QStringLiteral(" D");  // cannot be typed; read all the same
  lines[2] = QStringLiteral(" Gsus4 F ");
  // The C, G and Am of the read-only pair keep their ticks despite the " D" typed there. In the
  // second pair, F renamed at C's column keeps C's tick 9810.
  EXPECT_EQ(Timed(Read(lines).Entries),
            (std::vector<TTimedChord>{{"C", 1890}, {"G", 2370}, {"Am", 5730}, {"Gsus4", 9570}, {"F", 9810}}));
}

TEST(ChordSheetReading, ChordsTheSheetCannotShowAreKept) {
  // A "no chord" has no name; a chord of an unknown type is named with "???".
  TSongModel song;
  BuildSong(song, 7679, {{480, "La "}, {960, "la "}, {964, "\r"}}, {});
  // Three entries are written with hand-made XF data. Their names are "", "?" and "C".
  AXFArrayRec entries = {{"C", XFChordData(0x31, 0x00, 0x7F, 0x7F), 480, 0},
                         {"", XFChordData(0x31, 0x7F, 0x7F, 0x7F), 720, 0},
                         {"?", XFChordData(0x33, 0x60, 0x7F, 0x7F), 960, 0}};
  WriteXFChords(song, entries, 3);
  ASSERT_EQ(song.XF_Counter, 3);
  const TShownSheet shown = EditorChordSheet(song);
  // The sheet shows the unknown chord under whatever name the song gave it, so the line is rebuilt
  // from that name.
  const QString unknown = song.XF_ChordsArray[2].ChordName;
  QStringList lines = shown.Lines;
  // C and the unknown chord stand where they were shown. A is typed past the end of "La la ".
  lines[0] = QStringLiteral(" C  ") + unknown + QStringLiteral(" A");
  const TChordSheetReading reading = ReadChordSheet(song, shown, lines);
  ASSERT_TRUE(reading.Message.isEmpty()) << reading.Message.toStdString();
  std::vector<std::pair<std::int32_t, QByteArray>> written;
  for (const TXFArrayRec& e : reading.Entries) written.emplace_back(e.TickPosition, e.NewMeta);
  std::sort(written.begin(), written.end());
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[0], std::pair(480, entries[0].NewMeta));
  EXPECT_EQ(written[1], std::pair(720, entries[1].NewMeta));
  EXPECT_EQ(written[2], std::pair(960, entries[2].NewMeta));
  // The last syllable is at 960, so the first step behind the line is 960 + 960 = 1920, with two
  // beats being 960 ticks at tick base 480.
  EXPECT_EQ(written[3].first, 1920);  // A behind the line's end: one step of two beats
}

TEST(ChordSheetReading, TokensAreTimedByTheirColumns) {
  // "Mary had a little lamb" ends at 1000, the next line starts at 5000.
  TSongModel song;
  BuildSong(song, 7679,
            {{200, "Ma"}, {300, "ry "}, {400, "had "}, {500, "a "}, {600, "lit"}, {800, "tle "}, {1000, "lamb"},
             {1004, "\r"}, {5000, "Good"}, {5240, "bye "}, {5244, "\r"}},
            {});
  const QString mary = QStringLiteral("Mary had a little lamb");
  // Syllable index ranges of the two lines, each ending at its "\r" entry (indices 7 and 10).
  const TSheetLine first{0, 7};
  const TSheetLine last{8, 10};
  struct Case {
    QString Line;
    TSheetLine On;
    std::vector<std::int32_t> Ticks;
  };
  // Builds a chord line by padding with blanks up to each token's column and appending the token.
  const auto at = [](std::vector<std::pair<qsizetype, const char*>> tokens) {
    QString line;
    for (const auto& [column, text] : tokens) line = line.leftJustified(column, u' ') + QString::fromLatin1(text);
    return line;
  };
  const std::vector<Case> cases = {
      {at({{0, "C"}}), first, {200}},
      {at({{1, "C"}}), first, {200}},    // last letter of a two-letter syllable: that syllable
      {at({{3, "C"}}), first, {300}},    // "ry ": still "ry "
      {at({{7, "C"}}), first, {400}},    // last letter of "had ": "had "
      {at({{8, "C"}}), first, {500}},    // the blank after it: the next syllable
      {at({{13, "C"}}), first, {600}},   // last letter of a three-letter syllable
      {at({{21, "C"}}), first, {1004}},  // last letter of a four-letter syllable: the next entry
      {at({{22, "C"}}), first, {1960}},  // the exact end: behind the line
      {at({{22, "C"}, {25, "G"}}), first, {1960, 2920}},
      {at({{22, "C"}, {25, "G"}, {28, "F"}}), first, {1960, 2920, 3880}},
      {at({{0, "C"}, {23, "G"}, {26, "F"}}), first, {200, 1960, 2920}},
      {at({{3, "C"}}), last, {5240}},  // last letter of "Good": the next syllable
      // The last line runs to the song's end: 2439 / 3 = 813 a step.
      {at({{9, "C"}, {11, "G"}, {13, "F"}}), last, {6053, 6866, 7679}},
  };
  for (const Case& c : cases) {
    const QString lyric = c.On.First == 0 ? mary : QStringLiteral("Goodbye ");
    std::vector<std::int32_t> ticks;
    for (const TSheetToken& token : ParseChordLine(song, c.Line, lyric, c.On)) ticks.push_back(token.Tick);
    EXPECT_EQ(ticks, c.Ticks) << c.Line.toStdString();
  }
}

TEST(ChordSheetReading, WithoutChordsTheSheetHasABlankLineOverEachLyricLine) {
  TSongModel song;
  BuildSong(song, 7679, {{480, "La "}, {960, "la "}, {964, "\r"}, {1920, "Lo"}, {1924, "\r"}}, {});
  const TShownSheet shown = EditorChordSheet(song);
  // A pair with no chords still gets a chord line, holding a single blank.
  EXPECT_EQ(shown.Lines, (QStringList{" ", "[La la ]", " ", "[Lo]"}));
  // Am7 typed at the start of the second chord line takes the tick of "Lo", 1920.
  const TChordSheetReading reading = ReadChordSheet(song, shown, {" ", "[La la ]", " Am7", "[Lo]"});
  EXPECT_EQ(Timed(reading.Entries), (std::vector<TTimedChord>{{"Am7", 1920}}));
}

TEST(ChordSheetReading, RefusalsComeInTheirOrder) {
  TLanguageScope english(QStringLiteral("Englisch"));
  TSongModel song;
  BuildSong(song, 7679, {{480, "La "}, {960, "la "}, {964, "\r"}}, {});
  EXPECT_TRUE(ChordSheetRefusal(song, false).isEmpty());
  song.LyricsOnlyLines = true;
  // In line-wise mode, the edit-mode check comes first: with edit mode on, its message is returned
  // instead of the line-wise one.
  EXPECT_EQ(ChordSheetRefusal(song, true), "Please, first end the Edit mode!");
  EXPECT_EQ(ChordSheetRefusal(song, false),
            "The Lyrics in this midifile are synchronized line wise!\rEditing the XF chords is not possible.");
  song.LyricsOnlyLines = false;
  const QString unsynchronised =
      "The lyrics of this midifile are not synchronized to the music!\rPlease edit the XF chords with \"Edit with "
      "MTC\".";
  // Syllables 4 ticks apart, as text without timing is stored.
  std::vector<THandSyllable> untimed;
  // 16 syllables at ticks 0, 4, ... 60, closed by a "\r" at 64.
  for (std::int32_t i = 0; i < 16; ++i) untimed.push_back({4 * i, QStringLiteral("la ")});
  untimed.push_back({64, "\r"});
  TSongModel unsynced;
  BuildSong(unsynced, 7679, untimed, {});
  EXPECT_EQ(ChordSheetRefusal(unsynced, false), unsynchronised);
  TSongModel empty;
  BuildSong(empty, 7679, {}, {});
  // A song with no syllables at all gets the same refusal as the unsynchronised one.
  EXPECT_EQ(ChordSheetRefusal(empty, false), unsynchronised);
}
