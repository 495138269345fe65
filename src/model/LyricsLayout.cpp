#include "model/LyricsLayout.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <stdexcept>
#include <utility>

#include "base/CheckedMath.h"
#include "model/PlainLyricsView.h"
#include "model/SongModel.h"
#include "model/Syllables.h"

namespace {

// From this entry on, this many 4-tick gaps mark lyrics stored without timing.
constexpr std::int32_t kFirstSyncTested = 4;
constexpr std::int32_t kUnsyncedGaps = 10;
// A long gap is marked MaxSongPosition + 5000; the test for it compares with + 5.
constexpr std::int64_t kLongGapMark = 5000;
constexpr std::int64_t kLongGapTest = 5;
// A chord-line item lies 8 ticks, its line break 4 ticks before the first
// syllable of its lyric line.
constexpr std::int64_t kChordItemLead = 8;
constexpr std::int64_t kChordBreakLead = 4;
constexpr qsizetype kPlaceholderStars = 4;
// No song has this many display entries; a file whose bar lines lie a million
// measures apart would otherwise fill the memory with their copies.
constexpr std::size_t kMostDisplayEntries = std::size_t(1) << 20;

// A chord that sits near its syllables, and one that needs a placeholder
// syllable; the placeholder's own text until its chord is assigned.
const QString kNearSyllables = QStringLiteral("yyyy");
const QString kPlaceholder = QStringLiteral("xxxx ");

bool IsBreak(const THyphenArr& entry) { return entry.Text == kLineBreakText; }

std::int32_t Narrow(std::int64_t value) { return CheckedNarrow<std::int32_t>(value); }

// The beat test of the chord snap and the bar lines: the sixth character of the
// position text is "1", the last digit of the beat while measures have three
// digits. With four-digit measures only beat 11 passes.
bool SixthCharacterIsOne(const QString& positionText) {
  return positionText.size() > 5 && positionText[5] == u'1';
}

bool SixthCharacterIsOne(const TSongModel& song, std::int64_t tick) {
  return SixthCharacterIsOne(song.SongPositionToMTC(Narrow(tick)));
}

THyphenArr LineBreakAt(std::int64_t tick) { return {QString(), 0, Narrow(tick), kLineBreakText}; }

bool IsDownbeat(const TSongModel& song, std::int64_t tick) {
  return song.TickToBarPosition(Narrow(tick)).Beat == 1;
}

struct TMetreLengths {
  std::int32_t MaxLine;
  std::int32_t Measure;
};

// 6/8 counts in dotted quarters, the other x/8 metres as 4/4.
TMetreLengths MetreLengths(std::uint8_t numerator, std::uint8_t denominator, std::uint16_t timeBase) {
  const std::int32_t tb = timeBase;
  if (denominator == 8 && numerator == 6) return {11 * tb / 2, 3 * tb};
  if (denominator == 4 && numerator == 2) return {3 * tb, 2 * tb};
  if (denominator == 4 && numerator == 3) return {5 * tb, 3 * tb};
  return {7 * tb, 4 * tb};
}

// The gap a tick falls into, found as TLayoutSlots finds it, in a list that
// takes no insertions: searched where the list lies, without the linked copy
// and index the slots build.
class TFixedGaps {
 public:
  explicit TFixedGaps(const AHyphenArr& list)
      : list_(list), ordered_(list.empty() || std::is_sorted(list.begin(), std::prev(list.end()), EarlierEntry)) {}

  // The first index k >= 1 with L[k - 1] <= tick < L[k].
  std::optional<std::size_t> Find(std::int64_t tick) const {
    const std::size_t size = list_.size();
    if (size < 2) return std::nullopt;
    if (!ordered_) {
      for (std::size_t k = 1; k < size; ++k)
        if (Brackets(k, tick)) return k;
      return std::nullopt;
    }
    // In time order only the first entry after the tick can close a gap around
    // it, and after that only the last entry.
    const auto last = std::prev(list_.end());
    const auto after = std::upper_bound(list_.begin(), last, tick, [](std::int64_t t, const THyphenArr& entry) {
      return t < entry.SongPosition;
    });
    if (after != last && after != list_.begin()) return std::size_t(after - list_.begin());
    if (Brackets(size - 1, tick)) return size - 1;
    return std::nullopt;
  }

