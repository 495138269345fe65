// Playback speed: the tempo events of track 0 and their table entries are
// rewritten from the tempo each had in the file, so playback, display, syllable
// times and a saved file all follow the practice speed.
#include "model/PlaybackSpeed.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <stdexcept>

#include "base/CheckedMath.h"
#include "model/SongModel.h"
#include "model/Syllables.h"
#include "model/TempoBackup.h"

namespace {

bool IsTempoEvent(const TypMidiEvent& event) {
  return event.Command == 0xFF && event.MType == 0x51;
}

std::int32_t TempoOfEvent(const TypMidiEvent& event) {
  if (event.Meta.size() < 3) throw std::range_error("tempo event shorter than 3 bytes");
  const auto byte = [&](int i) { return std::int32_t(std::uint8_t(event.Meta[i])); };
  return byte(0) << 16 | byte(1) << 8 | byte(2);
}

void WriteTempo(TypMidiEvent& event, std::int32_t us) {
  event.Meta[0] = char(us >> 16 & 0xFF);
  event.Meta[1] = char(us >> 8 & 0xFF);
  event.Meta[2] = char(us & 0xFF);
}

PtrMidiEvent FirstTempoEvent(PtrMidiEvent event) {
  while (event && !IsTempoEvent(*event)) event = event->NextEvent;
  return event;
}

TSongModel::TTempoRule SpeedRule(std::uint8_t playbackSpeed) {
  return [playbackSpeed](std::int32_t, const TTempo& entry) {
    return TempoAtSpeed(entry.OriginalTempoLongint, playbackSpeed);
  };
}

// The syllable times after the event times were recomputed, the syllable
// cursor at the start.
void FollowNewTimes(TSongModel& song) {
  if (song.HyphenArrayElements > 0) song.RecomputeSyllableTimes();
  song.HyphenArrayCounter = 0;
}

// What follows every change of the tempo events of a loaded song: zones, event
// times and syllable times anew.
void FollowTempoChange(TSongModel& song) {
  song.SetTimeZones();
  song.SetTimePositions();
  FollowNewTimes(song);
}

void SetSyllableTimes(const TSongModel& song, AHyphens& syllables, std::int32_t last) {
  for (std::int32_t i = 0; i <= last && std::size_t(i) < syllables.size(); ++i)
    SetSyllableTime(song, syllables[std::size_t(i)]);
}

}  // namespace

void SetSyllableTime(const TSongModel& song, THyphens& syllable) {
  try {
    syllable.TimePosition = song.TickToMs(syllable.SongPosition);
  } catch (const std::range_error&) {
  } catch (const std::overflow_error&) {
  }
}

std::uint16_t BeatsPerMinute(std::int32_t us) {
  if (us <= 0) throw std::range_error("tempo is not positive");
  return RoundHalfEven<std::uint16_t>(60000000.0 / us);
}

TTempoValue TempoAtSpeed(std::int32_t original, std::uint8_t playbackSpeed) {
  static constexpr std::array<std::int32_t, 6> percent{100, 90, 80, 70, 60, 50};
  std::int32_t us = original;
  if (playbackSpeed >= 1 && playbackSpeed <= 5) us = CheckedMul(original, 100) / percent[playbackSpeed];
  us = std::min(us, MaxTempoLongInt);
  return {us, BeatsPerMinute(us)};
}

void TSongModel::RewriteTempoEvents(const TTempoRule& newTempo, bool zonesBuilt) {
  const PtrMidiEvent first = FirstTempoEvent(MidiTrack.at(0).TrkFirstEvent);
  // Once the zones are built, an entry put in front at tick 0 shifts the events' entries by one.
  const std::int32_t offset = zonesBuilt && first && first->Position != 0 ? 1 : 0;

  struct TChange {
    PtrMidiEvent Event;
    TTempo* Entry;
    TTempoValue Value;
  };
  std::vector<TChange> changes;
  std::int32_t counter = -1;
  for (PtrMidiEvent event = first; event; event = FirstTempoEvent(event->NextEvent)) {
    ++counter;
    TTempo& entry = TempoArray.at(std::size_t(counter + offset));
    const TTempoValue value = newTempo(TempoOfEvent(*event), entry);
    if (value.TempoLongInt < 0 || value.TempoLongInt > MaxTempoLongInt)
      throw std::range_error("tempo does not fit a tempo event");
    changes.push_back({event, &entry, value});
  }

  TempoArrayCounter = counter;
  for (const TChange& change : changes) {
    WriteTempo(*change.Event, change.Value.TempoLongInt);
    change.Entry->TempoLongInt = change.Value.TempoLongInt;
    change.Entry->Tempo = change.Value.Tempo;
  }
  if (offset == 1 && first->Position < 100) {  // the start follows the first tempo
    TempoArray[0].Tempo = TempoArray[1].Tempo;
    TempoArray[0].TempoLongInt = TempoArray[1].TempoLongInt;
  }
}

void TSongModel::RecomputeSyllableTimes() {
  SetSyllableTimes(*this, HyphenArray, HyphenArrayElements);
  SetSyllableTimes(*this, dHyphenArray, dHyphenArrayElements);
}

void TSongModel::SetTempoOnLoad() { RewriteTempoEvents(SpeedRule(Configuration.PlaybackSpeed), false); }

void TSongModel::SlowDownTempo() {
  if (!MidiFileLoaded) return;
  const std::lock_guard lock(ChainMutex());
  RewriteTempoEvents(SpeedRule(Configuration.PlaybackSpeed), true);
  FollowTempoChange(*this);
}

void TSongModel::RestoreTempo() {
  if (!MidiFileLoaded) return;
  const std::lock_guard lock(ChainMutex());
  RewriteTempoEvents(SpeedRule(0), true);
  FollowTempoChange(*this);
}

bool ApplyPlaybackSpeed(TSongModel& song, std::uint8_t playbackSpeed) {
  const std::uint8_t previous = song.Configuration.PlaybackSpeed;
  song.Configuration.PlaybackSpeed = playbackSpeed;
  if (!song.MidiFileLoaded) return true;
  bool timed = true;
  {
    const std::lock_guard lock(song.ChainMutex());
    const TTempoBackup backup(song);
    try {
      song.RewriteTempoEvents(SpeedRule(playbackSpeed), true);
      song.SetTimeZones();
      song.SetTimePositions();
    } catch (const std::exception&) {  // a time beyond the range of ms, or a tempo no event holds
      backup.Restore(song);
      timed = false;
    }
  }
  if (!timed) {
    song.Configuration.PlaybackSpeed = previous;
    NotifyTempoRefused();
    return false;
  }
  FollowNewTimes(song);
  return true;
}
