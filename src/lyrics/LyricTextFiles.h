#pragma once
// Lyrics as files of text: a document read for the text editor, its lines
// tidied (or why there are none), and the syllables written as plain text.
// Nothing of the song is touched.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "model/SongRecords.h"

enum class TImportOutcome {
  Lines,       // the tidied lines, at least one of them not blank
  Empty,       // no text, only blank lines, or a file of another extension
  Unreadable,  // the file or the document in it cannot be read
};

struct TImportedLyrics {
  TImportOutcome Outcome = TImportOutcome::Empty;
  QStringList Lines;
};

// The tidy-up of an imported text: blank lines at the start and the end go,
// from the third line on a blank line after a blank line goes, every TAB
// becomes blanks up to the next column that is a multiple of 8, and the
// accents and typographic quotes that stand for an apostrophe become "'".
// Blank means empty or blanks only, tested before the TABs are expanded.
// Empty when no line is left.
TImportedLyrics TidiedLyricsText(const QStringList& lines);

// The document at `path` read and tidied.
TImportedLyrics ImportLyricsDocument(const QString& path);

// What the user is told when an import gives no lines: the file's full path
// and whether it was empty or could not be read.
QString ImportFailureMessage(TImportOutcome outcome, const QString& path);

// The plain text form of the first `count` syllables as a file: UTF-8 without
// a byte-order mark, each line ended by LF.
QByteArray PlainLyricsFile(const AHyphens& syllables, std::int32_t count);

// What the user is told when a text file could not be written.
QString TextNotSavedMessage(const QString& path);
