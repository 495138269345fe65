/*
 * Builds the plain lyrics view's text and its display list straight from the syllable list; the
 * display entries mirror the syllables one to one, so each OrgIndex is simply the syllable's own
 * index.
 */
#include "lyrics/PlainLyricsView.h"

QString JoinedSyllables(const AHyphens& syllables, std::int32_t count) {
  QString text;
  for (std::int32_t i = 0; i < count; ++i) text += syllables.at(std::size_t(i)).Text;
  return text;
}

AHyphens PlainDisplayList(const AHyphens& syllables, std::int32_t count) {
  if (count <= 0) return {};
  // count + 1 slots: the final one stays default-constructed as the closing slot, so it shows no
  // syllable.
  AHyphens display(std::size_t(count) + 1);
  for (std::int32_t i = 0; i < count; ++i) {
    const THyphens& from = syllables.at(std::size_t(i));
    THyphens& entry = display[std::size_t(i)];
    entry.MTC = from.MTC;
    entry.SongPosition = from.SongPosition;
    entry.Text = from.Text;
    entry.TimePosition = from.TimePosition;
    entry.UndoSongPosition = from.UndoSongPosition;
    entry.OrgIndex = i;
  }
  return display;
}
