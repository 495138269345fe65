// The tempo map: the zone table between ticks, bar positions and milliseconds,
// every event's time, the song's length and the position text.
#include "model/TempoMap.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "base/CheckedMath.h"
#include "model/MidiReadCursor.h"
#include "model/SongModel.h"

namespace {

// Entry i of the first `count` entries of a table; a table that lacks it (one
// without its closing entries, or a count beyond its size) is a file error.
template <class Table>
auto& EntryAt(Table& table, std::int32_t count, std::int64_t i) {
  if (i < 0 || i >= count || std::size_t(count) > table.size()) RaiseMalformedMidiFile();
  return table[std::size_t(i)];
}

int DigitsOf(std::uint16_t timeBase) {
  if (timeBase < 10) return 1;
  if (timeBase < 100) return 2;
  if (timeBase < 1000) return 3;
  if (timeBase < 10000) return 4;
  return 5;
}

// Writes a position text into a buffer of its own: a song's position texts
// are made by the thousand at every load.
class TPositionTextWriter {
 public:
  // The value in at least `width` characters, zeros between a minus sign and
  // the digits filling it up.
  void ZeroPadded(std::int32_t value, int width) {
    char digits[12];
    const std::uint32_t magnitude = value < 0 ? 0u - std::uint32_t(value) : std::uint32_t(value);
    const char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const int length = int(end - digits) + (value < 0 ? 1 : 0);
    if (value < 0) Put('-');
    for (int i = length; i < width; ++i) Put('0');
    for (const char* c = digits; c < end; ++c) Put(*c);
  }
  void Put(char c) { text_[length_++] = char16_t(c); }
  QString Text() const { return QString(reinterpret_cast<const QChar*>(text_), length_); }

 private:
  char16_t text_[3 * 12 + 2];  // three numbers of at most 11 characters and two dots
  int length_ = 0;
};

// Milliseconds per tick, computed in double and kept as a float.
float MsPerTick(std::int32_t tempoLongInt, std::uint16_t timeBase) {
  return static_cast<float>(double(tempoLongInt) / 1000.0 / double(timeBase));
}

TBarPosition StartOf(const TTimeZone& zone) { return {zone.Measure, zone.Beat, zone.Ticks}; }

// The bar position `ticks` after the start of a zone, counted in its metre.
TBarPosition BarPositionIn(const TTimeZone& zone, std::int64_t ticks, std::uint16_t timeBase) {
  return AdvanceBarPosition(StartOf(zone), ticks, BeatLength(timeBase, zone.TS_Denominator),
                            zone.TS_Numerator);
}

// The bar position of a tick in the zone that holds it; a tick before the
// first zone counts as its start.
TBarPosition BarPositionAt(const TTimeZone& zone, std::int32_t tick, std::uint16_t timeBase) {
  return BarPositionIn(zone, std::max<std::int64_t>(0, std::int64_t(tick) - zone.SongPosition), timeBase);
}

// The time `ticks` after the start of a zone: only the product is rounded.
std::int32_t TimeIn(const TTimeZone& zone, std::int64_t ticks) {
  return CheckedAdd(zone.Time, RoundHalfEven(double(ticks) * double(zone.TempoComp)));
}

// The time of a tick in its zone.
std::int32_t TimeAt(const TTimeZone& zone, std::int32_t tick) {
  return TimeIn(zone, std::int64_t(tick) - zone.SongPosition);
}

// The last of the zones 0 .. elements - 1 whose key is at most value, entry 0
// when none is. Keys never decrease along the table; of equal keys the last one
// counts, as when walking from entry 0.
std::size_t IndexOfLastZoneAtMost(const ATimeZone& zones, std::int32_t elements,
                                  std::int32_t TTimeZone::*key, std::int64_t value) {
  if (elements < 1 || std::size_t(elements) > zones.size()) RaiseMalformedMidiFile();
  std::int32_t low = 1;  // the first entry whose key exceeds value lies in low .. high
  std::int32_t high = elements;
  while (low < high) {
    const std::int32_t middle = low + (high - low) / 2;
    if (zones[std::size_t(middle)].*key <= value)
      low = middle + 1;
    else
      high = middle;
  }
  return std::size_t(low - 1);
}

const TTimeZone& LastZoneAtMost(const ATimeZone& zones, std::int32_t elements,
                                std::int32_t TTimeZone::*key, std::int64_t value) {
  return zones[IndexOfLastZoneAtMost(zones, elements, key, value)];
}

// The zone of tick after tick of a chain, whose ticks mostly rise: it stays in
// the zone of the tick before or steps to the next one, and searches the table
// only when the tick lies elsewhere. It finds the zone LastZoneAtMost finds.
class TZoneWalk {
 public:
  TZoneWalk(const ATimeZone& zones, std::int32_t elements) : zones_(zones), elements_(elements) {}

