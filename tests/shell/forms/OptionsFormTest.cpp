/*
 * Drives the options dialog through the running main window. The tests open it from the menu,
 * check its captions in either language, follow each setting into the store at OK and back after a
 * restart, and check the messages its toggles raise. OutputChoiceTest starts the program with two
 * recording MIDI ports, two manual sound devices and a sound font, then runs the instrument set-up
 * by hand. The port and the backend share one TPlayingGuard that asks the fixture whether the
 * player plays, so opening or closing a port, or opening a device, during playback fails the test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "playback/forms/LRB_MidiPlayer.h"
#include "playback/forms/LRB_VSTInstruments.h"
#include "shell/forms/LRB_Options.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/SoundFontBuilder.h"

namespace {

class OptionsFormTest : public MainWindowTest {
 protected:
  // Triggers the menu action and lets pending events run so the form is up before it is returned;
  // the reference always comes from Windows(), so a second call yields the same form.
  TOptionsForm& OpenOptions() {
    Main().MainMenu_Options->trigger();
    QCoreApplication::processEvents();
    return *Windows().OptionsForm;
  }
  // A list choice as the user makes it: the item selected, then reported.
  static void Choose(QComboBox* list, int index) {
    // Qt emits activated only for user interaction, so without the explicit emit the form's
    // handler for a chosen item would not run.
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  // Starts the program again over the same store, as the next start does.
  void Restart() {
    EndProgram();
    StartProgram();
  }
};

// A MIDI port whose every open and close, and an audio backend whose every
// device opening, fails the test while the player reports Playing.
class TPlayingGuard {
 public:
  explicit TPlayingGuard(const std::function<bool()>& playing) : playing_(playing) {}
  // An empty function never fails; ADD_FAILURE is non-fatal, so the guarded call still goes on to
  // the recording base.
  void Check(const char* what) const {
    if (playing_ && playing_()) ADD_FAILURE() << what << " while the player plays";
  }

 private:
  std::function<bool()> playing_;
};

class TGuardedMidiOutput : public TMidiOutputRecording {
 public:
  TGuardedMidiOutput(std::vector<TRecordingDevice> devices, const TPlayingGuard& guard)
      : TMidiOutputRecording(std::move(devices)), guard_(guard) {}
  // The check comes before delegating, so an attempt made during playback fails even if the open
  // itself fails.
  bool Open(int device) override {
    guard_.Check("a port opened");
    return TMidiOutputRecording::Open(device);
  }
  void Close() override {
    guard_.Check("a port closed");
    TMidiOutputRecording::Close();
  }

 private:
  // Held by reference: in OutputChoiceTest guard_ is declared before ports_ and devices_, so it is
  // built before them.
  const TPlayingGuard& guard_;
};

class TGuardedAudioBackend : public TManualAudioBackend {
 public:
  TGuardedAudioBackend(std::vector<TManualAudioDevice> devices, const TPlayingGuard& guard)
      : TManualAudioBackend(std::move(devices)), guard_(guard) {}
  std::unique_ptr<IAudioOutputDevice> Open(int index, int rate, TAudioBlockSource source) override {
    guard_.Check("an audio device opened");
    return TManualAudioBackend::Open(index, rate, std::move(source));
  }

 private:
  const TPlayingGuard& guard_;
};

// Only the name is set; every other field keeps its default.
TManualAudioDevice AudioDevice(const char* name) {
  TManualAudioDevice device;
  device.Device.Name = QString::fromUtf8(name);
  return device;
}

// The text the MIDI list shows for the instrument, after the two ports.
const QString kInstrument = QStringLiteral("VSTi - Roland SC-VA");

// The program with the instrument found: two MIDI ports, two sound devices,
// the set-up run as 100 ms after start-up.
class OutputChoiceTest : public OptionsFormTest {
 protected:
  // Members are built before this body runs, so ports_ is in place before any StartProgram.
  OutputChoiceTest() { UseMidiOutputForTests(ports_); }
  // Ending the program in the base destructor would come only after ports_, devicesScope_ and
  // fonts_ are gone.
  ~OutputChoiceTest() override { EndProgram(); }  // while the devices are there
  void StartWithInstrument() {
    StartProgram();
    // Calls the set-up directly instead of waiting for the timer, so the instrument and its sound
    // devices are known before the form is opened.
    Windows().VSTiForm->SetupTimerTimer();
  }
  QLabel* VolumeLabel() { return Main().L_Volume; }
  TMidiPlayer& Player() { return *Windows().MidiPlayer; }
  // Returns false while windows_ is empty, so the guard can be asked before a start or after an
  // end.
  bool Playing() { return windows_ && Player().Playing; }

  TPlayingGuard guard_{[this] { return Playing(); }};
  std::shared_ptr<TGuardedMidiOutput> ports_ = std::make_shared<TGuardedMidiOutput>(
      std::vector<TRecordingDevice>{{QStringLiteral("Port A")}, {QStringLiteral("Port B")}}, guard_);
  std::shared_ptr<TGuardedAudioBackend> devices_ = std::make_shared<TGuardedAudioBackend>(
      std::vector<TManualAudioDevice>{AudioDevice("First"), AudioDevice("Second")}, guard_);
  TAudioBackendScope devicesScope_{devices_};
  TSoundFontScope fonts_{std::vector<std::optional<QByteArray>>{FullSoundFont()}};
};

}  // namespace

TEST_F(OptionsFormTest, OpensFromTheMenuInEnglish) {
  StartProgram();
  EXPECT_TRUE(Main().MainMenu_Options->isEnabled());
  TOptionsForm& form = OpenOptions();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isModal());
  EXPECT_EQ(form.windowTitle(), " Options");
  EXPECT_EQ(form.PageControl->tabText(0), "General");
  EXPECT_EQ(form.Btn_Close->text(), "OK");
  EXPECT_EQ(form.Btn_Cancel->text(), "Cancel");
  EXPECT_EQ(form.CB_UseGermanChords->text(), "Akkorde in deutscher Schreibweise");
  EXPECT_EQ(form.CB_QuantizeFactor->itemText(1), "eigth");
  EXPECT_EQ(form.CB_SwitchToEnglish->toolTip(),
            "Deactivating this setting the Lyrabel will show all menues and messages in german");
  EXPECT_TRUE(form.CB_SwitchToEnglish->isChecked());
  // Fifteen entries for sixteen channels: channel ten has none, as the next test shows.
  EXPECT_EQ(form.CB_MelodyChannel->count(), 15);
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(form.size(), QSize(500, 260));
  // Starting and opening the dialog wrote no setting.
  EXPECT_TRUE(TakeWrittenNames().isEmpty());
}

TEST_F(OptionsFormTest, GermanCaptions) {
  Stored().Set(QStringLiteral("Lang"), TSettingsValue::String(QStringLiteral("de")));
  StartProgram();
  TOptionsForm& form = OpenOptions();
  EXPECT_EQ(form.windowTitle(), " Einstellungen");
  EXPECT_EQ(form.PageControl->tabText(0), "Allgemein");
  EXPECT_EQ(form.Btn_Cancel->text(), "Abbrechen");
  EXPECT_EQ(form.CB_QuantizeFactor->itemText(3), "Sechzehntel");
  EXPECT_FALSE(form.CB_SwitchToEnglish->isChecked());
}

TEST_F(OptionsFormTest, TheMelodyListShowsChannelTenAsNineAndKeepsIt) {
  struct Case {
    int stored;
    const char* shown;
  };
  // Stored values are zero-based channels, and channel ten (stored 9) has no entry. Its list shows
  // "9", the entry before it, yet OK writes nothing and Configuration keeps 9. Otherwise stored 15
  // shows "16".
  for (const Case& c : {Case{0, "1"}, Case{8, "9"}, Case{9, "9"}, Case{10, "11"}, Case{15, "16"}}) {
    Stored().Set(QStringLiteral("MelodyTrack"), TSettingsValue::Dword(c.stored));
    StartProgram();
    TOptionsForm& form = OpenOptions();
    EXPECT_EQ(form.CB_MelodyChannel->currentText(), c.shown) << c.stored;
    // Discards what start-up wrote, so the next check sees only what OK wrote.
    TakeWrittenNames();
    form.Btn_Close->click();
    EXPECT_TRUE(TakeWrittenNames().isEmpty()) << c.stored;
    EXPECT_EQ(Main().Configuration.MelodyChannel, c.stored);
    EndProgram();
  }
}

TEST_F(OptionsFormTest, EverySettingIsStoredAndShownAtTheNextStart) {
  struct Case {
    const char* what;
    std::function<void(TOptionsForm&)> change;
    const char* name;
    const char* stored;
    std::function<bool(TOptionsForm&)> shown;
  };
  const Case cases[] = {
      {"copyright", [](TOptionsForm& f) { f.E_CopyrightString->setText("ABC"); }, "CopyrightString", "ABC ",
       [](TOptionsForm& f) { return f.E_CopyrightString->text() == "ABC "; }},
      {"melody", [](TOptionsForm& f) { Choose(f.CB_MelodyChannel, 9); }, "MelodyTrack", "10",
       [](TOptionsForm& f) { return f.CB_MelodyChannel->currentText() == "11"; }},
      {"quantise", [](TOptionsForm& f) { Choose(f.CB_QuantizeFactor, 3); }, "QuantizeFactor", "3",
       [](TOptionsForm& f) { return f.CB_QuantizeFactor->currentText() == "sixteenth"; }},
      {"speed", [](TOptionsForm& f) { Choose(f.CB_PlaybackSpeed, 1); }, "PlaybackSpeed", "1",
       [](TOptionsForm& f) { return f.CB_PlaybackSpeed->currentText() == "90%"; }},
      {"MP11", [](TOptionsForm& f) { f.CB_MP11Chords->click(); }, "MP11Chords", "1",
       [](TOptionsForm& f) { return f.CB_MP11Chords->isChecked(); }},
      {"German chords", [](TOptionsForm& f) { f.CB_UseGermanChords->click(); }, "UseGermanChords", "1",
       [](TOptionsForm& f) { return f.CB_UseGermanChords->isChecked(); }},
  };
  for (const Case& c : cases) {
    StartProgram();
    TOptionsForm& form = OpenOptions();
    c.change(form);
    TakeWrittenNames();
    form.Btn_Close->click();
    EXPECT_FALSE(form.isVisible()) << c.what;
    EXPECT_TRUE(TakeWrittenNames().contains(QString::fromUtf8(c.name))) << c.what;
    EXPECT_EQ(StoredString(QString::fromUtf8(c.name)), c.stored) << c.what;
    Restart();
    EXPECT_TRUE(c.shown(OpenOptions())) << c.what;
    EndProgram();
    // Removes the key so the next case starts with this setting absent.
    store_.Key(kSettingsRegPath).Remove(QString::fromUtf8(c.name));
  }
}

TEST_F(OptionsFormTest, TheInstrumentSwitchWaitsForTheNextStart) {
  StartProgram();  // no sound device here: start-up took the MIDI port and cleared the switch
  TOptionsForm& form = OpenOptions();
  ASSERT_FALSE(form.CB_VSTiEnabled->isChecked());
  form.CB_VSTiEnabled->setEnabled(true);  // as with the instrument found
  form.CB_VSTiEnabled->click();
  form.Btn_Close->click();
  EXPECT_EQ(StoredString("VSTiEnabled"), "1");
  // The stored switch takes effect only at the next start.
  EXPECT_FALSE(Main().VSTiEnabled);  // the running route stays as it is
}

TEST_F(OptionsFormTest, TheLanguageBoxWritesOnlyTheLanguage) {
  StartProgram();
  TOptionsForm& form = OpenOptions();
  form.CB_SwitchToEnglish->click();
  // The message comes at the click itself, before OK.
  EXPECT_EQ(notes_.Texts(), QStringList{"Please restart the Lyrabel to switch to german language."});
  TakeWrittenNames();
  form.Btn_Close->click();
  // Toggling the language writes "Lang" alone, and nothing else the dialog holds.
  EXPECT_EQ(TakeWrittenNames(), QStringList{"Lang"});
  EXPECT_EQ(StoredString("Lang"), "de");
  Restart();
  EXPECT_EQ(OpenOptions().windowTitle(), " Einstellungen");
}

TEST_F(OptionsFormTest, EmptyingTheCopyrightDeletesItsValue) {
  Stored().Set(QStringLiteral("CopyrightString"), TSettingsValue::String(QStringLiteral("ABC ")));
  StartProgram();
  TOptionsForm& form = OpenOptions();
  EXPECT_EQ(form.E_CopyrightString->text(), "ABC ");
  form.E_CopyrightString->clear();
  form.Btn_Close->click();
  EXPECT_EQ(Stored().Find(QStringLiteral("CopyrightString")), nullptr);
}

TEST_F(OptionsFormTest, MessagesFollowOnlyTheUsersToggles) {
  StartProgram();
  TOptionsForm& form = OpenOptions();
  EXPECT_TRUE(notes_.Messages.empty());  // filling the boxes says nothing
  form.CB_VSTiEnabled->setEnabled(true);
  form.CB_VSTiEnabled->click();
  form.CB_VSTiEnabled->setFocus();
  // The click and the space key each toggle the box once, so each raises one message.
  QTest::keyClick(form.CB_VSTiEnabled, Qt::Key_Space);
  ASSERT_EQ(notes_.Messages.size(), 2u);
  // The box starts off: without a sound device start-up cleared the switch.
  EXPECT_EQ(notes_.Messages[0].Text, "The Roland Sound Canvas VA will be used after you restart the Lyrabel.");
  EXPECT_EQ(notes_.Messages[0].Caption, ApplicationTitle);
  EXPECT_EQ(notes_.Messages[1].Text, "After you restart the Lyrabel the Roland Sounmd Canvas will not be used anymore.");
  EXPECT_EQ(notes_.Messages[1].Dialog, TMsgDialog::Plain);

  // A press on the box released outside it toggles nothing and says nothing.
  const QPoint inside = form.CB_VSTiEnabled->rect().center();
  QTest::mousePress(form.CB_VSTiEnabled, Qt::LeftButton, {}, inside);
  QTest::mouseRelease(form.CB_VSTiEnabled, Qt::LeftButton, {}, QPoint(-50, -50));
  EXPECT_EQ(notes_.Messages.size(), 2u);

  // Two clicks toggle the language off and on: the first message is in English and the second in
  // German, shown as an application dialog.
  form.CB_SwitchToEnglish->click();
  form.CB_SwitchToEnglish->click();
  ASSERT_EQ(notes_.Messages.size(), 4u);
  EXPECT_EQ(notes_.Messages[2].Text, "Please restart the Lyrabel to switch to german language.");
  EXPECT_EQ(notes_.Messages[3].Text,
            "Der Wechsel zur englischen Sprache erfolgt nach einem Neustart vom Lyrabel.");
  EXPECT_EQ(notes_.Messages[3].Dialog, TMsgDialog::Application);
}

TEST_F(OptionsFormTest, OpeningAgainRaisesWithoutRefilling) {
  StartProgram();
  TOptionsForm& form = OpenOptions();
  form.E_CopyrightString->setText("typed");
  // The second opening only raises the form, so the typed text survives; after Cancel the next
  // opening refills from the configuration.
  OpenOptions();
  EXPECT_EQ(form.E_CopyrightString->text(), "typed");
  form.Btn_Cancel->click();
  EXPECT_EQ(OpenOptions().E_CopyrightString->text(), "");
}

TEST_F(OptionsFormTest, WithoutASoundDeviceTheInstrumentCannotBeChosen) {
  StartProgram();
  TOptionsForm& form = OpenOptions();
  EXPECT_FALSE(form.CB_VSTiEnabled->isEnabled());
  // Without a sound device the list holds only the recording port.
  EXPECT_EQ(form.CB_MidiOutput->count(), 1);
  EXPECT_EQ(form.CB_MidiOutput->currentText(), "Recorder");
  EXPECT_FALSE(form.CB_AudioOutput->isVisibleTo(&form));
  EXPECT_FALSE(form.L_AudioOutput->isVisibleTo(&form));
}

TEST_F(OutputChoiceTest, TheDialogListsThePortsTheInstrumentAndTheSoundDevices) {
  StartWithInstrument();
  TOptionsForm& form = OpenOptions();
  EXPECT_TRUE(form.CB_VSTiEnabled->isEnabled());
  ASSERT_EQ(form.CB_MidiOutput->count(), 3);
  EXPECT_EQ(form.CB_MidiOutput->itemText(0), "Port A");
  EXPECT_EQ(form.CB_MidiOutput->itemText(1), "Port B");
  // Nothing is stored yet, so the third entry, the instrument, is current.
  EXPECT_EQ(form.CB_MidiOutput->currentText(), kInstrument);  // a first start plays through it
  EXPECT_TRUE(form.CB_AudioOutput->isVisible());
  EXPECT_TRUE(form.L_AudioOutput->isVisible());
  EXPECT_EQ(form.CB_AudioOutput->count(), 2);
  EXPECT_EQ(form.CB_AudioOutput->currentText(), "First");
  EXPECT_EQ(form.L_AudioOutput->toolTip(), Windows().VSTiForm->AudioHintString);
  EXPECT_TRUE(form.L_AudioOutput->toolTip().startsWith("BASSInfo.minbuf: 30\r"));
}

TEST_F(OutputChoiceTest, APortTakesOverAtOnceAndItsNameIsStoredAtOk) {
  StartWithInstrument();
  TOptionsForm& form = OpenOptions();
  // Drops the port events recorded during start-up so Events() holds only those the choice causes.
  ports_->Clear();
  TakeWrittenNames();
  // Choosing index 1 (Port B) leaves the instrument at once: latency 0, device 1, and the volume
  // and audio widgets hidden.
  Choose(form.CB_MidiOutput, 1);
  EXPECT_FALSE(Player().UseVSTi);
  EXPECT_EQ(Main().VSTiLatency, 0);
  EXPECT_EQ(Player().MidiOutput.DeviceID(), 1);
  EXPECT_FALSE(VolumeLabel()->isVisible());
  EXPECT_FALSE(Main().PanelVolume->isVisible());
  EXPECT_FALSE(form.CB_AudioOutput->isVisible());
  EXPECT_FALSE(form.L_AudioOutput->isVisible());
  const std::vector<TRecordedMidi> tried = ports_->Events();
  ASSERT_EQ(tried.size(), 2u);  // opened and closed again, as a test
  EXPECT_EQ(tried[0].Kind, TRecordedMidi::TKind::Open);
  EXPECT_EQ(tried[0].Device, 1);
  EXPECT_EQ(tried[1].Kind, TRecordedMidi::TKind::Close);
  EXPECT_TRUE(TakeWrittenNames().isEmpty());  // the name waits for OK

  form.Btn_Close->click();
  EXPECT_TRUE(TakeWrittenNames().contains("MidiOutputDeviceName"));
  EXPECT_EQ(StoredString("MidiOutputDeviceName"), "Port B");
  Restart();
  // After the restart the set-up must run again before the list shows the stored port.
  Windows().VSTiForm->SetupTimerTimer();
  EXPECT_EQ(OpenOptions().CB_MidiOutput->currentText(), "Port B");
  EXPECT_FALSE(Player().UseVSTi);
  EXPECT_EQ(Player().MidiOutput.DeviceID(), 1);
}

TEST_F(OutputChoiceTest, TheInstrumentEntryShowsTheAudioChoiceAndTheVolumeBeforeOk) {
  // A stored port makes start-up play through "Port A" rather than the instrument.
  Stored().Set(QStringLiteral("MidiOutputDeviceName"), TSettingsValue::String(QStringLiteral("Port A")));
  StartWithInstrument();
  ASSERT_FALSE(Player().UseVSTi);
  TOptionsForm& form = OpenOptions();
  EXPECT_FALSE(form.CB_AudioOutput->isVisible());
  EXPECT_FALSE(VolumeLabel()->isVisible());
  const int groupHeight = form.GB_MidiOutput->height();
  // Index 2 is the instrument: the audio row appears, the group grows to hold it, and the route is
  // active with latency 41.
  Choose(form.CB_MidiOutput, 2);
  EXPECT_TRUE(form.CB_AudioOutput->isVisible());
  EXPECT_TRUE(form.L_AudioOutput->isVisible());
  EXPECT_GT(form.GB_MidiOutput->height(), groupHeight);
  EXPECT_TRUE(VolumeLabel()->isVisible());
  EXPECT_TRUE(Player().VSTRouteActive());
  EXPECT_EQ(Main().VSTiLatency, 41);
  form.Btn_Cancel->click();  // the choice stays in effect, its name unstored
  EXPECT_TRUE(Player().UseVSTi);
  EXPECT_EQ(StoredString("MidiOutputDeviceName"), "Port A");
}

TEST_F(OutputChoiceTest, ASoundDeviceIsStoredAtOnceWhenTheSwitchSucceeds) {
  StartWithInstrument();
  TOptionsForm& form = OpenOptions();
  TakeWrittenNames();
  // Unlike a port, a sound device is written as soon as the switch succeeds; list index 1 becomes
  // AudioOutDeviceID 2, the second device starts and the first is closed.
  Choose(form.CB_AudioOutput, 1);
  EXPECT_EQ(TakeWrittenNames(), QStringList{"AudioOutDeviceName"});
  EXPECT_EQ(StoredString("AudioOutDeviceName"), "Second");
  EXPECT_EQ(Main().AudioOutDeviceName, "Second");
  EXPECT_EQ(Windows().VSTiForm->AudioOutDeviceID, 2);
  EXPECT_TRUE(devices_->IsStarted(1));
  EXPECT_FALSE(devices_->IsOpen(0));
  // Cancel does not undo the device already stored, so the restart shows "Second".
  form.Btn_Cancel->click();
  Restart();
  EXPECT_EQ(OpenOptions().CB_AudioOutput->currentText(), "Second");
}

TEST_F(OutputChoiceTest, AFailedSwitchShowsItsMessageAndKeepsTheDeviceInUse) {
  StartWithInstrument();
  TOptionsForm& form = OpenOptions();
  TakeWrittenNames();
  // Makes the mixer creation fail with a memory error on the next switch.
  devices_->FailCall(TAudioCall::MixerCreate, aeMem);
  Choose(form.CB_AudioOutput, 1);
  EXPECT_EQ(notes_.Texts(), QStringList{"ERR: Creating mixer stream: Error \"BASS_ERROR_MEM\""});
  // On failure the list returns to the device in use, nothing is written and the first device
  // keeps running.
  EXPECT_EQ(form.CB_AudioOutput->currentText(), "First");
  EXPECT_TRUE(TakeWrittenNames().isEmpty());
  EXPECT_EQ(Main().AudioOutDeviceName, "First");
  EXPECT_TRUE(devices_->IsStarted(0));
}

// The guards fail the test should a port or a device change under a playing song.
TEST_F(OutputChoiceTest, EveryOutputChangeStopsAPlayingSongFirstAndNothingResumesIt) {
  StartWithInstrument();
  TOptionsForm& form = OpenOptions();
  const std::function<void()> changes[] = {
      [&] { Choose(form.CB_MidiOutput, 0); },
      [&] { Choose(form.CB_MidiOutput, 2); },
      [&] { Choose(form.CB_AudioOutput, 1); },
  };
  // The changes run in order: Port A, then the instrument, then the second sound device, which
  // leaves AudioOutDeviceID at 2.
  for (const auto& change : changes) {
    Main().Btn_PlayClick();
    ASSERT_TRUE(Playing());
    // Cleared so only the calls the change makes are compared; "stop" alone means nothing resumed
    // the song.
    Main().Calls.clear();
    change();
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Main().Calls, QStringList{"stop"});
  }
  EXPECT_EQ(Windows().VSTiForm->AudioOutDeviceID, 2);
}
