/*
 * A local-socket channel over which one instance hands a number and a text to another and gets a
 * 32-bit answer back. A frame is a 4-byte dwData, a 4-byte byte count, then UTF-16LE text ending
 * in a NUL, all little-endian. The server gives each connection its own THandOverFrameReader and
 * holds it until a frame completes, is refused as too large, or is still waiting after the
 * timeout; the age check runs every 250 ms. A complete frame goes to the receiver, whose result is
 * written back before the server disconnects. The client writes one frame and waits, within one
 * time budget, for the four answer bytes.
 */
#include "platform/InstanceChannel.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>
#include <vector>

#include "base/Clock.h"

namespace {

constexpr int kHeaderBytes = 8;
constexpr int kAnswerBytes = 4;
constexpr int kOverdueCheckMs = 250;

QByteArray LittleEndian32(std::uint32_t value) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(value, bytes.data());
  return bytes;
}

std::uint32_t ReadLittleEndian32(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}

}  // namespace

// For "ab" the data is six bytes (a, 0, b, 0, 0, 0), so cbData is 6 and the frame is 14 bytes.
QByteArray EncodeHandOverFrame(std::uint32_t dwData, const QString& text) {
  QByteArray data((text.size() + 1) * 2, '\0');  // the last two bytes stay the NUL
  for (qsizetype i = 0; i < text.size(); ++i)
    qToLittleEndian<quint16>(text[i].unicode(), data.data() + 2 * i);
  return LittleEndian32(dwData) + LittleEndian32(static_cast<std::uint32_t>(data.size())) + data;
}

THandOverFrameReader::TState THandOverFrameReader::Feed(const QByteArray& bytes) {
  // Once the frame is Complete or Refused, later bytes are ignored and the same state is returned.
  if (state_ != TState::Incomplete) return state_;
  buffer_.append(bytes);
  if (buffer_.size() < kHeaderBytes) return state_;
  const std::uint32_t cbData = ReadLittleEndian32(buffer_, 4);
  // The size is judged from the header alone, so an oversized frame is refused without buffering
  // its body.
  if (cbData > kMaxHandOverBytes) {
    buffer_.clear();
    return state_ = TState::Refused;
  }
  if (buffer_.size() - kHeaderBytes < qsizetype(cbData)) return state_;
  dwData_ = ReadLittleEndian32(buffer_, 0);
  // An odd cbData drops its last byte, and the text is cut at the first NUL, so the terminator and
  // anything after it never reach the receiver.
  const qsizetype characters = cbData / 2;
  text_.resize(characters);
  for (qsizetype i = 0; i < characters; ++i)
    text_[i] = QChar(qFromLittleEndian<quint16>(buffer_.constData() + kHeaderBytes + 2 * i));
  const qsizetype nul = text_.indexOf(QChar(u'\0'));
  if (nul >= 0) text_.truncate(nul);
  buffer_.clear();
  return state_ = TState::Complete;
}

TInstanceServer::TInstanceServer(TReceiver receiver, QObject* parent)
    : QObject(parent),
      receiver_(std::move(receiver)),
      server_(new QLocalServer(this)),
      overdueTimer_(new QTimer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
  overdueTimer_->setInterval(kOverdueCheckMs);
  connect(overdueTimer_, &QTimer::timeout, this, &TInstanceServer::CloseOverdueConnections);
}

TInstanceServer::~TInstanceServer() = default;

bool TInstanceServer::Listen(const QString& socketPath) {
  // Deletes a socket file left at the path, which would otherwise make listen fail.
  QLocalServer::removeServer(socketPath);
  return server_->listen(socketPath);
}

QString TInstanceServer::ErrorString() const { return server_->errorString(); }

void TInstanceServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // This is connected before the limit check, so refused, held and answered sockets all end
    // through Close.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Close(socket); });
    if (held_.size() >= kMaxHandOverConnections) {
      Close(socket);
      continue;
    }
    Hold(socket);
  }
}

void TInstanceServer::Hold(QLocalSocket* socket) {
  held_.emplace(socket, THeld{{}, NowMs()});
  if (!overdueTimer_->isActive()) overdueTimer_->start();
  // The read buffer holds at most the largest frame the reader accepts.
  socket->setReadBufferSize(kHeaderBytes + kMaxHandOverBytes);
  connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
  // Bytes may have come with the connection itself.
  if (socket->bytesAvailable() > 0) Read(socket);
}

void TInstanceServer::Read(QLocalSocket* socket) {
  const auto held = held_.find(socket);
  if (held == held_.end()) {
    // The socket was already answered and forgotten, so its extra bytes are drained and dropped.
    socket->readAll();  // one frame per connection; the rest is ignored
    return;
  }
  THandOverFrameReader& reader = held->second.Reader;
  switch (reader.Feed(socket->readAll())) {
    case THandOverFrameReader::TState::Incomplete:
      return;
    case THandOverFrameReader::TState::Refused:
      Close(socket);
      return;
    case THandOverFrameReader::TState::Complete: {
      // The reader lives in the map entry, so it is moved out before Forget erases that entry.
      const THandOverFrameReader complete = std::move(reader);
      Forget(socket);
      Answer(socket, complete);
      return;
    }
  }
}

void TInstanceServer::Answer(QLocalSocket* socket, const THandOverFrameReader& reader) {
  const std::int32_t answer = receiver_(reader.DwData(), reader.Text());
  socket->write(LittleEndian32(static_cast<std::uint32_t>(answer)));
  socket->flush();
  socket->disconnectFromServer();  // after the answer has been written
}

void TInstanceServer::Forget(QLocalSocket* socket) {
  held_.erase(socket);
  if (held_.empty()) overdueTimer_->stop();
}

void TInstanceServer::Close(QLocalSocket* socket) {
  Forget(socket);
  // Signals to this object are cut first, so the disconnected signal that abort may emit cannot
  // re-enter Close.
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void TInstanceServer::CloseOverdueConnections() {
  const std::int64_t now = NowMs();
  // Overdue sockets are collected before closing, because Close erases from held_ and would break
  // the loop.
  std::vector<QLocalSocket*> overdue;
  for (const auto& [socket, held] : held_)
    if (now - held.SinceMs >= kHandOverFrameTimeoutMs) overdue.push_back(socket);
  for (QLocalSocket* socket : overdue) Close(socket);
}

TInstanceClient::TInstanceClient() : socket_(std::make_unique<QLocalSocket>()) {}

TInstanceClient::~TInstanceClient() = default;

bool TInstanceClient::Connect(const QString& socketPath, int waitMs) {
  socket_->connectToServer(socketPath);
  return socket_->waitForConnected(waitMs);
}

std::optional<std::int32_t> TInstanceClient::Send(const QByteArray& frame, int answerMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  // Both waits share one answerMs budget: with 1000 ms and 300 spent writing, 700 remain for the
  // answer.
  const auto left = [&] { return int(std::max<qint64>(0, answerMs - elapsed.elapsed())); };
  if (socket_->write(frame) != frame.size()) return std::nullopt;
  while (socket_->bytesToWrite() > 0)
    if (!socket_->waitForBytesWritten(left())) return std::nullopt;
  while (socket_->bytesAvailable() < kAnswerBytes)
    if (!socket_->waitForReadyRead(left()) && socket_->bytesAvailable() < kAnswerBytes)
      return std::nullopt;
  // The answer is read as unsigned and cast back to signed, mirroring how Answer wrote it.
  return static_cast<std::int32_t>(ReadLittleEndian32(socket_->read(kAnswerBytes), 0));
}

QString TInstanceClient::ErrorString() const { return socket_->errorString(); }
