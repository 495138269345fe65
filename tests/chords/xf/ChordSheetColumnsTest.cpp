// The columns of the chord sheets: every chord over the column where its
// syllable starts, also where chords stand denser than syllables, and the
// editor's sheet read back to the same ticks.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <vector>

#include "chords/xf/ChordSheet.h"
#include "chords/xf/ChordSheetReading.h"
#include "chords/xf/XFChordCommands.h"
#include "model/PlainLyricsView.h"
#include "model/SongModel.h"
#include "model/XFChordEvents.h"
#include "model/XFChordNames.h"
#include "support/HandBuiltSong.h"
#include "support/QtPrinters.h"

namespace {

constexpr int kPause = -1;  // a chord in a pause: it stands over no syllable

// One expected chord: its name, its tick, and the syllable it must stand over.
struct TChordOn {
  const char* Name;
  std::int32_t Tick;
  int Syllable;  // its index in the syllable list, or kPause
};

// Preview alternates a chord line and a lyric line for each pair, as ChordsPreviewSheet returns
// them without the editor's brackets.
struct TLayoutCase {
  const char* What;
  std::int32_t MaxSongPosition;
  std::vector<THandSyllable> Syllables;
  std::vector<TChordOn> Chords;
  QStringList Preview;
};

// Bars of 1920 ticks (TB 480, 4/4); the first bar stays empty.
const std::vector<TLayoutCase> kCases = {
    {"one chord a beat over one word a bar",
     9599,
     {{1920, "Love "}, {3840, "me "}, {5760, "ten"}, {6720, "der"}, {6724, "\r"}},
     {{"C", 1920, 0}, {"Em", 2400, 0}, {"Am", 2880, 0}, {"F", 3360, 1}, {"G", 3840, 1}, {"C", 4320, 1},
      {"Dm", 4800, 1}, {"G7", 5280, 2}, {"C", 5760, 2}, {"Am", 6240, 2}, {"F", 6720, 3}},
     {"C Em Am F G C Dm G7 C Am F", "Love    me       tender"}},
    {"two chords on one syllable",
     7679,
     {{1920, "Oh "}, {2880, "Oh "}, {3840, "Oh"}, {3844, "\r"}},
     {{"C", 1920, 0}, {"G", 2160, 0}, {"C", 2880, 1}, {"G", 3120, 1}, {"C", 3840, 2}, {"G", 4080, kPause}},
     {"C G C G C  G    ", "Oh  Oh  Oh"}},
    {"Hallelujah, a chord a beat",
     13439,
     {{1920, "Hal"}, {2880, "le"}, {3840, "lu"}, {4800, "jah "}, {5760, "Hal"}, {6720, "le"}, {7680, "lu"},
      {8640, "jah"}, {8644, "\r"}},
     {{"Gsus4", 1920, 0}, {"G", 2400, 0}, {"Gsus4", 2880, 1}, {"G", 3360, 1}, {"C", 3840, 2}, {"D", 4320, 2},
      {"G", 4800, 3}, {"Gsus4", 5760, 4}, {"G", 6240, 4}, {"Em", 6720, 5}, {"C", 7680, 6}, {"D", 8640, 7}},
     {"Gsus4 G Gsus4 G C D G Gsus4 G Em C D", "Hallelujah            Hallelujah"}},
    {"three chords on one syllable",
     7679,
     {{1920, "La "}, {3840, "la"}, {3844, "\r"}},
     {{"C", 1920, 0}, {"F", 2400, 0}, {"G", 2880, 0}, {"C", 3840, 1}},
     {"C F G C ", "La    la"}},
    {"a chord in a gap inside a line",
     13439,
     {{1920, "Hel"}, {2160, "lo "}, {9600, "world"}, {9604, "\r"}},
     {{"C", 1920, 0}, {"Am", 5760, kPause}, {"G", 9600, 2}},
     {"C     Am   G    ", "Hello      world"}},
    {"a chord in a gap inside a word",
     13439,
     {{1920, "Hel"}, {9600, "lo"}, {9604, "\r"}},
     {{"C", 1920, 0}, {"Am", 5760, kPause}, {"G", 9600, 1}},
     {"C  |    Am   G ", "Hel          lo"}},
    {"two chords on one syllable, then none",
     7679,
     {{1920, "Oh "}, {2880, "yeah"}, {2884, "\r"}},
     {{"C", 1920, 0}, {"G", 2160, 0}},
     {"C G     ", "Oh yeah"}},
    // As the sheets showed them before: no chord stands denser than its syllables.
    {"a chord in a long pause ends the line before",
     11519,
     {{1920, "Hel"}, {2160, "lo "}, {2400, "world "}, {2404, "\r"}, {9600, "Good"}, {9840, "bye "}, {9844, "\r"}},
     {{"C", 1920, 0}, {"G", 2400, 2}, {"Am", 5760, kPause}, {"Gsus4", 9600, 4}, {"C", 9840, 5}},
     {"C     G     Am   ", "Hello world ", "Gsus4 C ", "Goodbye "}},
    {"chords near one syllable",
     7679,
     {{1920, "Hel"}, {2160, "lo "}, {2164, "\r"}},
     {{"C", 0, 0}, {"G", 1900, 0}, {"Am", 2100, 1}},
     {"C G Am", "Hello "}},
    {"one chord a syllable",
     7679,
     {{1920, "Oh "}, {2400, "Hel"}, {2460, "lo "}, {2464, "\r"}},
     {{"C", 1920, 0}, {"G", 2430, 1}},
     {"C  G     ", "Oh Hello "}},
};

// Builds the song for one case: tick base 480, 500000 µs per quarter, 4/4, one note at tick 0.
// Then it adds the case's syllables, the lyric memo joined from them, and its chords written as XF
// chord events.
struct TColumnsSong {
  explicit TColumnsSong(const TLayoutCase& c) {
    THandBuiltSong(480, c.MaxSongPosition).Tempo(0, 500000).Metre(0, 4, 4).Note(0).Load(song);
    SetSyllableLists(song, c.Syllables);
    song.HyphensOnlyMemo = TextLines(JoinedSyllables(song.HyphenArray, song.HyphenArrayElements));
    for (const TChordOn& chord : c.Chords) {
      // NewMeta starts empty and is filled by ChordToXFMeta. The test fails there if a case's
      // chord name cannot be encoded.
      TXFArrayRec entry{QString::fromLatin1(chord.Name), {}, chord.Tick, 0};
      EXPECT_TRUE(ChordToXFMeta(entry.Chord, false, entry.NewMeta)) << chord.Name;
      chords.push_back(entry);
    }
    // The same chord list is kept in `chords` for the preview sheet, which takes the entries as
    // well as the song.
    WriteXFChords(song, chords, std::int32_t(chords.size()));
  }

