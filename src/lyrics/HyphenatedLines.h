#pragma once
// What the hyphenation dialog does to the lyric editor's lines.
#include <QStringList>

#include "lyrics/LRB_Hyphen.h"

// Lines 1 and 2 (song name and artist) and every line holding "_Takt" lose
// only their trailing blanks; a blank line becomes empty; any other line keeps
// its indent and the runs of blanks between its words, and each word gets its
// breaks. With removeUnderscores, "_" becomes a blank first.
QStringList HyphenateLyricLines(const QStringList& lines, const THyphenPatterns& patterns, bool removeUnderscores);
