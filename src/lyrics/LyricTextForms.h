#pragma once
// The two text forms in which the lyric text editor shows the syllable list:
// the plain form, one text line per lyric line with the syllables of a word
// joined by "-", and the positioned form, one line per entry headed by its
// position text. Writers and readers work on lines and know no window.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "model/SongRecords.h"

class TSongModel;

// The syllable part of a line-break line in the positioned form.
inline const QString kNewLineMarker = QStringLiteral("***_Neue_Zeile_***");

// A syllable as the text forms write it: every blank but a final one as "_",
// every "-" as "=". Unescaping turns every "=" into a "-" and every "_" into
// a blank, except in a bar marker ("4_Takte"), which keeps what makes it one;
// so a "=" of a syllable, or a "_" of one that is no marker, does not come back.
QString EscapedSyllable(const QString& text);
QString UnescapedSyllable(const QString& text);

// A written text form and where the editor puts the caret: line and column
// counted from 0, the first visible line, and whether the editor takes the
// lyrics view's font.
struct TLyricsTextForm {
  QStringList Lines;
  int CaretLine = 0;
  int CaretColumn = 0;
  int TopLine = 0;
  bool TakesDisplayFont = true;
};

// The entry of the syllable list that the editor's caret follows: the one that
// display entry `currentHyphen` shows, or the last entry shown before it. The
// display list's entries are 0 .. displayCount - 1; a current entry beyond them
// counts as the last, and chord items and the closing slot show no entry. -1
// when nothing is current or no entry is shown up to there.
std::int32_t CaretSyllable(const AHyphens& display, std::int32_t displayCount,
                           std::int32_t syllableCount, std::int32_t currentHyphen);

// The plain form of entries 0 .. count - 1: song name, artist, then the lyric
// lines; a final line break adds no line. The caret stands behind syllable
// `caret` and its "-", at the end of the line a line-break entry ends, at the
// start for -1; the first line is at the top.
TLyricsTextForm PlainLyricsText(const AHyphens& syllables, std::int32_t count, std::int32_t caret);

// The positioned form: a line per entry with a text, its stored position text,
// a blank and the escaped syllable with "-" while its word goes on (never at
// the end of a lyric line or of the song), or the marker for a line break.
// The caret goes to the line of entry `caret`, or of the last entry written
// before it, kept 4 lines below the top; on line 0 the editor keeps its font.
TLyricsTextForm MTCLyricsText(const AHyphens& syllables, std::int32_t count, std::int32_t caret);

// The positioned form that Remove punctuation applies: every entry gives a
// line; the first keeps its text as it is, every later syllable keeps only its
// letters, digits, combining marks and the characters blank # ' ( ) * - / : _ |.
QStringList PunctuationFreeLyricsText(const AHyphens& syllables, std::int32_t count);

// The entries of a plain text whose lines the editor's OK has cleaned: the first
// two lines give one entry each (none when blank) and a line break, every
// later line its syllables and, unless it is the last, a line break. Only the
// entries' texts are set.
AHyphens ReadPlainLyricsText(const QStringList& lines);

// A line of the positioned form: without its leading blanks, the position text
// runs up to the first blank and the syllable part is everything after that
// blank (empty when there is none).
struct TPositionedLine {
  QString Position;
  QString Syllable;
};
TPositionedLine SplitPositionedLine(const QString& line);
// Whether a syllable part stands for a line break: it holds the marker.
bool HoldsNewLineMarker(const QString& syllablePart);
// The tick of a line's position text; nothing when it is no position text,
// its measure or ticks lie above 65535, or the tick does not fit.
std::optional<std::int32_t> PositionTextTick(const TSongModel& song, const QString& position);

// The entries of a positioned text (Text, SongPosition and MTC), or the index
// of the first line whose position text does not read.
struct TPositionedReading {
  AHyphens Entries;
  std::optional<int> BadLine;
};
TPositionedReading ReadMTCLyricsText(const TSongModel& song, const QStringList& lines);