  std::int32_t TickToMs(std::int32_t tick) {
    if (!Holds(zone_, tick))
      zone_ = Holds(zone_ + 1, tick)
                  ? zone_ + 1
                  : IndexOfLastZoneAtMost(zones_, elements_, &TTimeZone::SongPosition, tick);
    return TimeAt(zones_[zone_], tick);
  }

 private:
  // Zone z is the last one that starts at or before the tick (zone 0 also
  // holds the ticks before it).
  bool Holds(std::size_t z, std::int32_t tick) const {
    if (z >= std::size_t(elements_) || std::size_t(elements_) > zones_.size()) return false;
    const bool started = z == 0 || zones_[z].SongPosition <= tick;
    return started && (z + 1 == std::size_t(elements_) || zones_[z + 1].SongPosition > tick);
  }

  const ATimeZone& zones_;
  std::int32_t elements_;
  std::size_t zone_ = 0;
};

// A field of a position text: decimal digits only, within 32 bits.
std::optional<std::int32_t> DigitField(QStringView field) {
  if (field.isEmpty()) return std::nullopt;
  std::int64_t value = 0;
  for (const QChar c : field) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  return std::int32_t(value);
}

// The index of the last of the zones 0 .. elements - 1 that starts at or
// before a bar position; -1 when it lies before them all or there are none.
std::int32_t LastZoneStartingAtOrBefore(const ATimeZone& zones, std::int32_t elements,
                                        const TBarPosition& position) {
  if (elements < 1 || std::size_t(elements) > zones.size()) return -1;
  const auto end = zones.begin() + elements;
  const auto after = std::upper_bound(zones.begin(), end, position,
                                      [](const TBarPosition& p, const TTimeZone& z) { return p < StartOf(z); });
  return std::int32_t(after - zones.begin()) - 1;
}

// The tick of a bar position counted in `zone`: each beat is the beat length
// the position text counts with, so every beat's tick reads back as that beat.
// 64 bits hold it for any measure, metre and time base a file can give.
std::int64_t TickInZone(const TTimeZone& zone, const TBarPosition& position, std::int32_t timeBase) {
  const std::int64_t beats =
      (std::int64_t(position.Measure) - zone.Measure) * zone.TS_Numerator + position.Beat - zone.Beat;
  return zone.SongPosition + beats * BeatLength(timeBase, zone.TS_Denominator) + position.Ticks - zone.Ticks;
}

// When the first of `count` entries does not lie at tick 0, moves every entry up
// by one place, leaving a copy of the first in front, and counts the new entry.
// Returns whether it did.
template <class Table>
bool MakeRoomAtStart(Table& table, std::int32_t& count) {
  if (EntryAt(table, count, 0).SongPosition == 0) return false;
  table.resize(std::size_t(count) + 1);
  std::move_backward(table.begin(), table.begin() + count, table.begin() + count + 1);
  ++count;
  return true;
}

// Gives the tempo table an entry at tick 0. A first tempo change close to the
// start holds from the start; a later one leaves the start at 120 BPM.
void PutTempoAtStart(TSongModel& song) {
  ATempo& tempos = song.TempoArray;
  if (!MakeRoomAtStart(tempos, song.TempoArrayElements)) return;
  TTempo& start = tempos[0];
  if (tempos[1].SongPosition >= 100) {
    start.Tempo = 120;
    start.TempoLongInt = 500000;
  }
  start.SongPosition = 0;
}

// Gives the time-signature table an entry at tick 0: 4/4 unless the song says otherwise.
void PutMetreAtStart(TSongModel& song) {
  if (!MakeRoomAtStart(song.TimeSignature, song.TimeSignElements)) return;
  song.TimeSignature[0] = TTimeSign{._32NotesInQNote = 8, .Denominator = 4, .Numerator = 4,
                                    .SongPosition = 0, .TicksInMClick = 24};
}

void StartZone(TTimeZone& zone, std::int32_t tick, const TTempo& tempo, const TTimeSign& metre,
               std::uint16_t timeBase) {
  CheckMetre(metre.Numerator, metre.Denominator, timeBase);
  zone.SongPosition = tick;
  zone.TS_Numerator = metre.Numerator;
  zone.TS_Denominator = metre.Denominator;
  zone.Tempo = tempo.Tempo;
  zone.TempoLongInt = tempo.TempoLongInt;
  zone.TempoComp = MsPerTick(tempo.TempoLongInt, timeBase);
}

// One zone at every tick up to the song's end where the tempo or the metre
// changes, then the closing entries at MaxSongPosition + 1 with the last tempo and metre.
void MergeZones(TSongModel& song) {
  const std::int32_t songEnd = song.MaxSongPosition;
  const std::int32_t closing = CheckedAdd(songEnd, 1);
  auto tempo = [&](std::int32_t i) -> const TTempo& {
    return EntryAt(song.TempoArray, song.TempoArrayElements, i);
  };
  auto metre = [&](std::int32_t j) -> const TTimeSign& {
    return EntryAt(song.TimeSignature, song.TimeSignElements, j);
  };
  ATimeZone& zones = song.TimeZone;
  const std::int64_t capacity = std::int64_t(song.TempoArrayElements) + song.TimeSignElements + 1;
  zones.assign(std::size_t(capacity), TTimeZone{.SongPosition = closing});
  const std::uint16_t timeBase = song.SourceTimeBase;
  std::int32_t i = 0, j = 0, z = 0;
  while (metre(j).SongPosition <= songEnd) {
    do {
      TTimeZone& zone = EntryAt(zones, std::int32_t(capacity), z);
      const std::int32_t tempoTick = tempo(i).SongPosition;
      const std::int32_t metreTick = metre(j).SongPosition;
      if (tempoTick == metreTick) {
        StartZone(zone, tempoTick, tempo(i), metre(j), timeBase);
        ++i;
        ++j;
      } else if (tempoTick < metreTick) {
        StartZone(zone, tempoTick, tempo(i), metre(j - 1), timeBase);
        ++i;
      } else {
        StartZone(zone, metreTick, tempo(i - 1), metre(j), timeBase);
        ++j;
      }
      ++z;
    } while (tempo(i).SongPosition <= songEnd);
  }
  if (z == 0) RaiseMalformedMidiFile();  // no zone starts within the song
  song.TimeZoneElements = z + 1;
  zones.resize(std::size_t(z) + 2, TTimeZone{.SongPosition = closing});
  for (std::size_t k = std::size_t(z); k < zones.size(); ++k) {
    const TTimeZone& before = zones[k - 1];
    TTimeZone& entry = zones[k];
    entry.Tempo = before.Tempo;
    entry.TempoComp = before.TempoComp;
    entry.TempoLongInt = before.TempoLongInt;
    entry.TS_Denominator = before.TS_Denominator;
    entry.TS_Numerator = before.TS_Numerator;
  }
}

// Bar position and time of every zone start, each counted from the zone before.
// The times come from one running sum, rounded per zone.
void CountZoneStarts(TSongModel& song) {
  ATimeZone& zones = song.TimeZone;
  TTimeZone& first = zones.at(0);
  first.Measure = 1;
  first.Beat = 1;
  first.Ticks = 0;
  first.Time = 0;
  double elapsed = 0;
  for (std::size_t z = 1; z < std::size_t(song.TimeZoneElements); ++z) {
    const TTimeZone& before = zones[z - 1];
    TTimeZone& zone = zones[z];
    const std::int64_t ticks = std::int64_t(zone.SongPosition) - before.SongPosition;
    elapsed += double(ticks) * double(before.TempoComp);
    zone.Time = RoundHalfEven(elapsed);
    const TBarPosition start = BarPositionIn(before, ticks, song.SourceTimeBase);
    zone.Measure = start.Measure;
    zone.Beat = start.Beat;
    zone.Ticks = start.Ticks;
  }
}

// Bar position and time of MaxSongPosition, counted in the zone before the
// first one that starts at or after it.
void MeasureSongEnd(TSongModel& song) {
  const ATimeZone& zones = song.TimeZone;
  std::size_t k = 1;
  while (k < std::size_t(song.TimeZoneElements) && zones[k].SongPosition < song.MaxSongPosition) ++k;
  const TTimeZone& zone = zones[k - 1];
  const std::int64_t ticks = std::int64_t(song.MaxSongPosition) - zone.SongPosition;
  const TBarPosition end = BarPositionIn(zone, ticks, song.SourceTimeBase);
  song.MaxSongPositionTime = TimeIn(zone, ticks);
  song.MaxSongPositionMeasure = end.Measure;
  song.MaxSongPositionBeat = end.Beat;
  song.MaxSongPositionTicks = end.Ticks;
  song.MaxSongPositionMTC = PositionText(end, song.SourceTimeBase, end.Measure >= 1000);
}

}  // namespace