 private:
  static bool EarlierEntry(const THyphenArr& x, const THyphenArr& y) { return x.SongPosition < y.SongPosition; }
  bool Brackets(std::size_t k, std::int64_t tick) const {
    return list_[k - 1].SongPosition <= tick && tick < list_[k].SongPosition;
  }

  const AHyphenArr& list_;
  bool ordered_;
};

// Marks each chord that falls into a long gap, more than a beat from the
// syllables around it, to get a placeholder syllable.
void MarkChordsInLongGaps(AHyphenArr& chords, std::int64_t a, const AHyphenArr& list,
                          const TSongModel& song) {
  const TFixedGaps gaps(list);
  const std::int64_t longGap = std::int64_t(song.MaxSongPosition) + kLongGapTest;
  for (THyphenArr& chord : chords) {
    const std::int64_t tick = chord.SongPosition + a;
    if (tick < list.front().SongPosition) continue;
    const auto at = gaps.Find(tick);
    if (!at || list[*at].Offset <= longGap) continue;
    // The syllable before the gap: across a line break the entry before that,
    // unless the line break is the first entry.
    std::size_t before = *at - 1;
    if (IsBreak(list[before]) && before > 0) --before;
    const std::int64_t distance = std::min<std::int64_t>(
        std::int64_t(list[*at].SongPosition) - chord.SongPosition,
        std::int64_t(chord.SongPosition) - list[before].SongPosition);
    if (distance > song.SourceTimeBase) chord.Text = kPlaceholder;
  }
}

// Drops the second of two line breaks in a row, the last entry never compared
// and the entry after a dropped one never compared with the one before it (so
// a run of three becomes two). The kept entries move up in place.
void DropDoubleLineBreaks(AHyphenArr& list) {
  if (list.size() < 2) return;
  std::size_t kept = 1;  // list[0 .. kept) holds the entries kept so far
  const auto keep = [&](std::size_t i) {
    if (i != kept) list[kept] = std::move(list[i]);
    ++kept;
  };
  const std::size_t last = list.size() - 1;
  std::size_t i = 1;
  while (i < last) {
    if (IsBreak(list[kept - 1]) && IsBreak(list[i])) {
      ++i;
      if (i < last) keep(i++);
    } else {
      keep(i++);
    }
  }
  keep(last);
  list.erase(list.begin() + std::ptrdiff_t(kept), list.end());
}

// The entries a placeholder at `tick` puts in front of `at`. On a downbeat it
// opens a line: on a line of its own after a line break, else starting a new
// line that the syllables after it continue.
std::vector<THyphenArr> PlaceholderEntries(std::int64_t tick, bool downbeat, const THyphenArr& before,
                                           const THyphenArr& at) {
  const THyphenArr placeholder{QString(), 0, Narrow(tick), kPlaceholder};
  if (!downbeat) return {placeholder};
  if (IsBreak(before)) return {placeholder, LineBreakAt(std::int64_t(at.SongPosition) - kSyllableGap)};
  return {LineBreakAt(std::int64_t(before.SongPosition) + kSyllableGap), placeholder};
}

// The entries lie 4 ticks apart or more from `before` on, each line break where
// spacing will put it, and `at` too unless spacing moves it. Only a time base
// below 16 ticks brings them closer.
bool KeepsSpacing(const THyphenArr& before, const std::vector<THyphenArr>& entries, const THyphenArr& at,
                  bool atMoves) {
  std::int64_t last = before.SongPosition;
  for (const THyphenArr& entry : entries) {
    const std::int64_t position = IsBreak(entry) ? last + kSyllableGap : entry.SongPosition;
    if (position - last < kSyllableGap) return false;
    last = position;
  }
  return atMoves || at.SongPosition - last >= kSyllableGap;
}

// A placeholder syllable for every marked chord that lies more than half a beat
// from the entries around it, where it keeps the list in time order.
AHyphenArr InsertPlaceholders(AHyphenArr list, const AHyphenArr& chords, std::int64_t a,
                              const TSongModel& song) {
  // Without a marked chord the list stays as it is; most songs have none.
  if (std::all_of(chords.begin(), chords.end(), [](const THyphenArr& c) { return c.Text == kNearSyllables; }))
    return list;
  TLayoutSlots gaps(std::move(list));
  const std::int64_t halfBeat = song.SourceTimeBase / 2;
  for (const THyphenArr& chord : chords) {
    if (chord.Text == kNearSyllables) continue;
    const std::int64_t tick = chord.SongPosition + a;
    const bool downbeat = IsDownbeat(song, tick);
    std::vector<THyphenArr> entries;  // for the gap last tried, which is the one found
    const auto fits = [&](TLayoutSlots::TNode at) {
      const THyphenArr& before = *std::prev(at);
      const std::int64_t fromBefore = tick - before.SongPosition;
      const std::int64_t toNext = at->SongPosition - tick;
      if ((fromBefore < toNext ? fromBefore : toNext) <= halfBeat) return false;
      entries = PlaceholderEntries(tick, downbeat, before, *at);
      return KeepsSpacing(before, entries, *at, IsBreak(*at) || gaps.IsLast(at));
    };
    if (const auto slot = gaps.Find(tick, fits)) gaps.InsertBefore(*slot, entries);
  }
  return gaps.Take();
}

// Every line break but a first entry lies 4 ticks after the entry before it.
void SpaceLineBreaks(AHyphenArr& list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (!IsBreak(list[i])) continue;
    const std::int32_t spaced = Narrow(std::int64_t(list[i - 1].SongPosition) + kSyllableGap);
    if (list[i].SongPosition == spaced) continue;
    list[i].SongPosition = spaced;
    list[i].UndoSongPosition.reset();
  }
}

