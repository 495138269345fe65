#pragma once
// The chord sheets of the chord import's preview and of the XF chord editor:
// for every lyric line a chord line whose names stand in the columns where
// their syllables begin, then the lyric line. A chord in a long instrumental
// gap gets a placeholder syllable of asterisks at the end of the line before,
// or where it falls inside a line. The lyric lines are the song's own; where
// chords stand denser than syllables they keep the blanks (and blanks for the
// asterisks) that hold each chord over its syllable.
// The lines are built by the lyrics view's layout pieces; the syllable list is
// left as it is. The windows clear the beat-lyric marks, fill their memo and
// scroll it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/LyricsLayout.h"
#include "model/XFChordRecords.h"

class TSongModel;

struct TChordSheet {
  QStringList Lines;  // a chord line, then its lyric line, pair after pair
  // Per chord, in the order given: its pair of lines and the column of its
  // first character in the chord line, the editor's leading blank not
  // counted; none for a chord that stands nowhere.
  std::vector<std::optional<TChordPlace>> Placements;
};

// The preview of the chords waiting to be written, entries 0 .. count - 1:
// chord lines as they are (empty when blank), the song's own lyric lines.
TChordSheet ChordsPreviewSheet(const TSongModel& song, const AXFArrayRec& chords, std::int32_t count);
// The editor's sheet of the song's chords: every chord line after a blank
// (a blank alone when it holds no chord), every lyric line in brackets.
TChordSheet ChordEditorSheet(const TSongModel& song);

// Both are empty without syllables. They raise std::range_error or
// std::overflow_error when a position does not fit in 32 bits.

// Every syllable's beat-lyric mark cleared, as each sheet's run does.
void ClearBeatLyricMarks(TSongModel& song);
