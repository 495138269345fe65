/*
 * Splits each editor line into runs of blanks and runs of other characters, passes only the
 * non-blank runs to the pattern engine's HyphenateWord and joins them again, so indents and inner
 * spacing survive. The first two lines and "_Takt" lines are skipped by index and content.
 */
#include "lyrics/HyphenatedLines.h"

#include "lyrics/TextCleanUp.h"

namespace {

// Each run of non-blanks hyphenated, the blanks between them kept.
QString HyphenatedWords(const QString& line, const THyphenPatterns& patterns) {
  QString result;
  qsizetype i = 0;
  while (i < line.size()) {
    const qsizetype start = i;
    const bool blank = line[i] == u' ';
    while (i < line.size() && (line[i] == u' ') == blank) ++i;
    const QString run = line.mid(start, i - start);
    result += blank ? run : patterns.HyphenateWord(run);
  }
  return result;
}

}  // namespace

QStringList HyphenateLyricLines(const QStringList& lines, const THyphenPatterns& patterns, bool removeUnderscores) {
  QStringList result;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = WithoutTrailingBlanks(lines[i]);
    // i counts from 0, so i >= 2 leaves the song name and artist lines alone.
    if (i >= 2 && !line.contains(QLatin1String("_Takt"))) {
      if (removeUnderscores) line = WithoutTrailingBlanks(line.replace(u'_', u' '));
      line = HyphenatedWords(line, patterns);
    }
    result << line;
  }
  return result;
}