  TSongModel song;
  AXFArrayRec chords;
};

// The line of each syllable and where it starts in its lyric line: its text
// found behind the syllable before, past blanks only.
struct TSyllableColumn {
  // Index of the lyric line (pair) the syllable is on. It stays -1 for the "\r" entries, which are
  // not syllables.
  std::int32_t Pair = -1;
  qsizetype Column = -1;
  // True when the syllable is at column 0 or follows a blank.
  bool WordStart = false;
};

// Finds each syllable in its lyric line by searching from where the previous one ended, and checks
// that only blanks were skipped. A "\r" moves on to the next line and restarts at column 0. For
// example, on "Love    me       tender", "Love " is found at 0 and "me " at 8. "ten" is found at
// 17, and "der" at 20 with WordStart false.
std::vector<TSyllableColumn> SyllableColumns(const TSongModel& song, const QStringList& lyricLines) {
  std::vector<TSyllableColumn> columns(std::size_t(song.HyphenArrayElements));
  std::int32_t pair = 0;
  qsizetype end = 0;
  for (std::int32_t k = 0; k < song.HyphenArrayElements; ++k) {
    const QString& text = song.HyphenArray[std::size_t(k)].Text;
    if (text == QStringLiteral("\r")) {
      ++pair, end = 0;
      continue;
    }
    const QString& lyric = lyricLines.at(pair);
    const qsizetype at = lyric.indexOf(text, end);
    EXPECT_GE(at, 0) << text.toStdString();
    EXPECT_TRUE(lyric.mid(end, at - end).trimmed().isEmpty()) << lyric.toStdString();
    columns[std::size_t(k)] = {pair, at, at == 0 || lyric[at - 1] == u' '};
    end = at + text.size();
  }
  return columns;
}

// Every chord over its syllable: the first over a syllable at a word's start
// in the syllable's column; inside a word there or, where the chords before
// reach further, one blank behind them; a further one over the same syllable
// one blank behind the one before.
void ExpectChordsOverTheirSyllables(const TLayoutCase& c, const TChordSheet& sheet, const QStringList& lyricLines,
                                    const TSongModel& song) {
  const std::vector<TSyllableColumn> syllables = SyllableColumns(song, lyricLines);
  ASSERT_EQ(sheet.Placements.size(), c.Chords.size());
  for (std::size_t i = 0; i < c.Chords.size(); ++i) {
    const TChordOn& chord = c.Chords[i];
    SCOPED_TRACE(testing::Message() << chord.Name << " at " << chord.Tick);
    ASSERT_TRUE(sheet.Placements[i].has_value());
    // Chords in a pause are only required to have a placement. Their column is not checked here.
    if (chord.Syllable == kPause) continue;
    const TSyllableColumn& syllable = syllables.at(std::size_t(chord.Syllable));
    const TChordPlace& place = *sheet.Placements[i];
    EXPECT_EQ(place.Pair, syllable.Pair);
    const bool first = i == 0 || c.Chords[i - 1].Syllable != chord.Syllable;
    // `behind` is the first column after the previous chord's name plus one blank, on the same
    // pair. It is 0 when this chord starts a pair.
    const qsizetype behind = i == 0 || sheet.Placements[i - 1]->Pair != place.Pair
                                 ? 0
                                 : sheet.Placements[i - 1]->Column + qsizetype(qstrlen(c.Chords[i - 1].Name)) + 1;
    // In the first case, C is at 0, Em at 2 and Am at 5. F, the first chord over "me " at word
    // start column 8, goes to 8, and G follows at 8+1+1 = 10. In the Hallelujah case, the second
    // Gsus4 is the first chord over "le" (column 3, inside a word), so it goes to max(3, 6+1+1) =
    // 8.
    const qsizetype expected = !first ? behind : syllable.WordStart ? syllable.Column : std::max(syllable.Column, behind);
    EXPECT_EQ(place.Column, expected);
  }
}

QStringList LyricLines(const QStringList& lines, bool brackets) {
  QStringList lyrics;
  // Lyric lines are the odd-indexed lines. With brackets, the editor's enclosing "[" and "]" are
  // stripped.
  for (qsizetype i = 1; i < lines.size(); i += 2) lyrics << (brackets ? lines[i].mid(1, lines[i].size() - 2) : lines[i]);
  return lyrics;
}

// Each chord's root one letter on: a rename of the same length.
QString NextRoots(QString chordLine) {
  // Only a letter A to G at the line start or after a blank changes, with G wrapping to A. For
  // example, "Gsus4 C" becomes "Asus4 D" and "Am" becomes "Bm". Bar marks and blanks stay, so
  // every chord keeps its column.
  for (qsizetype i = 0; i < chordLine.size(); ++i)
    if ((i == 0 || chordLine[i - 1] == u' ') && chordLine[i] >= u'A' && chordLine[i] <= u'G')
      chordLine[i] = chordLine[i] == u'G' ? u'A' : QChar(chordLine[i].unicode() + 1);
  return chordLine;
}

}  // namespace

