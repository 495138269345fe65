// Syllables on the melody's notes: the melody copy, Assign, Hide note and
// Undo hide note.
#include "base/CheckedMath.h"
#include "lyrics/SyllableCommands.h"
#include "lyrics/SyllableWriting.h"
#include "model/Syllables.h"

namespace {

// The copy's first and last node and 8 notes at least.
constexpr std::int32_t kFewestMelodyNodes = 10;

bool IsPlayedNote(const TypMidiEvent& e) {
  return !e.Hidden && e.Command >= 0x90 && e.Command <= 0x9F && e.Value[1] > 0;
}

PtrMidiEvent AppendMelodyNode(TSongModel& song) {
  TMyTrack& melody = song.MelodyTrack;
  const PtrMidiEvent node = song.NewMelodyEvent();
  if (melody.TrkLastEvent)
    melody.TrkLastEvent->NextEvent = node;
  else
    melody.TrkFirstEvent = node;
  melody.TrkLastEvent = node;
  ++melody.TrkEventCounter;
  return node;
}

void AppendMeta(TSongModel& song, std::int16_t type, const QByteArray& data, std::int32_t tick) {
  const PtrMidiEvent node = AppendMelodyNode(song);
  node->Command = 0xFF;
  node->MType = type;
  node->DType = 2;
  node->Meta = data;
  node->DLength = std::int32_t(data.size());
  node->Position = tick;
}

void AppendCopy(TSongModel& song, const TypMidiEvent& note) {
  const PtrMidiEvent copy = AppendMelodyNode(song);
  copy->Command = note.Command;
  copy->DLength = note.DLength;
  copy->DType = note.DType;
  copy->MType = note.MType;
  copy->Position = note.Position;
  copy->TimePosition = note.TimePosition;
  copy->Value = note.Value;
  copy->ValueOrg = note.Value;
}

// Copies the melody's note-ons of one track; true when there was one.
bool CopyMelodyNotes(TSongModel& song, const TMyTrack& track) {
  const int status = 0x90 + song.Configuration.MelodyChannel;
  bool copied = false;
  for (PtrMidiEvent e = track.TrkFirstEvent ? track.TrkFirstEvent->NextEvent : nullptr; e; e = e->NextEvent) {
    if (e->Command == status && e->Value[1] != 0) {
      AppendCopy(song, *e);
      copied = true;
    }
    if (e == track.TrkLastEvent) break;
  }
  return copied;
}

bool MelodyReady(TSongModel& song) {
  if (song.UpdateMelodyTrack) BuildMelodyTrack(song);
  return song.MelodyTrack.TrkEventCounter >= kFewestMelodyNodes;
}

// Step by step from tick 108: name, line break, artist, line break (or less,
// up to a bar marker); returns the index of the first entry after the block.
std::int32_t PlaceTitleBlock(AHyphens& list, std::int32_t count) {
  std::int32_t breaks = 0;
  for (std::int32_t i = 0;; ++i) {
    THyphens& entry = list[std::size_t(i)];
    entry.SongPosition = kTitleTick + kSyllableGap * (i + breaks);
    if (IsLineBreak(entry)) ++breaks;
    if (i + 1 >= count) return count;
    const THyphens& next = list[std::size_t(i) + 1];
    if (breaks < 2 ? IsBarMarker(next.Text) : !IsLineBreak(next)) return i + 1;
  }
}

// The next unhidden played note after the one at `lastUsed`, or the copy's
// last node when the melody is used up.
PtrMidiEvent NextFreeNote(PtrMidiEvent note, PtrMidiEvent last, std::int32_t lastUsed) {
  while (note != last) {
    note = note->NextEvent;
    if (note == last || (IsPlayedNote(*note) && note->Position > lastUsed)) break;
  }
  return note;
}

// Each syllable on the next unhidden note after the last one used; when the
// melody is used up, the rest are parked before the song's end.
void PlaceOnNotes(const TSongModel& song, AHyphens& list, std::int32_t from, std::int32_t count) {
  PtrMidiEvent note = song.MelodyTrack.TrkFirstEvent;
  const PtrMidiEvent last = song.MelodyTrack.TrkLastEvent;
  std::int32_t lastUsed = 0;
  for (std::int32_t i = from; i < count; ++i) {
    THyphens& entry = list[std::size_t(i)];
    if (IsBarMarker(entry.Text)) continue;
    if (IsLineBreak(entry) || entry.Text.isEmpty() || entry.Text.startsWith(u'-')) {
      entry.SongPosition = CheckedAdd(list[std::size_t(i) - 1].SongPosition, kSyllableGap);
      continue;
    }
    note = NextFreeNote(note, last, lastUsed);
    if (note == last) {
      entry.SongPosition = ParkingPosition(song, i);
    } else {
      entry.SongPosition = note->Position;
      lastUsed = note->Position;
    }
  }
}

// A bar marker and the line breaks after it lie 4 ticks apart just before
// the entry that follows them.
void PlaceBarMarkers(const TSongModel& song, AHyphens& list, std::int32_t count) {
  const auto breakAt = [&](std::int32_t k) { return IsLineBreak(list[std::size_t(k)]); };
  for (std::int32_t i = 0; i < count; ++i) {
    if (!IsBarMarker(list[std::size_t(i)].Text)) continue;
    std::int32_t breaks = 0;
    while (breaks < 3 && i + breaks + 1 < count - 1 && breakAt(i + breaks + 1)) ++breaks;
    if (i + breaks + 1 >= count) {
      list[std::size_t(i)].SongPosition = CheckedSub(song.MaxSongPosition, kSyllableGap);
      continue;
    }
    const std::int32_t target = list[std::size_t(i + breaks + 1)].SongPosition;
    for (std::int32_t k = 0; k <= breaks; ++k)
      list[std::size_t(i + k)].SongPosition = CheckedSub(target, kSyllableGap * (breaks + 1 - k));
  }
}

void TimeEntries(const TSongModel& song, AHyphens& list, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    THyphens& entry = list[std::size_t(i)];
    entry.MTC = song.SongPositionToMTC(entry.SongPosition);
    SetSyllableTime(song, entry);
    entry.UndoSongPosition = entry.SongPosition;
  }
}

}  // namespace

