#pragma once
// XF chord events in the song's chains, and the MP11 chord message written beside
// each of them when the MP11 option is on. Replaced events are not unlinked: they
// become events of length 0 with an empty text, which the writers leave out.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/SongModel.h"

// FF 7F, length 7, data 43 7B 01 cr ct bn bt.
bool IsXFChordEvent(const TypMidiEvent& event);
// The data 43 7B 01 cr ct bn bt of an XF chord event.
QByteArray XFChordData(std::uint8_t root, std::uint8_t type, std::uint8_t bassNote, std::uint8_t bassType);
// F0, data 00 20 24 00 01 followed by the chord text, 0A F7.
bool IsMP11ChordMessage(const TypMidiEvent& event);

// The data of the MP11 chord message for a chord text: its first 9 characters,
// each outside printable ASCII written as "?".
QByteArray MP11ChordSysEx(const QString& chord);

// True for an index of one of the file's tracks (not the added "Lyrics" track).
bool IsSourceTrack(const TSongModel& song, std::int32_t track);

// The XF chord events of every source track in tick order, those of one tick
// in track order: the song's chords wherever a file put them, as a save that
// merges the tracks puts them into one.
std::vector<PtrMidiEvent> XFChordEventsInSongOrder(const TSongModel& song);

// Neutralises every XF chord event and every MP11 chord message of the source tracks.
void ClearXFChordEvents(TSongModel& song);

// Replaces the song's chords by entries 0 .. XFNewArrayElements - 1 of XFNewArray,
// taken in tick order: neutralises the old ones, then puts each new chord into the
// chord track after every event of its own tick, with an MP11 chord message behind
// it when the option is on. Chords before tick 0 or at or after the end-of-track
// tick are dropped.
// Without a chord track one is chosen; a song without source tracks gets none.
// Gives the number of chords inserted.
std::int32_t InsertXFChordEvents(TSongModel& song, const AXFArrayRec& XFNewArray,
                                 std::int32_t XFNewArrayElements);

// What every command that writes chords does to the song: InsertXFChordEvents,
// then XF_ChordsArray and XF_Counter read back from the chord track, each chord
// based on the pitch as read (the bytes moved back by TransposeOffset), and a
// pending chord import done with. After a failed allocation the chords
// inserted so far are read back and the error goes on. Gives the number of
// chords written.
std::int32_t WriteXFChords(TSongModel& song, const AXFArrayRec& XFNewArray, std::int32_t XFNewArrayElements);
