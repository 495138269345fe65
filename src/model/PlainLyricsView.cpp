/*
 * Turns the syllable list into the plain view's text and display list: JoinedSyllables
 * concatenates the first count texts, TextLines splits text at any line end, and PlainDisplayList
 * copies each syllable's times and text with its index.
 */
#include "model/PlainLyricsView.h"

QString JoinedSyllables(const AHyphens& syllables, std::int32_t count) {
  QString text;
  for (std::int32_t i = 0; i < count; ++i) text += syllables.at(std::size_t(i)).Text;
  return text;
}

QStringList TextLines(const QString& text) {
  if (text.isEmpty()) return {};
  QString lines = text;
  // CR LF is replaced first, so it becomes one break, not two.
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList result = lines.split(QLatin1Char('\n'));
  // Split leaves an empty last item after a final break: "a\n" gives "a", "" and then only "a".
  if (lines.endsWith(QLatin1Char('\n'))) result.removeLast();
  return result;
}

namespace {

THyphens ClosingSlot(const AHyphens& syllables, std::int32_t count, TClosingSlot closing) {
  if (closing == TClosingSlot::Empty) return {};
  THyphens slot = std::size_t(count) < syllables.size() ? syllables[std::size_t(count)] : THyphens{};
  // Past the list's end, this marks a default entry.
  slot.OrgIndex = -1;
  return slot;
}

}  // namespace

AHyphens PlainDisplayList(const AHyphens& syllables, std::int32_t count, TClosingSlot closing) {
  if (count <= 0) return {};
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
  display[std::size_t(count)] = ClosingSlot(syllables, count, closing);
  return display;
}
