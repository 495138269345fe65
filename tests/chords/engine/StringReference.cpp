/*
 * Builds a reference chord table and recognises chords using strings of '0' and '1', one character
 * per semitone. Expand turns each group of static table rows into rows transposed to all twelve
 * roots, adding octave variants of the first chord and bass-prefixed forms. ReferenceTable builds
 * this once, ChordPatterns before ChordVoicings, and FirstRowOfTopology indexes it by topology,
 * keeping the earliest row. ReferenceRecognizeChord folds the chord's topology into 48 characters
 * and tries a fixed sequence of rewrites. Each rewrite is passed to TReference::Find, which writes
 * a code and name into the chord on its first hit.
 */
#include "StringReference.h"

#include <functional>
#include <span>

#include "chords/engine/ChordPatterns.h"

namespace {

// One octave of silence: cutting it out moves later notes down by 12 characters, so their pitch
// classes stay the same.
const QByteArray kOctaveOfZeros(12, '0');
// Runs of eleven '0' can still lie between notes after every twelve-'0' run is cut; the retry
// after the first lookup narrows them.
const QByteArray kElevenZeros(11, '0');

QByteArray Str(std::string_view s) { return QByteArray(s.data(), qsizetype(s.size())); }

// All k-element subsets of `items`, ascending, in lexicographic order.
std::vector<std::vector<int>> Combinations(const std::vector<int>& items, int k) {
  std::vector<std::vector<int>> out;
  std::vector<int> current;
  // The recursion adds each later item to current in turn, so every subset is emitted exactly
  // once; k = 0 yields one empty subset, and k above items.size() yields none.
  std::function<void(std::size_t)> pick = [&](std::size_t from) {
    if (int(current.size()) == k) {
      out.push_back(current);
      return;
    }
    for (std::size_t i = from; i < items.size(); ++i) {
      current.push_back(items[i]);
      pick(i + 1);
      current.pop_back();
    }
  };
  pick(0);
  return out;
}

// Keeps the lowest note of the first 12 characters in place and, for each subset of the other
// notes, moves that subset up an octave, giving 2^(n-1) variants of 24 characters. A C triad
// 100010010000 has movable {4, 7} and so 4 variants, the first being the chord itself padded with
// zeros. Chords of under 3 or over 6 notes get none.
std::vector<QByteArray> Variants(const QByteArray& firstChordRow) {
  const QByteArray lower = firstChordRow.left(12);
  std::vector<int> notes;  // 0-based character indexes
  for (int i = 0; i < 12; ++i)
    if (lower[i] == '1') notes.push_back(i);
  const int n = int(notes.size());
  if (n < 3 || n > 6) return {};
  const std::vector<int> movable(notes.begin() + 1, notes.end());
  std::vector<QByteArray> withoutRoot;
  for (int size = 0; size <= n - 1; ++size) {
    for (const std::vector<int>& subset : Combinations(movable, size)) {
      QByteArray low = lower;
      QByteArray up = kOctaveOfZeros;
      for (int note : subset) {
        low[note] = '0';
        up[note] = '1';
      }
      withoutRoot.push_back(low + up);
    }
  }
  std::vector<QByteArray> variants = withoutRoot;
  // With up to 4 notes, each variant is added again with character 12 set, so a triad ends with 8.
  // With 5 or 6 notes, only the unmoved chord with character 12 set is added.
  if (n <= 4) {
    for (QByteArray v : withoutRoot) {
      v[12] = '1';
      variants.push_back(v);
    }
  } else {
    variants.push_back(lower + "100000000000");
  }
  return variants;
}

// Adds the pattern at each of the 12 shifts s by prefixing s '0' characters and padding to at
// least 48; longer results are kept whole. The name's first character becomes the letter for shift
// s, and 'b' is inserted for shifts 1, 3, 6, 8 and 10, so Cm7 at shift 3 becomes Ebm7.
void AppendTwelve(const QByteArray& pattern, const T_StringChords& source, std::vector<TReferenceRow>& rows) {
  static const char letters[12] = {'C', 'D', 'D', 'E', 'E', 'F', 'G', 'G', 'A', 'A', 'B', 'B'};
  static const std::uint8_t roots[12] = {0x31, 0x22, 0x32, 0x23, 0x33, 0x34,
                                         0x25, 0x35, 0x26, 0x36, 0x27, 0x37};
  for (int s = 0; s < 12; ++s) {
    TReferenceRow row;
    row.Bass = source.Bass;
    row.ChordRoot = roots[s];
    row.ChordType = source.Code;
    QString name = QString::fromLatin1(Str(source.Name));
    name[0] = QLatin1Char(letters[s]);
    if (s == 1 || s == 3 || s == 6 || s == 8 || s == 10) name.insert(1, QLatin1Char('b'));
    row.Name = name;
    row.Topology = QByteArray(s, '0') + pattern;
    while (row.Topology.size() < 48) row.Topology.append('0');
    rows.push_back(row);
  }
}

// Walks the table in groups: a first row, then the following rows longer than 12 characters with
// the same Name, then rows of exactly 12 characters with nonzero Bass. With voicings false, each
// chord row, each variant of the first chord, and each bass row joined to each variant are added
// in all twelve shifts. With voicings true there are no variants, and each bass row is joined to
// the first chord itself.
void Expand(std::span<const T_StringChords> table, bool voicings, std::vector<TReferenceRow>& rows) {
  std::size_t r = 0;
  while (r < table.size()) {
    const std::size_t first = r;
    while (r < table.size() && table[r].Value.size() > 12 && table[r].Name == table[first].Name) ++r;
    const std::size_t firstBass = r;
    while (r < table.size() && table[r].Value.size() == 12 && table[r].Bass != 0) ++r;

    const QByteArray firstChord = Str(table[first].Value);
    const std::vector<QByteArray> variants = voicings ? std::vector<QByteArray>{} : Variants(firstChord);
    for (std::size_t c = first; c < firstBass; ++c) AppendTwelve(Str(table[c].Value), table[c], rows);
    for (const QByteArray& v : variants) AppendTwelve(v, table[first], rows);
    for (std::size_t b = firstBass; b < r; ++b) {
      if (voicings) {
        AppendTwelve(Str(table[b].Value) + firstChord, table[b], rows);
      } else {
        for (const QByteArray& v : variants) AppendTwelve(Str(table[b].Value) + v, table[b], rows);
      }
    }
  }
}

// Built once, on the first call. A topology found in several rows maps to the earliest, so the row
// order in Expand and ReferenceTable decides which name wins.
const QHash<QByteArray, int>& FirstRowOfTopology() {
  static const QHash<QByteArray, int> map = [] {
    QHash<QByteArray, int> m;
    const std::vector<TReferenceRow>& rows = ReferenceTable();
    for (int r = 0; r < int(rows.size()); ++r)
      if (!m.contains(rows[r].Topology)) m.insert(rows[r].Topology, r);
    return m;
  }();
  return map;
}

void Pad48(QByteArray& p) {
  while (p.size() < 48) p.append('0');
}

// Returns -1 for any name not listed, such as C#; F# and Gb both give 6.
int PitchClassOfName(const QString& name) {
  static const QHash<QString, int> classes = {
      {"C", 0}, {"Db", 1}, {"D", 2}, {"Eb", 3}, {"E", 4}, {"F", 5}, {"F#", 6},
      {"Gb", 6}, {"G", 7}, {"Ab", 8}, {"A", 9}, {"Bb", 10}, {"B", 11}};
  return classes.value(name, -1);
}

// Writes recognition results into the chord it is bound to. Find leaves the chord untouched when
// no row matches, so Unknown stays true across failed attempts.
class TReference {
 public:
  explicit TReference(TChord& chord) : chord_(chord) {}

