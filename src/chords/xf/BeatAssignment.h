#pragma once
// The chord import's Import: from the segments of the chosen channels to one
// chord per beat, bass notes turned into slash chords where they change the
// chord, repeats removed, and the rest encoded as the chords waiting to be
// written.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "chords/xf/ChordImportRecords.h"
#include "model/SongModel.h"
#include "model/XFChordNames.h"
#include "model/XFChordRecords.h"

// What the user chose in the import window.
struct TImportChoice {
  std::array<bool, 16> Channels{};  // the channels whose chords may be used
  std::int32_t BassButton = -1;     // the channel whose notes are the bass notes; -1 none
  bool Flats = true;                // spell with flats, else with sharps
};

enum class TImportOutcome { NoChannelChosen, NoUsableChords, TooFewChords, NoChordsFound, ChordsFound };

// The channel whose chords every beat takes first: the chosen channel (the bass
// channel excepted) whose segments cover the most, or, while that covers less
// than a third of the song, the one with ten or more segments, whose coverage
// then counts as the whole song; failing both, the bass channel's own chords.
struct TChordChannel {
  std::int32_t Channel = -1;  // -1: none
  std::int32_t Coverage = 0;
};
TChordChannel ChooseChordChannel(const AChordsOnChannel& records, const std::array<bool, 16>& chosen,
                                 std::int32_t bassChannel, std::int32_t maxSongPosition);

// Gives a beat the chord of the segment that overlaps its window [left, right)
// enough: more than a third of it, counting, among three or more candidates,
// the overlaps of every candidate of the same name. False when the beat keeps
// its chord.
bool ChooseBeatChord(TChordsArr& beat, std::int32_t left, std::int32_t right,
                     const std::vector<TChordsArr>& segments);

// The number of measures the import counts: up to four beats past the song's
// end. Raises EMidiError with the allocation text above 65,536.
std::int32_t ImportMeasureCount(const TSongModel& song);

// The pitch class of every measure's bass note: the first note-on of the
// channel from 10 ticks before the measure's first beat on, when it comes 15
// ticks before the second beat or earlier; -1 where there is none, in the
// first measure and everywhere when no track plays the channel.
std::vector<std::int32_t> ReadBassNotes(const TSongModel& song, std::int32_t channel, std::int32_t measures);

// Steps from the chord channel to the chord of every beat: the chord channel's
// chords, bass notes checked against them and turned into slash chords, empty
// beats filled from the other chosen channels and from the bass channel's own
// chords, and a chord that repeats the one before it emptied.
std::vector<TMeasureRec> AssignBeatChords(const TSongModel& song, const AChordsOnChannel& records,
                                          const TImportChoice& choice, std::int32_t chordChannel);

// The beats' chords as chords waiting to be written, in time order; a name the
// encoder cannot read is left out.
AXFArrayRec EncodeBeatChords(const std::vector<TMeasureRec>& measures, const TImportSpelling& spelling);

// The whole of Import. A run that finds chord channels replaces XFNewArray and
// XFNewArrayElements (also by an empty list) and marks the song's import as
// pending; the song's own chords stay as they are until they are written. A
// run that ends before changes nothing. Raises EMidiError for a song of too
// many measures, before it changes anything.
TImportOutcome ImportChords(TSongModel& song, const AChordsOnChannel& records, const TImportChoice& choice,
                            AXFArrayRec& XFNewArray, std::int32_t& XFNewArrayElements);
