#pragma once
// Clean-ups of typed or imported lyric text.
#include <QString>

// The line with every TAB replaced by a blank and as many more blanks as bring
// the next character to a column that is a multiple of `stop` (columns counted
// from 0).
QString ExpandedTabs(const QString& line, int stop);

// The text without the blanks at its end.
QString WithoutTrailingBlanks(QString text);
