// The lyrics view of the main window: chord lines over lyric lines after a
// load, the highlight of the syllable at a time, and the redraw after a
// transposition.
#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <limits>

#include "model/forms/LRB_EditTranspose.h"
#include "platform/widgets/PlusMemo.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/ChordLyricsSong.h"
#include "support/ModelInvariants.h"

namespace {

// Returns n spaces; the chord lines are padded to the width of the lyric line below them, so "C"
// plus ten blanks is 11 characters, as long as "Hello world".
QString Blanks(int n) { return QString(n, u' '); }

// The view after ChordLyricsSong loads: each chord line is padded to the length of its lyric line,
// so "G" plus thirteen blanks matches the 14 characters of "Next line here".
const QStringList kChordSongLines{"",     "Song", "C" + Blanks(10), "Hello world", "Am  ",
                                  "****", "G" + Blanks(13), "Next line here"};

// One expected highlight: the time passed in, the expected CurrentHyphen entry, the main window's
// top line, and the line and length the view selects.
struct THighlight {
  std::int32_t Ms;
  std::int32_t Entry;
  std::int32_t TopLine;
  std::int32_t Line;
  std::int32_t Length;
};

}  // namespace

class LyricsView : public MainWindowTest {
 protected:
  // Every test here starts with the program already up.
  void SetUp() override { StartProgram(); }

  // ASSERT_TRUE in this void helper only returns from the helper on a failed load; the test itself
  // keeps running and fails on its next checks.
  void OpenChordSong() {
    Main().DateiOeffnen(WriteSong("chords.mid", ChordLyricsSong()));
    ASSERT_TRUE(Main().MidiFileLoaded);
  }

  TPlusMemo& View() const { return *Main().DisplayMemo; }

  // The highlight as the view shows it; the top line as far as the view scrolls.
  void ExpectHighlight(const THighlight& h) {
    Main().SelectHyphenAtPosition(h.Ms);
    EXPECT_EQ(Main().CurrentHyphen, h.Entry) << h.Ms;
    EXPECT_EQ(Main().FirstVisibleLine, h.TopLine) << h.Ms;
    // The view cannot scroll past its scroll bar's maximum, so the top line it shows is the
    // expected one capped at that maximum.
    EXPECT_EQ(View().FirstVisibleLine(), std::min(h.TopLine, View().verticalScrollBar()->maximum())) << h.Ms;
    EXPECT_EQ(View().SelLine(), h.Line) << h.Ms;
    EXPECT_EQ(View().SelLength(), h.Length) << h.Ms;
  }
};

// The chord song gives 19 display entries for 12 syllables; nothing is lit after a load (entry -1,
// selection length 0), and the font is fixed pitch, so the padded chord lines stay in their
// columns.
TEST_F(LyricsView, ALoadedSongShowsItsChordLinesAndNothingLit) {
  OpenChordSong();
  EXPECT_EQ(View().Lines(), kChordSongLines);
  EXPECT_EQ(Main().dHyphenArrayElements, 19);
  EXPECT_EQ(Main().HyphenArrayElements, 12);
  EXPECT_TRUE(SongInvariantsHold(Main()));
  EXPECT_EQ(Main().CurrentHyphen, -1);
  EXPECT_EQ(View().SelLength(), 0);
  EXPECT_EQ(View().FirstVisibleLine(), 0);
  const QFontInfo font(View().font());
  EXPECT_TRUE(font.fixedPitch());
}

TEST_F(LyricsView, TheSyllableAtATimeLightsUpToItsEnd) {
  OpenChordSong();
  for (const THighlight& h : {THighlight{1260, 7, 0, 3, 6}, THighlight{6000, 12, 1, 5, 4},
                              THighlight{13000, 18, 3, 7, 14}, THighlight{0, -1, 0, 0, 0}})
    ExpectHighlight(h);
  Main().SelectHyphenAtPosition(1260);
  // The six characters lit at 1260 ms are "Hello ", the trailing space included.
  EXPECT_EQ(View().textCursor().selectedText(), "Hello ");
}

TEST_F(LyricsView, TheSameHighlightAgainChangesNothingInTheView) {
  OpenChordSong();
  Main().SelectHyphenAtPosition(6000);
  // Events from the first highlight are handled before the spies attach, so only the second call
  // is counted.
  QCoreApplication::processEvents();
  QSignalSpy scrolled(View().verticalScrollBar(), &QScrollBar::valueChanged);
  QSignalSpy selected(&View(), &QPlainTextEdit::selectionChanged);
  QSignalSpy painted(&View(), &QPlainTextEdit::updateRequest);
  Main().SelectHyphenAtPosition(6010);  // the same entry
  QCoreApplication::processEvents();
  // 6010 ms falls into the same entry as 6000 ms, so the view may not scroll, reselect or request
  // a repaint.
  EXPECT_EQ(scrolled.count() + selected.count() + painted.count(), 0);
}

