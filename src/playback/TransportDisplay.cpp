/*
 * Formats positions and converts between times, ticks, beats and volume for the transport, reading
 * only the song, zone and values passed in.
 */
#include "playback/TransportDisplay.h"

#include <cmath>

#include "base/CheckedMath.h"
#include "model/SongModel.h"
#include "model/TempoMap.h"

QString PosSliderHintText(std::int32_t p) {
  // For p = 65007 this gives ms 7, s 5 and m 1, which makes "1:05.007". When m is 0, s is shown
  // unpadded.
  const std::int32_t ms = p % 1000;
  const std::int32_t s = (p % 60000) / 1000;
  const std::int32_t m = p / 60000;
  const QString millis = QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'));
  if (m > 0) return QStringLiteral("%1:%2.").arg(m).arg(s, 2, 10, QLatin1Char('0')) + millis;
  if (s > 0) return QString::number(s) + u'.' + millis + QStringLiteral(" s");
  return QString::number(p) + QStringLiteral(" ms");
}

QString SongPositionCaption(std::int32_t measure, std::int32_t beat) {
  // Only one-digit beats get the leading zero: beat 3 gives "12:03".
  return QString::number(measure) + (beat > 9 ? QStringLiteral(":") : QStringLiteral(":0")) +
         QString::number(beat);
}

std::int32_t ZoneOfTime(const TSongModel& song, std::int32_t t) {
  const std::int32_t last = std::min<std::int32_t>(song.TimeZoneElements, std::int32_t(song.TimeZone.size())) - 1;
  for (std::int32_t z = 0; z < last; ++z)
    if (song.TimeZone[std::size_t(z)].Time <= t && t < song.TimeZone[std::size_t(z) + 1].Time) return z;
  // An empty zone list gives zone 0.
  return std::max(last, 0);
}

std::int32_t TickAtTime(const TTimeZone& zone, std::int32_t t) {
  if (!(zone.TempoComp > 0)) throw std::range_error("zone without tempo");
  // For example, Time 1000, SongPosition 480 and TempoComp 0.5 give, for t = 1500, 480 + 500 / 0.5
  // = 1480.
  return CheckedAdd(zone.SongPosition, RoundHalfEven((double(t) - zone.Time) / double(zone.TempoComp)));
}

std::optional<TMeasureBeat> MeasureAndBeatAt(const TTimeZone& zone, std::uint16_t timeBase, std::int32_t t) {
  const std::int32_t numerator = zone.TS_Numerator;
  const std::int32_t beatTicks = BeatLength(timeBase, zone.TS_Denominator);
  if (numerator < 1 || beatTicks < 1 || zone.TempoLongInt < 1) return std::nullopt;
  const float beatUs = float(zone.TempoLongInt) * 4 / float(zone.TS_Denominator);
  // The zone's start lies Ticks into one of its beats.
  const float startBeats = float(zone.Ticks) / float(beatTicks);
  // v counts beats. In 4/4 with TempoLongInt 500000 and Ticks 0, beatUs is 500000, so 2500 ms
  // later v = 5, beat = 5 % 4 + 1 = 2 and measure = 1 + 1 = 2.
  const float v = float(std::int64_t(t) - zone.Time) * 1000.0f / beatUs + startBeats;
  if (!(v >= 0) || v >= 2e9f) return std::nullopt;
  const std::int64_t beats = std::int64_t(v);
  std::int64_t beat = beats % numerator + zone.Beat;
  std::int64_t measure = std::int64_t(v / float(numerator)) + zone.Measure;
  // A zone that starts on beat 3 of 4 with v = 2 gives beat 5, which carries into the next measure
  // as beat 1.
  if (beat > numerator) {
    measure += beat / numerator;
    beat %= numerator;
  }
  return TMeasureBeat{CheckedNarrow<std::int32_t>(measure), CheckedNarrow<std::int32_t>(beat)};
}

int ClickAgainstThumb(int x, int thumbX) {
  if (x < thumbX - 5) return -1;
  if (x < thumbX + 15) return 0;
  return 1;
}

float VolumeGain(std::int32_t volumeValue) {
  const float x = float(volumeValue - 100) * 4;
  if (x < -396) return 0;
  // Below 25 the slope is four times steeper. A value of 50 gives y = -200 and a gain of 10^-0.5,
  // about 0.32.
  const float y = x < -300 ? x + (x + 300) * 3 : x;
  return std::pow(10.0f, y / 400);
}
