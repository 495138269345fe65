/*
 * Tests the ways a song reaches the main window besides the open dialog: drops, recent-file items,
 * hand-over from a second program start, and songs that arrive while a load is still busy. Second
 * copies run as real LRB_PROGRAM processes. SongRoads starts the in-process program in SetUp and
 * shuts the instance manager down in TearDown, so the next test can register again. TBusyBox
 * replaces the notifier sink so that arrivals can be injected while a load's message box is up.
 */
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "base/Notifier.h"
#include "playback/forms/LRB_MidiPlayer.h"
#include "shell/forms/LRB_InstanceManager.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/TestFiles.h"

class SongRoads : public MainWindowTest {
 protected:
  void SetUp() override { StartProgram(); }
  void TearDown() override { DoneInstanceManager(); }

  // Starts the program as a later copy in `folder` and waits for its end.
  int StartSecondCopy(const QStringList& arguments, const QString& folder) {
    QProcess copy;
    copy.setWorkingDirectory(folder);
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start(QStringLiteral(LRB_PROGRAM), arguments);
    EXPECT_TRUE(copy.waitForStarted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
    return copy.exitCode();
  }
};

TEST_F(SongRoads, ADropOpensOnlyTheFirstFileAndPlaysASong) {
  const QString first = WriteSong("other/X.MID", SongWithXFChord());
  const QString second = WriteSong("b.mid", SongWithXFChord());
  ASSERT_TRUE(Drop({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
  EXPECT_EQ(Main().MidiFileName, first);
  EXPECT_TRUE(Main().MidiFileLoaded);
  EXPECT_EQ(Main().Calls, QStringList({"stop", "play " + first}));
  EXPECT_EQ(Main().RecentFiles(), QStringList{first});
  // A song from another folder makes that folder the open dialog's and stores the settings.
  EXPECT_EQ(Main().Configuration.LastMidiPathSource, SongFolder() + "/other/");
  EXPECT_EQ(StoredString("LastMidiPathSource"), SongFolder() + "/other/");
  // FontName among the written names shows that the whole settings set was stored, not just the
  // folder.
  EXPECT_TRUE(TakeWrittenNames().contains("FontName"));
  EXPECT_TRUE(notes_.Messages.empty());
}

TEST_F(SongRoads, DroppedTextGoesToTheLyricsImportAndOtherFilesAreRefused) {
  const QString text = WriteSong("words.txt", "La la la");
  const QString rtf = WriteSong("words.rtf", "{\\rtf1}");
  ASSERT_TRUE(QDir(SongFolder()).mkdir("c.mid"));
  // With the player marked as playing, a dropped .txt file first stops it and then goes to the
  // lyrics import.
  Windows().MidiPlayer->Playing = true;
  ASSERT_TRUE(Drop({QUrl::fromLocalFile(text)}));
  EXPECT_EQ(Main().Calls, QStringList({"stop", "lyrics " + text}));
  Windows().MidiPlayer->Playing = false;
  Main().Calls.clear();

  // An .rtf file is refused with a message. The web URL, the folder named c.mid and the missing
  // file are then ignored without one, so the count stays at 1.
  ASSERT_TRUE(Drop({QUrl::fromLocalFile(rtf)}));
  EXPECT_EQ(notes_.Texts(), QStringList{"This is no supported file type!"});
  for (const QUrl& nothing : {QUrl("http://example.org/a.mid"),
                              QUrl::fromLocalFile(SongFolder() + "/c.mid"),
                              QUrl::fromLocalFile(SongFolder() + "/gone.mid")})
    ASSERT_TRUE(Drop({nothing}));
  EXPECT_EQ(notes_.Messages.size(), 1u);
  EXPECT_TRUE(Main().Calls.isEmpty());
  EXPECT_FALSE(Main().MidiFileLoaded);
}

TEST_F(SongRoads, DragsAreRefusedUntilEveryWindowExists) {
  // A main form built without the other application windows must not accept a drag.
  TRecordingMainForm alone(store_);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(WriteSong("a.mid", SongWithXFChord()))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&alone, &enter);
  EXPECT_FALSE(enter.isAccepted());
}

TEST_F(SongRoads, ARecentItemOpensItsFileAndStoresItsFolderAlone) {
  const QString a = WriteSong("a/one.mid", SongWithXFChord());
  const QString b = WriteSong("b/two & three.mid", SongWithXFChord());
  Main().DateiOeffnen(a);
  Main().DateiOeffnen(b);
  // The menu text doubles & because a single & in a Qt action text marks a shortcut letter.
  EXPECT_EQ(Main().Item("MMF_Midifile1")->text(), SongFolder() + "/b/two && three.mid");
  EXPECT_EQ(Main().Item("MMF_Midifile2")->text(), a);
  EXPECT_FALSE(Main().Item("MMF_Midifile3")->isVisible());
  TakeWrittenNames();
  // Triggering the second item reopens a, moves it to the front, and writes only the folder and
  // list keys.
  Main().Item("MMF_Midifile2")->trigger();
  EXPECT_EQ(Main().MidiFileName, a);
  EXPECT_EQ(Main().RecentFiles(), QStringList({a, b}));
  EXPECT_EQ(TakeWrittenNames(), QStringList({"LastMidiPathSource", "LastMidifilesList"}));
  EXPECT_EQ(StoredString("LastMidiPathSource"), SongFolder() + "/a/");
  // A file that went away since start-up does nothing.
  QFile::remove(b);
  Main().Item("MMF_Midifile2")->trigger();
  EXPECT_EQ(Main().MidiFileName, a);
  EXPECT_TRUE(notes_.Messages.empty());
}

TEST_F(SongRoads, ASecondStartHandsItsSongToTheRunningCopy) {
  int exitCode = -1;
  // Registers this process as the running copy, so later starts hand their arguments over to it.
  ASSERT_TRUE(InitInstanceManager({}, exitCode));
  const QString song = WriteSong("elsewhere/song.MID", SongWithXFChord());
  Main().showMinimized();
  // The copy runs in elsewhere with a relative name; the running copy receives the absolute path,
  // restores its minimized window and does not start playback.
  EXPECT_EQ(StartSecondCopy({"-x", "song.MID"}, SongFolder() + "/elsewhere"), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Main().MidiFileLoaded; }, 5000));
  EXPECT_EQ(Main().MidiFileName, song);
  EXPECT_FALSE(Main().isMinimized());
  EXPECT_TRUE(Main().Calls.isEmpty());  // a hand-over does not play

  // With memory cleared, MidiFileLoaded staying false below shows that neither the text file nor
  // the empty start loaded anything.
  Main().ClearMidiMemory();
  WriteSong("elsewhere/words.txt", "la");
  EXPECT_EQ(StartSecondCopy({"words.txt"}, SongFolder() + "/elsewhere"), 0);
  EXPECT_EQ(StartSecondCopy({}, SongFolder()), 0);
  // Gives a late hand-over time to arrive before checking that none loaded.
  QTest::qWait(100);
  EXPECT_FALSE(Main().MidiFileLoaded);
  EXPECT_EQ(Main().RecentFiles(), QStringList{song});
}

// The application's box while it is up: a hand-over and a drop arrive.
class TBusyBox : public INotifierSink {
 public:
  // Installs itself as the notifier sink and keeps the previous one, which the destructor puts
  // back.
  explicit TBusyBox(std::function<void()> arrive) : arrive_(std::move(arrive)) {
    previous_ = SetNotifierSink(this);
  }
  ~TBusyBox() override { SetNotifierSink(previous_); }
  TMsgResult Show(const TMessage& message) override {
    Texts << message.Text;
    // exchange clears arrive_ before running it, so the arrival runs only at the first Show, even
    // if the arrival itself shows a message.
    if (arrive_) std::exchange(arrive_, nullptr)();
    return TMsgResult::Ok;
  }
  QStringList Texts;

