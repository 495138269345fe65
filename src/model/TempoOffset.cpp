#include "model/TempoOffset.h"

#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/CheckedMath.h"
#include "base/Language.h"
#include "base/Notifier.h"
#include "model/SongModel.h"

namespace {

bool IsTempoEvent(const TypMidiEvent& event) { return event.Command == 0xFF && event.MType == 0x51; }

std::vector<PtrMidiEvent> TempoEventsOfFirstTrack(const TSongModel& song) {
  std::vector<PtrMidiEvent> events;
  if (song.MidiTrack.empty()) return events;
  for (PtrMidiEvent event = song.MidiTrack[0].TrkFirstEvent; event; event = event->NextEvent)
    if (IsTempoEvent(*event)) events.push_back(event);
  return events;
}

// The tempo `delta` beats per minute from the whole-BPM value of `us`.
TTempoValue OffsetTempo(std::int32_t us, std::int32_t delta) {
  const std::int32_t bpm = BeatsPerMinute(us) + delta;  // throws for 0 µs and above 65535 BPM
  if (bpm < MinOffsetTempo || bpm > MaxOffsetTempo) throw std::range_error("tempo out of range");
  return {RoundHalfEven(60000000.0 / bpm), std::uint16_t(bpm)};
}

// The tempo events and the tempo map before a rewrite, put back when the song
// cannot be timed at the new tempos.
class TTempoBackup {
 public:
  TTempoBackup(const TSongModel& song, const std::vector<PtrMidiEvent>& events)
      : tempos_(song.TempoArray),
        tempoElements_(song.TempoArrayElements),
        tempoCounter_(song.TempoArrayCounter),
        metres_(song.TimeSignature),
        metreElements_(song.TimeSignElements),
        zones_(song.TimeZone),
        zoneElements_(song.TimeZoneElements),
        currentTempo_(song.CurrentTempo),
        endTime_(song.MaxSongPositionTime),
        endMeasure_(song.MaxSongPositionMeasure),
        endBeat_(song.MaxSongPositionBeat),
        endTicks_(song.MaxSongPositionTicks),
        endMTC_(song.MaxSongPositionMTC) {
    for (PtrMidiEvent event : events) data_.emplace_back(event, event->Meta);
  }

  // The event times follow from the zones they were computed from.
  void Restore(TSongModel& song) const {
    for (const auto& [event, meta] : data_) event->Meta = meta;
    song.TempoArray = tempos_;
    song.TempoArrayElements = tempoElements_;
    song.TempoArrayCounter = tempoCounter_;
    song.TimeSignature = metres_;
    song.TimeSignElements = metreElements_;
    song.TimeZone = zones_;
    song.TimeZoneElements = zoneElements_;
    song.CurrentTempo = currentTempo_;
    song.MaxSongPositionTime = endTime_;
    song.MaxSongPositionMeasure = endMeasure_;
    song.MaxSongPositionBeat = endBeat_;
    song.MaxSongPositionTicks = endTicks_;
    song.MaxSongPositionMTC = endMTC_;
    song.SetTimePositions();
  }

 private:
  std::vector<std::pair<PtrMidiEvent, QByteArray>> data_;
  ATempo tempos_;
  std::int32_t tempoElements_;
  std::int32_t tempoCounter_;
  ATimeSign metres_;
  std::int32_t metreElements_;
  ATimeZone zones_;
  std::int32_t zoneElements_;
  std::uint16_t currentTempo_;
  std::int32_t endTime_;
  std::int32_t endMeasure_;
  std::int32_t endBeat_;
  std::int32_t endTicks_;
  QString endMTC_;
};

// Rewrites the tempos and times the song anew; false, with everything as it
// was, when a tempo cannot be offset or the song cannot be timed at the new tempos.
bool RewriteAndRetime(TSongModel& song, std::int16_t delta) {
  const std::vector<PtrMidiEvent> events = TempoEventsOfFirstTrack(song);
  if (events.empty()) return false;
  const TTempoBackup backup(song, events);
  try {
    song.RewriteTempoEvents([delta](std::int32_t us, const TTempo&) { return OffsetTempo(us, delta); },
                            true);
  } catch (const std::exception&) {
    return false;  // nothing was written
  }
  try {
    song.SetTimeZones();
    song.SetTimePositions();
  } catch (const std::exception&) {  // a time beyond the range of ms
    backup.Restore(song);
    return false;
  }
  return true;
}

}  // namespace

bool ApplyTempoOffset(TSongModel& song, std::int16_t delta) {
  bool applied = false;
  {
    const std::lock_guard lock(song.ChainMutex());
    applied = RewriteAndRetime(song, delta);
  }
  if (!applied) {
    Notify(Tr(QStringLiteral("Das Tempo kann nicht um diesen Wert geändert werden!"),
              QStringLiteral("The tempo cannot be changed by this value!")));
    return false;
  }
  song.RecomputeSyllableTimes();
  return true;
}
