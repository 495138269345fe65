#include "chords/xf/ChordSheet.h"

#include <algorithm>
#include <iterator>

#include "base/CheckedMath.h"
#include "model/LyricsLayout.h"
#include "model/SongModel.h"
#include "model/Syllables.h"

namespace {

// The layout list marks a long gap MaxSongPosition + 5000; the test compares with + 5.
constexpr std::int64_t kLongGapTest = 5;
constexpr qsizetype kPlaceholderStars = 4;
const QString kNearSyllables = QStringLiteral("yyyy");
const QString kPlaceholder = QStringLiteral("xxxx ");
const QString kBarMark = QStringLiteral("| ");

enum class TSheetForm { Preview, Editor };

bool IsBreak(const THyphenArr& entry) { return entry.Text == kLineBreakText; }

std::int32_t Narrow(std::int64_t value) { return CheckedNarrow<std::int32_t>(value); }

// Marks each chord that falls into a long gap, wherever it lies in the gap, to
// get a placeholder syllable. A chord before the first syllable needs none.
void MarkChordsInLongGaps(AHyphenArr& chords, std::int64_t a, const AHyphenArr& list, const TSongModel& song) {
  TLayoutSlots gaps(list);
  const std::int64_t longGap = std::int64_t(song.MaxSongPosition) + kLongGapTest;
  for (THyphenArr& chord : chords) {
    const auto slot = gaps.Find(chord.SongPosition + a);
    if (slot && slot->At->Offset > longGap) chord.Text = kPlaceholder;
  }
}

// A placeholder syllable for every marked chord, where the chord falls; one on
// a first beat carries the bar mark until a chord takes its place.
AHyphenArr InsertPlaceholders(AHyphenArr list, const AHyphenArr& chords, std::int64_t a, const TSongModel& song) {
  TLayoutSlots gaps(std::move(list));
  for (const THyphenArr& chord : chords) {
    if (chord.Text != kPlaceholder) continue;
    const std::int64_t tick = chord.SongPosition + a;
    const auto slot = gaps.Find(tick);
    if (!slot) continue;
    const QString mark = SnapToDownbeat(tick, song) ? kBarMark : QString();
    gaps.InsertBefore(*slot, {{mark, tick - std::prev(slot->At)->SongPosition, Narrow(tick), kPlaceholder}});
  }
  return gaps.Take();
}

// A placeholder that follows a line break ends the line before instead: the
// chords of a pause stand behind the last words sung.
void MovePlaceholdersBeforeLineBreaks(AHyphenArr& list) {
  for (std::size_t p = 1; p < list.size(); ++p) {
    if (list[p].Text != kPlaceholder || !IsBreak(list[p - 1])) continue;
    if (p >= 2 && !IsBreak(list[p - 2]) && !list[p - 2].Text.endsWith(u' ')) list[p - 2].Text += u' ';
    const std::int64_t lineBreak = std::int64_t(list[p].SongPosition) + kSyllableGap;
    list[p - 1] = std::move(list[p]);
    list[p] = {QString(), 0, Narrow(lineBreak), kLineBreakText};
  }
}

// Where a chord's name starts: its entry, and the characters before it in the
// entry's chord text.
struct TChordTarget {
  std::size_t Entry;
  std::int32_t Offset;
};

// The chord name over its entry; gives where the name starts in its chord
// text. A placeholder takes asterisks as long as the name (four at least),
// after a blank unless the text before it ends with one.
std::int32_t AssignChord(AHyphenArr& list, std::size_t target, const QString& name) {
  THyphenArr& entry = list[target];
  if (entry.Text == kPlaceholder) {
    const bool afterBlank = target > 0 && list[target - 1].Text.endsWith(u' ');
    const QString stars = QString(std::max(kPlaceholderStars, name.size()), u'*') + u' ';
    entry.Chord = afterBlank ? name : u' ' + name;
    entry.Text = afterBlank ? stars : u' ' + stars;
    return afterBlank ? 0 : 1;
  }
  if (entry.Chord.isEmpty()) {
    entry.Chord = name;
    return 0;
  }
  const auto offset = std::int32_t(entry.Chord.size()) + 1;
  entry.Chord += u' ' + name;
  return offset;
}

std::vector<std::optional<TChordTarget>> AssignChords(AHyphenArr& list, const AHyphenArr& chords, std::int64_t a,
                                                      const TSongModel& song) {
  const TNearestSyllable nearest(list, song.MaxSongPosition);
  std::vector<std::optional<TChordTarget>> targets;
  targets.reserve(chords.size());
  for (const THyphenArr& chord : chords) {
    const auto target = nearest.At(chord.SongPosition + a);
    targets.push_back(target ? std::optional(TChordTarget{*target, AssignChord(list, *target, chord.Chord)})
                             : std::nullopt);
  }
  return targets;
}

std::vector<std::int32_t> ChordCounts(const std::vector<std::optional<TChordTarget>>& targets, std::size_t entries) {
  std::vector<std::int32_t> counts(entries);
  for (const auto& target : targets)
    if (target) ++counts.at(target->Entry);
  return counts;
}

// The sheet's layout moves no syllable: an entry without an undo position is
// one it added, a placeholder.
bool IsSongSyllable(const THyphenArr& entry) { return entry.UndoSongPosition.has_value(); }

// The lines in the sheet's form.
QStringList SheetLines(QStringList lines, TSheetForm form) {
  if (form == TSheetForm::Preview) return lines;
  for (qsizetype i = 0; i < lines.size(); ++i)
    lines[i] = i % 2 == 0 ? u' ' + lines[i] : u'[' + lines[i] + u']';
  return lines;
}

TChordSheet LayOutChordSheet(const TSongModel& song, AHyphenArr chords, TSheetForm form) {
  TChordSheet sheet;
  sheet.Placements.resize(chords.size());
  if (song.HyphenArrayElements <= 0) return sheet;
  const std::int64_t a = ComputeChordOffsets(chords, song);
  AHyphenArr list = LayoutList(song);
  MarkChordsInLongGaps(chords, a, list, song);
  list = InsertPlaceholders(std::move(list), chords, a, song);
  MovePlaceholdersBeforeLineBreaks(list);
  const auto targets = AssignChords(list, chords, a, song);
  TChordView view = BuildChordView(list, list.size() - 1);
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (targets[i])
      if (const auto& place = view.Places.at(targets[i]->Entry))
        sheet.Placements[i] = TChordPlace{place->Pair, place->Column + targets[i]->Offset};
  // Each lyric line the song's own where it has one, padded where chords need it.
  ShowLyricLines(view, list, ChordCounts(targets, list.size()), song.HyphensOnlyMemo, IsSongSyllable);
  sheet.Lines = SheetLines(std::move(view.Lines), form);
  return sheet;
}

}  // namespace

TChordSheet ChordsPreviewSheet(const TSongModel& song, const AXFArrayRec& chords, std::int32_t count) {
  AHyphenArr entries;
  const std::size_t n = std::min(std::size_t(std::max(count, 0)), chords.size());
  for (std::size_t i = 0; i < n; ++i) entries.push_back({chords[i].Chord, 0, chords[i].TickPosition, kNearSyllables});
  return LayOutChordSheet(song, std::move(entries), TSheetForm::Preview);
}

TChordSheet ChordEditorSheet(const TSongModel& song) {
  return LayOutChordSheet(song, ChordEntries(song.XF_ChordsArray, song.XF_Counter), TSheetForm::Editor);
}

void ClearBeatLyricMarks(TSongModel& song) {
  for (THyphens& syllable : song.HyphenArray) syllable.XInsertBeatLyric = false;
}
