#pragma once
#include <QByteArray>

// Five minutes at 120 beats per minute in 4/4, 480 ticks per quarter: on each of
// the 16 channels a four- or five-note voicing changes every beat, the next
// chord struck before the previous one is released, under an eighth-note
// melody. Channel 16 never releases a key. A format 1 file of 17 tracks.
QByteArray FiveMinuteSong();