 private:
  std::function<void()> arrive_;
  INotifierSink* previous_;
};

// broken.mid holds only "MThd", so its load fails and shows a message. While that message is up, a
// hand-over and a drop arrive but leave MidiFileName at broken. After the load ends they open in
// arrival order, so dropped ends in front and only the drop plays.
TEST_F(SongRoads, WhatArrivesDuringALoadWaitsForItAndComesInOrder) {
  const QString handedOver = WriteSong("handed.mid", SongWithXFChord());
  const QString dropped = WriteSong("dropped.mid", SongWithXFChord());
  const QString broken = WriteSong("broken.mid", "MThd");
  QString nameDuringBox;
  TBusyBox box([&] {
    InstanceWndProc(0, handedOver + "\r\n");
    QCoreApplication::processEvents();
    Drop({QUrl::fromLocalFile(dropped)});
    QCoreApplication::processEvents();
    nameDuringBox = Main().MidiFileName;
  });
  Main().DateiOeffnen(broken);
  EXPECT_EQ(nameDuringBox, broken);
  EXPECT_EQ(box.Texts, QStringList{"Error opening midi file\rbroken.mid"});
  EXPECT_EQ(Main().RecentFiles(), QStringList({dropped, handedOver}));
  EXPECT_EQ(Main().MidiFileName, dropped);
  EXPECT_EQ(Main().Calls, QStringList({"stop", "play " + dropped}));
}

// Runs two real processes with their own config and runtime folders and the offscreen platform.
// The first is ready once its instance manager file appears in the runtime folder. The second must
// exit with 0, and the first must then store the song in the recent list of its settings file.
TEST(TwoCopies, TheSecondHandsOverAndEndsAndTheFirstStoresTheSong) {
  QTemporaryDir config, runtime, songs;
  const QString song = songs.filePath("song.mid");
  WriteTestFile(song, SongWithXFChord());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CONFIG_HOME", config.path());
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  // One MIDI output, so that no modal message holds the start-up up.
  environment.insert("LYRABEL_MIDI_SINK", runtime.filePath("midi-sink"));
  QProcess first;
  first.setProcessEnvironment(environment);
  first.start(QStringLiteral(LRB_PROGRAM), {});
  ASSERT_TRUE(first.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QFile::exists(runtime.filePath("Lyrabel 3.TInstanceManager")); }, 20000));

  QProcess second;
  second.setProcessEnvironment(environment);
  second.setWorkingDirectory(songs.path());
  second.start(QStringLiteral(LRB_PROGRAM), {"song.mid"});
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);

  const QString settings = config.filePath("Vantrel/Lyrabel 3/settings.conf");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return ReadTestFile(settings).contains("LastMidifilesList=sz:" + song.toUtf8()); },
      20000))
      << ReadTestFile(settings).toStdString();
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished();
}

// A hand-over made while the main form is still being constructed must not load at once; the song
// opens once events are processed after every window exists.
TEST_F(MainWindowTest, AHandOverDuringStartUpIsOpenedOnceEveryWindowExists) {
  const QString song = WriteSong("early.mid", SongWithXFChord());
  bool loadedDuringStartUp = true;
  windows_ = std::make_unique<TApplicationWindows>(store_, [&](ISettingsStore& store) {
    auto main = std::make_unique<TRecordingMainForm>(store);
    HandOverText = song + "\r\n";
    OnHandOver();
    loadedDuringStartUp = main->MidiFileLoaded;
    return main;
  });
  EXPECT_FALSE(loadedDuringStartUp);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Main().MidiFileLoaded);
  EXPECT_EQ(Main().MidiFileName, song);
}
