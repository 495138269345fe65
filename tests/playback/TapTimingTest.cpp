/*
 * Tests TapSyllableTime, which on one space press stamps entries of a display list. The title
 * block gets fixed ticks, the tapped syllable gets the player time, and the line breaks and empty,
 * info or chord lines after it get 4 ms steps. It returns the entry to select, the new current
 * entry and whether recording ends. The fixture's Tap carries CurrentHyphen from one press to the
 * next.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "playback/TapTiming.h"
#include "support/QtPrinters.h"

namespace {

// A display list of these texts with the closing slot after them, every time 0.
AHyphens DisplayList(const QStringList& texts) {
  // One entry more than texts for the closing slot; its OrgIndex keeps the default.
  AHyphens list(std::size_t(texts.size()) + 1);
  for (qsizetype i = 0; i < texts.size(); ++i) {
    list[std::size_t(i)].Text = texts[i];
    list[std::size_t(i)].OrgIndex = std::int32_t(i);
  }
  return list;
}

// Ticks as ms at 480 ticks per quarter and 120 BPM (1.0416 ms a tick).
std::int32_t TickMs(std::int32_t tick) { return std::int32_t(std::lround(tick * 500.0 / 480)); }

TTapRules Rules(bool titleArtist = true) {
  // Info lines end in a colon and the only chord line is "C G"; ticks become ms through TickMs.
  return {titleArtist, [](const QString& t) { return t.endsWith(u':'); },
          [](const QString& t) { return t == u"C G"; }, &TickMs};
}

class TapTiming : public ::testing::Test {
 protected:
  TTapResult Tap(std::int32_t t) {
    // The count passed is size minus one, so the closing slot lies outside the range to stamp.
    const TTapResult result =
        TapSyllableTime(list_, std::int32_t(list_.size()) - 1, current_, t, rules_);
    current_ = result.CurrentHyphen;
    return result;
  }
  std::int32_t TimeOf(std::size_t i) const { return list_.at(i).TimePosition; }
  std::int32_t TickOf(std::size_t i) const { return list_.at(i).SongPosition; }

  // Indices 0 to 4 are the title block, 5 to 7 the first line, 8 an info line and 10 the last
  // syllable.
  AHyphens list_ = DisplayList({"Title", "\r", "Artist", "\r", "\r", "Hel", "lo ", "\r", "Intro:", "\r", "world", "\r"});
  std::int32_t current_ = 0;
  TTapRules rules_ = Rules();
};

}  // namespace

TEST_F(TapTiming, TheFirstSpaceStampsTheTitleBlockInTicksAndTheFirstSyllableWithThePlayerTime) {
  const TTapResult first = Tap(5000);
  // The five title entries 0 to 4 get ticks 108 and on in steps of 4, with their times derived
  // from those ticks.
  EXPECT_EQ(std::vector<std::int32_t>({TickOf(0), TickOf(1), TickOf(2), TickOf(3), TickOf(4)}),
            std::vector<std::int32_t>({108, 112, 116, 120, 124}));
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(TimeOf(i), TickMs(TickOf(i))) << i;
  EXPECT_EQ(TimeOf(5), 5000);
  EXPECT_EQ(first.Selected, 5);
  EXPECT_EQ(first.CurrentHyphen, 5);
  EXPECT_FALSE(first.Play);
}

TEST_F(TapTiming, ASyllableEndingALineStampsItsLineBreakFourMsLaterAndAnInfoLineIsPassedOver) {
  Tap(5000);
  // The tapped syllable "lo " at 6 gets 5400 and its line break at 7 gets 5404.
  const TTapResult second = Tap(5400);
  EXPECT_EQ(TimeOf(6), 5400);
  EXPECT_EQ(TimeOf(7), 5404);
  EXPECT_EQ(second.Selected, 6);
  EXPECT_EQ(second.CurrentHyphen, 7);
  EXPECT_FALSE(second.Play);

  const TTapResult third = Tap(6000);
  EXPECT_EQ(std::vector<std::int32_t>({TimeOf(8), TimeOf(9), TimeOf(10), TimeOf(11)}),
            std::vector<std::int32_t>({6000, 6004, 6008, 6012}));
  EXPECT_EQ(third.Selected, 10);
  EXPECT_EQ(third.CurrentHyphen, 11);
  EXPECT_TRUE(third.Play);  // the last entry: playback goes on, recording ends
  EXPECT_EQ(list_.back().TimePosition, 0);  // the closing slot is never stamped
}

TEST_F(TapTiming, ASpaceOnTheLastEntryOnlyEndsRecording) {
  // Entry 11 is the last one, so the press stamps nothing and only reports Play.
  current_ = 11;
  const TTapResult last = Tap(7000);
  EXPECT_TRUE(last.Play);
  EXPECT_FALSE(last.Selected.has_value());
  EXPECT_EQ(last.CurrentHyphen, 11);
  EXPECT_EQ(TimeOf(11), 0);
}

TEST_F(TapTiming, AToneMarkFirstGetsTwoMoreTitleTicks) {
  for (const char* mark : {"ton-mark", "Tonmark", "TON MARK"}) {
    list_ = DisplayList({mark, "\r", "Title", "\r", "Artist", "\r", "Hel"});
    current_ = 0;
    Tap(3000);
    // Each spelling of the mark adds ticks 109 and 110 after 108; the title block then resumes at
    // 112.
    EXPECT_EQ(std::vector<std::int32_t>({TickOf(0), TickOf(1), TickOf(2), TickOf(3), TickOf(4), TickOf(5)}),
              std::vector<std::int32_t>({108, 109, 110, 112, 116, 120}))
        << mark;
    EXPECT_EQ(TimeOf(6), 3000) << mark;
  }
}

TEST_F(TapTiming, WithoutTitleAndArtistTheFirstSpaceStampsTheFirstEntryAfterTheCurrentOne) {
  rules_ = Rules(false);
  list_ = DisplayList({"Hel", "lo ", "\r", "world"});
  // Current -1 makes entry 0 the next one, and without the title rule its tick stays 0.
  current_ = -1;
  const TTapResult tapped = Tap(800);
  EXPECT_EQ(TimeOf(0), 800);
  EXPECT_EQ(tapped.CurrentHyphen, 0);
  EXPECT_EQ(TickOf(0), 0);
}

TEST_F(TapTiming, EmptyLinesAfterTheCurrentEntryTakeFourMsStepsAndTheSyllableTheSumOfThem) {
  rules_ = Rules(false);
  list_ = DisplayList({"end ", "\r", "\r", "\r", "next"});
  current_ = 0;
  Tap(1000);
  // Three empty lines at 1000, 1004 and 1008 put the syllable at 1000 + 3 × 4 = 1012.
  EXPECT_EQ(std::vector<std::int32_t>({TimeOf(1), TimeOf(2), TimeOf(3), TimeOf(4)}),
            std::vector<std::int32_t>({1000, 1004, 1008, 1012}));
}

TEST_F(TapTiming, AChordLineBetweenTwoLineBreaksIsStampedAndPassedOverByTheSameSpace) {
  rules_ = Rules(false);
  list_ = DisplayList({"sing ", "\r", "C G", "\r", "Solo:", "\r", "la "});
  // The press starts after the break at 1: chord line, break, info line and break take 2000 to
  // 2012, and "la " takes 2016.
  current_ = 1;
  Tap(2000);
  EXPECT_EQ(std::vector<std::int32_t>({TimeOf(2), TimeOf(3), TimeOf(4), TimeOf(5), TimeOf(6)}),
            std::vector<std::int32_t>({2000, 2004, 2008, 2012, 2016}));
}

TEST_F(TapTiming, SixtyFourStampsInARowEndThePressBeforeTheSyllable) {
  rules_ = Rules(false);
  QStringList texts{"end "};
  for (int k = 0; k < 64; ++k) texts << "\r";
  texts << "next";
  list_ = DisplayList(texts);
  current_ = 0;
  const TTapResult tapped = Tap(1000);
  // The stamps start at index 1, so the 64th is index 64 at 1000 + 63 × 4 = 1252, and the press
  // stops before "next".
  EXPECT_EQ(TimeOf(64), 1000 + 63 * 4);
  EXPECT_EQ(TimeOf(65), 0);  // not reached
  EXPECT_EQ(tapped.CurrentHyphen, 64);
  EXPECT_FALSE(tapped.Selected.has_value());
  EXPECT_FALSE(tapped.Play);
}

TEST_F(TapTiming, ATitleBlockLongerThanTheListEndsThePressAndKeepsItsStamps) {
  list_ = DisplayList({"Title", "\r"});
  const TTapResult tapped = Tap(500);
  // Only two of the five title ticks fit, 108 and 112; the press stops there.
  EXPECT_EQ(TickOf(0), 108);
  EXPECT_EQ(TickOf(1), 112);
  EXPECT_EQ(list_.back().SongPosition, 0);  // the closing slot
  EXPECT_FALSE(tapped.Play);
}

TEST_F(TapTiming, NothingToStampLeavesAnEmptyListAlone) {
  list_ = DisplayList({});
  current_ = 0;
  rules_ = Rules(false);
  // With a count of 0 nothing is stamped and the press only reports Play.
  const TTapResult tapped = Tap(500);
  EXPECT_TRUE(tapped.Play);
  EXPECT_EQ(list_.size(), 1u);
  EXPECT_EQ(list_[0].TimePosition, 0);
}
