#include "lyrics/TextCleanUp.h"

QString ExpandedTabs(const QString& line, int stop) {
  QString expanded;
  expanded.reserve(line.size());
  for (const QChar c : line) {
    if (c != u'\t') {
      expanded += c;
      continue;
    }
    do expanded += u' ';
    while (expanded.size() % stop != 0);
  }
  return expanded;
}
