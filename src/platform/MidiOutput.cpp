/*
 * Every TMidiOutput gets one backend when it is made and sends each call through it under one
 * mutex, so the player thread and the GUI thread never reach the backend at the same time.
 * Exceptions from counting, opening, closing and sending are caught here and come back as 0 or
 * false. ProductName is the only call that lets an exception through. Any failed send closes both
 * the backend and the open_ flag, so the caller sees a closed output and the next Open connects
 * afresh.
 */
#include "platform/MidiOutput.h"

#include "platform/MidiOutputAlsa.h"
#include "platform/MidiOutputSink.h"

namespace {

// A function-local static holds the test override, which every output made later shares; an empty
// pointer means there is no override.
std::shared_ptr<IMidiOutputBackend>& TestBackend() {
  static std::shared_ptr<IMidiOutputBackend> backend;
  return backend;
}

// The first match wins: a test backend, then a sink at the path in LYRABEL_MIDI_SINK when that is
// not empty, then ALSA.
std::shared_ptr<IMidiOutputBackend> ChosenBackend() {
  if (TestBackend()) return TestBackend();
  const QString sink = qEnvironmentVariable(kMidiSinkVariable);
  if (!sink.isEmpty()) return std::make_shared<TMidiOutputSink>(sink);
  return std::make_shared<TMidiOutputAlsa>();
}

}  // namespace

// Only the high nibble counts, so the channel makes no difference: 0x93 → 0x90 → 3 bytes, 0xC5 → 2
// bytes. Data bytes below 0x80 and system statuses 0xF0–0xFF give 0.
int ShortMessageLength(std::uint8_t status) {
  switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0: return 3;
    case 0xC0:
    case 0xD0: return 2;
    default: return 0;
  }
}

void UseMidiOutputForTests(std::shared_ptr<IMidiOutputBackend> backend) {
  TestBackend() = std::move(backend);
}

// The backend is chosen here, so an output made before a call to UseMidiOutputForTests keeps its
// old backend.
TMidiOutput::TMidiOutput() : TMidiOutput(ChosenBackend()) {}

TMidiOutput::TMidiOutput(std::shared_ptr<IMidiOutputBackend> backend) : backend_(std::move(backend)) {}

int TMidiOutput::NumDevs() {
  const std::lock_guard lock(mutex_);
  try {
    return backend_->DeviceCount();
  } catch (...) {
    return 0;
  }
}

int TMidiOutput::DeviceID() const {
  const std::lock_guard lock(mutex_);
  return deviceId_;
}

void TMidiOutput::SetDeviceID(int device) {
  const std::lock_guard lock(mutex_);
  deviceId_ = device;
}

QString TMidiOutput::ProductName() {
  const std::lock_guard lock(mutex_);
  // Nothing is caught here: a backend exception reaches the caller, and lock_guard releases the
  // mutex while the stack unwinds.
  return backend_->ProductName(deviceId_);
}

bool TMidiOutput::Open() {
  const std::lock_guard lock(mutex_);
  // An output that is already open returns true without asking the backend again, so a new
  // deviceId_ takes effect only after Close and Open.
  if (open_) return true;
  try {
    open_ = backend_->Open(deviceId_);
  } catch (...) {
    open_ = false;
  }
  return open_;
}

void TMidiOutput::Close() {
  const std::lock_guard lock(mutex_);
  if (!open_) return;
  // The flag is cleared before the backend closes, so the output counts as closed even if Close
  // throws.
  open_ = false;
  try {
    backend_->Close();
  } catch (...) {
  }
}

bool TMidiOutput::IsOpen() const {
  const std::lock_guard lock(mutex_);
  return open_;
}

bool TMidiOutput::PutShort(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  const int length = ShortMessageLength(status);
  // An unknown status sends nothing and still counts as success, even when the output is closed.
  if (length == 0) return true;
  const std::uint8_t bytes[3] = {status, data1, data2};
  // For example, (0x90, 60, 100) sends 3 bytes and (0xC0, 5, x) sends only the first two, so data2
  // is dropped.
  return Send(bytes, std::size_t(length));
}

bool TMidiOutput::PutLong(QByteArrayView bytes) {
  // An empty message succeeds without taking the lock or checking open_.
  if (bytes.isEmpty()) return true;
  return Send(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size()));
}

bool TMidiOutput::Send(const std::uint8_t* bytes, std::size_t length) {
  // The lock is held across the backend's Send, so two senders never interleave bytes and Close
  // cannot run in the middle of a send.
  const std::lock_guard lock(mutex_);
  if (!open_) return false;
  bool sent = false;
  try {
    sent = backend_->Send(bytes, length);
  } catch (...) {
  }
  if (sent) return true;
  // A send that returns false and a send that throws are handled alike: the output is marked
  // closed and the backend is closed, ignoring any exception that Close throws.
  open_ = false;
  try {
    backend_->Close();
  } catch (...) {
  }
  return false;
}
