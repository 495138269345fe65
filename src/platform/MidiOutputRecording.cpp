/*
 * Acts as a backend whose devices and failures a test scripts. Every Open, Close and message is
 * added to events_ with a NowNs stamp and the open device. One mutex guards the devices, the
 * message count and the event list, so a test can read events while the player thread sends. A
 * lost device is simulated by counting messages since the last Open: once taken_ reaches LostAfter
 * the send fails, and OpenFails is set so that reopening fails until Reconnect.
 */
#include "platform/MidiOutputRecording.h"

#include <stdexcept>

#include "base/Clock.h"

TMidiOutputRecording::TMidiOutputRecording(std::vector<TRecordingDevice> devices)
    : devices_(std::move(devices)) {}

int TMidiOutputRecording::DeviceCount() {
  const std::lock_guard lock(mutex_);
  return int(devices_.size());
}

QString TMidiOutputRecording::ProductName(int device) {
  const std::lock_guard lock(mutex_);
  // at() throws std::out_of_range for a bad index, before NameThrows is checked.
  const TRecordingDevice& chosen = devices_.at(std::size_t(device));
  if (chosen.NameThrows) throw std::runtime_error("the device's name cannot be read");
  return chosen.Name;
}

bool TMidiOutputRecording::Open(int device) {
  {
    const std::lock_guard lock(mutex_);
    if (device < 0 || std::size_t(device) >= devices_.size() || devices_[std::size_t(device)].OpenFails)
      return false;
    openDevice_ = device;
    // The count restarts with each open, so LostAfter counts from this open.
    taken_ = 0;
  }
  // Recording happens after the lock is released, because Record takes the same non-recursive
  // mutex.
  Record(TRecordedMidi::TKind::Open, {});
  return true;
}

void TMidiOutputRecording::Close() { Record(TRecordedMidi::TKind::Close, {}); }

bool TMidiOutputRecording::Send(const std::uint8_t* bytes, std::size_t length) {
  {
    const std::lock_guard lock(mutex_);
    TRecordingDevice& device = devices_.at(std::size_t(openDevice_));
    // With LostAfter 2, the first two sends pass (taken_ 0 and 1) and the third sees 2, so it
    // fails and marks the device as failing to open. LostAfter 0 fails the very first send.
    if (device.LostAfter >= 0 && taken_ >= device.LostAfter) {
      device.OpenFails = true;
      return false;
    }
    ++taken_;
  }
  // The bytes are copied into the record outside the lock.
  Record(TRecordedMidi::TKind::Message, QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length)));
  return true;
}

void TMidiOutputRecording::Record(TRecordedMidi::TKind kind, QByteArray bytes) {
  // The stamp is taken before the lock, so it marks the call itself and not the moment the lock
  // became free.
  const std::int64_t stamp = NowNs();
  const std::lock_guard lock(mutex_);
  // A Close record carries the device that was opened last, because openDevice_ is not reset on
  // close.
  events_.push_back({kind, std::move(bytes), stamp, openDevice_});
}

std::vector<TRecordedMidi> TMidiOutputRecording::Events() const {
  const std::lock_guard lock(mutex_);
  // A copy is returned, so the caller can walk it without holding the lock.
  return events_;
}

std::vector<QByteArray> TMidiOutputRecording::Messages() const {
  const std::lock_guard lock(mutex_);
  std::vector<QByteArray> messages;
  for (const TRecordedMidi& event : events_)
    if (event.Kind == TRecordedMidi::TKind::Message) messages.push_back(event.Bytes);
  return messages;
}

void TMidiOutputRecording::Clear() {
  const std::lock_guard lock(mutex_);
  events_.clear();
}

void TMidiOutputRecording::Reserve(std::size_t events) {
  const std::lock_guard lock(mutex_);
  // Clear keeps the reserved room, so a test can reserve once and clear between runs.
  events_.reserve(events);
}

void TMidiOutputRecording::Reconnect(int device) {
  const std::lock_guard lock(mutex_);
  // Both failure switches are cleared: opening works again and the device is no longer lost.
  TRecordingDevice& lost = devices_.at(std::size_t(device));
  lost.OpenFails = false;
  lost.LostAfter = -1;
}

void TMidiOutputRecording::LoseAfter(int device, int messages) {
  const std::lock_guard lock(mutex_);
  // The limit is compared with taken_, which each Open resets to 0.
  devices_.at(std::size_t(device)).LostAfter = messages;
}
