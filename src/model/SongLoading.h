#pragma once
#include <QString>

class TSongModel;

// The message of a failed load: "Error opening midi file\r" and the file name
// without its folder (German "Fehler beim Öffnen des Midifiles\r" ...).
QString LoadFailureText(const QString& fileName);

// What loading does with a song once it is decoded and before it reads chords
// and syllables: the tempo at the practice speed, tempo and metre filled in
// where the file has none, the zones and every event's time.
void TimeDecodedSong(TSongModel& song);
