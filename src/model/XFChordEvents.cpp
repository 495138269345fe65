#include "model/XFChordEvents.h"

#include <QList>
#include <algorithm>
#include <iterator>
#include <mutex>

#include "base/CheckedMath.h"
#include "base/MidiError.h"
#include "model/EventCounting.h"
#include "model/Transpose.h"

namespace {

const QByteArray kXFChordSignature("\x43\x7B\x01", 3);
const QByteArray kMP11Signature("\x00\x20\x24\x00\x01", 5);
constexpr qsizetype kXFChordDataLength = 7;
constexpr qsizetype kMP11TextLength = 9;

std::int32_t SourceTrackCount(const TSongModel& song) {
  return std::min<std::int32_t>(song.NumberOfSourceTracks, std::int32_t(song.MidiTrack.size()));
}

// The neutralised event keeps its place and its status and becomes an empty text event.
void Neutralise(TypMidiEvent& event) {
  event.DLength = 0;
  event.Meta.clear();
  event.MType = 1;
}

// A chord read from a chord system-exclusive message may still be counted as
// that message; once neutralised it is a text event, so the counters are taken
// again from the chains.
void NeutraliseChordEvents(TSongModel& song) {
  for (std::int32_t t = 0; t < SourceTrackCount(song); ++t) {
    TMyTrack& track = song.MidiTrack[t];
    for (PtrMidiEvent node = track.TrkFirstEvent; node && node->NextEvent; node = node->NextEvent)
      if (IsXFChordEvent(*node) || IsMP11ChordMessage(*node)) Neutralise(*node);
    track.TrkEventCounter = CountEvents(track);
  }
}

// A song without a chord track gets its chords in the first track after the
// conductor track when it has one, else in track 0; without source tracks, none.
std::int32_t ChordTrackFor(const TSongModel& song) {
  if (SourceTrackCount(song) == 0) return -1;
  return song.MidiFileFormat != 0 && SourceTrackCount(song) >= 2 ? 1 : 0;
}

PtrMidiEvent NewDataEvent(TSongModel& song, std::uint8_t command, std::int16_t metaType,
                          const QByteArray& data, std::int32_t tick) {
  const PtrMidiEvent node = song.NewEvent();
  node->Command = command;
  node->DLength = CheckedNarrow<std::int32_t>(data.size());
  node->DType = 2;
  node->Meta = data;
  node->MType = metaType;
  node->Position = tick;
  node->TimePosition = song.TickToMs(tick);
  return node;
}

PtrMidiEvent LinkAfter(PtrMidiEvent previous, PtrMidiEvent node) {
  node->NextEvent = previous->NextEvent;
  previous->NextEvent = node;
  return node;
}

AXFArrayRec InTickOrder(const AXFArrayRec& entries, std::int32_t count) {
  const auto taken = std::clamp<std::int64_t>(count, 0, std::int64_t(entries.size()));
  AXFArrayRec sorted;
  // A chord before the song's start has no place in a chain that begins at tick 0.
  std::copy_if(entries.begin(), entries.begin() + taken, std::back_inserter(sorted),
               [](const TXFArrayRec& entry) { return entry.TickPosition >= 0; });
  std::stable_sort(sorted.begin(), sorted.end(), [](const TXFArrayRec& a, const TXFArrayRec& b) {
    return a.TickPosition < b.TickPosition;
  });
  return sorted;
}

}  // namespace

QByteArray XFChordData(std::uint8_t root, std::uint8_t type, std::uint8_t bassNote, std::uint8_t bassType) {
  QByteArray data = kXFChordSignature;
  for (const std::uint8_t byte : {root, type, bassNote, bassType}) data.append(char(byte));
  return data;
}

bool IsXFChordEvent(const TypMidiEvent& event) {
  return event.Command == 0xFF && event.DLength == kXFChordDataLength &&
         event.Meta.size() == kXFChordDataLength && event.DType == 2 && event.MType == 0x7F &&
         event.Meta.startsWith(kXFChordSignature);
}

bool IsMP11ChordMessage(const TypMidiEvent& event) {
  return event.Command == 0xF0 && event.DLength > 7 && event.DType == 2 && event.MType == -1 &&
         event.Meta.startsWith(kMP11Signature);
}

