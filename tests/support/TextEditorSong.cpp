/*
 * Builds the lyric editor's test song from a list of tick and text pairs, loads it into a model,
 * and appends line-break entries to the loaded syllable list.
 */
#include "support/TextEditorSong.h"

#include "model/Syllables.h"
#include "support/SmfBuilder.h"

const TLyricEvents& TextEditorLyrics() {
  // Built once on the first call and shared by every caller, including the default arguments.
  static const TLyricEvents lyrics = {
      {0, "My Song\r"}, {1920, "Singer\r"}, {3840, "Hel"}, {4080, "lo "},  {4320, "big "},  {4800, "world\r"},
      {5760, "Sing "},  {6000, "a "},       {6240, "lit"}, {6480, "tle "}, {6720, "song\r"},
  };
  return lyrics;
}

QByteArray TextEditorSongFile(const TLyricEvents& lyrics, bool withChords) {
  TSmfFile file(0, 480);
  TSmfTrack& track = file.AddTrack();
  track.Tempo(500000).TimeSig(4, 2).NoteOn(0, 60, 100);
  std::vector<std::pair<std::uint32_t, int>> chords;  // tick and XF root
  if (withChords) chords = {{3840, 0x31}, {5760, 0x35}};
  auto chord = chords.begin();
  for (const auto& [tick, text] : lyrics) {
    // Each chord at or before a lyric's tick is written first, so the chord at 3840 comes before
    // the lyric "Hel" at the same tick; a chord after the last lyric is never written.
    for (; chord != chords.end() && chord->first <= tick; ++chord) track.At(chord->first).XFChord(chord->second, 0);
    track.At(tick).Lyric(text);
  }
  track.At(7680).NoteOff(0, 60).End();
  return file.Bytes();
}

void LoadTextEditorSong(TSongModel& song, const TLyricEvents& lyrics) {
  song.LoadSongData(TextEditorSongFile(lyrics), QStringLiteral("/songs/text-editor.mid"));
}

void AppendLineBreakEntry(TSongModel& song, std::int32_t tick) {
  THyphens entry;
  entry.MTC = song.SongPositionToMTC(tick);
  entry.SongPosition = tick;
  entry.Text = kLineBreakText;
  entry.TimePosition = song.TickToMs(tick);
  entry.UndoSongPosition = tick;
  // The entry goes in at index HyphenArrayElements, so any entry held after the counted ones moves
  // back by one.
  song.HyphenArray.insert(song.HyphenArray.begin() + song.HyphenArrayElements, entry);
  ++song.HyphenArrayElements;
}