// The chord name over its entry. A placeholder takes asterisks as long as the
// name (four at least); in the middle of a line it starts after a blank.
void AssignChord(AHyphenArr& list, std::size_t target, const QString& name) {
  THyphenArr& entry = list[target];
  if (entry.Text != kPlaceholder) {
    entry.Chord = entry.Chord.isEmpty() ? name : entry.Chord + u' ' + name;
    return;
  }
  const bool lineStart = target == 0 || IsBreak(list[target - 1]) || list[target - 1].Text.endsWith(u' ');
  const QString stars(std::max(kPlaceholderStars, name.size()), u'*');
  entry.Chord = lineStart ? name : u' ' + name;
  entry.Text = (lineStart ? stars : u' ' + stars) + u' ';
}

// Gives the number of chords over each entry.
std::vector<std::int32_t> AssignChords(AHyphenArr& list, const AHyphenArr& chords, std::int64_t a,
                                       const TSongModel& song) {
  const TNearestSyllable nearest(list, song.MaxSongPosition);
  std::vector<std::int32_t> counts(list.size());
  for (const THyphenArr& chord : chords) {
    const auto target = nearest.At(chord.SongPosition + a);
    if (!target) continue;
    AssignChord(list, *target, chord.Chord);
    ++counts[*target];
  }
  return counts;
}

// Entries 0 .. count - 1 of the list as the song's new syllables, with the
// closing entry behind them.
AHyphens WrittenSyllables(const AHyphenArr& list, std::size_t count, const TSongModel& song) {
  AHyphens syllables(count + 1);
  for (std::size_t k = 0; k < count; ++k) {
    THyphens& entry = syllables[k];
    entry.SongPosition = list[k].SongPosition;
    entry.UndoSongPosition = list[k].UndoSongPosition.value_or(entry.SongPosition);
    entry.Text = list[k].Text;
    PlaceSyllable(song, entry);
  }
  THyphens& closing = syllables[count];
  closing.Text = kLineBreakText;
  closing.SongPosition = Narrow(std::int64_t(song.MaxSongPosition) + kClosingEntryDistance);
  closing.TimePosition = Narrow(std::int64_t(song.SongLength) + kClosingEntryDistance);
  return syllables;
}