  void Find(const QByteArray& s) {
    const QHash<QByteArray, int>& first = FirstRowOfTopology();
    const std::vector<TReferenceRow>& rows = ReferenceTable();
    int row = first.value(s, -1);
    if (row >= 0) {
      Take(rows[row]);
    } else if (!s.mid(36, 12).contains('1')) {
      row = first.value((kOctaveOfZeros + s).left(48), -1);
      if (row < 0) return;
      Take(rows[row]);
      chord_.Bass = rows[row].Bass;
    } else {
      return;
    }
    // A found name with sus2 after its first character is renamed to sus4 on the root's listed
    // partner, so Dsus2 becomes Asus4; roots missing from the map keep the sus2 name.
    const qsizetype p = chord_.Name.indexOf(QLatin1String("sus2"));
    if (p > 0) {
      static const QHash<QString, QString> fifth = {
          {"C", "G"}, {"C#", "G#"}, {"Db", "Ab"}, {"D", "A"}, {"D#", "A#"}, {"Eb", "Bb"},
          {"E", "B"}, {"F", "C"}, {"F#", "C#"}, {"Gb", "Db"}, {"G", "D"}, {"G#", "D#"},
          {"Ab", "Eb"}, {"A", "E"}, {"A#", "F"}, {"Bb", "F"}, {"B", "Gb"}};
      const QString root = chord_.Name.left(p);
      if (fifth.contains(root)) chord_.Name = fifth.value(root) + QLatin1String("sus4");
    }
  }

  bool Unknown() const { return chord_.Code == "???"; }

 private:
  // Code is two bytes: the row's root byte followed by its type byte.
  void Take(const TReferenceRow& row) {
    chord_.Code = QByteArray(1, char(row.ChordRoot)) + char(row.ChordType);
    chord_.Name = row.Name;
  }
  TChord& chord_;
};

}  // namespace

const std::vector<TReferenceRow>& ReferenceTable() {
  static const std::vector<TReferenceRow> rows = [] {
    std::vector<TReferenceRow> r;
    Expand(ChordPatterns, false, r);
    Expand(ChordVoicings, true, r);
    return r;
  }();
  return rows;
}

