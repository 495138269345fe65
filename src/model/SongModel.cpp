#include "model/SongModel.h"

// Frees the whole node pool whatever MidiFileLoaded says, so a failed load
// leaves nothing behind, and nulls every pointer into the freed chains. The
// song's transposition and a chord import waiting to be written go with it.
void TSongModel::ClearMidiMemory() {
  ForgetChainsAndSyllables();
  Pool.Clear();
}

void TSongModel::ClearMidiMemoryForNextSong() {
  ForgetChainsAndSyllables();
  Pool.ClearForNextSong();
}

void TSongModel::ForgetChainsAndSyllables() {
  for (TMyTrack& track : MidiTrack) track = TMyTrack{};
  SysexMessages.Clear();
  ClearMelodyTrack();
  XF_Track = TMyTrack{};
  UpdateMelodyTrack = true;
  KeySignArray.clear();
  XF_VersionEvent = nullptr;
  XF_LyrHeaderEvent = nullptr;
  XF_IHDCommonEvent = nullptr;
  XF_IHDLangEvent = nullptr;
  HyphenArray.clear();
  HyphenArrayElements = 0;
  dHyphenArray.clear();
  dHyphenArrayElements = 0;
  HyphensOnlyMemo.clear();
  LyricsViewLines.clear();
  MidiFileLoaded = false;
  TransposeOffset = 0;
  ChordImportPending = false;
}

void TSongModel::ClearMelodyTrack() {
  MelodyTrack = TMyTrack{};
  LastHiddenNote = nullptr;
  MelodyPool.Clear();
}