std::int32_t BeatLength(std::uint16_t timeBase, std::uint8_t denominator) {
  if (denominator == 0) return 0;
  return std::int32_t(timeBase) * 4 / denominator;
}

void CheckMetre(std::uint8_t numerator, std::uint8_t denominator, std::uint16_t timeBase) {
  if (numerator == 0 || BeatLength(timeBase, denominator) == 0) RaiseMalformedMidiFile();
}

TBarPosition AdvanceBarPosition(const TBarPosition& start, std::int64_t ticks,
                                std::int32_t beatLength, std::uint8_t numerator) {
  if (beatLength < 1 || numerator < 1) RaiseMalformedMidiFile();
  std::int64_t tick = start.Ticks + ticks % beatLength;
  std::int64_t beat = start.Beat + (ticks / beatLength) % numerator;
  std::int64_t measure = start.Measure + (ticks / beatLength) / numerator;
  if (tick >= beatLength) {  // a start counted in a longer beat
    beat += tick / beatLength;
    tick %= beatLength;
  }
  if (beat > numerator) {
    const std::int64_t measures = (beat - 1) / numerator;
    measure += measures;
    beat -= measures * numerator;
  }
  return {CheckedNarrow<std::int32_t>(measure), CheckedNarrow<std::int32_t>(beat),
          CheckedNarrow<std::int32_t>(tick)};
}

