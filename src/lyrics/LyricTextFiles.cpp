/*
 * Moves lyrics between document files and the editor's lines. ImportLyricsDocument reads a
 * document through ReadDocumentText and passes its lines to TidiedLyricsText, PlainLyricsFile
 * writes the plain form that PlainLyricsText builds, and the message functions build two-language
 * texts around the quoted path.
 */
#include "lyrics/LyricTextFiles.h"

#include <QFileInfo>

#include "base/Language.h"
#include "lyrics/LyricTextForms.h"
#include "lyrics/TextCleanUp.h"
#include "model/Syllables.h"
#include "platform/DocumentText.h"

namespace {

constexpr int kTabStop = 8;
constexpr qsizetype kArtistLine = 1;  // blank when the song has no artist, and kept

}  // namespace

TImportedLyrics TidiedLyricsText(const QStringList& lines) {
  qsizetype first = 0;
  while (first < lines.size() && isBlankLine(lines[first])) ++first;
  // Past this point at least one non-blank line exists, so tidied is never empty and last() always
  // has a line to read.
  if (first == lines.size()) return {TImportOutcome::Empty, {}};
  QStringList tidied;
  for (qsizetype k = first; k < lines.size(); ++k) {
    const bool blank = isBlankLine(lines[k]);
    // A blank after a blank is dropped only once tidied holds two lines: with "Song", "", "", "a",
    // the artist blank is kept and the second blank dropped.
    if (blank && tidied.size() > kArtistLine && isBlankLine(tidied.last())) continue;
    tidied << lines[k];
  }
  while (isBlankLine(tidied.last())) tidied.removeLast();
  for (QString& line : tidied) line = WithPlainApostrophes(ExpandedTabs(line, kTabStop));
  return {TImportOutcome::Lines, tidied};
}

TImportedLyrics ImportLyricsDocument(const QString& path) {
  const TDocumentText document = ReadDocumentText(path);
  switch (document.Outcome) {
    case TDocumentOutcome::Lines: return TidiedLyricsText(document.Lines);
    case TDocumentOutcome::NoText: return {TImportOutcome::Empty, {}};
    case TDocumentOutcome::Unreadable: return {TImportOutcome::Unreadable, {}};
  }
  // Reached only for a value outside the three listed outcomes.
  return {TImportOutcome::Unreadable, {}};
}

QString ImportFailureMessage(TImportOutcome outcome, const QString& path) {
  const QString quoted = QLatin1Char('"') + QFileInfo(path).absoluteFilePath() + QLatin1Char('"');
  if (outcome == TImportOutcome::Unreadable)
    return Tr(QStringLiteral("Die Datei ") + quoted + QStringLiteral("\rkann nicht gelesen werden - Vorgang wird abgebrochen!"),
              QStringLiteral("The file ") + quoted + QStringLiteral("\rcannot be read - converting aborted!"));
  return Tr(QStringLiteral("Die Datei ") + quoted + QStringLiteral("\rist leer - Vorgang wird abgebrochen!"),
            QStringLiteral("The file ") + quoted + QStringLiteral("\ris empty - converting aborted!"));
}

QByteArray PlainLyricsFile(const AHyphens& syllables, std::int32_t count) {
  QByteArray file;
  // A caret of -1 matches no syllable index, so no caret is placed.
  for (const QString& line : PlainLyricsText(syllables, count, -1).Lines) file += line.toUtf8() + '\n';
  return file;
}

QString TextNotSavedMessage(const QString& path) {
  const QString quoted = QLatin1Char('"') + path + QLatin1Char('"');
  return Tr(QStringLiteral("Die Datei ") + quoted + QStringLiteral(" konnte nicht gespeichert werden!"),
            QStringLiteral("The file ") + quoted + QStringLiteral(" could not be saved!"));
}
