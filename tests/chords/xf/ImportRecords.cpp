/*
 * Builds the channel records that the Import tests pass in place of an analysis. Pattern marks
 * semitones as '1' in a 48-character string of '0'. Segment fills one chord segment with its tick
 * span. Channel counts the segments and sums their lengths into Coverage.
 */
#include "ImportRecords.h"

QByteArray Pattern(std::initializer_list<int> semitones) {
  QByteArray pattern(48, '0');
  for (int s : semitones) pattern[s] = '1';
  return pattern;
}

TChordsArr Segment(const char* chord, int left, int right, const QByteArray& topology) {
  TChordsArr s;
  s.Chord = QString::fromUtf8(chord);
  s.Text = QStringLiteral("yyyy");
  s.TicksLeft = left;
  s.TicksRight = right;
  // The length is derived from the span; for example, left 960 and right 1920 give 960.
  s.TicksLength = right - left;
  s.Topology = topology;
  return s;
}

TChordsOnChannel Channel(std::vector<TChordsArr> segments) {
  TChordsOnChannel record;
  for (const TChordsArr& s : segments) record.Coverage += s.TicksLength;
  record.Count = int(segments.size());
  record.ChordsArray = std::move(segments);
  return record;
}

void PrintTo(const TTimedName& c, std::ostream* out) { *out << c.Tick << " " << c.Name.toStdString(); }

std::vector<TTimedName> TimedNames(const AXFArrayRec& chords) {
  std::vector<TTimedName> names;
  for (const TXFArrayRec& c : chords) names.push_back({c.TickPosition, c.Chord});
  return names;
}