// Positions below are 0-based character indexes: character i is position i + 1.
QByteArray ReferenceRecognizeChord(TChord& chord) {
  // Each return below leaves the chord at these values unless some Find has succeeded.
  chord.Bass = 0;
  chord.Code = "???";
  chord.Name.clear();
  if (chord.Topology == QByteArray(128, '0')) return {};
  TReference ref(chord);

  QByteArray p = chord.Topology;
  // Every twelve-'0' run anywhere is cut out, which moves later notes down by whole octaves;
  // afterwards at most 11 '0' precede the lowest note.
  for (qsizetype i; (i = p.indexOf(kOctaveOfZeros)) >= 0;) p.remove(i, 12);
  // Fewer than three notes are never looked up, and the chord stays unknown.
  if (p.count('1') < 3) return {};

  qsizetype top = p.lastIndexOf('1');
  const qsizetype second = p.lastIndexOf('1', top - 1);
  // A top note exactly an octave above the next one is dropped as a doubling.
  if (top - second == 12) p[top] = '0';

  const qsizetype low = p.indexOf('1');
  qsizetype span;
  // While the notes span more than 47 characters, the top note moves down an octave. If the
  // highest note lands on the lowest note's index, the function gives up with no bass.
  do {
    top = p.lastIndexOf('1');
    if (top == low) {
      chord.Bass = 0;
      return {};
    }
    span = top - low;
    if (span > 47) {
      p[top] = '0';
      p[top - 12] = '1';
    }
  } while (span > 47);

  // Padding and then truncating makes p exactly 48 characters.
  Pad48(p);
  p.truncate(48);
  ref.Find(p);

  // This retry narrows gaps: each later run of eleven '0' loses 12 characters. If q starts with
  // such a run, indexOf would return 0 and end the loop at once, so character 0 is set to '1'
  // during the loop and cleared afterwards.
  if (ref.Unknown() && p.contains(kElevenZeros)) {
    QByteArray q = p;
    if (q.indexOf(kElevenZeros) == 0) {
      q[0] = '1';
      for (qsizetype i; (i = q.indexOf(kElevenZeros)) > 0;) q.remove(i, 12);
      q[0] = '0';
    } else {
      for (qsizetype i; (i = q.indexOf(kElevenZeros)) > 0;) q.remove(i, 12);
    }
    Pad48(q);
    ref.Find(q);
  }

  // Wide chords are retried with the top note an octave lower; a span over 24 puts top at 25 or
  // above, so top - 12 is in range.
  if (ref.Unknown() && span > 24) {
    top = p.lastIndexOf('1');
    p[top] = '0';
    p[top - 12] = '1';
    ref.Find(p);
  }

  // The last fallbacks need more than three notes. They drop a top note that is doubled one or two
  // octaves below, then up to two more doubled tops, with c counting the notes left.
  if (ref.Unknown()) {
    qsizetype c = p.count('1');
    top = p.lastIndexOf('1');
    if (c > 3 && top + 1 > 12) {
      if (p[top - 12] == '1') {
        p[top] = '0';
        --c;
        ref.Find(p);
      } else if (top + 1 > 24 && p[top - 24] == '1') {
        p[top] = '0';
        --c;
        ref.Find(p);
      }
      if (ref.Unknown() && c > 3) {
        top = p.lastIndexOf('1');
        if (top + 1 > 12) {
          if (p[top - 12] == '1') {
            p[top] = '0';
            ref.Find(p);
            if (ref.Unknown() && c - 1 > 3) {
              top = p.lastIndexOf('1');
              if (top + 1 > 12 && p[top - 12] == '1') {
                p[top] = '0';
                ref.Find(p);
              }
            }
          } else {
            // Otherwise a slash chord is tried. The lowest note, which is under 12 after the run
            // removal, names the bass and is removed. If the remaining notes then start at 12 or
            // above, one octave of leading '0' is cut.
            static const char* const bassNames[12] = {"C",  "Db", "D", "Eb", "E",  "F",
                                                      "F#", "G",  "Ab", "A", "Bb", "B"};
            const qsizetype lowest = p.indexOf('1');
            const QString bass = QString::fromLatin1(bassNames[lowest]);
            p[lowest] = '0';
            if (p.indexOf('1') + 1 > 12) {
              p.remove(0, 12);
              Pad48(p);
            }
            ref.Find(p);
            // The root is the first one or two characters of the found name. The /bass suffix is
            // added only when a chord was found and the root's pitch class differs from the bass,
            // so Am7 over D gives Am7/D.
            const QString root = chord.Name.left(chord.Name.size() > 1 && chord.Name[1] == 'b' ? 2 : 1);
            if (!ref.Unknown() && PitchClassOfName(root) != PitchClassOfName(bass))
              chord.Name += "/" + bass;
          }
        }
      }
    }
  }
  // Returns the last topology tried, whether or not it was recognised.
  return p;
}
