#include "model/SongModel.h"

// Frees the whole node pool whatever MidiFileLoaded says, so a failed load
// leaves nothing behind, and nulls every pointer into the freed chains.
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
  MelodyTrack = TMyTrack{};
  XF_Track = TMyTrack{};
  UpdateMelodyTrack = true;
  KeySignArray.clear();
  XF_VersionEvent = nullptr;
  XF_LyrHeaderEvent = nullptr;
  XF_IHDCommonEvent = nullptr;
  XF_IHDLangEvent = nullptr;
  LastHiddenNote = nullptr;
  HyphenArray.clear();
  HyphenArrayElements = 0;
  dHyphenArray.clear();
  dHyphenArrayElements = 0;
  MidiFileLoaded = false;
}
