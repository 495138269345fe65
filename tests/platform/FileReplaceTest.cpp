#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileReplace.h"
#include "support/TestFiles.h"

namespace {

class TFaultScope {
 public:
  explicit TFaultScope(const TReplaceFaults& faults) { SetReplaceFaultsForTests(faults); }
  ~TFaultScope() { SetReplaceFaultsForTests({}); }
};

void SetMode(const QString& path, mode_t mode) {
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Every name in the folder, hidden ones included.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

const QByteArray kOld = QByteArrayLiteral("old content");
const QByteArray kNew = QByteArrayLiteral("MThd new content of the song");

}  // namespace

TEST(FileReplace, CreatesANewFileWithTheUmaskModeAndLeavesNothingElse) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("new song.mid"));
  const TReplaceResult result = ReplaceFile(target, kNew);
  EXPECT_EQ(result.Outcome, TReplaceOutcome::Replaced);
  EXPECT_EQ(ReadTestFile(target), kNew);
  EXPECT_EQ(ModeOf(target), 0666 & ~CurrentUmask());
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("new song.mid")});
}

TEST(FileReplace, ReplacesAnExistingFileKeepingItsMode) {
  struct TCase {
    mode_t Before, After;
  };
  // A read-only file of our own gets the owner's write bit and nothing else.
  for (const TCase& c : {TCase{0640, 0640}, TCase{0604, 0604}, TCase{0444, 0644},
                         TCase{0400, 0600}, TCase{0555, 0755}}) {
    SCOPED_TRACE(c.Before);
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

TEST(FileReplace, WritesThroughSymbolicLinksAndKeepsThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
  const QString file = dir.filePath(QStringLiteral("real/song.mid"));
  WriteTestFile(file, kOld);
  // link2 -> link1 (relative) -> real/song.mid
  const QString link1 = dir.filePath(QStringLiteral("link1.mid"));
  const QString link2 = dir.filePath(QStringLiteral("real/link2.mid"));
  ASSERT_EQ(::symlink("real/song.mid", QFile::encodeName(link1).constData()), 0);
  ASSERT_EQ(::symlink(QFile::encodeName(link1).constData(), QFile::encodeName(link2).constData()), 0);

  EXPECT_EQ(ReplaceFile(link2, kNew).Outcome, TReplaceOutcome::Replaced);
  EXPECT_EQ(ReadTestFile(file), kNew);
  EXPECT_TRUE(QFileInfo(link1).isSymLink());
  EXPECT_TRUE(QFileInfo(link2).isSymLink());
  EXPECT_EQ(Entries(dir.filePath(QStringLiteral("real"))),
            (QStringList{QStringLiteral("link2.mid"), QStringLiteral("song.mid")}));

  // A link whose file is missing gets the file made where it points.
  const QString dangling = dir.filePath(QStringLiteral("dangling.mid"));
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
  const TCase cases[] = {
      {"disk full after 5 bytes", {5, false, false}, TReplaceOutcome::ShortWrite, 5},
      {"disk full at once", {0, false, false}, TReplaceOutcome::ShortWrite, 0},
      {"write error", {std::nullopt, true, false}, TReplaceOutcome::IOError, 0},
      {"rename error", {std::nullopt, false, true}, TReplaceOutcome::IOError, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("song.mid"));
    WriteTestFile(target, kOld);
    SetMode(target, 0444);
    TReplaceResult result;
    {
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

TEST(FileReplace, TargetsThatCannotBeCreated) {
  QTemporaryDir dir;
  const QString plain = dir.filePath(QStringLiteral("plain.txt"));
  WriteTestFile(plain, kOld);
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.mid")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.mid"))).constData(), 0600), 0);
  ASSERT_EQ(::symlink("loop2.mid", QFile::encodeName(dir.filePath(QStringLiteral("loop1.mid"))).constData()), 0);
  ASSERT_EQ(::symlink("loop1.mid", QFile::encodeName(dir.filePath(QStringLiteral("loop2.mid"))).constData()), 0);

  for (const char* name : {"folder.mid", "pipe.mid", "missing folder/song.mid", "plain.txt/song.mid",
                           "loop1.mid", "folder.mid/"}) {
    SCOPED_TRACE(name);
    const QStringList before = Entries(dir.path());
    const TReplaceResult result = ReplaceFile(dir.filePath(QString::fromUtf8(name)), kNew);
    EXPECT_EQ(result.Outcome, TReplaceOutcome::CannotCreate);
    EXPECT_NE(result.Error, 0);
    EXPECT_EQ(Entries(dir.path()), before);
    EXPECT_TRUE(Entries(dir.filePath(QStringLiteral("folder.mid"))).isEmpty());
  }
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
    const TTargetCheck check = CheckExistingTarget(c.Mode, c.Owner, c.Caller, c.Writable);
    EXPECT_EQ(check.Refusal, c.Refusal);
    if (!c.Refusal) {
      EXPECT_EQ(check.Mode, c.NewMode);
    }
  }
}
