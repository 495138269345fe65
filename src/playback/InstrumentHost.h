#pragma once
// What the player needs of the software instrument's host: the instrument's
// MIDI input, its audio rendering a slice at a time, and its part of starting
// playback. The host's counters are shared with the player thread.
#include <QByteArrayView>
#include <QStringList>
#include <atomic>
#include <cstdint>

class IInstrumentHost {
 public:
  virtual ~IInstrumentHost() = default;

  // The instrument is loaded and its audio runs.
  virtual bool VSTiLoaded() const = 0;
  // ms of audio between rendering and hearing.
  virtual std::uint32_t AudioTotalLatencyTime() const = 0;
  // Failures are the host's own; these never throw and never allocate.
  virtual void SendMidiData(std::uint8_t command, std::uint8_t data1, std::uint8_t data2) = 0;
  virtual void SendSysex(QByteArrayView bytes) = 0;  // $F0 and the data
  // Renders this many bytes of audio (352 or 360 per ms) into the output.
  virtual void PutNewData(std::uint32_t bytes) = 0;

  // Play's preparation, once any tail has ended: VSTiLastPutTime 0, the stale
  // audio drained and flushed. Returns the texts of failures, which the player
  // shows once the preparation is over.
  virtual QStringList PrepareForPlay() = 0;
  // Stores `blocks` into `delayStart`, the output blocks still to wait before
  // the clock starts (StartClock), together with what the host queues first.
  virtual void ArmDelayStart(std::atomic<std::int32_t>& delayStart, std::int32_t blocks) = 0;
  // The volume as a gain factor, applied while the instrument plays.
  virtual void SetVolumeGain(float gain) = 0;

  std::atomic<std::int32_t> VSTiLastPutTime{0};   // ms of song rendered so far
  std::atomic<std::int64_t> VSTiStartCounter{0};  // clock at the start of the tail
  std::atomic<std::int64_t> VSTiTimeCounter{0};   // ms into the tail
};
