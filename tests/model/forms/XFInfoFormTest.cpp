/*
 * Drives the XF information header dialog over a song model. It checks the dialog's captions in
 * two languages, its size and placement, and the edits' length limit. It also checks when Ok,
 * Cancel, Escape, closing and Delete all write the song's two header events. The fixture pins
 * today's date so rewritten headers are predictable, and each write test compares the meta bytes
 * of both events before and after the dialog acts.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include "base/Clock.h"
#include "model/forms/LRB_XFInfoHeader.h"
#include "platform/widgets/Scaling.h"
#include "support/NotifyRecorder.h"
#include "support/XFHeaderSong.h"

namespace {

// The window over a song whose karaoke track holds both header events.
struct TFormFixture {
  // Pins today to 2024-03-07 before loading, so a header the form rewrites carries 2024/03/07
  // where the loaded events say 1999/12/31.
  TFormFixture() {
    SetTodayForTests(QDate(2024, 3, 7));
    LoadKaraokeSong(song, QByteArrayLiteral("XFhd:1999/12/31:JP:-:-:-:no:A:B:C:D:E:F"),
                    QByteArrayLiteral("XFln:L1:Title:A:B:C:D:E"));
  }
  // Resets the test date on teardown so the pinned day does not reach other tests.
  ~TFormFixture() { SetTodayForTests(QDate()); }

  // Common event first, then language event, so a test compares the whole header in one
  // expectation.
  QByteArrayList HeaderEvents() const {
    return {song.XF_IHDCommonEvent->Meta, song.XF_IHDLangEvent->Meta};
  }

  TSongModel song;
};

}  // namespace

TEST(XFInfoForm, CaptionsInBothLanguages) {
  struct Case {
    const char* language;
    QStringList labels;
    const char* deleteAll;
  };
  // The two languages differ in the six labels and the Delete all caption, while the Ok and Cancel
  // captions are expected to be the same in both.
  const Case cases[] = {
      {"Deutsch",
       {"Songname", "Komponist", "Lyrics Author", "Arrangement", "Interpret", "Programmierung"},
       "Alles löschen"},
      {"Englisch",
       {"Song name", "Composer", "Lyrics author", "Arranger", "Performer", "Programmer"},
       "Delete all"},
  };
  for (const Case& c : cases) {
    // The language scope is built before the form so the form takes its captions from it; a fresh
    // song and form per case keeps the cases apart.
    const TLanguageScope language(QString::fromLatin1(c.language));
    TSongModel song;
    TXFInfoForm form(song);
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" XF Information Header"));
    const QStringList labels{form.L_SongName->text(),    form.L_Composer->text(),
                             form.L_LyrAuthor->text(),   form.L_Arrangement->text(),
                             form.L_Performer->text(),   form.L_Programmer->text()};
    EXPECT_EQ(labels, c.labels) << c.language;
    EXPECT_EQ(form.Btn_Delete->text(), QString::fromUtf8(c.deleteAll));
    EXPECT_EQ(form.Btn_Ok->text(), QStringLiteral("Ok"));
    EXPECT_EQ(form.Btn_Cancel->text(), QStringLiteral("Abbrechen"));
  }
}

TEST(XFInfoForm, NonModalFrameCentredOnTheMainWindow) {
  QMainWindow mainWindow;
  mainWindow.setGeometry(60, 40, 900, 700);
  mainWindow.show();
  TSongModel song;
  TXFInfoForm form(song, &mainWindow);
  // The expected size is derived through the same DPI factor as the form's screen, not fixed in
  // pixels.
  const double factor = DpiFactor(form.screen());
  const QSize clientSize(ScaledSize(310, factor), ScaledSize(190, factor));
  EXPECT_FALSE(form.isModal());
  EXPECT_EQ(form.size(), clientSize);
  // The frame offers neither a close button nor a system menu.
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowSystemMenuHint));

  // Showing keeps the form non-modal, so the main window stays enabled; the frame centre must lie
  // within 2 px (Manhattan distance) of the main window's, and the size must not change on show.
  form.show();
  EXPECT_EQ(form.windowModality(), Qt::NonModal);
  EXPECT_TRUE(mainWindow.isEnabled());
  EXPECT_LE((form.frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength(), 2);
  EXPECT_EQ(form.size(), clientSize);
}

TEST(XFInfoForm, EditsHoldAtMost249Characters) {
  TSongModel song;
  TXFInfoForm form(song);
  for (QLineEdit* edit : {form.E_SongName, form.E_Composer, form.E_LyrAuthor, form.E_Arranger,
                          form.E_Performer, form.E_Programmer}) {
    EXPECT_EQ(edit->maxLength(), 249);
    // Setting 300 characters keeps only the first 249.
    edit->setText(QString(300, QLatin1Char('x')));
    EXPECT_EQ(edit->text().size(), 249);
  }
}

TEST(XFInfoForm, OkWritesOnlyAfterAChange) {
  TFormFixture fixture;
  const QByteArrayList read = fixture.HeaderEvents();
  TXFInfoForm form(fixture.song);
  form.show();
  // Ok with no change hides the form and leaves both events byte for byte, the 1999/12/31 date
  // included.
  form.Btn_Ok->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.MadeSomeChanges);
  EXPECT_EQ(fixture.HeaderEvents(), read);

  form.show();
  // Typing sets MadeSomeChanges; on Ok the date becomes 2024/03/07, the ':' typed becomes ';'
  // since ':' separates the fields, empty edits are written as '-', and JP, the three dashes, no
  // and the final F stay as loaded.
  QTest::keyClicks(form.E_Performer, QStringLiteral("Live: Band"));
  EXPECT_TRUE(form.MadeSomeChanges);
  form.Btn_Ok->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(fixture.HeaderEvents(),
            (QByteArrayList{"XFhd:2024/03/07:JP:-:-:-:no:-:-:-:Live; Band:-:F",
                            "XFln:L1:-:-:-:-:Live; Band:-"}));
}

TEST(XFInfoForm, CancelWritesNothingButTheChangeStaysMarked) {
  TFormFixture fixture;
  const QByteArrayList read = fixture.HeaderEvents();
  TXFInfoForm form(fixture.song);
  form.show();
  form.E_SongName->setText(QStringLiteral("Typed"));  // a change made by the program counts too
  // Cancel hides the form and writes nothing; the song's parsed name is still Title.
  form.Btn_Cancel->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(fixture.HeaderEvents(), read);
  EXPECT_EQ(fixture.song.XF_IHDLangData.SongName, QStringLiteral("Title"));

  form.show();
  form.Btn_Ok->click();  // no typing this time: the edits' texts are still written
  EXPECT_EQ(fixture.song.XF_IHDLangEvent->Meta, QByteArrayLiteral("XFln:L1:Typed:-:-:-:-:-"));
}

TEST(XFInfoForm, EscapeAndClosingTakeTheCancelRoad) {
  TFormFixture fixture;
  const QByteArrayList read = fixture.HeaderEvents();
  TXFInfoForm form(fixture.song);
  form.show();
  form.E_Composer->setText(QStringLiteral("Someone"));
  QTest::keyClick(form.E_Composer, Qt::Key_Return);
  EXPECT_TRUE(form.isVisible());  // Enter presses no button
  // Escape hides the form the way Cancel does, and close() does too; neither writes the typed
  // composer.
  QTest::keyClick(form.E_Composer, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  form.show();
  form.close();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(fixture.HeaderEvents(), read);
}

TEST(XFInfoForm, DeleteAllEmptiesEveryEdit) {
  TFormFixture fixture;
  TXFInfoForm form(fixture.song);
  const QList<QLineEdit*> edits{form.E_SongName,  form.E_Composer,  form.E_LyrAuthor,
                                form.E_Arranger,  form.E_Performer, form.E_Programmer};
  for (QLineEdit* edit : edits) edit->setText(QStringLiteral("text"));
  // The flag is cleared by hand so the check below shows Delete all sets it by itself.
  form.MadeSomeChanges = false;
  form.Btn_Delete->click();
  for (QLineEdit* edit : edits) EXPECT_TRUE(edit->text().isEmpty());
  EXPECT_TRUE(form.MadeSomeChanges);
  // With every edit empty, Ok writes '-' into all text fields of both events while the date is
  // renewed and JP, no and F are kept.
  form.Btn_Ok->click();
  EXPECT_EQ(fixture.HeaderEvents(), (QByteArrayList{"XFhd:2024/03/07:JP:-:-:-:no:-:-:-:-:-:F",
                                                    "XFln:L1:-:-:-:-:-:-"}));
}
