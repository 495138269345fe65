/*
 * Sends messages to an observer over a Unix stream socket. Open connects to the path it was given;
 * socket_ is -1 whenever no connection is held, so a second Open does nothing and Close can be
 * called again safely. Each message goes out as a 4-byte little-endian length and then its bytes,
 * written whole. A failed write closes the connection, so later sends are false until the next
 * Open.
 */
#include "platform/MidiOutputSink.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <cstring>
#include <stdexcept>

namespace {

bool WriteAll(int socket, const std::uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    // MSG_NOSIGNAL turns a closed listener into an EPIPE error instead of a SIGPIPE. A partial
    // write loops for the rest; any error, including the send timeout running out, ends with
    // false.
    const ssize_t written = ::send(socket, bytes, length, MSG_NOSIGNAL);
    if (written <= 0) return false;
    bytes += written;
    length -= std::size_t(written);
  }
  return true;
}

}  // namespace

TMidiOutputSink::TMidiOutputSink(const QString& socketPath) : path_(socketPath) {}

TMidiOutputSink::~TMidiOutputSink() { Close(); }

QString TMidiOutputSink::ProductName(int device) {
  // Device 0 is the only device here.
  if (device != 0) throw std::out_of_range("the test sink is device 0");
  return QStringLiteral("Test sink");
}

bool TMidiOutputSink::Open(int device) {
  if (socket_ >= 0) return true;
  const QByteArray path = QFile::encodeName(path_);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the closing NUL, which the zeroed address supplies, so a path of
  // sizeof(sun_path) bytes or more is refused.
  if (device != 0 || path.isEmpty() || std::size_t(path.size()) >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(s);
    return false;
  }
  // With SO_SNDTIMEO a blocked send fails after one second, and Send then closes the connection.
  const timeval timeout{1, 0};
  ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  socket_ = s;
  return true;
}

void TMidiOutputSink::Close() {
  if (socket_ < 0) return;
  ::close(socket_);
  socket_ = -1;
}

bool TMidiOutputSink::Send(const std::uint8_t* bytes, std::size_t length) {
  if (socket_ < 0) return false;
  std::uint8_t header[4];
  // A length of 300 (0x12C) gives the header bytes 2C 01 00 00.
  for (int k = 0; k < 4; ++k) header[k] = std::uint8_t(length >> (8 * k));
  if (WriteAll(socket_, header, sizeof header) && WriteAll(socket_, bytes, length)) return true;
  // If either the header or the body fails, the connection ends, so the observer never sees a
  // partial frame followed by more frames.
  Close();
  return false;
}
