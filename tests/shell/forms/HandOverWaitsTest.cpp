#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/FileReplace.h"
#include "platform/widgets/AppMessageBox.h"
#include "shell/forms/LRB_Info.h"
#include "shell/forms/LRB_InstanceManager.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/TestFiles.h"

namespace {

// The program's own message box in place of the recorder, as in the running program.
class TRealMessageBox {
 public:
  TRealMessageBox() : previous_(SetNotifierSink(&box_)) {}
  ~TRealMessageBox() { SetNotifierSink(previous_); }

 private:
  TAppMessageBox box_;
  INotifierSink* previous_;
};

void ClickOk(QMessageBox& box) { box.button(QMessageBox::Ok)->click(); }

// Types the path into the save dialog's name field, as the user does once the
// dialog has the focus, and presses Save.
void SaveAs(QFileDialog& dialog, const QString& path) {
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!name) {
    ADD_FAILURE() << "the save dialog has no name field";
    dialog.reject();
    return;
  }
  name->setText(path);
  static_cast<QDialog&>(dialog).accept();  // as the dialog's Save button
}

}  // namespace

// A later start hands a song over while a modal window of the program is up:
// the window finishes with the song the user was looking at.
class HandOverWaits : public MainWindowTest {
 protected:
  void SetUp() override {
    StartProgram();
    shown_ = WriteSong("shown.mid", SongWithXFChord());
    Main().DateiOeffnen(shown_);
    ASSERT_TRUE(Main().MidiFileLoaded);
  }
  void TearDown() override {
    SetReplaceFaultsForTests({});
    DoneInstanceManager();
  }

  // Once the next modal window is up (a T): the songs are handed over one by one
  // and delivered, the song shown then is noted, and `close` answers the window.
  template <typename T>
  void HandOverWhileUp(const QStringList& songs, std::function<void(T&)> close) {
    QTimer::singleShot(0, [this, songs, close] {
      auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!window) {
        ADD_FAILURE() << "not the modal window expected";
        if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
          other->reject();
        return;
      }
      for (const QString& song : songs) {
        InstanceWndProc(0, song + "\r\n");
        QCoreApplication::processEvents();
      }
      shownWhileUp_ = Main().MidiFileName;
      close(*window);
    });
  }

  // The event loop goes on until the song is the one shown.
  bool OpensLater(const QString& song) {
    return QTest::qWaitFor([&] { return Main().MidiFileName == song; });
  }

  // The file holds the shown song: its chord and no lyrics (a handed-over song has lyrics).
  void ExpectHoldsTheShownSong(const QString& path) {
    Main().DateiOeffnen(path);
    ASSERT_TRUE(Main().MidiFileLoaded);
    EXPECT_EQ(Main().XF_Counter, 1);
    EXPECT_EQ(Main().HyphenArrayElements, 0);
  }

  QString shown_;
  QString shownWhileUp_;
};

TEST_F(HandOverWaits, ASongHandedOverDuringSaveAsOpensAfterTheShownSongIsSaved) {
  const QString handed = WriteSong("handed.mid", SongWithLyrics());
  const QString saved = SongFolder() + "/saved.mid";
  HandOverWhileUp<QFileDialog>({handed}, [saved](QFileDialog& dialog) { SaveAs(dialog, saved); });
  ASSERT_TRUE(Main().PM_FileSaveAsClick());
  EXPECT_EQ(shownWhileUp_, shown_);
  EXPECT_EQ(Main().MidiFileName, saved);  // the save renamed the shown song

  EXPECT_TRUE(OpensLater(handed));
  EXPECT_GT(Main().HyphenArrayElements, 0);
  EXPECT_EQ(Main().RecentFiles(), QStringList({handed, saved, shown_}));
  ExpectHoldsTheShownSong(saved);
}

TEST_F(HandOverWaits, ASongHandedOverWhileAMessageIsUpOpensAfterItsOk) {
  const QString handed = WriteSong("handed.mid", SongWithLyrics());
  const QByteArray before = ReadTestFile(shown_);
  TReplaceFaults faults;
  faults.FailRename = true;
  SetReplaceFaultsForTests(faults);
  TRealMessageBox realBox;
  HandOverWhileUp<QMessageBox>({handed}, ClickOk);
  Main().PM_FileSaveClick();  // the write fails and says so
  EXPECT_EQ(shownWhileUp_, shown_);
  EXPECT_EQ(Main().MidiFileName, shown_);

  EXPECT_TRUE(OpensLater(handed));
  EXPECT_EQ(Main().RecentFiles(), QStringList({handed, shown_}));
  EXPECT_EQ(ReadTestFile(shown_), before);
}

// The dialog closes, but the message of the failed write follows at once: the
// song still waits, for the message too.
TEST_F(HandOverWaits, ASongHandedOverDuringSaveAsWaitsForTheMessageThatFollows) {
  const QString handed = WriteSong("handed.mid", SongWithLyrics());
  TReplaceFaults faults;
  faults.FailRename = true;
  SetReplaceFaultsForTests(faults);
  TRealMessageBox realBox;
  QString shownUnderMessage;
  HandOverWhileUp<QFileDialog>({handed}, [&](QFileDialog& dialog) {
    QTimer::singleShot(0, [&] {
      shownUnderMessage = Main().MidiFileName;
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        ClickOk(*box);
      else
        ADD_FAILURE() << "no message about the failed write";
    });
    SaveAs(dialog, SongFolder() + "/saved.mid");
  });
  EXPECT_TRUE(Main().PM_FileSaveAsClick());
  EXPECT_EQ(shownUnderMessage, shown_);
  EXPECT_EQ(Main().MidiFileName, shown_);

  EXPECT_TRUE(OpensLater(handed));
}

TEST_F(HandOverWaits, OfTwoSongsHandedOverWhileTheAboutBoxIsUpTheLatestIsShown) {
  const QString first = WriteSong("first.mid", SongWithLyrics());
  const QString latest = WriteSong("latest.mid", SongWithLyrics());
  HandOverWhileUp<TAboutForm>({first, latest}, [](TAboutForm& box) { box.Btn_OK->click(); });
  Main().PM_HelpInfo->trigger();
  EXPECT_EQ(shownWhileUp_, shown_);
  EXPECT_EQ(Main().MidiFileName, shown_);

  EXPECT_TRUE(OpensLater(latest));
  // Opened in the order they came, as while a load runs.
  EXPECT_EQ(Main().RecentFiles(), QStringList({latest, first, shown_}));
}
