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

// The chords of XF_ChordsArray the list shows.
std::size_t ChordCount(const TSongModel& song) {
  return std::min(std::size_t(std::max(song.XF_Counter, 0)), song.XF_ChordsArray.size());
}

// From the third line on, a line blank after the position text's width does
// not count in the line numbers of the messages, and gives no chord unless it
// is a line as filled.
bool CountsAsLine(qsizetype index, const QString& line, qsizetype width) {
  return index < 2 || !IsBlank(line.mid(width));
}

// The lines the list was filled with, each standing for its chord of the song
// until a line of the edited list reads exactly as it.
class TFilledChords {
 public:
  TFilledChords(const TSongModel& song, const QStringList& filled)
      : filled_(filled.first(std::min(filled.size(), qsizetype(ChordCount(song))))),
        taken_(std::size_t(filled_.size()), false) {}

  // The chord of the first line not yet taken that reads as `line`.
  std::optional<std::size_t> Take(const QString& line) {
    for (qsizetype i = 0; i < filled_.size(); ++i) {
      if (taken_[std::size_t(i)] || filled_[i] != line) continue;
      taken_[std::size_t(i)] = true;
      inOrder_ = inOrder_ && i == takenCount_;
      ++takenCount_;
      return std::size_t(i);
    }
    return std::nullopt;
  }

  // Every line was taken, in the order filled.
  bool AllTakenInOrder() const { return inOrder_ && takenCount_ == filled_.size(); }

 private:
  QStringList filled_;
  std::vector<bool> taken_;
  qsizetype takenCount_ = 0;
  bool inOrder_ = true;
};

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

// A line that is not as filled: the position text before its first blank and
// the chord after it.
struct TTypedLine {
  std::optional<TXFArrayRec> Entry;  // none without chord text
  QString Message;                   // why the line cannot be read
};

TTypedLine ReadTypedLine(const TSongModel& song, const QString& line, qsizetype number) {
  const qsizetype blank = line.indexOf(QLatin1Char(' '));
  const QString chordText = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
  if (chordText.isEmpty()) return {};
  const std::optional<std::int32_t> tick = ChordTick(song, line.left(blank));
  if (!tick) return {std::nullopt, BadPositionText(number, line)};
  TXFArrayRec entry;
  if (!ChordToXFMeta(chordText, song.Configuration.UseGermanChords, entry.NewMeta))
    return {std::nullopt, InvalidChordText(number, line)};
  entry.Chord = chordText;
  entry.TickPosition = *tick;
  return {std::move(entry), {}};
}

}  // namespace

QStringList ChordListLines(const TSongModel& song) {
  QStringList lines;
  for (std::size_t i = 0; i < ChordCount(song); ++i) {
    const TXF_Chords& chord = song.XF_ChordsArray[i];
    lines << chord.MTC + QLatin1Char(' ') + chord.ChordName;
  }
  return lines;
}

TChordListReading ReadChordList(const TSongModel& song, const QStringList& filled, const QStringList& lines) {
  TChordListReading reading;
  TFilledChords stored(song, filled);
  const qsizetype width = PositionWidth(song);
  bool typed = false;
  qsizetype number = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const bool counts = CountsAsLine(i, lines[i], width);
    if (counts) ++number;
    if (const std::optional<std::size_t> chord = stored.Take(lines[i])) {
      reading.Entries.push_back(StoredChordEntry(song, *chord));
      continue;
    }
    if (!counts) continue;
    TTypedLine line = ReadTypedLine(song, lines[i], number);
    if (!line.Message.isEmpty()) return {false, {}, line.Message};
    if (!line.Entry) continue;
    typed = true;
    reading.Entries.push_back(std::move(*line.Entry));
  }
  reading.Unchanged = !typed && stored.AllTakenInOrder();
  return reading;
}
