#pragma once
// The chord editor's sheet as the user edits it: what was shown, which lines
// may change, and the edited chord lines read back into chords to write.
//
// Pair k of the sheet is chord line 2k over lyric line 2k + 1. A chord's tick
// follows from the syllable under its first character. Chords the user left
// where they stood keep their ticks and bytes, so that an edit elsewhere does
// not re-time them onto syllable starts.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/LyricsLayout.h"
#include "model/XFChordRecords.h"

class TSongModel;

// A chord of the song as the sheet showed it.
struct TShownChord {
  std::optional<TChordPlace> Place;  // none when the sheet does not show it
  TXFArrayRec Entry;                 // its name, bytes and tick as stored
};

struct TShownSheet {
  QStringList Lines;
  std::vector<TShownChord> Chords;
};

// The sheet of the song's chords, or without chords one blank chord line over
// each line of HyphensOnlyMemo in brackets. Needs at least one syllable; raises
// what the layout raises.
TShownSheet EditorChordSheet(const TSongModel& song);

// Per pair of the lines: its lyric line does not read as the song's syllables
// of that line (their texts, blanks kept behind a syllable allowed; or there
// are none), so its chord line stays as it is too.
std::vector<bool> ReadOnlyPairs(const TSongModel& song, const QStringList& lines);

// One chord of a chord line: its text, its column in the line (the leading
// blank not counted) and its tick.
struct TSheetToken {
  QString Text;
  qsizetype Column = 0;
  std::int32_t Tick = 0;
};

// The syllables of one lyric line: entries First .. Break - 1 of HyphenArray,
// Break being the line break that ends it.
struct TSheetLine {
  std::int32_t First = 0;
  std::int32_t Break = 0;
};

// The chords of a chord line (without its leading blank) over a line of
// syllables shown as `lyric`: split at blanks, the layout's "|" marks left
// out, each token timed by its column. The lyric shows the syllables' texts,
// with the blanks the sheet may keep behind a syllable so that the chords
// stand where their syllables start; those count to the syllable before them.
// Column 0 gives the line's first syllable; a column inside a syllable that
// syllable, or the next when fewer than half its characters stand at or after
// the column; the tokens at or behind the line's end share the way to the next
// line's first syllable, each step at most two beats. None when the line holds
// no chord or the lyric does not show the syllables.
std::vector<TSheetToken> ParseChordLine(const TSongModel& song, const QString& chordLine, const QString& lyric,
                                        TSheetLine line);

struct TChordSheetReading {
  bool Unchanged = false;  // the sheet reads as it was shown: nothing to write
  AXFArrayRec Entries;     // the chords to write, when there is no message
  QString Message;         // why the sheet cannot be written; empty when it can
};

// Reads the edited sheet. In each pair that matches its syllables every chord
// line token, left to right, takes the first chord shown in that pair after
// the last one taken whose column picks the same syllable (or lies behind the
// line's end too): it keeps that chord's tick, and its bytes when its name is
// unchanged. Other tokens get their own ticks and are encoded; shown chords no
// token takes were deleted. Chords the sheet does not show (no place or no
// name) and those of read-only pairs stay as they are. A token the encoder
// refuses gives the message with the 1-based number of its lyric line.
TChordSheetReading ReadChordSheet(const TSongModel& song, const TShownSheet& shown, const QStringList& lines);
