#pragma once
// Songs for the syllable commands: a melody on one channel, loaded as a file,
// with a syllable list set as an edit leaves it.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lyrics/SyllableCommands.h"
#include "model/SongModel.h"

struct TMelodyLayout {
  std::vector<std::uint32_t> Notes;  // note-on ticks on the melody channel
  std::uint32_t End = 7680;          // the last note off
  int Channel = 1;
  std::uint16_t TimeBase = 480;
  std::vector<std::uint32_t> Decoys;  // note-ons on channel 0
};

// A format 1 file at 120 BPM in 4/4: a conductor track and one channel track.
QByteArray MelodySongFile(const TMelodyLayout& melody);

// The song loaded with MelodyChannel = melody.Channel and these syllables, each
// 4 ticks after the one before from tick 108, timed and written back.
void LoadMelodySong(TSongModel& song, const TMelodyLayout& melody, const std::vector<QString>& syllables);

// The entries 0 .. HyphenArrayElements - 1 as text and tick, and their ticks.
std::vector<std::pair<std::string, std::int32_t>> EntryTicks(const TSongModel& song);
std::vector<std::int32_t> Ticks(const TSongModel& song);

// The data and tick of every lyric event of the "Lyrics" track, in chain order.
std::vector<std::pair<QByteArray, std::int32_t>> LyricEventsOf(const TSongModel& song);

// A transport that records its calls; Stop reports `playing` and runs `onStop`.
struct TTransportLog {
  bool Playing = false;
  std::vector<std::string> Calls;
  std::function<void()> OnStop;
  TLyricsTransport Transport();
};
