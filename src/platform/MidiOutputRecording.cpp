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
  }
  Record(TRecordedMidi::TKind::Open, {});
  return true;
}

void TMidiOutputRecording::Close() { Record(TRecordedMidi::TKind::Close, {}); }

void TMidiOutputRecording::Send(const std::uint8_t* bytes, std::size_t length) {
  Record(TRecordedMidi::TKind::Message, QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length)));
}

void TMidiOutputRecording::Record(TRecordedMidi::TKind kind, QByteArray bytes) {
  const std::int64_t stamp = NowNs();
  const std::lock_guard lock(mutex_);
  events_.push_back({kind, std::move(bytes), stamp, openDevice_});
}

std::vector<TRecordedMidi> TMidiOutputRecording::Events() const {
  const std::lock_guard lock(mutex_);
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
  events_.reserve(events);
}
