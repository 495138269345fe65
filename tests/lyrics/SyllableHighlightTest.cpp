// Where the highlight goes for a time: the current display entry, its line and
// the characters up to its end, the line kept a few lines below the top.
#include <gtest/gtest.h>

#include "lyrics/SyllableHighlight.h"
#include "model/SongModel.h"
#include "support/ChordLyricsSong.h"

namespace {

struct TEntry {
  const char* Text;
  std::int32_t Ms;
};

// A display list of exactly these entries, with no slot behind them: reading
// past the last entry throws.
AHyphens DisplayList(const std::vector<TEntry>& entries) {
  AHyphens display;
  for (const TEntry& entry : entries) {
    display.emplace_back();
    display.back().Text = entry.Text;
    display.back().TimePosition = entry.Ms;
  }
  return display;
}

struct TCase {
  std::int32_t Ms;
  std::int32_t Entry;
  THighlightPlace Place;
};

void ExpectHighlights(const AHyphens& display, std::int32_t count, const std::vector<TCase>& cases) {
  for (const TCase& c : cases) {
    const std::int32_t entry = CurrentDisplayEntry(display, count, c.Ms);
    EXPECT_EQ(entry, c.Entry) << c.Ms;
    const THighlightPlace place = HighlightPlace(display, entry, 4);
    EXPECT_EQ(place.FirstLine, c.Place.FirstLine) << c.Ms;
    EXPECT_EQ(place.Line, c.Place.Line) << c.Ms;
    EXPECT_EQ(place.Length, c.Place.Length) << c.Ms;
  }
}

}  // namespace

TEST(SyllableHighlight, AChordLineAndItsLyricLine) {
  // The chord-line item, its line break, 'Hel', 'lo ', 'world ', the line break.
  const AHyphens display = DisplayList(
      {{"C     Gmaj7 ", 992}, {"\r", 996}, {"Hel", 1000}, {"lo ", 1250}, {"world ", 1500}, {"\r", 1504}});
  ExpectHighlights(display, 6,
                   {{990, -1, {0, 0, 0}}, {993, 0, {0, 0, 12}}, {996, 1, {0, 0, 12}}, {1000, 2, {0, 1, 3}},
                    {1260, 3, {0, 1, 6}}, {1500, 4, {0, 1, 12}}, {2000, 5, {0, 1, 12}}});
}

TEST(SyllableHighlight, TheLoadedChordSongFromLineToLine) {
  TSongModel song;
  song.LoadSongData(ChordLyricsSong(), QStringLiteral("chords.mid"));
  ASSERT_EQ(song.dHyphenArrayElements, 19);
  ExpectHighlights(song.dHyphenArray, song.dHyphenArrayElements,
                   {{0, -1, {0, 0, 0}}, {1260, 7, {0, 3, 6}}, {6000, 12, {1, 5, 4}}, {13000, 18, {3, 7, 14}}});
}

TEST(SyllableHighlight, TheCurrentLineStaysFourLinesBelowTheTop) {
  std::vector<TEntry> entries;
  for (int line = 0; line < 12; ++line) {
    entries.push_back({"word ", 1000 * line});
    entries.push_back({"\r", 1000 * line + 500});
  }
  const AHyphens display = DisplayList(entries);
  ExpectHighlights(display, 24, {{10000, 20, {6, 10, 5}}, {3000, 6, {0, 3, 5}}, {4600, 9, {0, 4, 5}},
                                 {99999, 23, {7, 11, 5}}});
}

TEST(SyllableHighlight, OneEntryIsCurrentFromItsTimeOn) {
  const AHyphens display = DisplayList({{"Hello", 100}});
  ExpectHighlights(display, 1, {{99, -1, {0, 0, 0}}, {100, 0, {0, 0, 5}}, {100000, 0, {0, 0, 5}}});
}

TEST(SyllableHighlight, TimesOutOfOrderAreScannedPast) {
  // The first pair of entries that brackets the time counts.
  const AHyphens display = DisplayList({{"a ", 0}, {"b ", 500}, {"c ", 100}, {"d ", 600}, {"e", 700}});
  ExpectHighlights(display, 5, {{550, 2, {0, 0, 6}}, {300, 0, {0, 0, 2}}, {650, 3, {0, 0, 8}}});
}

TEST(SyllableHighlight, TheWholeLineOnceTheEntryReachesItsEnd) {
  EXPECT_EQ(ShownSelectionLength({0, 1, 6}, 12), 6);
  EXPECT_EQ(ShownSelectionLength({0, 1, 14}, 14), 14);
  EXPECT_EQ(ShownSelectionLength({0, 1, 13}, 12), 12);  // the view shows the plain line
  EXPECT_EQ(ShownSelectionLength({0, 9, 5}, 0), 0);     // a line the view does not have
}
