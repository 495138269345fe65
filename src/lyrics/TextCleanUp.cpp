/*
 * Tab expansion to fixed column stops and removal of trailing blanks for lyric text.
 */
#include "lyrics/TextCleanUp.h"

QString ExpandedTabs(const QString& line, int stop) {
  QString expanded;
  expanded.reserve(line.size());
  for (const QChar c : line) {
    if (c != u'\t') {
      expanded += c;
      continue;
    }
    // At least one blank is always added: "ab\t" with stop 4 gives two.
    do expanded += u' ';
    while (expanded.size() % stop != 0);
  }
  return expanded;
}

QString WithoutTrailingBlanks(QString text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == u' ') --end;
  text.truncate(end);
  return text;
}
