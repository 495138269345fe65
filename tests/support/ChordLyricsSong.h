#pragma once
// A song whose lyrics view has chord lines: format 0, 480 ticks a quarter, 120
// beats per minute, 4/4. The lyric events are "Song\r" 0, 'Hel' 960, 'lo ' 1200,
// 'world\r' 1440, 'Next ' 11520, 'line ' 11760 and 'here' 12000; the XF chords
// C 960, Am 5760 (a downbeat in the instrumental gap between the two lines) and
// G 11520; the last note ends at 15360.
#include <QByteArray>

QByteArray ChordLyricsSong();