THyphens DisplayEntry(std::int32_t orgIndex, std::int64_t tick, const QString& text) {
  THyphens entry;
  entry.OrgIndex = orgIndex;
  entry.SongPosition = Narrow(tick);
  entry.Text = text;
  return entry;
}

void AppendPair(QStringList& lines, const QString& chordLine, const QString& lyricLine) {
  lines << (isBlankLine(chordLine) ? QString() : chordLine) << lyricLine;
}

// The display list timed, its bar-line entries marked and repeated every
// measure up to the next one, and its closing entry.
AHyphens FinishedDisplay(AHyphens entries, const TSongModel& song) {
  for (THyphens& entry : entries) {
    PlaceSyllable(song, entry);
    entry.UVertLine = entry.Text.startsWith(u'|') && SixthCharacterIsOne(entry.MTC) ? 1 : 0;
  }
  AHyphens display;
  display.reserve(entries.size() + 1);
  for (THyphens& entry : entries) {
    if (entry.UVertLine == 1 && !display.empty() && display.back().UVertLine == 1) {
      const std::int64_t measure = song.TicksPerMeasure(entry.SongPosition);
      const std::int64_t gap = std::int64_t(entry.SongPosition) - display.back().SongPosition;
      const std::int64_t copies = gap > measure ? (gap - 1) / measure : 0;
      if (copies >= std::int64_t(kMostDisplayEntries - display.size())) throw std::length_error("too many bar lines");
      for (std::int64_t c = 0; c < copies; ++c) {
        THyphens copy = display.back();
        copy.SongPosition = Narrow(copy.SongPosition + measure);
        PlaceSyllable(song, copy);
        display.push_back(std::move(copy));
      }
    }
    display.push_back(std::move(entry));
  }
  THyphens closing = DisplayEntry(-1, std::int64_t(song.MaxSongPosition) + kClosingEntryDistance, kLineBreakText);
  PlaceSyllable(song, closing);
  display.push_back(std::move(closing));
  return display;
}

// One lyric line of the view, gathered entry by entry: the texts the plain line
// holds, the same with the layout's widening and with blanks for the entries
// the plain line lacks, and whether the chords need the second.
class TLaidOutLyric {
 public:
  // Where the plain line would start an entry in another column than the
  // layout did, a chord over it would move.
  void Add(const QString& text, const TLyricPiece& piece, std::int32_t chords, bool inPlainLine) {
    if (chords > 1) denser_ = true;
    if (!inPlainLine) {
      behind_ += QString(text.size(), u' ');
      if (chords > 0) chordWithoutSyllable_ = true;
    } else {
      // A chord without a syllable would stand over this one.
      if (chordWithoutSyllable_) denser_ = movesChords_ = true;
      if (chords > 0 && plain_.size() != piece.Column) movesChords_ = true;
      padded_ += behind_ + text;
      behind_.clear();
      plain_ += text;
    }
    behind_ += QString(piece.Widening, u' ');
  }
  // The plain line, with the padding kept where it keeps the chords over their
  // syllables. A blank the layout gave the last syllable to end the line with
  // a placeholder is no part of it.
  QString Shown(const QString& plainLine) const {
    if (!denser_ || !movesChords_ || !plain_.startsWith(plainLine)) return plainLine;
    const QStringView added = QStringView(plain_).sliced(plainLine.size());
    if (std::any_of(added.begin(), added.end(), [](QChar c) { return c != u' '; })) return plainLine;
    return padded_.left(padded_.size() - added.size());
  }

