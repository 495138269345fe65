#pragma once
// The song of the lyric text editor's tests: format 0, TB 480, 4/4 at 120 BPM,
// one note from tick 0 to 7680, and a title, an artist and two lyric lines:
//   0 "My Song\r", 1920 "Singer\r", 3840 "Hel", 4080 "lo ", 4320 "big ",
//   4800 "world\r", 5760 "Sing ", 6000 "a ", 6240 "lit", 6480 "tle ", 6720 "song\r".
#include <QByteArray>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/SongModel.h"

using TLyricEvents = std::vector<std::pair<std::uint32_t, QByteArray>>;
const TLyricEvents& TextEditorLyrics();

// A song file like it with other lyric events; with chords, an XF chord C at
// 3840 and G at 5760 stands over each lyric line.
QByteArray TextEditorSongFile(const TLyricEvents& lyrics = TextEditorLyrics(), bool withChords = false);

// The song loaded without a window.
void LoadTextEditorSong(TSongModel& song, const TLyricEvents& lyrics = TextEditorLyrics());

// Appends a line-break entry at `tick` to the loaded list, timed and with its
// position text, before the closing entry.
void AppendLineBreakEntry(TSongModel& song, std::int32_t tick);
