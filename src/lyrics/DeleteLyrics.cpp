// Delete lyrics: the model's half.
#include <mutex>

#include "lyrics/SyllableCommands.h"
#include "model/ChainEdit.h"

void DeleteLyrics(TSongModel& song) {
  {
    // The track chains are walked under the song's chain lock, and the syllable lists below are
    // cleared after the lock is released.
    std::lock_guard lock(song.ChainMutex());
    for (TMyTrack& track : song.MidiTrack) {
      for (PtrMidiEvent e = track.TrkFirstEvent; e && e != track.TrkLastEvent; e = e->NextEvent) {
        if (!IsMetaEvent(*e, kLyricMetaType)) continue;
        // Lyric events stay in the chain, emptied and of zero length, and are not unlinked.
        e->Meta.clear();
        e->DLength = 0;
      }
    }
  }
  song.HyphenArray.clear();
  song.HyphenArrayElements = 0;
  song.HyphenArrayCounter = 0;
  song.dHyphenArray.clear();
  song.dHyphenArrayElements = 0;
  song.LyricsOnlyLines = false;
  song.HyphensOnlyMemo.clear();
  song.LyricsViewLines.clear();
}
