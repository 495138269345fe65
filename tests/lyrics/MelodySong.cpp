/*
 * Builds test songs byte by byte and reads them back. MelodySongFile writes a format 1 file with a
 * conductor track (500000 µs per quarter, 4/4) and a note track; LoadMelodySong loads it, sets the
 * syllable list, fills each entry's MTC and undo tick and writes the lyrics into the chain.
 * EntryTicks, Ticks and LyricEventsOf read the list and the last track's lyric events back for
 * comparisons, and TTransportLog hands out stop and play callbacks that record their calls.
 */
#include "MelodySong.h"

#include <algorithm>

#include "lyrics/SyllableCommands.h"
#include "support/HandBuiltSong.h"
#include "support/SmfBuilder.h"

QByteArray MelodySongFile(const TMelodyLayout& melody) {
  TSmfFile file(1, melody.TimeBase);
  file.AddTrack().At(0).Tempo(500000).TimeSig(4, 2).End();
  struct TNote {
    std::uint32_t Tick;
    int Channel;
    bool On;
  };
  std::vector<TNote> notes;
  // Each note lasts 100 ticks on its channel; decoys go to channel 0.
  for (const std::uint32_t tick : melody.Notes) notes.push_back({tick, melody.Channel, true}), notes.push_back({tick + 100, melody.Channel, false});
  for (const std::uint32_t tick : melody.Decoys) notes.push_back({tick, 0, true}), notes.push_back({tick + 100, 0, false});
  // The stable sort keeps events on one tick in the order they were listed, so melody notes there
  // precede decoys.
  std::stable_sort(notes.begin(), notes.end(), [](const TNote& a, const TNote& b) { return a.Tick < b.Tick; });
  TSmfTrack& track = file.AddTrack();
  // Each note-on gets the next pitch, wrapped into 20..119: the first is 60 % 100 + 20 = 80, the
  // 41st 100 % 100 + 20 = 20.
  int key = 60;
  for (const TNote& note : notes) {
    track.At(note.Tick);
    if (note.On)
      track.NoteOn(note.Channel, key++ % 100 + 20, 100);
    else
      track.NoteOff(note.Channel, 60);
  }
  // This last event puts the track's end at melody.End.
  track.At(melody.End).NoteOff(melody.Channel, 61).End();
  return file.Bytes();
}

void LoadMelodySong(TSongModel& song, const TMelodyLayout& melody, const std::vector<QString>& syllables) {
  song.Configuration.MelodyChannel = std::uint8_t(melody.Channel);
  song.LoadSongData(MelodySongFile(melody), QStringLiteral("melody.mid"));
  std::vector<THandSyllable> list;
  // Syllable i lies at 108 + 4i, e.g. the third at 116.
  for (std::size_t i = 0; i < syllables.size(); ++i) list.push_back({std::int32_t(108 + 4 * i), syllables[i]});
  SetSyllableLists(song, list);
  // As after an edit, each entry's undo tick equals its tick and its MTC is computed, before
  // InsertLyrics writes them into the chain.
  for (std::size_t i = 0; i < syllables.size(); ++i) {
    THyphens& entry = song.HyphenArray[i];
    entry.MTC = song.SongPositionToMTC(entry.SongPosition);
    entry.UndoSongPosition = entry.SongPosition;
  }
  song.InsertLyrics();
}

std::vector<std::pair<std::string, std::int32_t>> EntryTicks(const TSongModel& song) {
  std::vector<std::pair<std::string, std::int32_t>> entries;
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i)
    entries.emplace_back(song.HyphenArray[std::size_t(i)].Text.toStdString(), song.HyphenArray[std::size_t(i)].SongPosition);
  return entries;
}

std::vector<std::int32_t> Ticks(const TSongModel& song) {
  std::vector<std::int32_t> ticks;
  for (const auto& entry : EntryTicks(song)) ticks.push_back(entry.second);
  return ticks;
}

std::vector<std::pair<QByteArray, std::int32_t>> LyricEventsOf(const TSongModel& song) {
  std::vector<std::pair<QByteArray, std::int32_t>> events;
  if (song.MidiTrack.empty()) return events;
  // Only the last track is searched; meta type 0x05 is the lyric event.
  for (PtrMidiEvent e = song.MidiTrack.back().TrkFirstEvent; e; e = e->NextEvent)
    if (e->Command == 0xFF && e->MType == 0x05) events.emplace_back(e->Meta, e->Position);
  return events;
}

TLyricsTransport TTransportLog::Transport() {
  // Stop runs the OnStop hook first, then reports whether it was playing and clears Playing.
  return {[this] {
            Calls.push_back("stop");
            if (OnStop) OnStop();
            return std::exchange(Playing, false);
          },
          [this] {
            Calls.push_back("play");
            Playing = true;
          }};
}