void BuildMelodyTrack(TSongModel& song) {
  song.ClearMelodyTrack();
  AppendMeta(song, 0x21, QByteArray(1, '\0'), 0);
  for (std::size_t t = 0; t < song.NumberOfSourceTracks && t < song.MidiTrack.size(); ++t)
    if (CopyMelodyNotes(song, song.MidiTrack[t])) break;
  AppendMeta(song, 0x2F, {}, song.MaxSongPosition);
  song.UpdateMelodyTrack = false;
}

bool AssignHyphensToNotes(TSongModel& song) {
  const std::int32_t count = song.HyphenArrayElements;
  if (count <= 0 || !MelodyReady(song)) return false;
  AHyphens list = song.HyphenArray;
  PlaceOnNotes(song, list, PlaceTitleBlock(list, count), count);
  PlaceBarMarkers(song, list, count);
  SpaceApart(list, count);
  KeepInsideTheSong(song, list, count);
  TimeEntries(song, list, count);
  CommitSyllables(song, std::move(list));
  return true;
}

bool HideNote(TSongModel& song, std::int32_t ms) {
  if (song.HyphenArrayElements <= 0 || !MelodyReady(song)) return false;
  const std::int32_t tick = song.MsToTick(ms);
  PtrMidiEvent note = song.MelodyTrack.TrkFirstEvent->NextEvent;
  while (note != song.MelodyTrack.TrkLastEvent && !(IsPlayedNote(*note) && note->Position >= tick))
    note = note->NextEvent;
  if (note == song.MelodyTrack.TrkLastEvent) return false;
  note->Hidden = true;
  try {
    AssignHyphensToNotes(song);
  } catch (...) {
    note->Hidden = false;
    throw;
  }
  song.LastHiddenNote = note;
  return true;
}

bool UndoHideNote(TSongModel& song) {
  const PtrMidiEvent note = song.LastHiddenNote;
  if (song.HyphenArrayElements <= 0 || !note) return false;
  if (song.UpdateMelodyTrack) {  // the note belongs to a copy of another melody
    song.LastHiddenNote = nullptr;
    return false;
  }
  note->Hidden = false;
  try {
    AssignHyphensToNotes(song);
  } catch (...) {
    note->Hidden = true;
    throw;
  }
  song.LastHiddenNote = nullptr;
  return true;
}
