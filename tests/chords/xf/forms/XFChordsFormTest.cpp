/*
 * Tests of TXFChordsForm, the chord editor window, driven the way a user would drive it. A song is
 * loaded into TSongModel and the form is built on it with a fake host. The list is opened with
 * OpenChordList, edited through Memo's text, and closed with Save, Cancel or Escape. Each test
 * then checks the window's visibility, the host calls in the order they came, the chords the model
 * holds and, where the song changed, its invariants. OK must write nothing and call the host for
 * nothing unless the saved list differs from what was shown.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <array>
#include <vector>

#include "base/Language.h"
#include "chords/xf/XFChordCommands.h"
#include "chords/xf/forms/LRB_XFChords.h"
#include "model/SongModel.h"
#include "platform/widgets/PlusMemo.h"
#include "support/ChainImage.h"
#include "support/ModelInvariants.h"
#include "support/NamelessChordsSong.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"

namespace {

// Records each host call by name, in order, so a test can assert both that nothing was called and
// that a write stops playback before the rewrite is reported.
class TFakeHost : public IXFChordsHost {
 public:
  bool StopPlayback() override {
    Calls << QStringLiteral("stop");
    return false;
  }
  void ChordsRewritten() override { Calls << QStringLiteral("refresh"); }
  QStringList Calls;
};

// TB 480, 4/4, chords Am at 0 and Bb7 at 1920.
QByteArray ChordSongBytes() {
  // With division 480, the note-on at tick 7680 falls at the start of bar 5 (7680 / 1920 ticks per
  // 4/4 bar), after both chords.
  TSmfFile file(1, 480);
  file.AddTrack().Tempo(500000).TimeSig(4, 2).At(7680).NoteOn(0, 48, 90).At(7690).NoteOff(0, 48).End();
  // The second chord sits at tick 1920, the first tick of bar 2, which the list shows as
  // 002.01.000.
  file.AddTrack().XFChord(0x36, 0x08).At(1920).XFChord(0x27, 0x13).End();
  return file.Bytes();
}

// Renders the model's first XF_Counter chords in the memo's own line format (MTC, a space, the
// name), so results compare directly with list lines; entries past XF_Counter are ignored.
QStringList ChordNames(const TSongModel& song) {
  QStringList names;
  for (std::int32_t i = 0; i < song.XF_Counter; ++i)
    names << song.XF_ChordsArray[std::size_t(i)].MTC + " " + song.XF_ChordsArray[std::size_t(i)].ChordName;
  return names;
}

class XFChordsFormTest : public ::testing::Test {
 protected:
  // The song loads in the constructor body, after every member is built, so english_ is already in
  // effect while it loads.
  XFChordsFormTest() { song_.LoadSongData(ChordSongBytes(), QStringLiteral("chords.mid")); }

  TLanguageScope english_{QStringLiteral("Englisch")};
  TNotifyRecorder notes_;
  TSongModel song_;
  TFakeHost host_;
};

// A song whose list shows lines without a chord name, among them the first,
// middle and last lines.
class XFChordsNamelessListTest : public ::testing::Test {
 protected:
  XFChordsNamelessListTest() { song_.LoadSongData(NamelessChordsSong(), QStringLiteral("nameless.mid")); }

  // Per chord of the song: its tick and its four chord bytes.
  std::vector<std::array<std::int32_t, 5>> Chords() const {
    // The five values come in the same order as Stored(), tick first, so the two vectors compare
    // element by element with ==.
    std::vector<std::array<std::int32_t, 5>> chords;
    for (std::int32_t i = 0; i < song_.XF_Counter; ++i) {
      const TXF_Chords& c = song_.XF_ChordsArray[std::size_t(i)];
      chords.push_back({c.Position, c.ChordTone, c.ChordIndex, c.BassTone, c.BassIndex});
    }
    return chords;
  }

  // The expected chords as kept in kNamelessSongChords; a test edits one entry of this copy to get
  // its expected result.
  static std::vector<std::array<std::int32_t, 5>> Stored() {
    std::vector<std::array<std::int32_t, 5>> chords;
    for (const TStoredChord& c : kNamelessSongChords)
      chords.push_back({c.Tick, c.Root, c.Type, c.BassNote, c.BassType});
    return chords;
  }

  TLanguageScope english_{QStringLiteral("Englisch")};
  TNotifyRecorder notes_;
  TSongModel song_;
  TFakeHost host_;
};

}  // namespace

// Float width and height are cut to whole pixels, so 640.8 gives 640 and 480.5 gives 480; building
// the form does not show it.
TEST_F(XFChordsFormTest, TakesItsPlaceAndSizeFromTheSettings) {
  song_.Configuration.XFChordsFormLeft = 120;
  song_.Configuration.XFChordsFormTop = 70;
  song_.Configuration.XFChordsFormWidth = 640.8f;
  song_.Configuration.XFChordsFormHeight = 480.5f;
  TXFChordsForm form(song_, host_);
  EXPECT_EQ(form.pos(), QPoint(120, 70));
  EXPECT_EQ(form.size(), QSize(640, 480));
  EXPECT_FALSE(form.isVisible());
}

// A width no screen can have discards the whole stored size, the valid height of 500 included, and
// the form keeps 584 by 462.
TEST_F(XFChordsFormTest, AStoredSizeNoScreenCanHaveGivesTheDesignSize) {
  song_.Configuration.XFChordsFormLeft = -9999;  // not checked against the desktop at start-up
  song_.Configuration.XFChordsFormWidth = 1e30f;
  song_.Configuration.XFChordsFormHeight = 500;
  TXFChordsForm form(song_, host_);
  EXPECT_EQ(form.size(), QSize(584, 462));
}

// Captions follow the language scope active when a form is built: the German scope opened halfway
// through applies only to the second form.
TEST_F(XFChordsFormTest, CaptionsAndFont) {
  TXFChordsForm english(song_, host_);
  EXPECT_EQ(english.windowTitle(), " Edit XF chords");
  EXPECT_EQ(english.Btn_Save->text(), "Save");
  EXPECT_EQ(english.Btn_Cancel->text(), "Cancel");
  EXPECT_EQ(english.Btn_DeleteChords->text(), "alle Löschen");
  EXPECT_EQ(english.PM_CustomSelectAll->text(), "Select all");
  EXPECT_EQ(english.PM_CustomCopyToClipboard->text(), "Copy to clipboard");
  EXPECT_TRUE(english.Memo->font().bold());
  EXPECT_EQ(english.Memo->font().pointSize(), 12);
  EXPECT_TRUE(english.Memo->font().fixedPitch());
  // The window has no close button, so it is left through Save, Cancel or Escape.
  EXPECT_FALSE(english.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  TLanguageScope german(QStringLiteral("Deutsch"));
  TXFChordsForm form(song_, host_);
  EXPECT_EQ(form.windowTitle(), " XF Akkorde bearbeiten");
  EXPECT_EQ(form.Btn_Save->text(), "OK");
  EXPECT_EQ(form.Btn_Cancel->text(), "Abbrechen");
  EXPECT_EQ(form.PM_CustomCopyToClipboard->text(), "In Zwischenablage kopieren");
}

// At 480 ticks per beat, Am at tick 0 is 001.01.000 and Bb7 at 1920 is 002.01.000; opening the
// list also shows the form and its delete-all button.
TEST_F(XFChordsFormTest, TheListShowsOneLinePerChord) {
  TXFChordsForm form(song_, host_);
  form.OpenChordList();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.Tag, 2);
  EXPECT_TRUE(form.Btn_DeleteChords->isVisible());
  EXPECT_EQ(form.Memo->Lines(), (QStringList{"001.01.000 Am", "002.01.000 Bb7"}));
}

TEST_F(XFChordsFormTest, OkOnAnUntouchedListWritesNothing) {
  TXFChordsForm form(song_, host_);
  form.OpenChordList();
  // The chord track's nodes are captured before OK, so the check after it shows the chain was left
  // as it was.
  const std::vector<PtrMidiEvent> before = ChainNodes(song_.MidiTrack.at(1));
  form.Btn_Save->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(host_.Calls.isEmpty());
  EXPECT_EQ(ChainNodes(song_.MidiTrack.at(1)), before);
}

TEST_F(XFChordsFormTest, OkWritesTheEditedList) {
  TXFChordsForm form(song_, host_);
  form.OpenChordList();
  // Lines may come in any order and with spaces around the slash: the model ends up sorted by
  // tick, with "C / G" stored as C/G, and the trailing newline adds no chord.
  form.Memo->SetText(QStringLiteral("003.01.000 C / G\n001.01.000 Am\n"));
  form.Btn_Save->click();
  EXPECT_FALSE(form.isVisible());
  // The host is asked to stop playback before the rewrite and is told of it once afterwards.
  EXPECT_EQ(host_.Calls, (QStringList{"stop", "refresh"}));
  EXPECT_EQ(ChordNames(song_), (QStringList{"001.01.000 Am", "003.01.000 C/G"}));
  EXPECT_TRUE(SongInvariantsHold(song_));
}

TEST_F(XFChordsFormTest, ABadLineKeepsTheWindowOpenAndWritesNothing) {
  TXFChordsForm form(song_, host_);
  form.OpenChordList();
  // Beat 05 does not exist in a 4/4 bar, so the line is refused.
  form.Memo->SetText(QStringLiteral("001.05.000 Am"));
  form.Btn_Save->click();
  EXPECT_TRUE(form.isVisible());
  // The notice names the line by its 1-based number and quotes it after the \r-separated text; the
  // window stays open so the user can correct it.
  EXPECT_EQ(notes_.Texts(), QStringList{"The MTC entry in line 1 is invalid!\rPlease correct...\r\r001.05.000 Am"});
  EXPECT_TRUE(host_.Calls.isEmpty());
  EXPECT_EQ(ChordNames(song_), (QStringList{"001.01.000 Am", "002.01.000 Bb7"}));
}

TEST_F(XFChordsFormTest, DeletingAllThenOkNeutralisesEveryChord) {
  TXFChordsForm form(song_, host_);
  form.OpenChordList();
  // The delete-all button only empties the memo; the song changes when Save then writes the empty
  // list, leaving no chord counted.
  form.Btn_DeleteChords->click();
  EXPECT_TRUE(form.Memo->Text().isEmpty());
  form.Btn_Save->click();
  EXPECT_EQ(song_.XF_Counter, 0);
  EXPECT_TRUE(SongInvariantsHold(song_));
}

TEST_F(XFChordsFormTest, CancelAndEscapeLeaveTheSongUntouched) {
  // Both passes share one song, so the second pass also shows the first left it untouched; each
  // pass builds its own form.
  for (const bool escape : {false, true}) {
    TXFChordsForm form(song_, host_);
    form.OpenChordList();
    form.Memo->SetText(QStringLiteral("001.01.000 C"));
    if (escape)
      QTest::keyClick(&form, Qt::Key_Escape);
    else
      form.Btn_Cancel->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(host_.Calls.isEmpty());
    EXPECT_EQ(ChordNames(song_), (QStringList{"001.01.000 Am", "002.01.000 Bb7"}));
  }
}

TEST_F(XFChordsFormTest, ConversionsRefreshTheOpenList) {
  TXFChordsForm form(song_, host_);
  form.OpenChordList();
  // ConvertBH writes to the song at once, without Save, and reports through the host; the fake
  // host does not call back, so the test refreshes the list itself.
  form.ConvertBH();
  EXPECT_EQ(host_.Calls, (QStringList{"stop", "refresh"}));
  form.RefreshChords();  // as the host's refresh does
  // Bb7 is now spelt A#7 and Am keeps its name.
  EXPECT_EQ(form.Memo->Lines(), (QStringList{"001.01.000 Am", "002.01.000 A#7"}));
  form.Btn_Save->click();  // the refreshed list is the new one: nothing more to write
  // Still two calls: Save finds the memo equal to the refreshed list and has nothing to write.
  EXPECT_EQ(host_.Calls.size(), 2);
}

TEST_F(XFChordsFormTest, CopyNeedsASelection) {
  TXFChordsForm form(song_, host_);
  form.OpenChordList();
  // Copy without a selection only posts a notice.
  form.PM_CustomCopyToClipboard->trigger();
  EXPECT_EQ(notes_.Texts(), QStringList{"There is no text selected!"});
  form.PM_CustomSelectAll->trigger();
  form.PM_CustomCopyToClipboard->trigger();
  // Select all copies every line joined by newlines, with no trailing newline.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "001.01.000 Am\n002.01.000 Bb7");
}

TEST_F(XFChordsNamelessListTest, OkOnTheUntouchedListLeavesEveryChainAsItWas) {
  // Guards the test: the loaded chords must match the stored table before the editor runs.
  ASSERT_EQ(Chords(), Stored());
  TXFChordsForm form(song_, host_);
  form.OpenChordList();
  // The song's chain images are taken before OK and compared after it, so a change to any byte
  // fails the test.
  const std::vector<QByteArray> before = ChainImages(song_);
  form.Btn_Save->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(notes_.Texts().isEmpty());
  EXPECT_TRUE(host_.Calls.isEmpty());
  EXPECT_EQ(ChainImages(song_), before);
  EXPECT_EQ(Chords(), Stored());
  EXPECT_TRUE(SongInvariantsHold(song_));
}

TEST_F(XFChordsNamelessListTest, OkAfterEditingOneLineKeepsEveryOtherChord) {
  struct Case {
    int line;
    const char* text;
    std::array<std::int32_t, 5> chord;
  };
  // The cases cover the first, a middle and the last line, each with nameless lines next to the
  // edited one.
  const Case cases[] = {
      {0, "001.01.000 E7", {0, 0x33, 0x13, 0x7F, 0x7F}},       // the first line, "no chord"
      {9, "003.02.000 Em", {4320, 0x33, 0x08, 0x7F, 0x7F}},    // a named middle line
      {15, "004.03.000 C/G", {6720, 0x31, 0x00, 0x35, 0x00}},  // the last line, root 00
  };
  for (const Case& c : cases) {
    // Each case reloads the song and clears the host's record, so one case's write cannot leak
    // into the next.
    song_.LoadSongData(NamelessChordsSong(), QStringLiteral("nameless.mid"));
    host_.Calls.clear();
    TXFChordsForm form(song_, host_);
    form.OpenChordList();
    QStringList lines = form.Memo->Lines();
    lines[c.line] = QString::fromUtf8(c.text);
    form.Memo->SetText(lines.join(u'\n'));
    form.Btn_Save->click();
    EXPECT_FALSE(form.isVisible()) << c.text;
    EXPECT_EQ(host_.Calls, (QStringList{"stop", "refresh"})) << c.text;
    // Only the edited line's chord may change; every other entry must keep its tick and all four
    // bytes.
    std::vector<std::array<std::int32_t, 5>> expected = Stored();
    expected[std::size_t(c.line)] = c.chord;
    EXPECT_EQ(Chords(), expected) << c.text;
    EXPECT_TRUE(SongInvariantsHold(song_)) << c.text;
  }
}
