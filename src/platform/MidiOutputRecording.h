#pragma once
// The recording output, for tests and the benchmark: devices whose names and
// failures the test chooses, and a record of every open, close and message with
// its stamp (NowNs: the injected clock, or CLOCK_MONOTONIC). Safe to read while
// the player thread sends.
#include <QByteArray>
#include <QString>
#include <mutex>
#include <vector>

#include "platform/MidiOutput.h"

struct TRecordingDevice {
  QString Name;
  bool NameThrows = false;  // ProductName raises
  bool OpenFails = false;
  // The device goes away once it took this many messages after an open: every
  // later send fails, and so does opening it until Reconnect. -1: it stays.
  int LostAfter = -1;
};

struct TRecordedMidi {
  enum class TKind { Open, Close, Message };
  TKind Kind = TKind::Message;
  QByteArray Bytes;  // a message's bytes
  std::int64_t StampNs = 0;
  int Device = 0;
};

class TMidiOutputRecording : public IMidiOutputBackend {
 public:
  explicit TMidiOutputRecording(std::vector<TRecordingDevice> devices = {{QStringLiteral("Recorder")}});

  int DeviceCount() override;
  QString ProductName(int device) override;
  bool Open(int device) override;
  void Close() override;
  bool Send(const std::uint8_t* bytes, std::size_t length) override;

  std::vector<TRecordedMidi> Events() const;
  // The messages' bytes, in order.
  std::vector<QByteArray> Messages() const;
  void Clear();
  // Keeps room for this many events, so recording never allocates while it plays.
  void Reserve(std::size_t events);
  // The device goes away once it took `messages` after its next open.
  void LoseAfter(int device, int messages);
  // The lost device is there again and stays.
  void Reconnect(int device);

 private:
  void Record(TRecordedMidi::TKind kind, QByteArray bytes);

  mutable std::mutex mutex_;
  std::vector<TRecordingDevice> devices_;
  std::vector<TRecordedMidi> events_;
  int openDevice_ = -1;
  int taken_ = 0;  // messages the open device took
};
