#pragma once
// Replacing a file safely: the new content goes into a temporary file in the
// target's folder, is flushed to disk and then renamed over the target, so a
// failure at any point leaves the old file as it was and no temporary file behind.
// Where the file system allows it the temporary file has no name until just
// before the rename, so even a killed save leaves nothing; elsewhere it is the
// hidden ".<target name>.<8 random letters or digits>", and such files that an
// interrupted save left are removed by the next save of the same target.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <sys/types.h>

enum class TReplaceOutcome {
  Replaced,
  ReadOnlyNotCleared,  // read-only and not ours, or the target cannot be examined
  CannotCreate,        // not a regular file, not writable, or no temporary file
  ShortWrite,          // disk full or file-size limit: Written of Length bytes
  IOError,             // any other write, flush, close or rename failure
};

struct TReplaceResult {
  TReplaceOutcome Outcome = TReplaceOutcome::Replaced;
  std::int64_t Written = 0;  // bytes written before a short write
  std::int64_t Length = 0;   // bytes that were to be written
  int Error = 0;             // errno of the failure, 0 after success
};

// Writes `bytes` to `path`, following symbolic links to the final target (the
// link stays a link). An existing target keeps its mode; a read-only one that is
// ours (or any, for root) gets its old mode plus the owner's write bit; a new file
// gets 0666 less the umask.
TReplaceResult ReplaceFile(const QString& path, const QByteArray& bytes);

// Whether an existing regular file may be replaced, and the mode its successor
// gets: `writable` tells whether the caller may write it.
struct TTargetCheck {
  std::optional<TReplaceOutcome> Refusal;
  mode_t Mode = 0;
};
TTargetCheck CheckExistingTarget(mode_t mode, uid_t owner, uid_t caller, bool writable);

// Faults to inject into the next replacements until reset.
struct TReplaceFaults {
  std::optional<std::int64_t> CutWriteAfter{};  // the disk is full after n bytes
  bool FailWrite = false;                       // the first write fails with EIO
  bool FailRename = false;                      // the rename fails with EIO
  bool NoUnnamedFiles = false;                  // the file system has no unnamed files
  // The process stops itself (SIGSTOP) once n bytes are written, to be killed there.
  std::optional<std::int64_t> StopAfter{};
};
void SetReplaceFaultsForTests(const TReplaceFaults& faults);  // {} resets
