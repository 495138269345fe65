// The chord-import window offscreen, on the FourBars song: its controls, the
// analysis in one piece, the buttons and the resets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "base/Clock.h"
#include "base/MidiError.h"
#include "chords/xf/forms/ImportChordsHost.h"
#include "chords/xf/forms/LRB_ImportChords.h"
#include "model/SongModel.h"
#include "platform/widgets/PlusMemo.h"
#include "support/ChordImportSongs.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/QtPrinters.h"
#include "support/ShippedPatches.h"
#include "support/WrittenFile.h"

namespace {

// Logs each host call in order. StopPlayback always reports that nothing was playing. The written
// and lyrics entries read the song's counts at the moment of the call, so Song must be set before
// any of them runs.
class TImportHostFake : public IImportChordsHost {
 public:
  bool StopPlayback() override {
    Calls << QStringLiteral("stop");
    return false;
  }
  void HideChordEditor() override { Calls << QStringLiteral("hide editor"); }
  void OpenChordEditor() override { Calls << QStringLiteral("open editor"); }
  void ChordsWritten() override { Calls << QStringLiteral("written %1").arg(Song->XF_Counter); }
  void SupportingLyricsAdded() override { Calls << QStringLiteral("lyrics %1").arg(Song->HyphenArrayElements); }

  const TSongModel* Song = nullptr;
  QStringList Calls;
};

// Waits recorded instead of waited.
class TSleepRecorder {
 public:
  // Installs a sleep hook that records each requested wait in milliseconds instead of waiting. The
  // destructor installs an empty function in its place.
  TSleepRecorder() {
    SetSleepForTests([this](std::int32_t ms) { Waits.push_back(ms); });
  }
  ~TSleepRecorder() { SetSleepForTests({}); }
  std::vector<std::int32_t> Waits;
};

struct TImportWindow {
  // The patches scope closes at the end of the inner block, so only the loading of the fixture
  // sees it. Song is set on the host after the load.
  explicit TImportWindow(const QString& language = QStringLiteral("Englisch")) : languageScope(language) {
    {
      const TShippedPatchesScope patches;
      LoadFixture(song, FourBarsSong(), QStringLiteral("/songs/FourBars.mid"));
    }
    host.Song = &song;
  }

  QStringList Captions() const {
    QStringList captions;
    // The 16 channel check boxes' texts, in channel order.
    for (const QCheckBox* box : form.CB_MidiChannel) captions << box->text();
    return captions;
  }
  // Open, All channels, Import.
  void ImportAll() {
    form.Open();
    // With no box checked, All channels checks all 16.
    form.Btn_AllChannels->click();
    form.Btn_Import->click();
  }

  TLanguageScope languageScope;
  // Answers No to yes/no questions unless a test changes YesNoAnswer, so the supporting-lyrics
  // offer is declined by default.
  TNotifyRecorder notes{TMsgResult::No};
  TSleepRecorder sleeps;
  TSongModel song;
  TImportHostFake host;
  // Declared last because it takes references to song and host.
  TImportChordsForm form{song, host};
};

QStringList NumbersOnly() {
  QStringList numbers;
  // Zero-padded to two digits, "01" to "16": the captions of channels that carry no analysis.
  for (int n = 1; n <= 16; ++n) numbers << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
  return numbers;
}

QStringList Names(const AXFArrayRec& chords) {
  QStringList names;
  // Each imported chord as "tick name", for example "960 Bb".
  for (const TXFArrayRec& c : chords) names << QStringLiteral("%1 %2").arg(c.TickPosition).arg(c.Chord);
  return names;
}

const QStringList kFourBarsChords = {"0 C", "960 Bb", "1920 Am7", "3840 F9", "5760 G7/C"};

}  // namespace