TEST(ChordSheetColumns, EveryChordStandsOverTheColumnWhereItsSyllableStarts) {
  for (const TLayoutCase& c : kCases) {
    SCOPED_TRACE(c.What);
    TColumnsSong s(c);
    ASSERT_EQ(s.song.XF_Counter, std::int32_t(c.Chords.size()));
    const TChordSheet preview = ChordsPreviewSheet(s.song, s.chords, std::int32_t(s.chords.size()));
    EXPECT_EQ(preview.Lines, c.Preview);
    ExpectChordsOverTheirSyllables(c, preview, LyricLines(preview.Lines, false), s.song);
    const TChordSheet editor = ChordEditorSheet(s.song);
    QStringList asEditor;
    for (qsizetype i = 0; i < c.Preview.size(); ++i)
      asEditor << (i % 2 == 0 ? u' ' + c.Preview[i] : u'[' + c.Preview[i] + u']');
    EXPECT_EQ(editor.Lines, asEditor);
    EXPECT_EQ(editor.Placements, preview.Placements);
  }
}

TEST(ChordSheetColumns, TheEditorsSheetReadsBackToTheSameTicks) {
  for (const TLayoutCase& c : kCases) {
    SCOPED_TRACE(c.What);
    TColumnsSong s(c);
    const TShownSheet shown = EditorChordSheet(s.song);
    // The lyric memo was joined from the syllables, so no pair is read-only.
    EXPECT_EQ(ReadOnlyPairs(s.song, shown.Lines), std::vector<bool>(std::size_t(shown.Lines.size() / 2), false));

    // Every chord renamed where it stands keeps its tick.
    QStringList renamed = shown.Lines;
    for (qsizetype i = 0; i < renamed.size(); i += 2) renamed[i] = NextRoots(renamed[i]);
    // The renamed lines are read against the sheet as it was shown, so every chord lands at its
    // old column under a new name.
    const TChordSheetReading reading = ReadChordSheet(s.song, shown, renamed);
    ASSERT_TRUE(reading.Message.isEmpty()) << reading.Message.toStdString();
    std::vector<std::pair<std::int32_t, QString>> read, expected;
    for (const TXFArrayRec& e : reading.Entries) read.emplace_back(e.TickPosition, e.Chord);
    for (const TChordOn& chord : c.Chords) expected.emplace_back(chord.Tick, NextRoots(QString::fromLatin1(chord.Name)));
    // Both lists are sorted because the order of the read entries is not part of what is checked.
    std::sort(read.begin(), read.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(read, expected);

    // A chord typed where a syllable starts gets that syllable's tick.
    const std::vector<TSyllableColumn> columns = SyllableColumns(s.song, LyricLines(shown.Lines, true));
    // `first` is the index of the first syllable on the current line. It is reset just after each
    // "\r".
    std::int32_t first = 0;
    for (std::int32_t k = 0; k < s.song.HyphenArrayElements; ++k) {
      if (s.song.HyphenArray[std::size_t(k)].Text == QStringLiteral("\r")) {
        first = k + 1;
        continue;
      }
      std::int32_t end = k;
      while (s.song.HyphenArray[std::size_t(end)].Text != QStringLiteral("\r")) ++end;
      const TSyllableColumn& at = columns[std::size_t(k)];
      const QString& lyricLine = shown.Lines[2 * at.Pair + 1];
      // A lone "E" is typed at the syllable's column with blanks in front of it.
      const QString typed = QString(at.Column, u' ') + QStringLiteral("E");
      const std::vector<TSheetToken> tokens =
          ParseChordLine(s.song, typed, lyricLine.mid(1, lyricLine.size() - 2), TSheetLine{first, end});
      ASSERT_EQ(tokens.size(), 1u);
      EXPECT_EQ(tokens[0].Tick, s.song.HyphenArray[std::size_t(k)].SongPosition) << k;
    }
  }
}
