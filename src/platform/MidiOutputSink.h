#pragma once
// The test sink: one device, "Test sink", that writes every message to a Unix
// stream socket on which an observer listens. Each Open is one connection and
// fails when nobody listens; Close ends it, so the observer sees end of file.
// Each message is one frame: its length as 4 bytes little-endian, then its bytes.
#include <QString>

#include "platform/MidiOutput.h"

// The environment variable that holds the socket's absolute path.
inline constexpr const char* kMidiSinkVariable = "LYRABEL_MIDI_SINK";

class TMidiOutputSink : public IMidiOutputBackend {
 public:
  explicit TMidiOutputSink(const QString& socketPath);
  ~TMidiOutputSink() override;

  int DeviceCount() override { return 1; }
  QString ProductName(int device) override;
  bool Open(int device) override;
  void Close() override;
  // Blocks for at most a second; a failed write ends the connection and is
  // false, and so is every message after it until the next Open.
  bool Send(const std::uint8_t* bytes, std::size_t length) override;

 private:
  QString path_;
  int socket_ = -1;
};
