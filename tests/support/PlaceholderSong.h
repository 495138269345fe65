#pragma once
// The text editor's song with chords in two long instrumental gaps, which
// the layout fills with placeholders: format 0, TB 480, 4/4 at 120 BPM. After
// loading, its lines are
//   "My Song" / "Singer" / "Hel-lo big world" / "Sing a lit-tle song" /
//   "****" (11520) / "Gu-ten Tag" / "**** und Nacht" (19200) / "The end",
// the first placeholder on a line of its own, the second opening the line
// that a gap inside "Gu-ten Tag und Nacht" broke.
#include <QByteArray>

QByteArray PlaceholderSongFile();
