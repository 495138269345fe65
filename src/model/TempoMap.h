#pragma once
// Bar positions and their text: the pieces of the tempo map that positions are
// counted and shown with. The zone table itself is built by TSongModel.
#include <QString>
#include <cstdint>
#include <optional>

// A position as measure, beat (both 1-based) and ticks into the beat.
struct TBarPosition {
  std::int32_t Measure = 1;
  std::int32_t Beat = 1;
  std::int32_t Ticks = 0;
  bool operator==(const TBarPosition&) const = default;
  auto operator<=>(const TBarPosition&) const = default;  // measure, then beat, then ticks
};

// Ticks per beat of a metre: a quarter note has timeBase ticks and the beat is
// the note value of the denominator (the eighth in x/8). 0 when it is shorter
// than one tick.
std::int32_t BeatLength(std::uint16_t timeBase, std::uint8_t denominator);

// Raises the song's file error when a metre cannot count positions: no beats,
// no note value, or a beat shorter than one tick.
void CheckMetre(std::uint8_t numerator, std::uint8_t denominator, std::uint16_t timeBase);

// The bar position `ticks` ticks after `start` in a metre of `numerator` beats of
// `beatLength` ticks. Ticks carry into beats by the beat length, beats into
// measures by the numerator.
TBarPosition AdvanceBarPosition(const TBarPosition& start, std::int64_t ticks,
                                std::int32_t beatLength, std::uint8_t numerator);

// The position text "measure.beat.ticks": measure with 3 digits (4 when
// fourDigitMeasure), beat with 2, ticks with as many as timeBase has; wider
// values are not cut.
QString PositionText(const TBarPosition& position, std::uint16_t timeBase, bool fourDigitMeasure);

// The bar position a position text stands for: three fields of decimal digits,
// measure, beat and ticks, joined by "." (any number of digits each). Nothing
// for any other text or a field beyond 32 bits.
std::optional<TBarPosition> ReadPositionText(const QString& text);