QString PositionText(const TBarPosition& position, std::uint16_t timeBase, bool fourDigitMeasure) {
  TPositionTextWriter text;
  text.ZeroPadded(position.Measure, fourDigitMeasure ? 4 : 3);
  text.Put('.');
  text.ZeroPadded(position.Beat, 2);
  text.Put('.');
  text.ZeroPadded(position.Ticks, DigitsOf(timeBase));
  return text.Text();
}

void TSongModel::SetTimeZones() {
  PutTempoAtStart(*this);
  CurrentTempo = TempoArray[0].Tempo;
  PutMetreAtStart(*this);
  MergeZones(*this);
  CountZoneStarts(*this);
  MeasureSongEnd(*this);
}

void TSongModel::SetTimePositions() {
  std::int32_t longest = 0;
  for (std::size_t t = 0; t <= NumberOfSourceTracks; ++t) {
    PtrMidiEvent event = MidiTrack.at(t).TrkFirstEvent;
    if (!event) continue;
    event->TimePosition = 0;
    TZoneWalk zones(TimeZone, TimeZoneElements);
    for (event = event->NextEvent; event; event = event->NextEvent) {
      event->TimePosition = event->Position == 0 ? 0 : zones.TickToMs(event->Position);
      if (event->Position <= MaxSongPosition) longest = std::max(longest, event->TimePosition);
    }
  }
  SongLength = longest;
  if (Player) Player->SetSongLength(longest);
}