TEST(ImportChordsForm, CaptionsInBothLanguages) {
  struct Case {
    const char* language;
    const char* title;
    const char* all;
    const char* cancel;
    const char* edit;
    const char* save;
    const char* group;
  };
  // The texts are compared via fromUtf8 because of the umlauts. "Import", "Bass", "Akkorde:", "b"
  // and "#" are the same in both languages.
  for (const Case& c : {Case{"Deutsch", " Akkorde importieren", "Alle Kanäle", "Abbrechen", "Bearbeiten", "Übernehmen",
                             " Midikanäle "},
                        Case{"Englisch", " Recognize and insert chords", "All channels", "Cancel", "Edit", "Save",
                             " Midi channels "}}) {
    TImportWindow w(QString::fromLatin1(c.language));
    const TImportChordsForm& f = w.form;
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.title)) << c.language;
    EXPECT_EQ(f.Btn_AllChannels->text(), QString::fromUtf8(c.all));
    EXPECT_EQ(f.Btn_Cancel->text(), QString::fromUtf8(c.cancel));
    EXPECT_EQ(f.Btn_Edit->text(), QString::fromUtf8(c.edit));
    EXPECT_EQ(f.Btn_Save->text(), QString::fromUtf8(c.save));
    EXPECT_EQ(f.Btn_Import->text(), "Import");
    EXPECT_EQ(f.GB_MidiChannels->title(), QString::fromUtf8(c.group));
    EXPECT_EQ(f.L_BassChannel->text(), "Bass");
    EXPECT_EQ(f.L_ChordType->text(), "Akkorde:");
    EXPECT_EQ(f.CB_Flat->text(), "b");
    EXPECT_EQ(f.CB_Sharp->text(), "#");
  }
}

TEST(ImportChordsForm, ControlsStandAtTheirPlaces) {
  TImportWindow w;
  const TImportChordsForm& f = w.form;
  struct Place {
    const QWidget* control;
    QRect rect;
  };
  for (const Place& p : {Place{f.Memo, {5, 5, 440, 420}}, Place{f.GB_MidiChannels, {450, 0, 230, 302}},
                         Place{f.RB_BassChannel[0], {12, 16, 18, 17}}, Place{f.RB_BassChannel[15], {12, 256, 18, 17}},
                         Place{f.CB_MidiChannel[0], {35, 16, 195, 17}}, Place{f.CB_MidiChannel[15], {35, 256, 195, 17}},
                         Place{f.CB_Flat, {120, 278, 30, 17}}, Place{f.CB_Sharp, {155, 278, 30, 17}},
                         Place{f.Btn_AllChannels, {464, 310, 80, 25}}, Place{f.Btn_Import, {590, 310, 80, 25}},
                         Place{f.Btn_Edit, {590, 366, 80, 25}}, Place{f.Btn_Cancel, {500, 397, 80, 25}},
                         Place{f.Btn_Save, {590, 397, 80, 25}}})
    EXPECT_EQ(p.control->geometry(), p.rect) << p.control->objectName().toStdString();
  EXPECT_EQ(f.L_BassChannel->pos(), QPoint(12, 279));
  EXPECT_EQ(f.L_ChordType->pos(), QPoint(60, 279));
  EXPECT_EQ(f.size(), QSize(685, 430));
  EXPECT_EQ(f.pos(), QPoint(0, 0));  // a configuration filled by no settings store
  EXPECT_TRUE(f.RB_BassChannel[9]->isHidden());
  EXPECT_FALSE(f.RB_BassChannel[8]->isHidden());
  EXPECT_EQ(f.L_Message->text(), "-");
  EXPECT_TRUE(f.L_Message->alignment() & Qt::AlignRight);
  EXPECT_TRUE(f.CB_Flat->isChecked());
  EXPECT_FALSE(f.CB_Sharp->isChecked());
  EXPECT_EQ(f.CB_Flat->layoutDirection(), Qt::RightToLeft);
  EXPECT_TRUE(f.Memo->isReadOnly());
  EXPECT_EQ(f.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(f.Memo->font().family(), "Courier New");
  EXPECT_TRUE(f.Memo->font().bold());
  EXPECT_EQ(f.Memo->font().pixelSize(), 13);
  EXPECT_EQ(f.font().pixelSize(), 11);
  EXPECT_FALSE(f.isModal());
}

// The position stored in the song's configuration is applied when the form is constructed, with no
// Open needed.
TEST(ImportChordsForm, TheStoredPlaceIsTakenAtCreation) {
  TSongModel song;
  song.Configuration.ImportChordsFormLeft = 100;
  song.Configuration.ImportChordsFormTop = 50;
  TImportHostFake host;
  TImportChordsForm form(song, host);
  EXPECT_EQ(form.pos(), QPoint(100, 50));
}

TEST(ImportChordsForm, AnalysisCaptionsTheChannelsAndGuessesTheBass) {
  TImportWindow w;
  w.form.Open();
  EXPECT_EQ(w.form.Tag, 1);
  EXPECT_TRUE(w.form.isVisible());
  // Opening for analysis hides the chord editor first.
  EXPECT_EQ(w.host.Calls, QStringList{"hide editor"});
  QStringList expected = NumbersOnly();
  // Captions read "number name - count Akkorde", with the German word in English too.
  expected[0] = "01 Piano 1 - 4 Akkorde";
  expected[1] = "02 Strings - 1 Akkorde";
  expected[2] = "03 Fingered Bs";  // the guessed bass channel is not analysed
  EXPECT_EQ(w.Captions(), expected);
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(w.form.RB_BassChannel[std::size_t(n)]->isChecked(), n == 2) << n;
    EXPECT_FALSE(w.form.CB_MidiChannel[std::size_t(n)]->isChecked()) << n;
  }
  // The guessed bass channel index, 2, is stored in the song as well as checked in the radio
  // group.
  EXPECT_EQ(w.song.BassChannel, 2);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(w.notes.Messages.empty());
}

