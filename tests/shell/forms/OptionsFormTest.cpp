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

#include "shell/forms/LRB_Options.h"
#include "shell/forms/MainWindowFixture.h"

namespace {

class OptionsFormTest : public MainWindowTest {
 protected:
  TOptionsForm& OpenOptions() {
    Main().MainMenu_Options->trigger();
    QCoreApplication::processEvents();
    return *Windows().OptionsForm;
  }
  // A list choice as the user makes it: the item selected, then reported.
  static void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  // Starts the program again over the same store, as the next start does.
  void Restart() {
    EndProgram();
    StartProgram();
  }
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
  EXPECT_EQ(form.CB_MelodyChannel->count(), 15);
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(form.size(), QSize(500, 260));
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
  for (const Case& c : {Case{0, "1"}, Case{8, "9"}, Case{9, "9"}, Case{10, "11"}, Case{15, "16"}}) {
    Stored().Set(QStringLiteral("MelodyTrack"), TSettingsValue::Dword(c.stored));
    StartProgram();
    TOptionsForm& form = OpenOptions();
    EXPECT_EQ(form.CB_MelodyChannel->currentText(), c.shown) << c.stored;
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
  EXPECT_FALSE(Main().VSTiEnabled);  // the running route stays as it is
}

TEST_F(OptionsFormTest, TheLanguageBoxWritesOnlyTheLanguage) {
  StartProgram();
  TOptionsForm& form = OpenOptions();
  form.CB_SwitchToEnglish->click();
  EXPECT_EQ(notes_.Texts(), QStringList{"Please restart the Lyrabel to switch to german language."});
  TakeWrittenNames();
  form.Btn_Close->click();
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
  OpenOptions();
  EXPECT_EQ(form.E_CopyrightString->text(), "typed");
  form.Btn_Cancel->click();
  EXPECT_EQ(OpenOptions().E_CopyrightString->text(), "");
}
