#include "chords/xf/XFChordList.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "base/Language.h"
#include "chords/xf/XFChordCommands.h"
#include "model/SongModel.h"
#include "model/TempoMap.h"
#include "model/XFChordNames.h"

namespace {

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// The width of a position text and its separator.
qsizetype PositionWidth(const TSongModel& song) {
  const qsizetype digits = QString::number(song.SourceTimeBase).size();
  return digits + (song.MaxSongPositionMeasure >= 1000 ? 9 : 8);
}

// Blank lines from the third line on, then blank lines at the end, go.
QStringList WithoutBlankLines(const QStringList& lines, qsizetype width) {
  QStringList kept;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (i < 2 || !(IsBlank(lines[i]) || IsBlank(lines[i].mid(width)))) kept << lines[i];
  while (!kept.isEmpty() && IsBlank(kept.back())) kept.removeLast();
  return kept;
}

// The zone that holds a bar position: the last of the song's zones (the
// closing one not counted) whose start is not after it.
const TTimeZone* ZoneOf(const TSongModel& song, const TBarPosition& position) {
  const TTimeZone* found = nullptr;
  const auto zones = std::min<std::size_t>(std::size_t(std::max(song.TimeZoneElements, 0)), song.TimeZone.size());
  for (std::size_t z = 0; z < zones; ++z) {
    const TTimeZone& zone = song.TimeZone[z];
    const auto start = std::tuple(zone.Measure, zone.Beat, zone.Ticks);
    if (start <= std::tuple(position.Measure, position.Beat, position.Ticks)) found = &zone;
  }
  return found;
}

// The tick of a position text that names a place in its metre: measure from 1,
// beat from 1 to the zone's numerator, ticks below the beat length.
std::optional<std::int32_t> ChordTick(const TSongModel& song, const QString& text) {
  const std::optional<TBarPosition> position = ReadPositionText(text);
  if (!position || position->Measure < 1 || position->Beat < 1) return std::nullopt;
  const TTimeZone* zone = ZoneOf(song, *position);
  if (!zone || position->Beat > zone->TS_Numerator) return std::nullopt;
  if (position->Ticks >= BeatLength(song.SourceTimeBase, zone->TS_Denominator)) return std::nullopt;
  return song.BarPositionToTick(*position);
}

QString BadPositionText(qsizetype number, const QString& line) {
  return Tr(QStringLiteral("Die MTC Angabe in Zeile %1 ist falsch!\rBitte korigieren...\r\r"),
            QStringLiteral("The MTC entry in line %1 is invalid!\rPlease correct...\r\r"))
             .arg(number) +
         line;
}

}  // namespace

QStringList ChordListLines(const TSongModel& song) {
  QStringList lines;
  for (std::int32_t i = 0; i < song.XF_Counter && std::size_t(i) < song.XF_ChordsArray.size(); ++i) {
    const TXF_Chords& chord = song.XF_ChordsArray[std::size_t(i)];
    lines << chord.MTC + QLatin1Char(' ') + chord.ChordName;
  }
  return lines;
}

TChordListReading ReadChordList(const TSongModel& song, const QStringList& filled, const QStringList& lines) {
  TChordListReading reading;
  const QStringList kept = WithoutBlankLines(lines, PositionWidth(song));
  if (kept == filled) {
    reading.Unchanged = true;
    return reading;
  }
  std::vector<bool> used(std::size_t(filled.size()), false);
  for (qsizetype n = 0; n < kept.size(); ++n) {
    const QString& line = kept[n];
    const qsizetype asFilled = [&] {
      for (qsizetype i = 0; i < filled.size(); ++i)
        if (!used[std::size_t(i)] && filled[i] == line && std::size_t(i) < song.XF_ChordsArray.size()) return i;
      return qsizetype(-1);
    }();
    if (asFilled >= 0) {
      used[std::size_t(asFilled)] = true;
      reading.Entries.push_back(StoredChordEntry(song, std::size_t(asFilled)));
      continue;
    }
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString chordText = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
    if (chordText.isEmpty()) continue;
    const std::optional<std::int32_t> tick = ChordTick(song, line.left(blank));
    if (!tick) {
      reading.Message = BadPositionText(n + 1, line);
      return reading;
    }
    TXFArrayRec entry;
    if (!ChordToXFMeta(chordText, song.Configuration.UseGermanChords, entry.NewMeta)) {
      reading.Message = InvalidChordText(n + 1, line);
      return reading;
    }
    entry.Chord = chordText;
    entry.TickPosition = *tick;
    reading.Entries.push_back(std::move(entry));
  }
  return reading;
}
