#pragma once
// The song's chord list and the chords waiting to be written as XF chord events.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// One XF chord of the song, read from its event.
struct TXF_Chords {
  std::uint8_t BassIndex = 0;    // bass chord type
  std::uint8_t BassOrgTone = 0;  // bass note as read; every transposition starts from it
  std::uint8_t BassTone = 0;     // current bass note
  std::uint8_t ChordIndex = 0;   // chord type
  QString ChordName;
  std::uint8_t ChordOrgTone = 0;  // root as read; every transposition starts from it
  std::uint8_t ChordTone = 0;     // current root
  QString MTC;                    // position text of Position
  std::int32_t Position = 0;      // ticks
};
using AXF_Chords = std::vector<TXF_Chords>;

// One chord waiting to be written.
struct TXFArrayRec {
  QString Chord;       // display name, also the text of the MP11 chord message
  QByteArray NewMeta;  // the 7 data bytes 43 7B 01 cr ct bn bt of the XF chord event
  std::int32_t TickPosition = 0;
  std::int32_t TimePosition = 0;  // ms
};
using AXFArrayRec = std::vector<TXFArrayRec>;
