/*
 * Exercises ReplaceFile, which writes bytes to a temporary file beside the target and renames it
 * over the target, and CheckExistingTarget, which decides the mode for an existing target or
 * refuses it. Each test runs in its own QTemporaryDir and checks the target's bytes, its mode and
 * that the folder holds no stray file. TFaultScope injects disk-full, write, rename, stop and
 * no-unnamed-file faults for one save. Most tests run once per entry of kTemporaryKinds.
 * TSaveChild runs a save in a forked child so that a test can stop or kill it partway through.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <ctime>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileReplace.h"
#include "support/TestFiles.h"

namespace {

// Installs the given faults for as long as it lives and resets them to none on destruction, so an
// assertion that returns early still leaves no faults for the next test.
class TFaultScope {
 public:
  explicit TFaultScope(const TReplaceFaults& faults) { SetReplaceFaultsForTests(faults); }
  ~TFaultScope() { SetReplaceFaultsForTests({}); }
};

// Being void lets it use ASSERT_EQ, which fails the current test when chmod does not return 0.
void SetMode(const QString& path, mode_t mode) {
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// umask can only be read by setting it, so this sets 022 for an instant, puts the old mask back
// and returns the old mask.
mode_t CurrentUmask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Every name in the folder, hidden ones included.
QStringList Entries(const QString& folder) {
  // Sorted by name, so a test can compare the listing with a QStringList given in the same order.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// kOld and kNew differ in content and length, so reading the target shows which of the two saves
// it holds.
const QByteArray kOld = QByteArrayLiteral("old content");
const QByteArray kNew = QByteArrayLiteral("MThd new content of the song");

// Both kinds of temporary file: unnamed until the rename where the file
// system allows it, and the named one where it does not.
struct TTemporaryKind {
  const char* Name;
  // True makes the save use a named temporary file even where an unnamed one would be possible.
  bool NoUnnamedFiles;
};
constexpr TTemporaryKind kTemporaryKinds[] = {{"unnamed", false}, {"named", true}};

}  // namespace

// A target that did not exist gets mode 0666 minus the umask; for example, umask 022 gives 0644.
TEST(FileReplace, CreatesANewFileWithTheUmaskModeAndLeavesNothingElse) {
  for (const TTemporaryKind& kind : kTemporaryKinds) {
    SCOPED_TRACE(kind.Name);
    const TFaultScope faults({.NoUnnamedFiles = kind.NoUnnamedFiles});
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("new song.mid"));
    const TReplaceResult result = ReplaceFile(target, kNew);
    EXPECT_EQ(result.Outcome, TReplaceOutcome::Replaced);
    EXPECT_EQ(ReadTestFile(target), kNew);
    EXPECT_EQ(ModeOf(target), 0666 & ~CurrentUmask());
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("new song.mid")});
  }
}

TEST(FileReplace, ReplacesAnExistingFileKeepingItsMode) {
  struct TCase {
    mode_t Before, After;
  };
  // A read-only file of our own gets the owner's write bit and nothing else.
  for (const TTemporaryKind& kind : kTemporaryKinds) {
    // Pairs of mode before and after. Only the three modes without the owner's write bit change;
    // 0604 stays even though others have more bits than the group.
    for (const TCase& c : {TCase{0640, 0640}, TCase{0604, 0604}, TCase{0444, 0644},
                           TCase{0400, 0600}, TCase{0555, 0755}}) {
      // The mode is printed in octal so that a failure names the case as it is written in the
      // table.
      SCOPED_TRACE(testing::Message() << kind.Name << " " << std::oct << c.Before);
      const TFaultScope faults({.NoUnnamedFiles = kind.NoUnnamedFiles});
      QTemporaryDir dir;
      const QString target = dir.filePath(QStringLiteral("song.mid"));
      WriteTestFile(target, kOld);
      SetMode(target, c.Before);
      EXPECT_EQ(ReplaceFile(target, kNew).Outcome, TReplaceOutcome::Replaced);
      EXPECT_EQ(ReadTestFile(target), kNew);
      EXPECT_EQ(ModeOf(target), c.After);
      EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("song.mid")});
    }
  }
}

TEST(FileReplace, WritesThroughSymbolicLinksAndKeepsThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
  const QString file = dir.filePath(QStringLiteral("real/song.mid"));
  WriteTestFile(file, kOld);
  // link2 -> link1 (relative) -> real/song.mid
  const QString link1 = dir.filePath(QStringLiteral("link1.mid"));
  const QString link2 = dir.filePath(QStringLiteral("real/link2.mid"));
  ASSERT_EQ(::symlink("real/song.mid", QFile::encodeName(link1).constData()), 0);
  // link2 holds link1's full path, while link1's target is relative to the folder link1 lives in,
  // not to real/. The save must therefore resolve each link from its own folder.
  ASSERT_EQ(::symlink(QFile::encodeName(link1).constData(), QFile::encodeName(link2).constData()), 0);

  EXPECT_EQ(ReplaceFile(link2, kNew).Outcome, TReplaceOutcome::Replaced);
  EXPECT_EQ(ReadTestFile(file), kNew);
  EXPECT_TRUE(QFileInfo(link1).isSymLink());
  EXPECT_TRUE(QFileInfo(link2).isSymLink());
  // No temporary file is left in real/, and both names are still links rather than regular files.
  EXPECT_EQ(Entries(dir.filePath(QStringLiteral("real"))),
            (QStringList{QStringLiteral("link2.mid"), QStringLiteral("song.mid")}));

  // A link whose file is missing gets the file made where it points.
  const QString dangling = dir.filePath(QStringLiteral("dangling.mid"));
  // The dangling target is relative to the link's folder, so the new file is expected in real/.
  ASSERT_EQ(::symlink("real/later.mid", QFile::encodeName(dangling).constData()), 0);
  EXPECT_EQ(ReplaceFile(dangling, kNew).Outcome, TReplaceOutcome::Replaced);
  EXPECT_TRUE(QFileInfo(dangling).isSymLink());
  EXPECT_EQ(ReadTestFile(dir.filePath(QStringLiteral("real/later.mid"))), kNew);
}

TEST(FileReplace, FailuresKeepTheOldFileAndRemoveTheTemporaryOne) {
  struct TCase {
    const char* Name;
    TReplaceFaults Faults;
    TReplaceOutcome Outcome;
    std::int64_t Written;
  };
  // Written counts the bytes that reached the temporary file before the cut, and Length is the
  // whole size asked for. For example, the first case writes 5 of kNew's 28 bytes.
  const TCase cases[] = {
      {"disk full after 5 bytes", {.CutWriteAfter = 5}, TReplaceOutcome::ShortWrite, 5},
      {"disk full at once", {.CutWriteAfter = 0}, TReplaceOutcome::ShortWrite, 0},
      {"write error", {.FailWrite = true}, TReplaceOutcome::IOError, 0},
      {"rename error", {.FailRename = true}, TReplaceOutcome::IOError, 0},
  };
  for (const TTemporaryKind& kind : kTemporaryKinds) {
    for (TCase c : cases) {
      SCOPED_TRACE(std::string(kind.Name) + " " + c.Name);
      // c is a copy, so setting the kind here leaves the table unchanged for the next kind.
      c.Faults.NoUnnamedFiles = kind.NoUnnamedFiles;
      QTemporaryDir dir;
      const QString target = dir.filePath(QStringLiteral("song.mid"));
      WriteTestFile(target, kOld);
      // A read-only target, so the save also has to get past the missing write bit; the target
      // must still be 0444 after the failure.
      SetMode(target, 0444);
      TReplaceResult result;
      {
        // The faults end with this block, before the checks read the folder.
        TFaultScope faults(c.Faults);
        result = ReplaceFile(target, kNew);
      }
      EXPECT_EQ(result.Outcome, c.Outcome);
      EXPECT_NE(result.Error, 0);
      if (c.Outcome == TReplaceOutcome::ShortWrite) {
        EXPECT_EQ(result.Written, c.Written);
        EXPECT_EQ(result.Length, kNew.size());
      }
      EXPECT_EQ(ReadTestFile(target), kOld);
      EXPECT_EQ(ModeOf(target), 0444u);
      EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("song.mid")});
    }
  }
}

TEST(FileReplace, TargetsThatCannotBeCreated) {
  QTemporaryDir dir;
  const QString plain = dir.filePath(QStringLiteral("plain.txt"));
  WriteTestFile(plain, kOld);
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.mid")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.mid"))).constData(), 0600), 0);
  ASSERT_EQ(::symlink("loop2.mid", QFile::encodeName(dir.filePath(QStringLiteral("loop1.mid"))).constData()), 0);
  ASSERT_EQ(::symlink("loop1.mid", QFile::encodeName(dir.filePath(QStringLiteral("loop2.mid"))).constData()), 0);

  // None of these names can take a regular file: a folder, a FIFO, a missing parent, a parent that
  // is a regular file, a loop of two links, and a trailing slash.
  for (const char* name : {"folder.mid", "pipe.mid", "missing folder/song.mid", "plain.txt/song.mid",
                           "loop1.mid", "folder.mid/"}) {
    SCOPED_TRACE(name);
    const QStringList before = Entries(dir.path());
    const TReplaceResult result = ReplaceFile(dir.filePath(QString::fromUtf8(name)), kNew);
    EXPECT_EQ(result.Outcome, TReplaceOutcome::CannotCreate);
    EXPECT_NE(result.Error, 0);
    // Nothing is created or left anywhere, including inside folder.mid, which two of the names
    // lead into.
    EXPECT_EQ(Entries(dir.path()), before);
    EXPECT_TRUE(Entries(dir.filePath(QStringLiteral("folder.mid"))).isEmpty());
  }
  // plain.txt served only as a parent and keeps its bytes.
  EXPECT_EQ(ReadTestFile(plain), kOld);
}

TEST(FileReplace, DecidesHowAnExistingTargetMayBeReplaced) {
  constexpr uid_t me = 1000, other = 1001, root = 0;
  struct TCase {
    mode_t Mode;
    uid_t Owner, Caller;
    bool Writable;
    std::optional<TReplaceOutcome> Refusal;
    mode_t NewMode;
  };
  // The set-uid bit survives. The owner's write bit is added when the caller owns the file or is
  // root; for example, another user's 0440 becomes 0640 for root. Another user's file that the
  // caller cannot write is refused, as ReadOnlyNotCleared for 0444 and as CannotCreate for 0644.
  // Another user's 0666 that the caller can write is kept.
  const TCase cases[] = {
      {S_IFREG | 0644, me, me, true, std::nullopt, 0644},
      {S_IFREG | 04755, me, me, true, std::nullopt, 04755},
      {S_IFREG | 0444, me, me, false, std::nullopt, 0644},
      {S_IFREG | 0440, other, root, true, std::nullopt, 0640},
      {S_IFREG | 0444, other, me, false, TReplaceOutcome::ReadOnlyNotCleared, 0},
      {S_IFREG | 0644, other, me, false, TReplaceOutcome::CannotCreate, 0},
      {S_IFREG | 0666, other, me, true, std::nullopt, 0666},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.Mode << " owner " << std::dec << c.Owner);
    // Takes the mode, the owner, the calling uid and whether the caller can write the file, and
    // returns either a refusal or the mode for the new file.
    const TTargetCheck check = CheckExistingTarget(c.Mode, c.Owner, c.Caller, c.Writable);
    EXPECT_EQ(check.Refusal, c.Refusal);
    // The mode has no meaning when the target is refused.
    if (!c.Refusal) {
      EXPECT_EQ(check.Mode, c.NewMode);
    }
  }
}

TEST(FileReplace, RemovesWhatInterruptedSavesOfTheSameTargetLeft) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("song.mid"));
  WriteTestFile(target, kOld);
  // Going by these cases, a leftover is a regular file named with a dot, the exact target name, a
  // dot and eight letters or digits.
  const QStringList leftovers = {QStringLiteral(".song.mid.Ab3dE9xZ"),
                                 QStringLiteral(".song.mid.00000000")};
  // Similar names that are not temporary files of this target, and things of
  // the right name that are no regular file.
  const QStringList others = {
      QStringLiteral(".other.mid.Ab3dE9xZ"), QStringLiteral(".song.mid.bak"),
      QStringLiteral("song.mid.Ab3dE9xZ"),   QStringLiteral(".song.mid.Ab3dE9x"),
      QStringLiteral(".song.mid.Ab3dE9xZ1"), QStringLiteral(".song.mid.Ab3d-9xZ"),
      QStringLiteral(".song.mid.Ab3d.9xZ"),  QStringLiteral(".song.mid.Ab3dE9xZ.mid"),
      QStringLiteral("..song.mid.Ab3dE9xZ"), QStringLiteral(".song.MID.Ab3dE9xZ")};
  for (const QString& name : leftovers + others) WriteTestFile(dir.filePath(name), kOld);
  // A folder and a link that fit the pattern stay, and the file the link points to keeps its
  // bytes.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".song.mid.Folder78")));
  const QString linked = dir.filePath(QStringLiteral("linked.mid"));
  WriteTestFile(linked, kOld);
  ASSERT_EQ(
      ::symlink("linked.mid",
                QFile::encodeName(dir.filePath(QStringLiteral(".song.mid.Link5678"))).constData()),
      0);

  EXPECT_EQ(ReplaceFile(target, kNew).Outcome, TReplaceOutcome::Replaced);
  EXPECT_EQ(ReadTestFile(target), kNew);
  QStringList kept =
      others + QStringList{QStringLiteral("song.mid"), QStringLiteral(".song.mid.Folder78"),
                           QStringLiteral("linked.mid"), QStringLiteral(".song.mid.Link5678")};
  kept.sort();
  // kept is sorted to match the name order Entries returns.
  EXPECT_EQ(Entries(dir.path()), kept);
  for (const QString& name : others)
    EXPECT_EQ(ReadTestFile(dir.filePath(name)), kOld) << name.toStdString();
  EXPECT_EQ(ReadTestFile(linked), kOld);
}

TEST(FileReplace, ALeftoverOfAnotherUserStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("song.mid"));
  const QString foreign = dir.filePath(QStringLiteral(".song.mid.Ab3dE9xZ"));
  WriteTestFile(foreign, kOld);
  // Giving the file another uid needs root, hence the skip above; a leftover the saving user does
  // not own is left alone.
  ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
  EXPECT_EQ(ReplaceFile(target, kNew).Outcome, TReplaceOutcome::Replaced);
  EXPECT_EQ(ReadTestFile(foreign), kOld);
}

TEST(FileReplace, TheLeftoversOfALongNameAreFoundByItsShortenedName) {
  QTemporaryDir dir;
  const QString name = QString(230, QLatin1Char('n')) + QStringLiteral(".mid");
  // The name is 234 characters long. The test expects temporary names to use its first 200, so
  // this 210-character file counts as a leftover and is removed.
  const QString leftover = QLatin1Char('.') + name.left(200) + QStringLiteral(".x1Y2z3W4");
  WriteTestFile(dir.filePath(leftover), kOld);
  EXPECT_EQ(ReplaceFile(dir.filePath(name), kNew).Outcome, TReplaceOutcome::Replaced);
  EXPECT_EQ(Entries(dir.path()), QStringList{name});
}

namespace {

// A save in a child process that the test stops or kills.
class TSaveChild {
 public:
  // Forks; the child tells it has started through a pipe, replaces `target`
  // with `bytes` under `faults` and ends.
  TSaveChild(const QString& target, const QByteArray& bytes, const TReplaceFaults& faults) {
    int ready[2];
    // If pipe fails, pid_ stays -1 and Started reports false.
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    // In the child, the start byte goes out before the save begins, so the parent's timing starts
    // with the save under way. _exit skips the test framework's exit handlers in this copy of the
    // process. The exit code is 0 only when the byte went out and the file was replaced.
    if (pid_ == 0) {
      ::close(ready[0]);
      SetReplaceFaultsForTests(faults);
      const char started = 1;
      const bool told = ::write(ready[1], &started, 1) == 1;
      ::_exit(told && ReplaceFile(target, bytes).Outcome == TReplaceOutcome::Replaced ? 0 : 1);
    }
    ::close(ready[1]);
    char started = 0;
    // A failed fork or a missing start byte leaves pid_ at -1; the short-circuit skips the read
    // when fork failed.
    if (pid_ < 0 || ::read(ready[0], &started, 1) != 1) pid_ = -1;
    ::close(ready[0]);
  }
  ~TSaveChild() {
    // A child still running when the object goes is killed and reaped.
    if (pid_ > 0) Kill();
  }
  bool Started() const { return pid_ > 0; }

  // Waits until the child has stopped itself.
  bool WaitUntilStopped() {
    int status = 0;
    // WUNTRACED makes waitpid return for a stopped child, not only for one that has ended.
    return ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
  }
  // True when the child ended by itself with the file replaced.
  bool Finish() {
    int status = 0;
    const bool ended = ::waitpid(pid_, &status, 0) == pid_;
    // The child is reaped here, so the destructor must not kill its pid.
    pid_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // SIGKILL cannot be caught, and the wait reaps the child so that no zombie stays; the target can
  // be read as soon as this returns.
  void Kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// A large song and the smaller one it replaces, different in every byte.
const QByteArray& LargeSong() {
  // 4 MiB of 'n' against 1 MiB of 'o', so any mix or cut-off copy of the two equals neither.
  static const QByteArray song(4 << 20, 'n');
  return song;
}
const QByteArray& OldSong() {
  static const QByteArray song(1 << 20, 'o');
  return song;
}

}  // namespace

TEST(FileReplace, ASaveKilledWhileWritingLeavesNothingOnceTheFileSystemAllows) {
  const QByteArray &oldBytes = OldSong(), &newBytes = LargeSong();
  for (const TTemporaryKind& kind : kTemporaryKinds) {
    SCOPED_TRACE(kind.Name);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("song.mid"));
    WriteTestFile(target, oldBytes);
    TSaveChild child(target, newBytes,
                     {.NoUnnamedFiles = kind.NoUnnamedFiles, .StopAfter = 1 << 20});
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitUntilStopped());
    // Stopped with a part of the new song written, then killed there.
    EXPECT_EQ(Entries(dir.path()).size(), kind.NoUnnamedFiles ? 2 : 1);
    child.Kill();
    // After the kill the target still holds the whole old song, and a named temporary file is
    // still there.
    EXPECT_EQ(ReadTestFile(target), oldBytes);
    EXPECT_EQ(Entries(dir.path()).size(), kind.NoUnnamedFiles ? 2 : 1);
    // The next save removes what the killed one left.
    EXPECT_EQ(ReplaceFile(target, newBytes).Outcome, TReplaceOutcome::Replaced);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("song.mid")});
    EXPECT_EQ(ReadTestFile(target), newBytes);
  }
}

// Kills at random instants of a save, with either kind of temporary file: the
// target is each time the old file or the new one, whole, and the next save
// leaves no other file.
TEST(FileReplace, ASaveKilledAtAnyInstantLeavesTheOldOrTheNewFileWhole) {
  // The rounds are split evenly between the two kinds, 25 each.
  constexpr int kRounds = 50;
  const QByteArray &oldBytes = OldSong(), &newBytes = LargeSong();
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("song.mid"));
  for (const TTemporaryKind& kind : kTemporaryKinds) {
    SCOPED_TRACE(kind.Name);
    const TReplaceFaults faults{.NoUnnamedFiles = kind.NoUnnamedFiles};
    // How long one whole save takes; the kills fall within it and a little after.
    ASSERT_EQ(ReplaceFile(target, oldBytes).Outcome, TReplaceOutcome::Replaced);
    QElapsedTimer clock;
    clock.start();
    TSaveChild whole(target, newBytes, faults);
    ASSERT_TRUE(whole.Started());
    ASSERT_TRUE(whole.Finish());
    // The measured time includes the fork and the start handshake. For example, 100 ms gives kill
    // delays from 0 to 120 ms.
    const qint64 saveNs = clock.nsecsElapsed();
    // Seeded from gtest's random seed, so a failing run can be repeated with the same
    // --gtest_random_seed.
    std::mt19937_64 random(testing::UnitTest::GetInstance()->random_seed());
    std::uniform_int_distribution<qint64> instant(0, saveNs + saveNs / 5);
    // The timing save left the new song in place, so each round starts from the old one.
    ASSERT_EQ(ReplaceFile(target, oldBytes).Outcome, TReplaceOutcome::Replaced);
    int old = 0;
    for (int round = 0; round < kRounds / 2; ++round) {
      SCOPED_TRACE(round);
      TSaveChild child(target, newBytes, faults);
      ASSERT_TRUE(child.Started());
      const qint64 delay = instant(random);
      // delay is in nanoseconds, split into whole seconds and the remainder for nanosleep.
      const timespec pause{time_t(delay / 1000000000), long(delay % 1000000000)};
      ::nanosleep(&pause, nullptr);
      child.Kill();
      const QByteArray found = ReadTestFile(target);
      ASSERT_TRUE(found == oldBytes || found == newBytes) << found.size() << " bytes";
      old += found == oldBytes;
      // This save restores the old bytes and must also clear whatever the killed save left.
      ASSERT_EQ(ReplaceFile(target, oldBytes).Outcome, TReplaceOutcome::Replaced);
      ASSERT_EQ(Entries(dir.path()), QStringList{QStringLiteral("song.mid")});
    }
    // The number of kills that left the old file and the save time are recorded as test
    // properties; they are reported, not checked.
    RecordProperty(std::string(kind.Name) + " kills that left the old file", old);
    RecordProperty(std::string(kind.Name) + " save ms", int(saveNs / 1000000));
  }
}
