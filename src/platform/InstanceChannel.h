#pragma once
// The channel between the running copy of the program and a later start: a
// local socket in the per-user runtime folder carrying one hand-over frame.
//
// Frame, little-endian: u32 dwData, u32 cbData, then cbData bytes of UTF-16LE
// text ending with a NUL character. The answer is one i32.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QTimer;

// Frames that announce more data than the longest path the system allows, in
// UTF-16 with its CR LF and the NUL, are refused: a later start hands over a
// file name, and nothing longer can name a file.
inline constexpr std::uint32_t kMaxHandOverBytes = (PATH_MAX + 3) * 2;
// A connection that has not brought its whole frame within this time is closed.
inline constexpr std::int64_t kHandOverFrameTimeoutMs = 5000;
// Connections held at once; one more is closed as soon as it comes.
inline constexpr std::size_t kMaxHandOverConnections = 8;

// The frame for a text: cbData = (characters + 1) × 2.
QByteArray EncodeHandOverFrame(std::uint32_t dwData, const QString& text);

// Collects the bytes of one frame as they arrive.
class THandOverFrameReader {
 public:
  enum class TState { Incomplete, Complete, Refused };

  TState Feed(const QByteArray& bytes);
  TState State() const { return state_; }
  // Valid once Complete: dwData and the text, which is at most cbData bytes up to
  // the first NUL; an odd trailing byte is dropped and a missing NUL accepted.
  std::uint32_t DwData() const { return dwData_; }
  const QString& Text() const { return text_; }

 private:
  QByteArray buffer_;
  TState state_ = TState::Incomplete;
  std::uint32_t dwData_ = 0;
  QString text_;
};

// The running copy's end: listens for later starts and answers each complete
// frame with what the receiver returns. Only the user may connect. A connection
// is held until its frame is complete, at most kHandOverFrameTimeoutMs by the
// program's clock, and at most kMaxHandOverConnections at once.
class TInstanceServer : public QObject {
  Q_OBJECT

 public:
  using TReceiver = std::function<std::int32_t(std::uint32_t dwData, const QString& text)>;

  explicit TInstanceServer(TReceiver receiver, QObject* parent = nullptr);
  ~TInstanceServer() override;

  // Removes a socket left behind at the path and listens there; false with
  // ErrorString() on failure. Call only while holding the instance lock.
  bool Listen(const QString& socketPath);
  QString ErrorString() const;

  // The connections whose frame is not yet complete.
  std::size_t HeldConnections() const { return held_.size(); }
  // Closes the connections held for kHandOverFrameTimeoutMs or longer. A timer
  // calls it four times a second while connections are held.
  void CloseOverdueConnections();

 private:
  struct THeld {
    THandOverFrameReader Reader;
    std::int64_t SinceMs = 0;
  };

  void Accept();
  void Hold(QLocalSocket* socket);
  void Read(QLocalSocket* socket);
  void Answer(QLocalSocket* socket, const THandOverFrameReader& reader);
  void Forget(QLocalSocket* socket);  // no longer held
  void Close(QLocalSocket* socket);

  TReceiver receiver_;
  QLocalServer* server_;
  QTimer* overdueTimer_;
  std::map<QLocalSocket*, THeld> held_;
};

// The later start's end: connects to the running copy (false when nobody listens
// at the path within waitMs), sends the frame and waits for the answer.
class TInstanceClient {
 public:
  TInstanceClient();
  ~TInstanceClient();

  bool Connect(const QString& socketPath, int waitMs);
  // The answer, or nothing when none came within answerMs.
  std::optional<std::int32_t> Send(const QByteArray& frame, int answerMs);
  // Why the last Connect or Send failed.
  QString ErrorString() const;

 private:
  std::unique_ptr<QLocalSocket> socket_;
};
