#pragma once
// The texts the chord import shows, in the program's language.
#include <QString>
#include <cstdint>

#include "chords/xf/BeatAssignment.h"

// The message that ends an Import; empty when it found chords.
QString ImportOutcomeMessage(TImportOutcome outcome);
// The count of chords found: "5 chords found".
QString ChordsFoundText(std::int32_t count);
// Save or Edit without chords to write.
QString NothingImportedMessage();
// The offer of placeholder lyrics to a song without any.
QString SupportingLyricsQuestion();
