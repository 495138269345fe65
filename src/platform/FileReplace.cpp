#include "platform/FileReplace.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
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

constexpr char kSuffixChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr qsizetype kSuffixLength = 8;

QByteArray RandomSuffix() {
  QByteArray suffix;
  for (qsizetype i = 0; i < kSuffixLength; ++i)
    suffix += kSuffixChars[QRandomGenerator::global()->bounded(int(sizeof kSuffixChars - 1))];
  return suffix;
}

// The name of every temporary file of a target is "." + the target's name +
// "." + a random suffix; this is the part before the suffix.
QByteArray TemporaryNamePrefix(const QByteArray& target) {
  return "." + BaseNameOf(target).left(kMaxTempBaseBytes) + '.';
}

QByteArray TemporaryPathPrefix(const QByteArray& target) {
  return FolderOf(target) + '/' + TemporaryNamePrefix(target);
}

bool IsTemporaryNameOf(const QByteArray& name, const QByteArray& prefix) {
  if (name.size() != prefix.size() + kSuffixLength || !name.startsWith(prefix)) return false;
  const QByteArray suffix = name.mid(prefix.size());
  return std::all_of(suffix.begin(), suffix.end(),
                     [](char c) { return c != '\0' && std::strchr(kSuffixChars, c); });
}

// Removes what interrupted saves of `target` left beside it: regular files of
// ours named exactly as our temporary files of that target are. Whatever fails
// here leaves the save as it is.
void RemoveLeftovers(const QByteArray& target) {
  DIR* folder = ::opendir(FolderOf(target).constData());
  if (!folder) return;
  const QByteArray prefix = TemporaryNamePrefix(target);
  const int folderFd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsTemporaryNameOf(QByteArray(entry->d_name), prefix)) continue;
    struct stat info {};
    if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
      ::unlinkat(folderFd, entry->d_name, 0);
  }
  ::closedir(folder);
}

// Creates the hidden temporary file beside `target`; -1 with errno on failure.
int CreateNamedTemporary(const QByteArray& target, QByteArray& tempPath) {
  const QByteArray prefix = TemporaryPathPrefix(target);
  for (int attempt = 0; attempt < kMaxTempNameTries; ++attempt) {
    tempPath = prefix + RandomSuffix();
    const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Creates a file without a name in the target's folder: a save killed before it
// is given its name leaves nothing behind. -1 with errno on failure; errno is
// EOPNOTSUPP when the file system (or the kernel) has no such files.
int CreateUnnamedTemporary(const QByteArray& target) {
  if (g_faults.NoUnnamedFiles) {
    errno = EOPNOTSUPP;
    return -1;
  }
  // Without /proc only a privileged process could give the file its name.
  if (::geteuid() != 0 && ::access("/proc/self/fd", F_OK) != 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const int fd = ::open(FolderOf(target).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
  return fd;
}

// Gives the unnamed file `fd` a temporary name beside `target`; 0 or the errno.
// Linking through /proc needs no privilege; an empty path does without /proc.
int NameTemporary(int fd, const QByteArray& target, QByteArray& tempPath) {
  const QByteArray prefix = TemporaryPathPrefix(target);
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  for (int attempt = 0; attempt < kMaxTempNameTries; ++attempt) {
    const QByteArray name = prefix + RandomSuffix();
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0 ||
        (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0)) {
      tempPath = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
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
  if (g_faults.StopAfter) {
    if (offset == *g_faults.StopAfter) {
      g_faults.StopAfter.reset();
      ::raise(SIGSTOP);
    } else if (offset < *g_faults.StopAfter) {
      count = std::min(count, *g_faults.StopAfter - offset);
    }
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

bool Succeeded(const TReplaceResult& result) { return result.Outcome == TReplaceOutcome::Replaced; }

// Gives the open temporary file the old file's identity and the bytes, a name
// when it has none yet, closes it and renames it over the target. Whatever
// fails, no temporary file is left.
TReplaceResult FillAndRename(int fd, QByteArray tempPath, const TFinalTarget& target,
                             std::optional<mode_t> mode, const QByteArray& bytes) {
  TReplaceResult result;
  if (mode && !TakeOverIdentity(fd, target.Info, *mode))
    result = Failure(TReplaceOutcome::CannotCreate, errno);
  if (Succeeded(result)) result = WriteAll(fd, bytes);
  if (Succeeded(result) && ::fsync(fd) != 0) result = Failure(TReplaceOutcome::IOError, errno);
  if (Succeeded(result) && tempPath.isEmpty())
    if (const int error = NameTemporary(fd, target.Path, tempPath))
      result = Failure(TReplaceOutcome::IOError, error);
  if (::close(fd) != 0 && errno != EINTR && Succeeded(result))
    result = Failure(TReplaceOutcome::IOError, errno);
  if (Succeeded(result))
    if (const int error = RenameOver(tempPath, target.Path))
      result = Failure(TReplaceOutcome::IOError, error);
  if (!Succeeded(result) && !tempPath.isEmpty()) ::unlink(tempPath.constData());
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

  RemoveLeftovers(target.Path);
  QByteArray tempPath;  // stays empty while the file has no name
  int fd = CreateUnnamedTemporary(target.Path);
  if (fd < 0 && errno == EOPNOTSUPP) fd = CreateNamedTemporary(target.Path, tempPath);
  if (fd < 0) return Failure(TReplaceOutcome::CannotCreate, errno);
  const TReplaceResult result = FillAndRename(fd, tempPath, target, mode, bytes);
  if (Succeeded(result)) FlushFolder(FolderOf(target.Path));
  return result;
}

void SetReplaceFaultsForTests(const TReplaceFaults& faults) { g_faults = faults; }
