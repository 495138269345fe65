#pragma once
class TSongModel;

// What loading does with a song once it is decoded and before it reads chords
// and syllables: the tempo at the practice speed, tempo and metre filled in
// where the file has none, the zones and every event's time.
void TimeDecodedSong(TSongModel& song);