QByteArray MP11ChordSysEx(const QString& chord) {
  QByteArray data = kMP11Signature;
  const QList<uint> characters = chord.toUcs4();
  for (qsizetype i = 0; i < std::min(characters.size(), kMP11TextLength); ++i) {
    const uint c = characters[i];
    data.append(c >= 0x20 && c <= 0x7E ? char(c) : '?');
  }
  data.append("\x0A\xF7", 2);
  return data;
}

bool IsSourceTrack(const TSongModel& song, std::int32_t track) {
  return track >= 0 && track < SourceTrackCount(song);
}

std::vector<PtrMidiEvent> XFChordEventsInSongOrder(const TSongModel& song) {
  std::vector<PtrMidiEvent> chords;
  for (std::int32_t t = 0; t < SourceTrackCount(song); ++t)
    for (PtrMidiEvent node = song.MidiTrack[std::size_t(t)].TrkFirstEvent; node && node->NextEvent; node = node->NextEvent)
      if (IsXFChordEvent(*node)) chords.push_back(node);
  std::stable_sort(chords.begin(), chords.end(),
                   [](PtrMidiEvent a, PtrMidiEvent b) { return a->Position < b->Position; });
  return chords;
}

void ClearXFChordEvents(TSongModel& song) {
  const std::lock_guard lock(song.ChainMutex());
  NeutraliseChordEvents(song);
}

std::int32_t InsertXFChordEvents(TSongModel& song, const AXFArrayRec& XFNewArray,
                                 std::int32_t XFNewArrayElements) {
  const std::lock_guard lock(song.ChainMutex());
  NeutraliseChordEvents(song);
  const AXFArrayRec chords = InTickOrder(XFNewArray, XFNewArrayElements);
  if (chords.empty()) return 0;
  if (!IsSourceTrack(song, song.XF_TrackNb)) song.XF_TrackNb = ChordTrackFor(song);
  if (song.XF_TrackNb < 0) return 0;

  TMyTrack& track = song.MidiTrack[song.XF_TrackNb];
  const bool withMP11 = song.Configuration.MP11Chords;
  std::int32_t inserted = 0;
  PtrMidiEvent previous = track.TrkFirstEvent;
  while (previous && previous->NextEvent && std::size_t(inserted) < chords.size()) {
    const TXFArrayRec& chord = chords[inserted];
    if (chord.TickPosition >= previous->NextEvent->Position) {
      previous = previous->NextEvent;
      continue;
    }
    // XF chord events are meta events of an uncounted kind; MP11 messages are counted.
    previous = LinkAfter(previous, NewDataEvent(song, 0xFF, 0x7F, chord.NewMeta, chord.TickPosition));
    if (withMP11 && !chord.Chord.isEmpty()) {
      previous = LinkAfter(previous, NewDataEvent(song, 0xF0, -1, MP11ChordSysEx(chord.Chord),
                                                  chord.TickPosition));
      ++track.TrkEventCounter;
    }
    ++inserted;
  }
  if (withMP11) song.SysexMessages.Prepare(song.MidiTrack);
  return inserted;
}

namespace {

// The chords as the chord track now holds them, each based on the pitch as read,
// so that every later transposition starts from there.
void ReadWrittenChords(TSongModel& song) {
  song.XF_Counter = 1;  // ReadXFChords counts the chord track's events itself
  song.ReadXFChords();
  for (std::int32_t i = 0; i < song.XF_Counter; ++i) {
    TXF_Chords& chord = song.XF_ChordsArray.at(std::size_t(i));
    chord.ChordOrgTone = TransposeXFNote(chord.ChordTone, -song.TransposeOffset);
    chord.BassOrgTone = TransposeXFNote(chord.BassTone, -song.TransposeOffset);
  }
}

}  // namespace

std::int32_t WriteXFChords(TSongModel& song, const AXFArrayRec& XFNewArray, std::int32_t XFNewArrayElements) {
  std::int32_t written = 0;
  try {
    written = InsertXFChordEvents(song, XFNewArray, XFNewArrayElements);
  } catch (const EMidiError&) {
    ReadWrittenChords(song);  // what was inserted before the failure
    throw;
  }
  ReadWrittenChords(song);
  song.ChordImportPending = false;
  return written;
}
