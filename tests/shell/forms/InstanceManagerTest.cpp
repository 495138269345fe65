/*
 * Tests the single-instance hand-over. The first copy holds a lock and listens on a local socket;
 * a later start, the separate LRB_SECOND_COPY program, sends its arguments as CR LF-separated text
 * and ends. The fixture points XDG_RUNTIME_DIR at a fresh temporary folder, so each test gets its
 * own channel. TearDown restores it, the working folder and the shared globals OnHandOver and
 * HandOverData. Received text is stored in HandOverText, and OnHandOver runs later from the event
 * loop, not while the frame is answered.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "platform/InstanceChannel.h"
#include "shell/forms/LRB_InstanceManager.h"

namespace {

// Creates or truncates an empty file, so the path counts as an existing file for HandOverTextOf.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

}  // namespace

// Every test has a runtime folder of its own, as every user logon does.
class InstanceManager : public ::testing::Test {
 protected:
  void SetUp() override {
    // The previous value is kept so TearDown can restore it for later tests in the same process.
    previousRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    previousFolder_ = QDir::currentPath();
  }
  void TearDown() override {
    // Ends whatever channel the test opened before the runtime folder is swapped back.
    DoneInstanceManager();
    OnHandOver = nullptr;
    HandOverData = 0;
    QDir::setCurrent(previousFolder_);
    qputenv("XDG_RUNTIME_DIR", previousRuntime_);
  }

  // Starts the program's later copy in `folder` and waits for its end.
  struct TRun {
    int ExitCode = -1;
    QString Out, Err;
  };
  // Runs the later copy in `folder` and waits up to 20 seconds for it to end. It returns the exit
  // code and both output streams as text.
  TRun StartSecondCopy(const QStringList& arguments, const QString& folder) {
    QProcess copy;
    copy.setWorkingDirectory(folder);
    copy.start(QStringLiteral(LRB_SECOND_COPY), arguments);
    EXPECT_TRUE(copy.waitForStarted());
    // qWaitFor keeps the event loop running, so a server in this process can answer the copy while
    // the test waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy.state() == QProcess::NotRunning; }, 20000));
    return {copy.exitCode(), QString::fromUtf8(copy.readAllStandardOutput()),
            QString::fromUtf8(copy.readAllStandardError())};
  }

  QTemporaryDir runtime_;
  QTemporaryDir work_;
  QByteArray previousRuntime_;
  QString previousFolder_;
};

TEST_F(InstanceManager, TextHasEveryArgumentWithCrLfAndAbsolutePathsOfExistingFiles) {
  Touch(work_.filePath(QStringLiteral("song.MID")));
  // A folder named like a song, to show that only files are turned into absolute paths.
  ASSERT_TRUE(QDir(work_.path()).mkdir(QStringLiteral("folder.mid")));
  ASSERT_TRUE(QDir::setCurrent(work_.path()));
  // The canonical path is used, because that is what HandOverTextOf sends for existing files.
  const QString song = QDir(work_.path()).canonicalPath() + QStringLiteral("/song.MID");
  struct Case {
    QStringList arguments;
    QString text;
  } cases[] = {
      {{"a.mid", "b.txt"}, "a.mid\r\nb.txt\r\n"},  // no such files here: sent as they are
      {{"-x", "song.MID"}, "-x\r\n" + song + "\r\n"},
      {{"./song.MID"}, song + "\r\n"},
      {{song}, song + "\r\n"},
      {{"folder.mid"}, "folder.mid\r\n"},  // a folder is no file
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HandOverTextOf(c.arguments), c.text) << c.text.toStdString();
  EXPECT_EQ(EncodeHandOverFrame(0, HandOverTextOf({"a.mid", "b.txt"})).mid(4, 4),
            QByteArray("\x1e\0\0\0", 4));  // cbData 30
}

TEST_F(InstanceManager, SecondStartHandsOverItsArgumentsAndEndsBeforeTheyAreOpened) {
  int exitCode = -1;
  ASSERT_TRUE(InitInstanceManager({QStringLiteral("ignored.mid")}, exitCode));
  Touch(work_.filePath(QStringLiteral("song.MID")));

  QProcess copy;
  bool finishedBeforeOnHandOver = false;
  QString textSeen;
  // The receiver waits for the copy to finish, which proves the sender got its answer and ended
  // before the hand-over was handled.
  OnHandOver = [&] {
    // The sender already has its answer: it ends while the song would still be loading.
    finishedBeforeOnHandOver = copy.waitForFinished(10000) && copy.exitCode() == 0;
    textSeen = HandOverText;
  };
  copy.setWorkingDirectory(work_.path());
  copy.start(QStringLiteral(LRB_SECOND_COPY), {QStringLiteral("-x"), QStringLiteral("song.MID")});
  // The first copy runs in this process; waiting on textSeen keeps its event loop serving the
  // socket.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !textSeen.isEmpty(); }, 20000));

  EXPECT_TRUE(finishedBeforeOnHandOver);
  EXPECT_EQ(copy.readAllStandardError(), QByteArray());
  EXPECT_EQ(copy.readAllStandardOutput(), QByteArray());  // it did not go on starting
  EXPECT_EQ(textSeen, "-x\r\n" + QDir(work_.path()).canonicalPath() + "/song.MID\r\n");
  // A plain hand-over carries 0 as its data value.
  EXPECT_EQ(HandOverData, 0u);
}

TEST_F(InstanceManager, SecondStartWithoutArgumentsSendsNothing) {
  int exitCode = -1;
  ASSERT_TRUE(InitInstanceManager({}, exitCode));
  int handOvers = 0;
  OnHandOver = [&] { ++handOvers; };

  const TRun run = StartSecondCopy({}, work_.path());
  // The short wait gives any queued hand-over the chance to reach the receiver before nothing is
  // expected.
  QTest::qWait(50);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(run.Out.isEmpty());
  EXPECT_TRUE(run.Err.isEmpty());
  EXPECT_EQ(handOvers, 0);
  EXPECT_TRUE(HandOverText.isEmpty());
}

TEST_F(InstanceManager, StartWithNoRunningCopyOrAStaleLockIsTheFirstCopy) {
  // With no lock held, the copy prints "continues", as a copy that goes on starting does.
  EXPECT_EQ(StartSecondCopy({QStringLiteral("a.mid")}, work_.path()).Out, "continues\n");

  // A lock left by a process that is gone does not count.
  QProcess gone;
  gone.start(QStringLiteral(LRB_SECOND_COPY), {});  // ends at once
  ASSERT_TRUE(gone.waitForStarted());
  const qint64 gonePid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished());
  {
    QFile stale(InstanceLockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Written in the layout QLockFile uses, naming a process that has ended, so the lock is
    // treated as stale.
    stale.write(QByteArray::number(gonePid) + "\nlrb_second_copy\n" +
                QSysInfo::machineHostName().toUtf8() + "\n");
  }
  int exitCode = -1;
  EXPECT_TRUE(InitInstanceManager({}, exitCode));
  EXPECT_EQ(exitCode, 0);
}

// The lock is held but nobody listens for 400 ms; the copy keeps retrying until the server
// appears.
TEST_F(InstanceManager, LaterStartKeepsTryingWhileTheRunningCopyIsStillStarting) {
  QLockFile lock(InstanceLockPath());
  ASSERT_TRUE(lock.tryLock(0));
  QProcess copy;
  copy.start(QStringLiteral(LRB_SECOND_COPY), {QStringLiteral("late.mid")});
  ASSERT_TRUE(copy.waitForStarted());
  QTest::qWait(400);  // the running copy has its lock but does not listen yet

  TInstanceServer server(&InstanceWndProc);
  ASSERT_TRUE(server.Listen(InstanceSocketPath()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return copy.state() == QProcess::NotRunning; }, 20000));
  EXPECT_EQ(copy.exitCode(), 0);
  EXPECT_EQ(HandOverText, QStringLiteral("late.mid\r\n"));
}

TEST_F(InstanceManager, AnswerOfZeroLetsTheLaterStartRunAsAnOrdinaryCopy) {
  QLockFile lock(InstanceLockPath());
  ASSERT_TRUE(lock.tryLock(0));
  QString received;
  // A receiver that answers 0 makes the later start go on as an ordinary copy.
  TInstanceServer server([&](std::uint32_t, const QString& text) {
    received = text;
    return 0;
  });
  ASSERT_TRUE(server.Listen(InstanceSocketPath()));

  const TRun run = StartSecondCopy({QStringLiteral("a.mid")}, work_.path());
  EXPECT_EQ(run.Out, "continues\n");
  EXPECT_EQ(received, QStringLiteral("a.mid\r\n"));
}

TEST_F(InstanceManager, FailedHandOverEndsTheLaterStartWithOneLineOnStderr) {
  QLockFile lock(InstanceLockPath());
  ASSERT_TRUE(lock.tryLock(0));
  // Short waits keep both failing cases quick; each must return false, keep exit code 0 and write
  // exactly one line to stderr.
  const TInstanceWaits shortWaits{200, 200};
  struct Case {
    const char* name;
    bool listening;  // accepts connections but never answers
  } cases[] = {{"nobody listens", false}, {"nobody answers", true}};
  for (const Case& c : cases) {
    // Declared inside the loop, so the listening server closes before the next case.
    QLocalServer mute;
    if (c.listening) {
      ASSERT_TRUE(mute.listen(InstanceSocketPath()));
    }
    int exitCode = -1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(InitInstanceManager({QStringLiteral("a.mid")}, exitCode, shortWaits)) << c.name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 0) << c.name;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
  }
}

TEST_F(InstanceManager, RunningCopyStoresAHandOverBeforeItsReceiverIsSet) {
  int exitCode = -1;
  ASSERT_TRUE(InitInstanceManager({}, exitCode));
  // The hand-over arrives before any OnHandOver is set and is still kept in HandOverText.
  const TRun run = StartSecondCopy({QStringLiteral("early.mid")}, work_.path());
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(run.Out.isEmpty());
  QTest::qWait(20);
  EXPECT_EQ(HandOverText, QStringLiteral("early.mid\r\n"));
}

TEST_F(InstanceManager, HandOversReachTheReceiverInArrivalOrder) {
  std::vector<QString> seen;
  OnHandOver = [&] { seen.push_back(HandOverText); };
  // Each frame is answered with 1 at once; the receiver runs only after the event loop turns, in
  // the order the frames came.
  EXPECT_EQ(InstanceWndProc(0, QStringLiteral("one.mid\r\n")), 1);
  EXPECT_EQ(InstanceWndProc(0, QStringLiteral("two.mid\r\n")), 1);
  EXPECT_TRUE(seen.empty());  // not while the frames are being answered
  QTest::qWait(20);
  EXPECT_EQ(seen, (std::vector<QString>{"one.mid\r\n", "two.mid\r\n"}));
}

TEST_F(InstanceManager, FirstCopyThatCannotOpenTheChannelEndsStartUp) {
  // A folder in place of the socket blocks listening, so start-up fails with exit code 1 and
  // "cannot listen" on stderr.
  ASSERT_TRUE(QDir(runtime_.path()).mkdir(QFileInfo(InstanceSocketPath()).fileName()));
  int exitCode = -1;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(InitInstanceManager({}, exitCode));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot listen"), std::string::npos);
  EXPECT_EQ(exitCode, 1);
}
