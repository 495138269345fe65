/*
 * Checks the lyrics offset strip, a window with a slider and a range box. It previews a lyric
 * shift through ILyricsOffsetHost and can apply that shift to the song. TOffsetHost records the
 * stop, resume and moved calls and keeps the last preview offset. The fixture loads the text
 * editor song and builds the strip at a stored place of 300, 200 with width 500. The tests cover
 * the place handed to the store callback when the strip is destroyed, centring when a coordinate
 * is -9999, labels and ranges, Open resetting the slider, range and width, the preview being reset
 * when the strip closes, and a move that succeeds or fails.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>
#include <limits>
#include <optional>

#include "lyrics/forms/LRB_LyricsOffset.h"
#include "model/SongModel.h"
#include "support/NotifyRecorder.h"
#include "support/QtPrinters.h"
#include "support/TextEditorSong.h"

namespace {

// These are the values the store callback receives when the strip is destroyed.
struct TStoredPlace {
  int Left, Top, Width;
  double Factor;
};

// The main window as the strip sees it: it records the calls, and while
// `Playing` Stop reports it and clears it.
class TOffsetHost : public ILyricsOffsetHost {
 public:
  explicit TOffsetHost(const TSongModel& song) : song_(song) {}
  bool StopPlayback() override {
    Calls << QStringLiteral("stop");
    // std::exchange returns whether playback was running and clears the flag, so only the first
    // stop after Playing is set reports true.
    return std::exchange(Playing, false);
  }
  // The resume call records the tick of "Hel" at that moment. This shows whether the song was
  // already rewritten when playback resumed.
  void ResumePlayback() override { Calls << QStringLiteral("play at %1").arg(FirstSyllableTick()); }
  void SetLyricsOffset(std::int32_t ms) override { LyricsOffset = ms; }
  void LyricsMoved() override { Calls << QStringLiteral("moved"); }

  // The tick of the first written syllable after the title block.
  std::int32_t FirstSyllableTick() const {
    // Walks the last track's event chain for a meta event (0xFF) of type 0x05, the lyric event of
    // standard MIDI files, whose text is Hel.
    for (PtrMidiEvent e = song_.MidiTrack.back().TrkFirstEvent; e; e = e->NextEvent)
      if (e->Command == 0xFF && e->MType == 0x05 && e->Meta == "Hel") return e->Position;
    return -1;
  }

  QStringList Calls;
  bool Playing = false;
  // The value starts at 12345, so a later 0 proves that SetLyricsOffset was called.
  std::int32_t LyricsOffset = 12345;

 private:
  const TSongModel& song_;
};

class LyricsOffsetFormTest : public ::testing::Test {
 protected:
  LyricsOffsetFormTest() {
    LoadTextEditorSong(song_);
    main_.setGeometry(100, 100, 1000, 600);
  }

  TSongModel song_;
  TOffsetHost host_{song_};
  QWidget main_;
  // The store callback is nullptr. The strip is declared after song_, host_ and main_, so the
  // references and the parent it takes are already built.
  TLyricsOffsetForm form_{song_, host_, TLyricsOffsetPlace{300, 200, 500}, nullptr, &main_};
};

}  // namespace

// A stored width of 500.7 opens at 500. After a move to 310, 220, destroying the strip stores that
// place, the width 500 and a factor of 1.0.
TEST(LyricsOffsetForm, OpensWhereItWasLeftAndStoresItsPlaceWhenItGoes) {
  QWidget main;
  main.setGeometry(100, 100, 800, 600);
  std::optional<TStoredPlace> stored;
  TSongModel song;
  TOffsetHost host(song);
  auto form = std::make_unique<TLyricsOffsetForm>(
      song, host, TLyricsOffsetPlace{300, 200, 500.7f},
      [&](int left, int top, int width, double factor) { stored = {left, top, width, factor}; },
      &main);
  EXPECT_EQ(form->pos(), QPoint(300, 200));
  EXPECT_EQ(form->size(), QSize(500, 60));
  EXPECT_EQ(form->windowTitle(), " Versatz: 0 ms");
  form->move(310, 220);
  form.reset();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Left, 310);
  EXPECT_EQ(stored->Top, 220);
  EXPECT_EQ(stored->Width, 500);
  EXPECT_EQ(stored->Factor, 1.0);
}

// A stored position of -9999 in either coordinate counts as no position. The strip then opens at
// its design width of 720 and is centred on the main window.
TEST(LyricsOffsetForm, WithoutAStoredPositionItIsCentredOnTheMainWindowAtItsDesignWidth) {
  QWidget main;
  main.setGeometry(100, 100, 1000, 600);
  for (const TLyricsOffsetPlace& place :
       {TLyricsOffsetPlace{-9999, 40, 300}, TLyricsOffsetPlace{40, -9999, 300}}) {
    TSongModel song;
    TOffsetHost host(song);
    TLyricsOffsetForm form(song, host, place, nullptr, &main);
    EXPECT_EQ(form.size(), QSize(720, 60));
    EXPECT_EQ(form.frameGeometry().center(), main.frameGeometry().center());
  }
}

// The title stays German in both languages. Range items 0, 1 and 2 set the slider to plus or minus
// 100, 1000 and 9000.
TEST(LyricsOffsetForm, LabelsAndRangesInBothLanguages) {
  const struct {
    const char* Language;
    QStringList Texts;  // range label, apply, close
  } cases[] = {{"Deutsch", {"Bereich (+/-)", "Übernehmen", "Schliessen"}},
               {"Englisch", {"Range (+/-)", "Move lyrics", "Close"}}};
  for (const auto& c : cases) {
    const TLanguageScope language(QString::fromLatin1(c.Language));
    TSongModel song;
    TOffsetHost host(song);
    TLyricsOffsetForm form(song, host, {}, nullptr);
    EXPECT_EQ(QStringList({form.L_Range->text(), form.Btn_OK->text(), form.Btn_Close->text()}), c.Texts);
    EXPECT_EQ(form.windowTitle(), " Versatz: 0 ms");
    QStringList items;
    for (int k = 0; k < form.CB_Range->count(); ++k) items << form.CB_Range->itemText(k);
    EXPECT_EQ(items, QStringList({"  100", "1000", "9000"}));
    EXPECT_FALSE(form.CB_Range->isEditable());
    EXPECT_EQ(form.OffsetSlider->tickPosition(), QSlider::NoTicks);
    for (const auto& [item, range] : {std::pair{0, 100}, {1, 1000}, {2, 9000}}) {
      form.CB_Range->setCurrentIndex(item);
      EXPECT_EQ(form.OffsetSlider->minimum(), -range);
      EXPECT_EQ(form.OffsetSlider->maximum(), range);
    }
  }
}

// Open brings the slider back to 0, the range back to item 1 (plus or minus 1000) and the width
// back to the stored 500. A resize to 200 by 90 is clamped to the minimum width of 360 and the
// fixed height of 60. The label and the Close button keep their distance from the right edge: 355
// and 90.
TEST_F(LyricsOffsetFormTest, OpeningResetsTheSliderAndTheRangeAtTheStoredWidth) {
  form_.CB_Range->setCurrentIndex(2);
  form_.OffsetSlider->setValue(-4000);
  form_.resize(900, 60);
  form_.Open();
  EXPECT_TRUE(form_.isVisible());
  EXPECT_EQ(form_.OffsetSlider->value(), 0);
  EXPECT_EQ(form_.CB_Range->currentIndex(), 1);
  EXPECT_EQ(form_.OffsetSlider->maximum(), 1000);
  EXPECT_EQ(form_.size(), QSize(500, 60));
  EXPECT_EQ(form_.minimumWidth(), 360);
  form_.resize(200, 90);
  EXPECT_EQ(form_.size(), QSize(360, 60));
  EXPECT_EQ(form_.L_Range->x(), 360 - 355);
  EXPECT_EQ(form_.Btn_Close->x(), 360 - 90);
  EXPECT_FALSE(form_.windowFlags() & Qt::WindowCloseButtonHint);
}

// A stored width of 3e9 cannot be used, so both construction and Open give the design width of
// 720.
TEST_F(LyricsOffsetFormTest, AWidthNoScreenCanHaveOpensAtTheDesignWidth) {
  TLyricsOffsetForm form(song_, host_, TLyricsOffsetPlace{300, 200, 3e9f}, nullptr, &main_);
  EXPECT_EQ(form.width(), 720);
  form.Open();
  EXPECT_EQ(form.width(), 720);
}

// Each slider change goes to SetLyricsOffset, and the title shows the value. Closing the strip by
// its button or by close() sets the preview back to 0 without any stop or play call.
TEST_F(LyricsOffsetFormTest, TheSliderIsTheLivePreviewUntilTheStripCloses) {
  form_.Open();
  form_.OffsetSlider->setValue(-250);
  EXPECT_EQ(host_.LyricsOffset, -250);
  EXPECT_EQ(form_.windowTitle(), "Lyrics-Versatz: -250 ms");
  form_.Btn_Close->click();
  EXPECT_EQ(host_.LyricsOffset, 0);
  EXPECT_FALSE(form_.isVisible());

  form_.Open();
  form_.OffsetSlider->setValue(40);
  EXPECT_EQ(host_.LyricsOffset, 40);
  form_.close();
  EXPECT_EQ(host_.LyricsOffset, 0);
  EXPECT_TRUE(host_.Calls.isEmpty());
}

// With the slider at 0, OK does nothing. At +500 during playback, the strip stops, rewrites the
// song, resumes and reports the move. "Hel" goes from tick 3840 to 3360, 480 ticks earlier. The
// slider and the preview go back to 0 and the strip stays open.
TEST_F(LyricsOffsetFormTest, MoveLyricsStopsRewritesAndPlaysOnAndStaysOpen) {
  form_.Open();
  form_.Btn_OK->click();  // at 0: nothing at all
  EXPECT_TRUE(host_.Calls.isEmpty());
  EXPECT_EQ(host_.FirstSyllableTick(), 3840);

  host_.Playing = true;
  form_.OffsetSlider->setValue(500);
  form_.Btn_OK->click();
  EXPECT_EQ(host_.Calls, QStringList({"stop", "play at 3360", "moved"}));
  EXPECT_EQ(song_.HyphenArray.at(4).SongPosition, 3360);
  EXPECT_EQ(form_.OffsetSlider->value(), 0);
  EXPECT_EQ(host_.LyricsOffset, 0);
  EXPECT_TRUE(form_.isVisible());
}

TEST_F(LyricsOffsetFormTest, AFailedMoveChangesNothingAndKeepsThePreview) {
  form_.Open();
  // With entry 3 at the largest int32 tick, a shift of -500 cannot be written. Playing is false
  // here, so only stop is called. The song keeps its ticks, and the slider and the preview keep
  // -500.
  song_.HyphenArray.at(3).SongPosition = std::numeric_limits<std::int32_t>::max();  // cannot be moved later
  const AHyphens before = song_.HyphenArray;
  form_.OffsetSlider->setValue(-500);
  form_.Btn_OK->click();
  EXPECT_EQ(host_.Calls, QStringList({"stop"}));
  EXPECT_EQ(song_.HyphenArray.at(4).SongPosition, before.at(4).SongPosition);
  EXPECT_EQ(host_.FirstSyllableTick(), 3840);
  EXPECT_EQ(form_.OffsetSlider->value(), -500);
  EXPECT_EQ(host_.LyricsOffset, -500);
}
