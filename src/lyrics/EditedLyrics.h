#pragma once
// The lyric text editor's OK without its window: an edited text, plain or
// positioned, turned back into the song's syllable list. Unchanged syllables
// of a plain text keep their ticks, also behind an edit and whether or not
// the old list ends a line with a blank; a few inserted ones are placed
// between their neighbours, more wait untimed behind the entry before them.
// A positioned text carries every tick. Nothing of the song changes unless
// the whole new list could be built.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>

#include "model/SongRecords.h"

class TSongModel;

enum class TTextApplyResult {
  Applied,      // the syllable list is the text's
  TooShort,     // fewer than three lines, before or after the clean-up
  BadPosition,  // a line's position text does not read
  TooMany,      // more syllables than a song can open with again
};

struct TAppliedText {
  QStringList Lines;  // the text as cleaned, for the editor to show
  TTextApplyResult Result = TTextApplyResult::Applied;
  int BadLine = 0;  // with BadPosition: the line's number in Lines, from 1
};

// Read a plain or a positioned text into HyphenArray: entries, closing entry,
// position texts, times and undo ticks. Both clear TextChanged once the text
// has three lines; the position texts are read through the song's tempo map.
// A positioned line so late that the next cannot follow it within 32 bits is a
// wrong position; in a plain text, a tick that the placing rules would push
// beyond 32 bits raises std::overflow_error or std::range_error. Either way
// the song is unchanged.
TAppliedText ApplyPlainLyricsText(TSongModel& song, const QStringList& lines);
TAppliedText ApplyMTCLyricsText(TSongModel& song, const QStringList& lines);

// What the editor's OK changes of the song before it writes the lyric events:
// the syllable list, its plain lines, the lyrics view and its display list.
// Taken before an OK and put back when it fails; the lyric events need no
// copy, since they change last and only once all of them are made.
class TEditedLyricsBackup {
 public:
  explicit TEditedLyricsBackup(const TSongModel& song);
  // Moves the copies back: it needs no memory.
  void Restore(TSongModel& song);

 private:
  AHyphens syllables_;
  std::int32_t syllableCount_;
  std::int32_t syllableCounter_;
  AHyphens display_;
  std::int32_t displayCount_;
  QStringList plainLines_;
  QStringList viewLines_;
};

// The message for an OK that failed after its text was read: what failed, and
// that the song stays as it was.
QString ApplyFailureMessage(const std::exception& error);

// The question asked before a plain text is first read: does it keep to the
// form's three rules?
QString FormattingRulesQuestion();

// The message for a line whose position text does not read.
QString BadPositionMessage(int lineNumber, const QString& line);

// The message for a text of more syllables than a song can open with again.
QString TooManySyllablesMessage();

// Lyrics timed line by line: no line (the entries between two line breaks)
// holds two entries or more.
bool LyricsLineByLine(const AHyphens& syllables, std::int32_t count);