TEST(ImportChordsForm, ASecondOpenOnlyShowsTheWindow) {
  TImportWindow w;
  int detections = 0;
  // Counts detector calls so that a reopen can be shown to run no new analysis.
  w.form.Detector = [&](TSongModel& song) {
    ++detections;
    return song.DetectSongChords();
  };
  w.form.Open();
  const int first = detections;
  EXPECT_GT(first, 0);
  const QSize size = w.form.size();
  w.form.CB_MidiChannel[4]->setChecked(true);
  w.form.Open();  // visible: raised
  w.form.hide();
  w.form.Open();  // hidden: shown
  EXPECT_EQ(detections, first);
  EXPECT_TRUE(w.form.isVisible());
  EXPECT_EQ(w.form.size(), size);
  EXPECT_TRUE(w.form.CB_MidiChannel[4]->isChecked());
  // Only the opening that analyses hides the editor.
  EXPECT_EQ(w.host.Calls, QStringList{"hide editor"});
}

TEST(ImportChordsForm, ADetectorErrorEmptiesTheRestAndLeavesTheAnalysisToBeDone) {
  TImportWindow w;
  // Stands in for a record left over from earlier, which the error path must clear.
  w.form.ChordsOnChannel[10].Count = 3;  // a previous song's record
  w.form.Detector = [](TSongModel& song) {
    if (song.ChordMidiChannel == 5) throw EMidiError(AllocationErrorText());
    return song.DetectSongChords();
  };
  w.form.Open();
  EXPECT_EQ(w.notes.Texts(), QStringList{AllocationErrorText()});
  // Tag stays 0, so the analysis counts as not done and the next Open runs it again.
  EXPECT_EQ(w.form.Tag, 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Channel 0's record, made before the failing channel, is kept. Channels 5 to 15, including the
  // stale record on 10, are emptied.
  EXPECT_EQ(w.form.ChordsOnChannel[0].Count, 4);
  for (std::size_t ch = 5; ch < 16; ++ch) {
    EXPECT_EQ(w.form.ChordsOnChannel[ch].Count, 0) << ch;
    EXPECT_TRUE(w.form.ChordsOnChannel[ch].ChordsArray.empty()) << ch;
  }
  EXPECT_EQ(w.Captions().mid(5), NumbersOnly().mid(5));
  EXPECT_EQ(w.Captions()[0], "01 Piano 1 - 4 Akkorde");

  w.form.Detector = DetectChordsOfSong;  // the window is still usable: the next use analyses
  w.form.Open();
  EXPECT_EQ(w.form.Tag, 1);
}

// Nothing queued meanwhile (a click, a drop, a hand-over) is handled before the
// records are complete.
TEST(ImportChordsForm, TheAnalysisHandlesNoEventsUntilItIsDone) {
  TImportWindow w;
  QStringList order;
  w.form.Detector = [&](TSongModel& song) {
    // Queues a timer while the analysis runs. If events were handled during the analysis, the
    // timer would see Tag 0 and would run before the later channel entries.
    if (song.ChordMidiChannel == 0)
      QTimer::singleShot(0, &w.form, [&] { order << QStringLiteral("queued, Tag %1").arg(w.form.Tag); });
    order << QStringLiteral("channel %1").arg(song.ChordMidiChannel);
    return song.DetectSongChords();
  };
  w.form.Open();
  // Delivers the queued timer. It must come last, run once and see Tag 1.
  QCoreApplication::processEvents();
  ASSERT_FALSE(order.isEmpty());
  EXPECT_EQ(order.back(), "queued, Tag 1");
  EXPECT_EQ(order.count(QStringLiteral("queued, Tag 1")), 1);
}

TEST(ImportChordsForm, AllChannelsChecksAllUnlessAllAreChecked) {
  struct Case {
    std::vector<int> checked;
    bool allAfter;
  };
  // Any unchecked box makes the button check all of them. Even 15 checked boxes give all checked,
  // and only all 16 checked turn everything off.
  for (const Case& c : {Case{{}, true}, Case{{3}, true}, Case{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, true},
                        Case{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, false}}) {
    TImportWindow w;
    for (int n : c.checked) w.form.CB_MidiChannel[std::size_t(n)]->setChecked(true);
    w.form.Btn_AllChannels->click();
    for (const QCheckBox* box : w.form.CB_MidiChannel) EXPECT_EQ(box->isChecked(), c.allAfter) << c.checked.size();
  }
}

TEST(ImportChordsForm, AMouseReleaseOnASpellingBoxSetsTheOtherOppositeAKeyDoesNot) {
  TImportWindow w;
  w.form.show();
  // A mouse click toggles the clicked box and sets the other one to the opposite state.
  QTest::mouseClick(w.form.CB_Sharp, Qt::LeftButton);
  EXPECT_TRUE(w.form.CB_Sharp->isChecked());
  EXPECT_FALSE(w.form.CB_Flat->isChecked());
  QTest::mouseClick(w.form.CB_Sharp, Qt::LeftButton);
  EXPECT_FALSE(w.form.CB_Sharp->isChecked());
  EXPECT_TRUE(w.form.CB_Flat->isChecked());
  QTest::mouseClick(w.form.CB_Flat, Qt::LeftButton);
  EXPECT_FALSE(w.form.CB_Flat->isChecked());
  EXPECT_TRUE(w.form.CB_Sharp->isChecked());

  w.form.CB_Flat->setFocus();
  // A key toggles only its own box, so both can end up checked.
  QTest::keyClick(w.form.CB_Flat, Qt::Key_Space);
  EXPECT_TRUE(w.form.CB_Flat->isChecked());
  EXPECT_TRUE(w.form.CB_Sharp->isChecked());  // both checked: only "b" decides
  w.ImportAll();
  EXPECT_EQ(Names(w.form.XFNewArray)[1], "960 Bb");
  w.form.CB_Flat->setChecked(false);
  // With "b" off and "#" on, the same chord is spelled A#.
  w.form.Btn_Import->click();
  EXPECT_EQ(Names(w.form.XFNewArray)[1], "960 A#");
}

TEST(ImportChordsForm, ImportFindsTheChordsAndLeavesTheSongsOwnAlone) {
  TImportWindow w;
  w.ImportAll();
  // The song has no lyrics, so the offer to add them appears. The default answer No declines it.
  EXPECT_EQ(w.notes.Texts(), QStringList{
      "There are no lyrics in this midifile, therefor the XF chords will not be displayed.\r"
      "Insert supporting lyrics in order for the XF chords to be displayed?"});
  EXPECT_EQ(w.form.L_Message->text(), "5 chords found");
  EXPECT_EQ(Names(w.form.XFNewArray), kFourBarsChords);
  EXPECT_EQ(w.form.XFNewArrayElements, 5);
  EXPECT_TRUE(w.form.Memo->Text().isEmpty());
  // The result stays in the form. The song gets no chords yet and only has ChordImportPending set.
  EXPECT_EQ(w.song.XF_Counter, 0);
  EXPECT_TRUE(w.song.ChordImportPending);
  EXPECT_EQ(w.song.HyphenArrayElements, 0);

  w.form.Btn_Import->click();  // the same boxes give the same list
  EXPECT_EQ(Names(w.form.XFNewArray), kFourBarsChords);
}

TEST(ImportChordsForm, ARunThatEndsWithAMessageKeepsTheCountAndTheList) {
  struct Case {
    std::function<void(TImportChordsForm&)> choose;
    const char* english;
    const char* german;
  };
  const Case cases[] = {
      {[](TImportChordsForm&) {}, "You have to select at least one midi channel!",
       "Bitte wählen Sie mindestens ein Midikanal aus!"},
      {[](TImportChordsForm& f) { f.CB_MidiChannel[2]->setChecked(true); }, "No usable chords found!",
       "Leider keine brauchbaren Akkorde gefunden!"},
      {[](TImportChordsForm& f) { f.CB_MidiChannel[1]->setChecked(true); }, "Too few usable chords found!",
       "Leider zu wenig Akkorde gefunden!"},
  };
  // Each message case runs in both languages on a fresh window that already holds a five-chord
  // result, so the test can show that the old result survives.
  for (const Case& c : cases)
    for (const char* language : {"Englisch", "Deutsch"}) {
      TImportWindow w(QString::fromLatin1(language));
      w.ImportAll();
      const QString count = w.form.L_Message->text();
      // All 16 boxes are checked after ImportAll, so this click unchecks them all.
      w.form.Btn_AllChannels->click();  // all off
      c.choose(w.form);
      // Drops the lyrics prompt from the first run, so only the second Import's message is
      // compared.
      w.notes.Messages.clear();
      w.form.Btn_Import->click();
      EXPECT_EQ(w.notes.Texts(),
                QStringList{QString::fromUtf8(QString::fromLatin1(language) == "Deutsch" ? c.german : c.english)});
      EXPECT_EQ(w.form.L_Message->text(), count);
      EXPECT_EQ(Names(w.form.XFNewArray), kFourBarsChords);
    }
}

TEST(ImportChordsForm, SaveAndEditWithoutAResultSayNothingWasImported) {
  for (const char* language : {"Englisch", "Deutsch"}) {
    TImportWindow w(QString::fromLatin1(language));
    w.form.Open();
    w.form.Btn_Save->click();
    w.form.Btn_Edit->click();
    const QString text = QString::fromLatin1(language) == "Deutsch"
                             ? QStringLiteral("Es wurden noch keine Akkorde importiert ...")
                             : QStringLiteral("No chords imported yet ...");
    // Save and Edit each give the message once, and the window stays open with no further host
    // call.
    EXPECT_EQ(w.notes.Texts(), (QStringList{text, text}));
    EXPECT_TRUE(w.form.isVisible());
    EXPECT_EQ(w.host.Calls, QStringList{"hide editor"});
  }
}

TEST(ImportChordsForm, SaveWritesTheChordsWaitsAndCloses) {
  TImportWindow w;
  w.ImportAll();
  w.host.Calls.clear();
  w.form.Btn_Save->click();
  // Stops playback first, then writes. The host reads a counter of 5 when it is told.
  EXPECT_EQ(w.host.Calls, (QStringList{"stop", "written 5"}));
  // One wait of 300 ms is requested after the write.
  EXPECT_EQ(w.sleeps.Waits, std::vector<std::int32_t>{300});
  EXPECT_FALSE(w.form.isVisible());
  QStringList names;
  for (const TXF_Chords& c : w.song.XF_ChordsArray) names << c.ChordName;
  EXPECT_EQ(names, (QStringList{"C", "Bb", "Am7", "F9", "G7/C"}));
  EXPECT_FALSE(w.song.ChordImportPending);
  EXPECT_TRUE(SongInvariantsHold(w.song));

  w.form.Btn_Save->click();  // the same list can be written again
  // The counter stays at 5 rather than rising to 10, so a second save replaces the chords instead
  // of adding to them.
  EXPECT_EQ(w.song.XF_Counter, 5);
  EXPECT_TRUE(SongInvariantsHold(w.song));
}

TEST(ImportChordsForm, EditSavesThenOpensTheChordEditor) {
  TImportWindow w;
  w.ImportAll();
  w.host.Calls.clear();
  w.form.Btn_Edit->click();
  // Edit does the same as Save and then opens the chord editor, in that order.
  EXPECT_EQ(w.host.Calls, (QStringList{"stop", "written 5", "open editor"}));
  EXPECT_FALSE(w.form.isVisible());
}

TEST(ImportChordsForm, CancelEscapeAndCloseHideTheWindowAndKeepItsContent) {
  const std::function<void(TImportChordsForm&)> ways[] = {
      [](TImportChordsForm& f) { f.Btn_Cancel->click(); },
      [](TImportChordsForm& f) { QTest::keyClick(&f, Qt::Key_Escape); },
      [](TImportChordsForm& f) { f.close(); },
  };
  for (const auto& close : ways) {
    TImportWindow w;
    w.ImportAll();
    close(w.form);
    EXPECT_FALSE(w.form.isVisible());
    // Hiding keeps the result, the label and the captions, so a later Open can save them.
    EXPECT_EQ(w.form.XFNewArrayElements, 5);
    EXPECT_EQ(w.form.L_Message->text(), "5 chords found");
    EXPECT_EQ(w.Captions()[0], "01 Piano 1 - 4 Akkorde");
  }
}

TEST(ImportChordsForm, TheResetStartsOverForANewSong) {
  TImportWindow w;
  w.ImportAll();
  // Clears the captions, checks, memo, label, Tag and result, and the song's pending flag.
  w.form.ResetForNewSong();
  EXPECT_EQ(w.Captions(), NumbersOnly());
  for (const QCheckBox* box : w.form.CB_MidiChannel) EXPECT_FALSE(box->isChecked());
  EXPECT_TRUE(w.form.Memo->Text().isEmpty());
  EXPECT_EQ(w.form.L_Message->text(), "-");
  EXPECT_EQ(w.form.Tag, 0);
  EXPECT_EQ(w.form.XFNewArrayElements, 0);
  EXPECT_FALSE(w.song.ChordImportPending);
  w.notes.Messages.clear();
  w.form.Btn_Save->click();
  // After the reset a save finds nothing to write.
  EXPECT_EQ(w.notes.Texts(), QStringList{"No chords imported yet ..."});
}

TEST(ImportChordsForm, SupportingLyricsCarryThePreview) {
  TImportWindow w;
  w.notes.YesNoAnswer = TMsgResult::Yes;
  w.ImportAll();
  // Answering Yes stops playback and then adds 17 syllables.
  EXPECT_EQ(w.host.Calls, (QStringList{"hide editor", "stop", "lyrics 17"}));
  EXPECT_EQ(w.song.HyphenArray[0].Text, "FourBars");
  const QString blanks(17, u' ');
  // The preview pairs each chord line with the lyric line beneath it, and the chords stand over
  // the added syllables.
  EXPECT_EQ(w.form.Memo->Lines(),
            (QStringList{"C       ", "FourBars", "       Bb   Am7  ", "Artist", "F9" + blanks, "**** **** **** ****",
                         "G7/C" + blanks.left(15), "**** **** **** ****", "", "**** **** **** "}));
  EXPECT_EQ(w.form.L_Message->text(), "5 chords found");
  // None of the added syllables carries the XInsertBeatLyric flag.
  for (const THyphens& syllable : w.song.HyphenArray) EXPECT_FALSE(syllable.XInsertBeatLyric);
  EXPECT_TRUE(SongInvariantsHold(w.song));
}