 private:
  QString plain_;   // the texts of the entries in the plain line
  QString padded_;  // the line laid out up to the end of its last of them
  QString behind_;  // what the layout put behind that end so far
  bool chordWithoutSyllable_ = false;
  bool denser_ = false;
  bool movesChords_ = false;
};

// A line feed inside a syllable never shows in the view.
void RemoveLineFeeds(QStringList& viewLines) {
  for (QString& line : viewLines) line.remove(QLatin1Char('\n'));
}

}  // namespace

TLayoutSlots::TLayoutSlots(AHyphenArr entries)
    : nodes_(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end())) {
  if (nodes_.empty()) return;
  const TNode last = std::prev(nodes_.end());
  for (TNode node = nodes_.begin(); node != last && ordered_; ++node) {
    ordered_ = IsFirst(node) || std::prev(node)->SongPosition <= node->SongPosition;
    index_.emplace_hint(index_.end(), node->SongPosition, node);
  }
  if (!ordered_) index_.clear();
}

std::optional<TLayoutSlots::TSlot> TLayoutSlots::Find(std::int64_t tick, const TAccept& accept) {
  const auto takes = [&](TNode at) { return !accept || accept(at); };
  if (nodes_.size() < 2) return std::nullopt;
  if (!ordered_) {
    for (TNode node = std::next(nodes_.begin()); node != nodes_.end(); ++node)
      if (Brackets(node, tick) && takes(node)) return TSlot{node, index_.end()};
    return std::nullopt;
  }
  // In time order only the first entry after the tick can close a gap around
  // it, and after that only the last entry.
  const auto after = index_.upper_bound(tick);
  if (after != index_.end() && !IsFirst(after->second) && takes(after->second))
    return TSlot{after->second, after};
  const TNode last = std::prev(nodes_.end());
  if (Brackets(last, tick) && takes(last)) return TSlot{last, index_.end()};
  return std::nullopt;
}

void TLayoutSlots::InsertBefore(const TSlot& slot, const std::vector<THyphenArr>& entries) {
  std::vector<TNode> added;
  for (const THyphenArr& entry : entries) added.push_back(nodes_.insert(slot.At, entry));
  if (!ordered_ || added.empty()) return;
  if (!InOrder(std::prev(added.front()), slot.At)) {
    ordered_ = false;
    index_.clear();
    return;
  }
  for (const TNode node : added) index_.emplace_hint(slot.Hint, node->SongPosition, node);
}

AHyphenArr TLayoutSlots::Take() {
  return AHyphenArr(std::make_move_iterator(nodes_.begin()), std::make_move_iterator(nodes_.end()));
}

bool TLayoutSlots::Brackets(TNode node, std::int64_t tick) {
  return std::prev(node)->SongPosition <= tick && tick < node->SongPosition;
}

bool TLayoutSlots::InOrder(TNode from, TNode to) const {
  const TNode end = std::next(to) == nodes_.end() ? to : std::next(to);
  for (TNode node = std::next(from); node != end; ++node)
    if (node->SongPosition < std::prev(node)->SongPosition) return false;
  return true;
}

bool CheckLyricsSync(const AHyphens& syllables, std::int32_t count) {
  if (count <= 0) return false;
  std::int32_t gaps = 0;
  for (std::int32_t i = kFirstSyncTested; i < count; ++i) {
    const THyphens& entry = syllables.at(std::size_t(i));
    const std::int64_t gap = std::int64_t(entry.SongPosition) - syllables[std::size_t(i) - 1].SongPosition;
    if (gap == kSyllableGap && !IsLineBreak(entry)) ++gaps;
  }
  return gaps < kUnsyncedGaps;
}

std::int32_t MaxLineTicks(std::uint8_t numerator, std::uint8_t denominator, std::uint16_t timeBase) {
  return MetreLengths(numerator, denominator, timeBase).MaxLine;
}

