#pragma once
// The music of a song gathered for comparison, without building a text for
// every event.
#include <QByteArray>
#include <QString>
#include <compare>
#include <cstdint>
#include <tuple>
#include <vector>

class TSongModel;

struct TChannelMessage {
  std::int32_t Tick = 0;
  std::uint8_t Status = 0, Data1 = 0, Data2 = 0;
  auto operator<=>(const TChannelMessage&) const = default;
};
struct TSyllable {
  std::int32_t Tick = 0;
  QString Text;
  bool operator==(const TSyllable&) const = default;
};
struct TChordEntry {
  std::int32_t Tick = 0;
  std::uint8_t Root = 0, Type = 0, BassNote = 0, BassType = 0;
  bool operator==(const TChordEntry&) const = default;
};
struct TTempoEntry {
  std::int32_t Tick = 0, MicrosecondsPerQuarter = 0;
  bool operator==(const TTempoEntry&) const = default;
};
struct TMeterEntry {
  std::int32_t Tick = 0;
  std::uint8_t Numerator = 0, Denominator = 0, ClocksPerClick = 0, ThirtySecondsPerQuarter = 0;
  bool operator==(const TMeterEntry&) const = default;
};

// A meta event that every save keeps as it is: tempo, SMPTE offset, time and
// key signature, sequencer-specific (XF chords among them).
struct TMetaEntry {
  std::int32_t Tick = 0;
  std::int16_t Type = 0;
  QByteArray Data;
  auto operator<=>(const TMetaEntry& other) const {
    if (auto order = std::tie(Tick, Type) <=> std::tie(other.Tick, other.Type); order != 0) return order;
    return Data.compare(other.Data) <=> 0;
  }
  bool operator==(const TMetaEntry&) const = default;
};

// The music of a song: its channel messages in a fixed order (a save may merge
// or spread tracks), its syllables, XF chords, tempo and time-signature entries
// and where it ends.
struct TSongContent {
  std::vector<TChannelMessage> Messages;
  std::vector<TSyllable> Syllables;
  std::vector<TChordEntry> Chords;
  std::vector<TTempoEntry> Tempi;
  std::vector<TMeterEntry> Meters;
  std::vector<TMetaEntry> Metas;  // of every track, in a fixed order
  std::int32_t End = 0;
};
TSongContent ContentOf(const TSongModel& song);

// The first difference, in words; empty when there is none.
QString ContentDifference(const TSongContent& expected, const TSongContent& found);
