/*
 * Copies the tempo, metre and zone tables, the song-end fields and the data of each tempo event in
 * track 0, and Restore writes them back through the same node pointers, then recomputes every
 * event's time.
 */
#include "model/TempoBackup.h"

#include "base/Language.h"
#include "base/Notifier.h"

namespace {

// A meta event of type $51, the standard MIDI Set Tempo.
bool IsTempoEvent(const TypMidiEvent& event) { return event.Command == 0xFF && event.MType == 0x51; }

}  // namespace

TTempoBackup::TTempoBackup(const TSongModel& song)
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
  // Without chains only the tables are kept, and TempoEvents is 0.
  if (song.MidiTrack.empty()) return;
  for (PtrMidiEvent event = song.MidiTrack[0].TrkFirstEvent; event; event = event->NextEvent)
    if (IsTempoEvent(*event)) data_.emplace_back(event, event->Meta);
}

void TTempoBackup::Restore(TSongModel& song) const {
  // Only each event's data is put back; its other fields and the chain stay as they are now.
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
  // Last, so that the event times come from the restored zones.
  song.SetTimePositions();
}

void NotifyTempoRefused() {
  Notify(Tr(QStringLiteral("Das Tempo kann nicht um diesen Wert geändert werden!"),
            QStringLiteral("The tempo cannot be changed by this value!")));
}
