#include "chords/xf/SupportingLyrics.h"

#include <QFileInfo>
#include <limits>
#include <span>
#include <stdexcept>

#include "base/Language.h"
#include "model/Syllables.h"

namespace {

constexpr std::int32_t kFirstMeasure = 3;
const QString kPlaceholder = QStringLiteral("**** ");

// The tick `from` is advanced by: a quarter in x/4, else half a quarter, at
// least one tick, counted in the zone of `from`.
std::int64_t StepFrom(const TSongModel& song, std::int64_t from) {
  const std::int32_t tick = std::int32_t(std::min<std::int64_t>(from, std::numeric_limits<std::int32_t>::max()));
  const std::int32_t tb = song.SourceTimeBase;
  return song.ZoneAtTick(tick).TS_Denominator == 4 ? tb : std::max(1, tb / 2);
}

std::int32_t MeasureAt(const TSongModel& song, std::int64_t tick) {
  return song.TickToBarPosition(std::int32_t(std::min<std::int64_t>(tick, std::numeric_limits<std::int32_t>::max())))
      .Measure;
}

// The number of entries from the first placeholder to the one past the song's
// end, counted from 7 for the title block, the first placeholder and the line
// breaks they leave out; 0 once it passes the limit.
std::size_t EntryCount(const TSongModel& song, std::int64_t first) {
  std::size_t count = 7;
  std::int32_t measure = kFirstMeasure;
  for (std::int64_t p = first; p <= song.MaxSongPosition;) {
    p += StepFrom(song, p);
    const std::int32_t m = MeasureAt(song, p);
    count += m == measure ? 1 : 2;
    measure = m;
    if (count > kMostEntries) return 0;
  }
  return count;
}

THyphens Entry(std::int64_t tick, const QString& text) {
  if (tick > std::numeric_limits<std::int32_t>::max()) throw std::overflow_error("tick beyond 32 bits");
  THyphens entry;
  entry.SongPosition = std::int32_t(tick);
  entry.Text = text;
  return entry;
}

AHyphens SupportingEntries(const TSongModel& song, std::int32_t first, std::size_t count) {
  AHyphens list(count + 1);
  list[0] = Entry(kTitleTick, QFileInfo(song.MidiFileName).completeBaseName());
  list[1] = Entry(kTitleTick + kSyllableGap, kLineBreakText);
  list[2] = Entry(kTitleTick + 2 * kSyllableGap, Tr(QStringLiteral("Interpret"), QStringLiteral("Artist")));
  list[3] = Entry(kTitleTick + 3 * kSyllableGap, kLineBreakText);
  list[4] = Entry(first, kPlaceholder);
  std::int32_t measure = kFirstMeasure;
  for (std::size_t i = 5; i < count; ++i) {
    const std::int64_t from = list[i - 1].SongPosition;
    const std::int64_t next = from + StepFrom(song, from);
    const std::int32_t m = MeasureAt(song, next);
    if (m != measure) {
      list[i++] = Entry(from + kSyllableGap, kLineBreakText);
      measure = m;
    }
    list[i] = Entry(next, kPlaceholder);  // at `count` the sentinel takes its place
  }
  list[count] = Entry(std::int64_t(song.MaxSongPosition) + kClosingEntryDistance, kLineBreakText);
  DropBlanksBeforeLineBreaks(std::span(list).first(count));  // a measure's last beat ends its line
  for (THyphens& entry : list) {
    entry.MTC = song.SongPositionToMTC(entry.SongPosition);
    entry.UndoSongPosition = entry.SongPosition;
    entry.TimePosition = song.TickToMs(entry.SongPosition);
  }
  return list;
}

}  // namespace

bool PutSupportingLyrics(TSongModel& song) {
  song.HyphenArrayElements = 0;
  const std::int32_t first = song.MBTToTicks(kFirstMeasure, 1, 0);
  if (first < 0) return false;
  const std::size_t count = EntryCount(song, first);
  if (count == 0) return false;
  try {
    song.HyphenArray = SupportingEntries(song, first, count);
  } catch (const std::range_error&) {
    return false;  // a time beyond 32 bits
  } catch (const std::overflow_error&) {
    return false;
  }
  song.HyphenArrayElements = std::int32_t(count);
  return true;
}
