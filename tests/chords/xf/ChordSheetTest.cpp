// The chord sheets of the import preview and of the chord editor, on songs
// built by hand.
#include <gtest/gtest.h>

#include <QStringList>
#include <optional>
#include <ostream>
#include <vector>

#include "chords/xf/ChordSheet.h"
#include "model/LyricsLayout.h"
#include "model/PlainLyricsView.h"
#include "model/SongModel.h"
#include "support/HandBuiltSong.h"
#include "support/QtPrinters.h"

namespace {

// A chord name and tick, from which SetChords builds both chord lists.
struct TTimedChord {
  const char* Name;
  std::int32_t Tick;
};

// Tick base 480, 500000 µs per quarter and the given metre (4/4 by default), with the syllables
// and the memo joined from them. Unlike the other test songs, no note is added.
struct TSheetSong {
  TSheetSong(std::int32_t maxSongPosition, const std::vector<THandSyllable>& syllables, int numerator = 4,
             int denominator = 4) {
    THandBuiltSong hand(480, maxSongPosition);
    hand.Tempo(0, 500000).Metre(0, numerator, denominator);
    hand.Load(song);
    SetSyllableLists(song, syllables);
    song.HyphensOnlyMemo = TextLines(JoinedSyllables(song.HyphenArray, song.HyphenArrayElements));
  }

  // As the import's result list and as the song's own chords.
  void SetChords(const std::vector<TTimedChord>& chords) {
    // Fills the import's pending list, used by the preview, and the song's own chord array, used
    // by the editor, from the same chords. Only names and ticks are set, with no meta bytes.
    waiting.clear();
    song.XF_ChordsArray.clear();
    for (const TTimedChord& c : chords) {
      TXFArrayRec entry;
      entry.Chord = QString::fromLatin1(c.Name);
      entry.TickPosition = c.Tick;
      waiting.push_back(entry);
      TXF_Chords own;
      own.ChordName = entry.Chord;
      own.Position = c.Tick;
      song.XF_ChordsArray.push_back(own);
    }
    song.XF_Counter = std::int32_t(chords.size());
  }
  // The preview takes the pending list and its count, as the import would pass them.
  QStringList Preview() const { return ChordsPreviewSheet(song, waiting, std::int32_t(waiting.size())).Lines; }
  TChordSheet Editor() const { return ChordEditorSheet(song); }

  TSongModel song;
  AXFArrayRec waiting;
};

// Two lines with a long pause between them, Am in the pause.
TSheetSong HelloGoodbye(std::int32_t early = 0) {
  TSheetSong s(11519, {{1920, "Hel"}, {2160, "lo "}, {2400, "world "}, {2404, "\r"}, {9600, "Good"}, {9840, "bye "},
                       {9844, "\r"}});
  s.SetChords({{"C", 1920 - early}, {"G", 2400 - early}, {"Am", 5760 - early}, {"Gsus4", 9600 - early},
               {"C", 9840 - early}});
  return s;
}

// Wraps each place as a present optional, in the form the sheets return their placements.
std::vector<std::optional<TChordPlace>> Places(std::initializer_list<TChordPlace> places) {
  return std::vector<std::optional<TChordPlace>>(places.begin(), places.end());
}

const QStringList kHelloGoodbyePreview = {"C     G     Am   ", "Hello world ", "Gsus4 C ", "Goodbye "};
const QStringList kHelloGoodbyeEditor = {" C     G     Am   ", "[Hello world ]", " Gsus4 C ", "[Goodbye ]"};

}  // namespace

// gtest prints a placement as pair/column.
void PrintTo(const TChordPlace& p, std::ostream* out) { *out << p.Pair << "/" << p.Column; }

TEST(ChordSheet, AChordInALongPauseEndsTheLineBefore) {
  // With and without the empty line a closing line break may leave.
  for (const bool emptyLastLine : {false, true}) {
    TSheetSong s = HelloGoodbye();
    // An empty memo line after the last lyric line does not change either sheet.
    if (emptyLastLine) s.song.HyphensOnlyMemo << QString();
    EXPECT_EQ(s.Preview(), kHelloGoodbyePreview) << emptyLastLine;
    const TChordSheet editor = s.Editor();
    EXPECT_EQ(editor.Lines, kHelloGoodbyeEditor) << emptyLastLine;
    // Am at 5760 lies in the pause but stands at the end of the first pair (column 12). Gsus4 and
    // C open the second pair.
    EXPECT_EQ(editor.Placements, Places({{0, 0}, {0, 6}, {0, 12}, {1, 0}, {1, 6}}));
  }
}

