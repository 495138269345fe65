/*
 * Turns a song model's syllable list and the lyric events of its last track into plain pairs that
 * tests can compare.
 */
#include "support/SyllableLists.h"

#include "model/ChainEdit.h"
#include "support/ModelInvariants.h"

TEntries Entries(const TSongModel& song) {
  TEntries entries;
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) {
    const THyphens& entry = song.HyphenArray.at(std::size_t(i));
    entries.emplace_back(entry.Text.toStdString(), entry.SongPosition);
  }
  return entries;
}

std::vector<std::pair<QByteArray, std::int32_t>> LyricEvents(const TSongModel& song) {
  std::vector<std::pair<QByteArray, std::int32_t>> events;
  // Reads only MidiTrack.back(), so the model must hold at least one track.
  for (PtrMidiEvent e : ChainNodes(song.MidiTrack.back()))
    if (IsMetaEvent(*e, kLyricMetaType)) events.emplace_back(e->Meta, e->Position);
  return events;
}
