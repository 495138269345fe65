#pragma once
// The lyrics view with chords: a chord line over every lyric line, each chord
// name in the column of its syllable, and the display list that the highlight
// and tap timing walk. Laying out also rewrites the syllable list: a chord in a
// long instrumental gap gets a placeholder syllable of asterisks, a line break
// follows the last syllable, runs of line breaks are tidied and every entry is
// timed afresh. Every load runs it, with or without a window.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <optional>
#include <vector>

#include "model/SongRecords.h"
#include "model/XFChordRecords.h"

class TSongModel;

// True when the syllables are timed to the music: fewer than 10 of the entries
// from index 4 on lie exactly 4 ticks after the entry before them, line breaks
// not counted. False without entries.
bool CheckLyricsSync(const AHyphens& syllables, std::int32_t count);

// The longest gap between two syllables of one line in a metre (two measures
// less one beat), and the length of one measure. Metres other than 2/4, 3/4
// and 6/8 count as 4/4.
std::int32_t MaxLineTicks(std::uint8_t numerator, std::uint8_t denominator, std::uint16_t timeBase);
std::int32_t TicksPerMeasure(std::uint8_t numerator, std::uint8_t denominator, std::uint16_t timeBase);

// One entry of the layout: a syllable, line break or placeholder with the
// chord text printed over it, or one chord of the song.
struct THyphenArr {
  QString Chord;
  std::int64_t Offset = 0;  // to the entry before (a long gap is marked), or a chord's snap
  std::int32_t SongPosition = 0;
  QString Text;
  // A syllable's UndoSongPosition while the layout leaves it where it was;
  // none for an entry the layout adds or moves.
  std::optional<std::int32_t> UndoSongPosition{};
};
using AHyphenArr = std::vector<THyphenArr>;

// The layout list: the syllables 0 .. HyphenArrayElements - 1 and a line break
// at the end of the song, each Offset the distance to the entry before, a long
// gap (more than MaxLineTicks) marked MaxSongPosition + 5000. Needs a syllable.
AHyphenArr LayoutList(const TSongModel& song);

// The song's chords as layout entries, at most XF_Counter of them.
AHyphenArr ChordEntries(const AXF_Chords& chords, std::int32_t counter);

// The distance from a tick to the first beat of a measure when the tick lies
// within a quarter beat of it (the beat told by the sixth character of its
// position text); none elsewhere.
std::optional<std::int64_t> SnapToDownbeat(std::int64_t tick, const TSongModel& song);

// Snaps each chord that lies within a quarter beat of a downbeat to it (its
// Offset) and returns A, the average snap of those: how far the chords stand
// ahead of or behind the beat. Every match of a chord against syllables is made
// at the chord's position + A.
std::int64_t ComputeChordOffsets(AHyphenArr& chords, const TSongModel& song);

// The slot search of the layout over a list that takes insertions: the gap
// between neighbouring entries that a tick falls into. A linked list, so that
// an insertion moves nothing; while its entries but the last lie in time order
// (as loading leaves them) an index of their positions finds the gap, else a
// walk over the list, with the same results.
class TLayoutSlots {
  using TNodes = std::list<THyphenArr>;
  using TIndex = std::multimap<std::int32_t, TNodes::iterator, std::less<>>;

 public:
  using TNode = TNodes::iterator;
  using TAccept = std::function<bool(TNode)>;
  struct TSlot {
    TNode At;               // entry k: the gap lies between it and the entry before
    TIndex::iterator Hint;  // where entries put in front of it go in the index
  };

  explicit TLayoutSlots(AHyphenArr entries);

  bool IsFirst(TNode node) const { return node == nodes_.begin(); }
  bool IsLast(TNode node) const { return std::next(node) == nodes_.end(); }
  // The first entry k >= 1 with L[k - 1] <= tick < L[k] that `accept` takes
  // (every one when it is empty).
  std::optional<TSlot> Find(std::int64_t tick, const TAccept& accept = {});
  // Puts the entries, in this order, in front of the slot's entry.
  void InsertBefore(const TSlot& slot, const std::vector<THyphenArr>& entries);
  AHyphenArr Take();

 private:
  static bool Brackets(TNode node, std::int64_t tick);
  // The entries after `from` up to `to` lie in time order; `to` need not when
  // it is the last entry.
  bool InOrder(TNode from, TNode to) const;

  TNodes nodes_;
  TIndex index_;
  bool ordered_ = true;
};

// The entry nearest to `tick` that is no line break, the earliest of equally
// near ones; none when every one lies `limit` ticks away or more.
class TNearestSyllable {
 public:
  TNearestSyllable(const AHyphenArr& entries, std::int64_t limit);
  std::optional<std::size_t> At(std::int64_t tick) const;

 private:
  struct TKey {
    std::int32_t Position;
    std::size_t Index;
  };
  std::vector<TKey> byPosition_;
  std::int64_t limit_;
};

// The view lines (a chord line, then its lyric line) and the display list of
// entries 0 .. count - 1 of a laid-out list whose chords are assigned. Display
// entries carry OrgIndex, SongPosition and Text; times come later.
struct TChordPlace {
  std::int32_t Pair = 0;    // the pair of lines: lines 2 Pair and 2 Pair + 1
  std::int32_t Column = 0;  // in the chord line
  bool operator==(const TChordPlace&) const = default;
};
// Where an entry's text stands in its lyric line, and the blanks the line was
// widened by behind it so that the next word starts behind the chords before.
struct TLyricPiece {
  std::int32_t Pair = 0;
  std::int32_t Column = 0;
  std::int32_t Widening = 0;
};
struct TChordView {
  QStringList Lines;
  AHyphens Display;
  // Per entry: where its chord text starts; none for an entry without one.
  std::vector<std::optional<TChordPlace>> Places;
  // Per entry: where its text stands; none for a line break or an empty text.
  std::vector<std::optional<TLyricPiece>> Pieces;
};
TChordView BuildChordView(const AHyphenArr& entries, std::size_t count);

// The lyric lines of a view become the plain lines, pair k plain line k as far
// as both reach, except where chords stand denser than syllables: in a line
// where an entry carries two chords or more, or a chord stands on an entry the
// plain line has not, and the plain line would move an entry with a chord off
// the column it was laid out in, the lyric line is the plain line with the
// widening blanks kept and the entries it has not as blanks, up to the end of
// its last syllable. `chordCounts` per entry; `inPlainLines` tells the entries
// the plain lines hold.
void ShowLyricLines(TChordView& view, const AHyphenArr& entries, const std::vector<std::int32_t>& chordCounts,
                    const QStringList& plainLines, const std::function<bool(const THyphenArr&)>& inPlainLines);

// Everything one layout gives; the song takes it as a whole.
struct TLyricsLayout {
  AHyphens Syllables;  // the new HyphenArray, closing entry included
  std::int32_t SyllableCount = 0;
  QStringList PlainLines;  // the new HyphensOnlyMemo
  QStringList ViewLines;
  AHyphens Display;  // the new dHyphenArray, closing entry included
  std::int32_t DisplayCount = 0;
};

// The layout of the song's syllables 0 .. HyphenArrayElements - 1 with its
// chords; empty without syllables. Changes nothing; raises std::range_error or
// std::overflow_error when a position or time does not fit, std::length_error
// when the display list would grow beyond any song's.
TLyricsLayout LayOutLyricsWithChords(const TSongModel& song);