std::int32_t TicksPerMeasure(std::uint8_t numerator, std::uint8_t denominator, std::uint16_t timeBase) {
  return MetreLengths(numerator, denominator, timeBase).Measure;
}

AHyphenArr LayoutList(const TSongModel& song) {
  const auto count = std::size_t(std::max(song.HyphenArrayElements, 0));
  AHyphenArr list;
  list.reserve(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    const THyphens& syllable = song.HyphenArray.at(i);
    list.push_back({QString(), 0, syllable.SongPosition, syllable.Text, syllable.UndoSongPosition});
  }
  list.push_back(LineBreakAt(song.MaxSongPosition));
  const std::int64_t longGap = std::int64_t(song.MaxSongPosition) + kLongGapMark;
  list[0].Offset = list[0].SongPosition;
  for (std::size_t i = 1; i < list.size(); ++i) {
    const std::int64_t gap = std::int64_t(list[i].SongPosition) - list[i - 1].SongPosition;
    list[i].Offset = gap > song.MaxLineTicks(list[i].SongPosition) ? longGap : gap;
  }
  return list;
}

AHyphenArr ChordEntries(const AXF_Chords& chords, std::int32_t counter) {
  const std::size_t count = std::min(std::size_t(std::max(counter, 0)), chords.size());
  AHyphenArr entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    entries.push_back({chords[i].ChordName, 0, chords[i].Position, kNearSyllables});
  return entries;
}

std::optional<std::int64_t> SnapToDownbeat(std::int64_t tick, const TSongModel& song) {
  const std::int64_t tb = song.SourceTimeBase;
  const std::int64_t r = tick % tb;
  std::int64_t snap = tb;
  if (r < tb / 4)
    snap = -r;
  else if (r > 3 * tb / 4)
    snap = tb - r;
  if (snap < tb && SixthCharacterIsOne(song, tick + snap)) return snap;
  return std::nullopt;
}

std::int64_t ComputeChordOffsets(AHyphenArr& chords, const TSongModel& song) {
  std::int64_t sum = 0, counted = 0;
  for (THyphenArr& chord : chords) {
    const auto snap = SnapToDownbeat(chord.SongPosition, song);
    chord.Offset = snap.value_or(0);
    if (!snap) continue;
    sum += *snap;
    ++counted;
  }
  return counted > 0 ? sum / counted : 0;
}

TNearestSyllable::TNearestSyllable(const AHyphenArr& entries, std::int64_t limit) : limit_(limit) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!IsBreak(entries[i])) byPosition_.push_back({entries[i].SongPosition, i});
  std::sort(byPosition_.begin(), byPosition_.end(), [](const TKey& x, const TKey& y) {
    return x.Position != y.Position ? x.Position < y.Position : x.Index < y.Index;
  });
}

std::optional<std::size_t> TNearestSyllable::At(std::int64_t tick) const {
  // The first entry at or after the tick, and the first of those at the
  // greatest position before it: the earliest of each distance.
  const auto atOrAfter = std::lower_bound(byPosition_.begin(), byPosition_.end(), tick,
                                          [](const TKey& key, std::int64_t t) { return key.Position < t; });
  std::optional<TKey> best;
  std::int64_t bestDistance = limit_;
  if (atOrAfter != byPosition_.begin()) {
    const std::int32_t position = std::prev(atOrAfter)->Position;
    const auto first = std::lower_bound(byPosition_.begin(), atOrAfter, position,
                                        [](const TKey& key, std::int32_t p) { return key.Position < p; });
    if (tick - position < bestDistance) {
      best = *first;
      bestDistance = tick - position;
    }
  }
  if (atOrAfter != byPosition_.end()) {
    const std::int64_t distance = atOrAfter->Position - tick;
    if (distance < bestDistance || (distance == bestDistance && best && atOrAfter->Index < best->Index)) {
      best = *atOrAfter;
      bestDistance = distance;
    }
  }
  if (!best) return std::nullopt;
  return best->Index;
}

