#pragma once
// The records of the chord import: the chord segments found per channel, and the
// chord of every beat of every measure built from them.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// One chord: a segment a channel plays, or the chord of one beat.
struct TChordsArr {
  QString Chord;                 // chord name; empty: no chord on this beat
  std::uint8_t ChordType = 0;    // carried along with the chord, read by no step
  QString Text;                  // "yyyy" for a segment, carried along like ChordType
  std::int32_t TicksLeft = 0;    // segment: its start; beat: its tick, -1 outside the song
  std::int32_t TicksLength = 0;  // segment only
  std::int32_t TicksRight = 0;   // segment only: its end
  QByteArray Topology;           // the chord's 48-character note pattern ('0'/'1' from C)
};

// The analysis of one MIDI channel: its segments in time order.
struct TChordsOnChannel {
  std::vector<TChordsArr> ChordsArray;
  std::int32_t Count = 0;     // number of segments
  std::int32_t Coverage = 0;  // the segments' summed length in ticks
};
using AChordsOnChannel = std::array<TChordsOnChannel, 16>;

// A measure holds the chords of at most this many beats.
constexpr int kMostBeats = 17;

// One measure of the song.
struct TMeasureRec {
  std::int32_t BassNote = -1;  // pitch class 0 (C) .. 11 of its bass note; -1 none
  QString BassStr;             // the bass note's name; empty: none
  std::array<TChordsArr, kMostBeats> Beats;
  std::int32_t BeatsElm = 0;  // beats of the measure: the numerator of its metre
  // The beats that hold chords: at most kMostBeats.
  int UsedBeats() const { return BeatsElm < 0 ? 0 : BeatsElm < kMostBeats ? BeatsElm : kMostBeats; }
};
