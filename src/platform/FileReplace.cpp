#include "platform/FileReplace.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

TReplaceFaults g_faults;

constexpr int kMaxLinkHops = 40;
constexpr int kMaxTempNameTries = 100;
constexpr qsizetype kMaxTempBaseBytes = 200;  // keeps the hidden name below NAME_MAX

TReplaceResult Failure(TReplaceOutcome outcome, int error) {
  TReplaceResult result;
  result.Outcome = outcome;
  result.Error = error;
  return result;
}

QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  if (slash == 0) return QByteArrayLiteral("/");
  return path.left(slash);
}

QByteArray BaseNameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The file behind a path once every symbolic link is followed; Info holds its
// status when it Exists.
struct TFinalTarget {
  QByteArray Path;
  bool Exists = false;
  struct stat Info {};
  int Error = 0;            // set when the target cannot be examined
  bool TooManyLinks = false;
};

std::optional<QByteArray> ReadLink(const QByteArray& path, int& error) {
  std::vector<char> buffer(PATH_MAX);
  const ssize_t n = ::readlink(path.constData(), buffer.data(), buffer.size());
  if (n < 0) {
    error = errno;
    return std::nullopt;
  }
  if (std::size_t(n) == buffer.size()) {
    error = ENAMETOOLONG;
    return std::nullopt;
  }
  return QByteArray(buffer.data(), n);
}

TFinalTarget FollowLinks(QByteArray path) {
  TFinalTarget target;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    target.Path = path;
    if (::lstat(path.constData(), &target.Info) != 0) {
      // A missing file, or a missing folder on the way, is simply a new file:
      // creating it will tell whether that is possible.
      if (errno != ENOENT && errno != ENOTDIR) target.Error = errno;
      return target;
    }
    if (!S_ISLNK(target.Info.st_mode)) {
      target.Exists = true;
      return target;
    }
    const std::optional<QByteArray> link = ReadLink(path, target.Error);
    if (!link) return target;
    path = link->startsWith('/') ? *link : FolderOf(path) + '/' + *link;
  }
  target.TooManyLinks = true;
  return target;
}

QByteArray RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray suffix;
  for (int i = 0; i < 8; ++i)
    suffix += kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
  return suffix;
}

// Creates the hidden temporary file beside `target`; -1 with errno on failure.
int CreateTemporary(const QByteArray& target, QByteArray& tempPath) {
  const QByteArray prefix =
      FolderOf(target) + "/." + BaseNameOf(target).left(kMaxTempBaseBytes) + '.';
  for (int attempt = 0; attempt < kMaxTempNameTries; ++attempt) {
    tempPath = prefix + RandomSuffix();
    const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Gives the temporary file the owner and mode of the file it replaces. The owner
// only matters when root replaces another user's file; failing to set it is harmless.
bool TakeOverIdentity(int fd, const struct stat& old, mode_t mode) {
  if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Not permitted for an ordinary user; the file is then simply theirs.
  }
  return ::fchmod(fd, mode) == 0;
}

bool IsShortWriteError(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT; }

// One write call, or the injected fault in its place.
ssize_t WriteSome(int fd, const char* data, std::int64_t offset, std::int64_t count) {
  if (g_faults.FailWrite) {
    errno = EIO;
    return -1;
  }
  if (g_faults.CutWriteAfter) {
    const std::int64_t room = std::max<std::int64_t>(0, *g_faults.CutWriteAfter - offset);
    if (room == 0) {
      errno = ENOSPC;
      return -1;
    }
    count = std::min(count, room);
  }
  return ::write(fd, data + offset, std::size_t(count));
}

TReplaceResult WriteAll(int fd, const QByteArray& bytes) {
  const std::int64_t length = bytes.size();
  std::int64_t written = 0;
  while (written < length) {
    const ssize_t n = WriteSome(fd, bytes.constData(), written, length - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n == 0 ? ENOSPC : errno;
      if (!IsShortWriteError(error)) return Failure(TReplaceOutcome::IOError, error);
      TReplaceResult result = Failure(TReplaceOutcome::ShortWrite, error);
      result.Written = written;
      result.Length = length;
      return result;
    }
    written += n;
  }
  return {};
}

int RenameOver(const QByteArray& from, const QByteArray& to) {
  if (g_faults.FailRename) return EIO;
  return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Makes the rename itself durable; a folder that cannot be flushed changes nothing.
void FlushFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes, flushes, closes and renames; the caller removes the temporary file
// when this fails.
TReplaceResult FillAndRename(int fd, const QByteArray& tempPath, const QByteArray& target,
                             const QByteArray& bytes) {
  TReplaceResult result = WriteAll(fd, bytes);
  if (result.Outcome == TReplaceOutcome::Replaced && ::fsync(fd) != 0)
    result = Failure(TReplaceOutcome::IOError, errno);
  if (::close(fd) != 0 && errno != EINTR && result.Outcome == TReplaceOutcome::Replaced)
    result = Failure(TReplaceOutcome::IOError, errno);
  if (result.Outcome != TReplaceOutcome::Replaced) return result;
  if (const int error = RenameOver(tempPath, target)) return Failure(TReplaceOutcome::IOError, error);
  return result;
}

}  // namespace

TTargetCheck CheckExistingTarget(mode_t mode, uid_t owner, uid_t caller, bool writable) {
  const mode_t permissions = mode & 07777;
  if (!(mode & S_IWUSR)) {
    if (owner == caller || caller == 0) return {std::nullopt, mode_t(permissions | S_IWUSR)};
    return {TReplaceOutcome::ReadOnlyNotCleared, 0};
  }
  if (!writable) return {TReplaceOutcome::CannotCreate, 0};
  return {std::nullopt, permissions};
}

TReplaceResult ReplaceFile(const QString& path, const QByteArray& bytes) {
  const TFinalTarget target = FollowLinks(QFile::encodeName(path));
  if (target.TooManyLinks) return Failure(TReplaceOutcome::CannotCreate, ELOOP);
  if (target.Error) return Failure(TReplaceOutcome::ReadOnlyNotCleared, target.Error);
  if (BaseNameOf(target.Path).isEmpty()) return Failure(TReplaceOutcome::CannotCreate, EISDIR);

  std::optional<mode_t> mode;
  if (target.Exists) {
    if (!S_ISREG(target.Info.st_mode))
      return Failure(TReplaceOutcome::CannotCreate, S_ISDIR(target.Info.st_mode) ? EISDIR : EINVAL);
    const TTargetCheck check =
        CheckExistingTarget(target.Info.st_mode, target.Info.st_uid, ::geteuid(),
                            ::access(target.Path.constData(), W_OK) == 0);
    if (check.Refusal) return Failure(*check.Refusal, EACCES);
    mode = check.Mode;
  }

  QByteArray tempPath;
  const int fd = CreateTemporary(target.Path, tempPath);
  if (fd < 0) return Failure(TReplaceOutcome::CannotCreate, errno);
  if (mode && !TakeOverIdentity(fd, target.Info, *mode)) {
    const int error = errno;
    ::close(fd);
    ::unlink(tempPath.constData());
    return Failure(TReplaceOutcome::CannotCreate, error);
  }
  const TReplaceResult result = FillAndRename(fd, tempPath, target.Path, bytes);
  if (result.Outcome != TReplaceOutcome::Replaced) {
    ::unlink(tempPath.constData());
    return result;
  }
  FlushFolder(FolderOf(target.Path));
  return result;
}

void SetReplaceFaultsForTests(const TReplaceFaults& faults) { g_faults = faults; }