TChordView BuildChordView(const AHyphenArr& entries, std::size_t count) {
  TChordView view;
  view.Places.resize(count);
  view.Pieces.resize(count);
  AHyphens& display = view.Display;
  QString chordLine, lyricLine;
  std::optional<std::size_t> chordItem;
  for (std::size_t k = 0; k < count; ++k) {
    const THyphenArr& entry = entries[k];
    if (entry.Text.isEmpty()) continue;
    const auto orgIndex = std::int32_t(k);
    if (entry.Text.contains(u'\r')) {
      if (chordItem) display[*std::exchange(chordItem, std::nullopt)].Text = chordLine;
      AppendPair(view.Lines, chordLine, lyricLine);
      chordLine.clear();
      lyricLine.clear();
      display.push_back(DisplayEntry(orgIndex, entry.SongPosition, entry.Text));
      continue;
    }
    const auto pair = std::int32_t(view.Lines.size() / 2);
    if (chordLine.isEmpty()) {  // the first syllable of a lyric line
      chordLine = entry.Chord;
      if (!entry.Chord.isEmpty()) view.Places[k] = TChordPlace{pair, 0};
      chordItem = display.size();
      display.push_back(DisplayEntry(-1, std::max<std::int64_t>(0, entry.SongPosition - kChordItemLead), entry.Chord));
      display.push_back(DisplayEntry(-1, std::max<std::int64_t>(0, entry.SongPosition - kChordBreakLead), kLineBreakText));
    } else if (!entry.Chord.isEmpty()) {
      if (!chordLine.endsWith(u' ')) chordLine += u' ';
      view.Places[k] = TChordPlace{pair, std::int32_t(chordLine.size())};
      chordLine += entry.Chord;
    }
    // A bar line right after a word stands apart from it in the display entry.
    if (!lyricLine.isEmpty() && !lyricLine.endsWith(u' ') && entry.Text.startsWith(u'|'))
      display.back().Text += u' ';
    TLyricPiece& piece = view.Pieces[k].emplace(TLyricPiece{pair, std::int32_t(lyricLine.size()), 0});
    lyricLine += entry.Text;
    display.push_back(DisplayEntry(orgIndex, entry.SongPosition, entry.Text));
    // Each chord starts over its syllable unless the chords before reach further;
    // then the word after this one starts behind the last chord.
    if (chordLine.size() < lyricLine.size()) {
      chordLine.resize(lyricLine.size(), u' ');
    } else if (lyricLine.endsWith(u' ')) {
      const QString widening(chordLine.size() - lyricLine.size() + 1, u' ');
      lyricLine += widening;
      display.back().Text += widening;
      piece.Widening = std::int32_t(widening.size());
    }
  }
  if (chordItem && !isBlankLine(chordLine)) display[*chordItem].Text = chordLine;
  if (!lyricLine.isEmpty()) AppendPair(view.Lines, chordLine, lyricLine);
  return view;
}

void ShowLyricLines(TChordView& view, const AHyphenArr& entries, const std::vector<std::int32_t>& chordCounts,
                    const QStringList& plainLines, const std::function<bool(const THyphenArr&)>& inPlainLines) {
  std::vector<TLaidOutLyric> lyrics(std::size_t(view.Lines.size() / 2));
  for (std::size_t k = 0; k < view.Pieces.size(); ++k)
    if (const auto& piece = view.Pieces[k])
      lyrics.at(std::size_t(piece->Pair))
          .Add(entries[k].Text, *piece, chordCounts.at(k), inPlainLines(entries[k]));
  for (qsizetype i = 0; i < plainLines.size() && std::size_t(i) < lyrics.size(); ++i)
    view.Lines[2 * i + 1] = lyrics[std::size_t(i)].Shown(plainLines[i]);
}

