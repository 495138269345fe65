#pragma once
// Songs for the chord import, built byte by byte.
#include <QByteArray>

// "FourBars": format 0, TB 480, 4/4 at tempo 500000. Piano chords on channel 1
// (C 0-960, Am7 1920-3840, F 3840-5760, G7 5760-7679, the releases at 3840 and
// 5760 before the next chord), one Bb of the strings on channel 2 (960-1920),
// a fingered bass on channel 3 (C, A, G, C, one a measure) and the drums on
// every beat of channel 10.
QByteArray FourBarsSong();
