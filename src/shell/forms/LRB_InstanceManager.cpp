/*
 * Keeps one running copy per user with a lock file and a local channel in the runtime folder. A
 * start that takes the lock becomes the first copy. It keeps the lock together with a server whose
 * handler stores each hand-over and queues OnHandOver. A start that finds the lock held sends its
 * arguments to that server as one text, retrying the connection until the reach time runs out, and
 * goes on only if the answer is 0 or less. DoneInstanceManager gives up both lock and server.
 */
#include "shell/forms/LRB_InstanceManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <memory>

#include "platform/InstanceChannel.h"

// Written by the channel handler when a frame arrives and again just before each queued OnHandOver
// call.
QString HandOverText;
std::uint32_t HandOverData = 0;
std::function<void()> OnHandOver;

namespace {

constexpr int kConnectWaitMs = 100;
constexpr int kRetryPauseMs = 20;

// What the first copy holds for its lifetime.
struct TFirstCopy {
  std::unique_ptr<QLockFile> Lock;
  std::unique_ptr<TInstanceServer> Server;
};
// Null in a later copy; while set it keeps the lock file locked and the server listening.
std::unique_ptr<TFirstCopy> g_firstCopy;

QString RuntimeFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

void SayWhy(const QString& reason) {
  std::fprintf(stderr, "Lyrabel 3: %s\n", qUtf8Printable(reason));
}

// Returns false so callers can end with return EndHere(...); a reason, when given, becomes one
// line on stderr.
bool EndHere(int& exitCode, int code, const QString& reason = QString()) {
  if (!reason.isEmpty()) SayWhy(reason);
  exitCode = code;
  return false;
}

bool BecomeFirstCopy(std::unique_ptr<QLockFile> lock, int& exitCode) {
  auto first = std::make_unique<TFirstCopy>();
  first->Lock = std::move(lock);
  // Listening starts only after the lock is taken, so one copy at a time gets here; if listening
  // fails, first is destroyed on return and the lock goes with it.
  first->Server = std::make_unique<TInstanceServer>(&InstanceWndProc);
  if (!first->Server->Listen(InstanceSocketPath()))
    return EndHere(exitCode, 1,
                QStringLiteral("cannot listen at %1: %2")
                    .arg(InstanceSocketPath(), first->Server->ErrorString()));
  g_firstCopy = std::move(first);
  return true;
}

// Sends the text; the copy goes on starting only when the running copy answers 0 or less.
bool HandOver(TInstanceClient& client, const QString& text, int answerMs, int& exitCode) {
  // The frame always carries dwData 0. No answer within answerMs ends this copy with code 0 and a
  // line on stderr.
  const std::optional<std::int32_t> answer = client.Send(EncodeHandOverFrame(0, text), answerMs);
  if (!answer)
    return EndHere(exitCode, 0,
                QStringLiteral("the running copy did not take the command line: %1")
                    .arg(client.ErrorString()));
  // The first copy's handler answers 1, so a normal hand-over ends the later copy quietly with
  // code 0.
  if (*answer > 0) return EndHere(exitCode, 0);
  return true;
}

QString AbsoluteIfExistingFile(const QString& argument) {
  const QFileInfo info(argument);
  // Only a relative path naming an existing file changes: "songs/a.mid" with working folder /work
  // becomes "/work/songs/a.mid". Options and missing names pass unchanged.
  if (info.isRelative() && info.isFile()) return QDir::cleanPath(info.absoluteFilePath());
  return argument;
}

}  // namespace

QString InstanceLockPath() { return RuntimeFolder() + QStringLiteral("/Lyrabel 3.lock"); }

QString InstanceSocketPath() {
  return RuntimeFolder() + QStringLiteral("/Lyrabel 3.TInstanceManager");
}

QString HandOverTextOf(const QStringList& arguments) {
  QString text;
  // Each argument ends with CR LF, the last one too: {"-x", "a.mid"} gives "-x\r\na.mid\r\n", with
  // a.mid made absolute if it exists. No arguments give an empty text.
  for (const QString& argument : arguments)
    text += AbsoluteIfExistingFile(argument) + QStringLiteral("\r\n");
  return text;
}

bool InitInstanceManager(const QStringList& arguments, int& exitCode,
                         const TInstanceWaits& waits) {
  exitCode = 0;
  if (RuntimeFolder().isEmpty()) return EndHere(exitCode, 1, QStringLiteral("no runtime folder"));
  auto lock = std::make_unique<QLockFile>(InstanceLockPath());
  lock->setStaleLockTime(0);  // stale only when its process is gone
  const QString text = HandOverTextOf(arguments);
  QElapsedTimer elapsed;
  elapsed.start();
  for (;;) {
    // tryLock(0) does not wait; the loop itself does the waiting.
    if (lock->tryLock(0)) return BecomeFirstCopy(std::move(lock), exitCode);
    // Any failure other than a lock held by another process ends with code 1.
    if (lock->error() != QLockFile::LockFailedError)
      return EndHere(exitCode, 1, QStringLiteral("cannot take the lock %1").arg(InstanceLockPath()));
    if (text.isEmpty()) return EndHere(exitCode, 0);  // nothing to hand over
    TInstanceClient client;
    // A failed connect is tried again after a pause, since the lock's owner may not listen yet.
    if (client.Connect(InstanceSocketPath(), kConnectWaitMs))
      return HandOver(client, text, waits.AnswerMs, exitCode);
    // Each round waits up to 100 ms to connect and pauses 20 ms, so a ReachMs of 5000 allows about
    // 42 rounds when every connect runs to its full wait.
    if (elapsed.elapsed() >= waits.ReachMs)
      return EndHere(exitCode, 0,
                  QStringLiteral("the running copy does not answer at %1: %2")
                      .arg(InstanceSocketPath(), client.ErrorString()));
    QThread::msleep(kRetryPauseMs);
  }
}

void DoneInstanceManager() {
  // Destroying the pair closes the server and unlocks the lock file.
  g_firstCopy.reset();
  HandOverText.clear();
}

std::int32_t InstanceWndProc(std::uint32_t dwData, const QString& text) {
  // Stored at once for the sender's call; the queued call stores its own copy again, because a
  // later frame may have replaced these values by the time it runs.
  HandOverText = text;
  HandOverData = dwData;
  // The sender gets its answer first; loading a song may take a while and show messages.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [text, dwData] {
        HandOverText = text;
        HandOverData = dwData;
        if (OnHandOver) OnHandOver();
      },
      Qt::QueuedConnection);
  // 1 tells the sender to end.
  return 1;
}