TLyricsLayout LayOutLyricsWithChords(const TSongModel& song) {
  if (song.HyphenArrayElements <= 0) return {};
  AHyphenArr chords = ChordEntries(song.XF_ChordsArray, song.XF_Counter);
  const std::int64_t a = ComputeChordOffsets(chords, song);
  AHyphenArr list = LayoutList(song);
  MarkChordsInLongGaps(chords, a, list, song);
  DropDoubleLineBreaks(list);
  list = InsertPlaceholders(std::move(list), chords, a, song);
  // Until no two line breaks follow each other: a long run of them, which
  // one pass only shortens, would shorten again at the next layout, and the
  // saved song would open with another list than the one it was saved with.
  for (std::size_t size = 0; size != list.size();) {
    size = list.size();
    DropDoubleLineBreaks(list);
  }
  SpaceLineBreaks(list);
  const std::vector<std::int32_t> chordCounts = AssignChords(list, chords, a, song);
  // What the next opening of the saved song reads, and shows the same: the
  // placeholders and the last syllable before the closing line break end
  // their line without a blank.
  DropBlanksBeforeLineBreaks(std::span(list));

  // The list ends with the line break at the end of the song; a list that
  // ends with a line break of its own keeps that one alone.
  const std::size_t shown = list.size() - 1;
  const std::size_t written = IsBreak(list[shown - 1]) ? shown : list.size();
  TLyricsLayout layout;
  layout.Syllables = WrittenSyllables(list, written, song);
  layout.SyllableCount = Narrow(std::int64_t(written));
  layout.PlainLines = TextLines(JoinedSyllables(layout.Syllables, layout.SyllableCount));
  TChordView view = BuildChordView(list, shown);
  ShowLyricLines(view, list, chordCounts, layout.PlainLines, [](const THyphenArr&) { return true; });
  layout.ViewLines = std::move(view.Lines);
  RemoveLineFeeds(layout.ViewLines);
  layout.Display = FinishedDisplay(std::move(view.Display), song);
  layout.DisplayCount = Narrow(std::int64_t(layout.Display.size()) - 1);
  return layout;
}

bool TSongModel::CheckLyricsSync() const { return ::CheckLyricsSync(HyphenArray, HyphenArrayElements); }

// Chords found by an import and not yet written are not the song's: until they
// are, the view shows the plain lines.
bool TSongModel::ChordLinesShown() const {
  return ShowXFChords && XF_Counter > 0 && !ChordImportPending && CheckLyricsSync();
}

std::int32_t TSongModel::MaxLineTicks(std::int32_t tick) const {
  const TTimeZone& zone = ZoneAtTick(tick);
  return ::MaxLineTicks(zone.TS_Numerator, zone.TS_Denominator, SourceTimeBase);
}

std::int32_t TSongModel::TicksPerMeasure(std::int32_t tick) const {
  const TTimeZone& zone = ZoneAtTick(tick);
  return ::TicksPerMeasure(zone.TS_Numerator, zone.TS_Denominator, SourceTimeBase);
}

void TSongModel::LayOutLyricsWithChords() {
  TLyricsLayout layout = ::LayOutLyricsWithChords(*this);
  HyphenArray = std::move(layout.Syllables);
  HyphenArrayElements = layout.SyllableCount;
  HyphensOnlyMemo = std::move(layout.PlainLines);
  LyricsViewLines = std::move(layout.ViewLines);
  dHyphenArray = std::move(layout.Display);
  dHyphenArrayElements = layout.DisplayCount;
}

void TSongModel::LayOutLyricsView(TClosingSlot closing) {
  if (ChordLinesShown()) return LayOutLyricsWithChords();
  AHyphens display = PlainDisplayList(HyphenArray, HyphenArrayElements, closing);
  LyricsViewLines = HyphensOnlyMemo;
  dHyphenArray = std::move(display);
  dHyphenArrayElements = std::max(HyphenArrayElements, 0);
}

void TSongModel::ShowLoadedLyrics() {
  HyphensOnlyMemo = TextLines(JoinedSyllables(HyphenArray, HyphenArrayElements));
  LayOutLyricsView();
}
