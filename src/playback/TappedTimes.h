#pragma once
// The times stamped into the display list, written back into the syllable list.
class TSongModel;

// Every syllable whose display entry (the first one that points back to it: the
// bar-line copies of the chord view are not its own) holds another time than the
// syllable gets that time, its tick and its position text. A tick stamped into
// the entry with its own time (the title block) is kept as it is; any other time
// is converted through its zone. An entry that cannot be converted is left as it
// was, and the others are still written.
void WriteBackTappedTimes(TSongModel& song);
