#pragma once
// The chord import's analysis of a song: which channel plays the bass, and the
// chord segments of every other channel that can carry chords.
#include <QString>
#include <cstdint>
#include <functional>

#include "chords/xf/ChordImportRecords.h"
#include "model/SongModel.h"

// The first channel whose first program is a bass sound, else the first with
// program 58 (Tuba); -1 when there is neither.
std::int32_t GuessBassChannel(const TSongModel& song);

// Finds the chord segments of channel song.ChordMidiChannel into the song's
// ChordsArray; false when there are none. Tests stand in their own.
using TChordDetector = std::function<bool(TSongModel&)>;
inline bool DetectChordsOfSong(TSongModel& song) { return song.DetectSongChords(); }

// Fills the sixteen records: the drum channels and song.BassChannel stay empty,
// every other channel gets the segments the detector finds, with their patterns.
// channelDone runs after each channel. When the detector raises EMidiError the
// failing channel and every later one are left empty and the error goes on.
void AnalyseChannels(TSongModel& song, AChordsOnChannel& records,
                     const TChordDetector& detect = DetectChordsOfSong,
                     const std::function<void(int channel)>& channelDone = {});

// A channel's check-box caption before the analysis: its number with two digits.
QString ChannelNumberText(int channel);
// After it: the number, the program's name when the channel has one, and the
// number of segments found, counted in " Noten" on a bass channel and in
// " Akkorde" on any other, in every language: "01 Piano 1 - 4 Akkorde".
QString ChannelCaption(const TSongModel& song, int channel, const TChordsOnChannel& record);