TEST(ChordSheet, ChordsThatComeEarlyAreMatchedAtTheirAverageLead) {
  TSheetSong s = HelloGoodbye(30);
  AHyphenArr chords = ChordEntries(s.song.XF_ChordsArray, s.song.XF_Counter);
  // With every chord 30 ticks early, the computed lead is 30, and both sheets match the unshifted
  // ones.
  EXPECT_EQ(ComputeChordOffsets(chords, s.song), 30);
  EXPECT_EQ(s.Preview(), kHelloGoodbyePreview);
  EXPECT_EQ(s.Editor().Lines, kHelloGoodbyeEditor);
}

TEST(ChordSheet, TheLeadDecidesWhichSyllableAChordStandsOver) {
  struct Case {
    std::int32_t c;
    QStringList lines;
  };
  // With C at 1890, G at 2430 stands over "lo " at column 6. With C at 1920, G stands over "Hel"
  // at column 3.
  for (const Case& c : {Case{1890, {"C     G  ", "Oh Hello "}}, Case{1920, {"C  G     ", "Oh Hello "}}}) {
    TSheetSong s(7679, {{1920, "Oh "}, {2400, "Hel"}, {2460, "lo "}, {2464, "\r"}});
    s.SetChords({{"C", c.c}, {"G", 2430}});
    EXPECT_EQ(s.Preview(), c.lines) << c.c;
  }
}

// The pause from "La " to "Lo " is long in 3/4 and 6/8 (more than two
// measures less a beat) but not in 4/4.
TEST(ChordSheet, WhatCountsAsALongPauseFollowsTheMetre) {
  struct Case {
    int numerator, denominator;
    std::int32_t lo;
    QStringList lines;
  };
  // In the long-pause layout, D closes the "La " pair. Otherwise D moves to the next chord line,
  // in front of G.
  const QStringList pauseChord = {"C  D    ", "La ", "G  ", "Lo "};
  for (const Case& c : {Case{3, 4, 3900, pauseChord}, Case{6, 8, 4144, pauseChord},
                        Case{4, 4, 3900, {"C  ", "La ", "D G", "Lo "}}}) {
    TSheetSong s(5759, {{1440, "La "}, {1444, "\r"}, {c.lo, "Lo "}, {c.lo + 4, "\r"}}, c.numerator, c.denominator);
    s.SetChords({{"C", 1440}, {"D", 2880}, {"G", c.lo}});
    EXPECT_EQ(s.Preview(), c.lines) << c.numerator << "/" << c.denominator;
  }
}

TEST(ChordSheet, OnlyTheLyricLinesThatExistAreReplaced) {
  TSheetSong s = HelloGoodbye();
  // The memo has three lines but the syllables make only two pairs, so the sheet shows "One" and
  // "Two" and "Three" does not appear.
  s.song.HyphensOnlyMemo = QStringList{"One", "Two", "Three"};
  EXPECT_EQ(s.Preview(), (QStringList{"C     G     Am   ", "One", "Gsus4 C ", "Two"}));
  EXPECT_EQ(s.Editor().Lines, (QStringList{" C     G     Am   ", "[One]", " Gsus4 C ", "[Two]"}));
}

TEST(ChordSheet, ChordsNearOneSyllableStandOverItInOrder) {
  TSheetSong s(7679, {{1920, "Hel"}, {2160, "lo "}, {2164, "\r"}});
  // C at tick 0 comes before any syllable and still stands at column 0 of the first pair, ahead of
  // G and Am.
  s.SetChords({{"C", 0}, {"G", 1900}, {"Am", 2100}});  // the first before the first syllable
  const TChordSheet editor = s.Editor();
  EXPECT_EQ(editor.Lines, (QStringList{" C G Am", "[Hello ]"}));
  EXPECT_EQ(editor.Placements, Places({{0, 0}, {0, 2}, {0, 4}}));
  EXPECT_EQ(s.Preview(), (QStringList{"C G Am", "Hello "}));
}

TEST(ChordSheet, NoSyllablesNoSheet) {
  TSheetSong s(7679, {});
  s.SetChords({{"C", 0}});
  EXPECT_TRUE(s.Preview().isEmpty());
  const TChordSheet editor = s.Editor();
  EXPECT_TRUE(editor.Lines.isEmpty());
  // Without syllables both sheets are empty, yet the editor still returns one placement for each
  // chord, left empty.
  EXPECT_EQ(editor.Placements, std::vector<std::optional<TChordPlace>>(1));
}

TEST(ChordSheet, TheRunClearsEveryBeatLyricMark) {
  TSheetSong s = HelloGoodbye();
  for (THyphens& syllable : s.song.HyphenArray) syllable.XInsertBeatLyric = true;
  // The flag is set on every syllable first, so the check shows that each one is cleared.
  ClearBeatLyricMarks(s.song);
  for (const THyphens& syllable : s.song.HyphenArray) EXPECT_FALSE(syllable.XInsertBeatLyric);
}
