/*
 * Builds the four-bar chord import song from note lists joined with +, then wraps them in a song
 * frame.
 */
#include "support/ChordImportSongs.h"

#include "support/NoteSongs.h"

QByteArray FourBarsSong() {
  TNotes notes = Strike({60, 64, 67}, 0, 960) + Ons({57, 60, 64, 67}, 1920) + Offs({57, 60, 64, 67}, 3840) +
                 Ons({53, 57, 60}, 3840) + Offs({53, 57, 60}, 5760) + Strike({55, 59, 62, 65}, 5760, 7679) +
                 Strike({58, 62, 65}, 960, 1920, 1) + Strike({36}, 0, 1900, 2) + Strike({33}, 1920, 3820, 2) +
                 Strike({31}, 3840, 5740, 2) + Strike({36}, 5760, 7679, 2);
  // Ticks 0, 480, … 7200 give sixteen drum hits of 60 ticks each, one on every beat of the four
  // bars.
  for (int tick = 0; tick <= 7200; tick += 480) notes = notes + Strike({36, 38, 42}, tick, tick + 60, 9);
  TNoteSongFrame frame;
  frame.Sounds = {{0, 0}, {1, 48}, {2, 33}};
  return NoteSongBytes(notes, frame);
}
