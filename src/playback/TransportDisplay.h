#pragma once
// The texts and numbers the transport shows: the slider's time hint, the
// position as measure:beat, the zone and tick of a time, the thumb rule and the
// instrument's gain. Pure functions.
#include <QString>
#include <cstdint>
#include <optional>

#include "model/SongRecords.h"

class TSongModel;

// The position slider's hint for p ms: "87 ms", "5.007 s", "1:05.007"; the
// minutes are not bounded ("256:00.000").
QString PosSliderHintText(std::int32_t p);

// The position caption: "12:03", "7:10".
QString SongPositionCaption(std::int32_t measure, std::int32_t beat);

// The zone of a time: the first zone whose stretch [Time, next Time) holds t,
// else the last zone.
std::int32_t ZoneOfTime(const TSongModel& song, std::int32_t t);

// The tick at time t inside `zone`.
std::int32_t TickAtTime(const TTimeZone& zone, std::int32_t t);

struct TMeasureBeat {
  std::int32_t Measure = 1;
  std::int32_t Beat = 1;
  bool operator==(const TMeasureBeat&) const = default;
};

// Measure and beat at time t inside `zone`, counted in beats of the zone's
// metre from the zone's own start; nothing for a zone without a beat length.
std::optional<TMeasureBeat> MeasureAndBeatAt(const TTimeZone& zone, std::uint16_t timeBase, std::int32_t t);

// Where a click at x lies against the thumb at thumbX: -1 left of it (more than
// 5 pixels), 0 on it, +1 right of it (15 pixels or more).
int ClickAgainstThumb(int x, int thumbX);

// The instrument's gain for VolumeValue 0..130: 1.0 at 100, 0.2 dB per step
// above 25, 0.8 dB per step below, silence at 0.
float VolumeGain(std::int32_t volumeValue);
