#pragma once
// The MIDI output the player sends through: a list of output devices with their
// names, one of them selected, opened and closed, and short and long messages.
// The player thread and the GUI thread both call it; one mutex inside keeps
// them apart. Sends never throw, never print and never allocate here.
//
// One backend is chosen when the output is made: the one a test put in place,
// the socket sink when LYRABEL_MIDI_SINK names one, else the ALSA sequencer.
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

// One kind of MIDI output: its devices, one open at a time, and raw messages.
class IMidiOutputBackend {
 public:
  virtual ~IMidiOutputBackend() = default;
  virtual int DeviceCount() = 0;
  // May throw when the device's name cannot be read.
  virtual QString ProductName(int device) = 0;
  virtual bool Open(int device) = 0;
  virtual void Close() = 0;
  // One message of exactly these bytes; called only while a device is open.
  // False when the device is gone (its port went away, its listener ended).
  virtual bool Send(const std::uint8_t* bytes, std::size_t length) = 0;
};

class TMidiOutput {
 public:
  TMidiOutput();  // the backend chosen as above
  explicit TMidiOutput(std::shared_ptr<IMidiOutputBackend> backend);

  int NumDevs();
  int DeviceID() const;
  void SetDeviceID(int device);
  // The name of the selected device; may throw.
  QString ProductName();
  // Opens the selected device; an open output stays open and succeeds.
  bool Open();
  void Close();
  bool IsOpen() const;
  // A channel message: 3 bytes for $8n, $9n, $An, $Bn and $En, 2 bytes (status,
  // data1) for $Cn and $Dn; any other status sends nothing.
  // Both sends are false when the message could not go out: the output is not
  // open, or its device failed, which closes it (the next Open tries afresh).
  bool PutShort(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
  // Exactly these bytes, as one message.
  bool PutLong(QByteArrayView bytes);

 private:
  bool Send(const std::uint8_t* bytes, std::size_t length);

  mutable std::mutex mutex_;
  std::shared_ptr<IMidiOutputBackend> backend_;
  int deviceId_ = 0;
  bool open_ = false;
};

// The number of bytes PutShort sends for a status: 3, 2 or 0.
int ShortMessageLength(std::uint8_t status);

// Outputs made from now on use `backend` (shared by all of them); null restores
// the usual choice.
void UseMidiOutputForTests(std::shared_ptr<IMidiOutputBackend> backend);