std::int32_t TSongModel::TickToMs(std::int32_t tick) const {
  return TimeAt(ZoneAtTick(tick), tick);
}

std::int32_t TSongModel::MsToTick(std::int32_t ms) const {
  const TTimeZone& zone = LastZoneAtMost(TimeZone, TimeZoneElements, &TTimeZone::Time, ms);
  if (!(zone.TempoComp > 0)) throw std::range_error("zone without tempo");
  const double ticks = double(std::int64_t(ms) - zone.Time) / double(zone.TempoComp);
  return CheckedAdd(zone.SongPosition, RoundHalfEven(ticks));
}

TBarPosition TSongModel::TickToBarPosition(std::int32_t tick) const {
  return BarPositionAt(ZoneAtTick(tick), tick, SourceTimeBase);
}

const TTimeZone& TSongModel::ZoneAtTick(std::int32_t tick) const {
  return LastZoneAtMost(TimeZone, TimeZoneElements, &TTimeZone::SongPosition, tick);
}

// The closing zone holds no measure of the song.
std::int32_t TSongModel::ZoneOfBarPosition(const TBarPosition& position) const {
  const std::int32_t zone = LastZoneStartingAtOrBefore(TimeZone, TimeZoneElements, position);
  return zone < TimeZoneElements - 1 ? zone : -1;
}

std::int32_t TSongModel::MBTToTicks(std::int32_t measure, std::int32_t beat, std::int32_t ticks) const {
  if (measure < 1 || beat < 1 || ticks < 0 || ticks > SourceTimeBase) return -1;
  const std::int32_t z = ZoneOfBarPosition({measure, beat, 0});
  if (z < 0) return -1;
  const std::int64_t tick = TickInZone(TimeZone[std::size_t(z)], {measure, beat, ticks}, SourceTimeBase);
  return tick >= 0 && tick < MaxSongPosition ? std::int32_t(tick) : -1;
}

std::int32_t TSongModel::BeatsInMeasure(std::int32_t index) const {
  if (index < 0 || index == std::numeric_limits<std::int32_t>::max()) return 0;
  const std::int32_t z = ZoneOfBarPosition({index + 1, 1, 0});
  return z < 0 ? 0 : TimeZone[std::size_t(z)].TS_Numerator;
}

QString TSongModel::SongPositionToMTC(std::int32_t songPos) const {
  return PositionText(TickToBarPosition(songPos), SourceTimeBase, MaxSongPositionMeasure >= 1000);
}

TSongModel::TTickPlace TSongModel::PlaceOfTick(std::int32_t tick) const {
  const TTimeZone& zone = ZoneAtTick(tick);
  return {PositionText(BarPositionAt(zone, tick, SourceTimeBase), SourceTimeBase, MaxSongPositionMeasure >= 1000),
          TimeAt(zone, tick)};
}

std::optional<TBarPosition> ReadPositionText(const QString& text) {
  const QList<QStringView> fields = QStringView(text).split(u'.');
  if (fields.size() != 3) return std::nullopt;
  const auto measure = DigitField(fields[0]), beat = DigitField(fields[1]), ticks = DigitField(fields[2]);
  if (!measure || !beat || !ticks) return std::nullopt;
  return TBarPosition{*measure, *beat, *ticks};
}

// A typed position before the first zone is counted in the last one.
std::optional<std::int32_t> TSongModel::BarPositionToTick(const TBarPosition& position) const {
  std::int32_t zone = LastZoneStartingAtOrBefore(TimeZone, TimeZoneElements, position);
  if (zone < 0 && TimeZoneElements >= 1 && std::size_t(TimeZoneElements) <= TimeZone.size())
    zone = TimeZoneElements - 1;
  if (zone < 0) return std::nullopt;
  const std::int64_t tick = TickInZone(TimeZone[std::size_t(zone)], position, SourceTimeBase);
  if (tick < std::numeric_limits<std::int32_t>::min() || tick > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return std::int32_t(tick);
}
