#pragma once
// The MIDI output on the ALSA sequencer, through RtMidi: one device per output
// port of the sequencer, named without the client and port numbers RtMidi
// appends, so that a stored name still matches after a restart. Without a
// sequencer the list is empty and nothing is printed.
#include <QStringList>
#include <memory>

#include "platform/MidiOutput.h"

class RtMidiOut;

class TMidiOutputAlsa : public IMidiOutputBackend {
 public:
  TMidiOutputAlsa();
  ~TMidiOutputAlsa() override;

  // Lists the ports anew.
  int DeviceCount() override;
  QString ProductName(int device) override;
  // Looks the device's name up again: fails when its port is gone.
  bool Open(int device) override;
  void Close() override;
  // False when RtMidi reports an error for the message.
  bool Send(const std::uint8_t* bytes, std::size_t length) override;

 private:
  QStringList PortNames();

  std::unique_ptr<RtMidiOut> out_;
  QStringList names_;
  bool failed_ = false;  // set by RtMidi's error callback
};

// A port name as RtMidi gives it, without its trailing " client:port" numbers.
QString PortNameWithoutNumbers(const QString& rtMidiName);