TEST_F(LyricsView, DuringTapTimingTheHighlightMovesAndTheCurrentEntryStays) {
  OpenChordSong();
  Main().CurrentHyphen = 3;
  Main().RecordingTiming = true;
  Main().SelectHyphenAtPosition(13000);
  EXPECT_EQ(Main().CurrentHyphen, 3);
  EXPECT_EQ(View().SelLine(), 7);
  EXPECT_EQ(View().SelLength(), 14);
}

TEST_F(LyricsView, SelectCurrentHyphenLightsTheCurrentEntry) {
  OpenChordSong();
  // For each entry, SelectCurrentHyphen must select what SelectHyphenAtPosition selects at that
  // entry's time; the reset to 0 before each call makes both start with nothing lit, and entry -1
  // is compared with that empty selection.
  for (std::int32_t entry : {-1, 0, 7, 12, 18}) {
    Main().SelectHyphenAtPosition(0);
    Main().CurrentHyphen = entry;
    Main().SelectCurrentHyphen();
    const std::int32_t line = View().SelLine(), length = View().SelLength();
    Main().SelectHyphenAtPosition(0);
    if (entry >= 0) Main().SelectHyphenAtPosition(Main().dHyphenArray[std::size_t(entry)].TimePosition);
    EXPECT_EQ(View().SelLine(), line) << entry;
    EXPECT_EQ(View().SelLength(), length) << entry;
  }
  Main().CurrentHyphen = 99;
  Main().SelectCurrentHyphen();
  EXPECT_EQ(Main().CurrentHyphen, 18);
  EXPECT_EQ(View().SelLine(), 7);
}

// A karaoke file without chords shows only its six lyric lines; its last syllable "she!" at 9333
// ms is entry 31, and the highlight runs from the line's start to the syllable's end, all 22
// characters of "A little lame was she!".
TEST_F(LyricsView, APlainSongHighlightsItsLastSyllable) {
  Main().DateiOeffnen(QDir(QStringLiteral(LRB_TESTDATA_DIR)).filePath("test-karaoke-kar.mid"));
  ASSERT_TRUE(Main().MidiFileLoaded);
  EXPECT_EQ(View().Lines(), QStringList({"Mary Was A Little Lame", "Mary was a little lame,", "Little lame,",
                                         "Little lame,", "Mary was a little lame,", "A little lame was she!"}));
  ASSERT_EQ(Main().HyphenArrayElements, 32);
  ASSERT_EQ(Main().HyphenArray[31].Text, "she!");
  ASSERT_EQ(Main().HyphenArray[31].TimePosition, 9333);
  ExpectHighlight({9333, 31, 1, 5, 22});
}

TEST_F(LyricsView, ATranspositionRedrawsTheChordLines) {
  OpenChordSong();
  const AHyphens syllables = Main().HyphenArray;
  // Two steps up turn C into D, Am into Bm and G into A; the padding stays, and so do the
  // syllables' texts and song positions.
  Windows().EditTransposeForm->Transpose_UpDownChangingEx(2);
  EXPECT_EQ(View().Lines(), QStringList({"", "Song", "D" + Blanks(10), "Hello world", "Bm  ", "****",
                                         "A" + Blanks(13), "Next line here"}));
  ASSERT_EQ(Main().HyphenArray.size(), syllables.size());
  for (std::size_t i = 0; i < syllables.size(); ++i) {
    EXPECT_EQ(Main().HyphenArray[i].Text, syllables[i].Text) << i;
    EXPECT_EQ(Main().HyphenArray[i].SongPosition, syllables[i].SongPosition) << i;
  }

  // With chords hidden the transposition leaves the view's lines alone, even lines set by hand.
  Main().ShowXFChords = false;  // a plain view stays as it is
  View().SetLines({"as shown"});
  Windows().EditTransposeForm->Transpose_UpDownChangingEx(4);
  EXPECT_EQ(View().Lines(), QStringList{"as shown"});
}

TEST_F(LyricsView, ALayoutThatCannotFinishLeavesTheViewAsItWas) {
  OpenChordSong();
  const AHyphens display = Main().dHyphenArray;
  // A layout that fails must leave the view's lines, the display entries and the 12 syllables as
  // they were.
  Main().SongLength = std::numeric_limits<std::int32_t>::max() - 10;  // no closing time fits
  Main().SongTransposed();
  EXPECT_EQ(View().Lines(), kChordSongLines);
  EXPECT_EQ(Main().dHyphenArray.size(), display.size());
  EXPECT_EQ(Main().HyphenArrayElements, 12);
}

TEST_F(LyricsView, TheCurrentEntryIsResetBeforeTheHighlightComesBack) {
  OpenChordSong();
  Main().RecordingTiming = true;  // the highlight leaves CurrentHyphen alone
  Main().CurrentHyphen = 9;
  // A tempo change sets the current entry to 0 even though the highlight is set to leave it alone;
  // reopening the same file sets it to -1.
  Main().TempoChanged();
  EXPECT_EQ(Main().CurrentHyphen, 0);
  Main().DateiOeffnen(Main().MidiFileName);
  EXPECT_EQ(Main().CurrentHyphen, -1);
}
