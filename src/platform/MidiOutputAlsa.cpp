/*
 * Drives an RtMidiOut on the ALSA sequencer. The constructor silences libasound and checks for a
 * sequencer before it builds RtMidi; without one, out_ stays null and every call gives an empty
 * list or false. Device numbers index names_, the list the last DeviceCount stored. Open looks
 * that name up in a fresh port list, so it opens the right port even when port numbers have moved.
 * Send learns of failure through failed_, which RtMidi's error callback sets.
 */
#include "platform/MidiOutputAlsa.h"

#include <alsa/asoundlib.h>

#include <QRegularExpression>
#include <RtMidi.h>

namespace {

// libasound prints its errors unless given a printer of its own.
void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// RtMidi's errors are noted, never printed.
void NoteRtMidiError(RtMidiError::Type, const std::string&, void* failed) { *static_cast<bool*>(failed) = true; }

// RtMidi's own constructor prints and throws when there is no sequencer, before
// an error callback can be set: ask the sequencer first, quietly.
bool SequencerAvailable() {
  snd_seq_t* sequencer = nullptr;
  // The sequencer is opened non-blocking, for output only, and closed at once; this is only a test
  // that it can be opened.
  if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) return false;
  snd_seq_close(sequencer);
  return true;
}

}  // namespace

QString PortNameWithoutNumbers(const QString& rtMidiName) {
  // The pattern is anchored at the end, so "FLUID Synth 128:0" becomes "FLUID Synth". Only one
  // trailing " N:M" is removed, and a name without it stays as it is.
  static const QRegularExpression numbers(QStringLiteral(" \\d+:\\d+$"));
  return QString(rtMidiName).remove(numbers);
}

TMidiOutputAlsa::TMidiOutputAlsa() {
  // The handler is set for the whole process before the probe, so even the probe's own failure
  // prints nothing.
  snd_lib_error_set_handler(&SilentAlsaErrors);
  if (!SequencerAvailable()) return;
  try {
    out_ = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Lyrabel 3");
    // The callback writes through this pointer to failed_, a member that lives exactly as long as
    // out_.
    out_->setErrorCallback(&NoteRtMidiError, &failed_);
  } catch (...) {
    out_.reset();
  }
}

TMidiOutputAlsa::~TMidiOutputAlsa() = default;

QStringList TMidiOutputAlsa::PortNames() {
  QStringList names;
  if (!out_) return names;
  const unsigned count = out_->getPortCount();
  for (unsigned port = 0; port < count; ++port)
    names << PortNameWithoutNumbers(QString::fromStdString(out_->getPortName(port)));
  return names;
}

int TMidiOutputAlsa::DeviceCount() {
  // DeviceCount is the only call that refreshes names_. Until the first DeviceCount the list is
  // empty, so ProductName throws and Open fails.
  names_ = PortNames();
  return int(names_.size());
}

QString TMidiOutputAlsa::ProductName(int device) {
  // value() gives an empty string for an index out of range, so a bad index and an empty name both
  // throw.
  const QString name = names_.value(device);
  if (name.isEmpty()) throw std::runtime_error("no name for this port");
  return name;
}

bool TMidiOutputAlsa::Open(int device) {
  const QString name = names_.value(device);
  if (!out_ || name.isEmpty()) return false;
  // If names_ held ["A", "B"] and A has since gone, B is now port 0 and indexOf finds it there.
  // When two ports share a name, the first one wins.
  const qsizetype port = PortNames().indexOf(name);
  if (port < 0) return false;
  out_->openPort(unsigned(port), "Output");
  // openPort reports its errors through the callback, so success is read from isPortOpen.
  return out_->isPortOpen();
}

void TMidiOutputAlsa::Close() {
  if (out_) out_->closePort();
}

bool TMidiOutputAlsa::Send(const std::uint8_t* bytes, std::size_t length) {
  if (!out_) return false;
  // The flag is reset before each send so that it reflects only this message.
  failed_ = false;
  out_->sendMessage(bytes, length);
  return !failed_;
}
