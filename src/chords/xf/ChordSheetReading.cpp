#include "chords/xf/ChordSheetReading.h"

#include <algorithm>
#include <limits>

#include "chords/xf/ChordSheet.h"
#include "chords/xf/XFChordCommands.h"
#include "model/SongModel.h"
#include "model/Syllables.h"
#include "model/XFChordNames.h"

namespace {

const QString kBarMarkToken = QStringLiteral("|");

std::int32_t SyllableCount(const TSongModel& song) {
  return std::min(std::max(song.HyphenArrayElements, 0), std::int32_t(song.HyphenArray.size()));
}

// The tick of an entry of HyphenArray; the song's end past the list.
std::int32_t EntryTick(const TSongModel& song, std::int32_t index) {
  if (index < 0 || std::size_t(index) >= song.HyphenArray.size()) return song.MaxSongPosition;
  return song.HyphenArray[std::size_t(index)].SongPosition;
}

// The syllables of the next lyric line from entry `from` on; none past the list.
std::optional<TSheetLine> NextSheetLine(const TSongModel& song, std::int32_t from) {
  const std::int32_t count = SyllableCount(song);
  if (from >= count) return std::nullopt;
  std::int32_t end = from;
  while (end < count && !IsLineBreak(song.HyphenArray[std::size_t(end)])) ++end;
  return TSheetLine{from, end};
}

QString LineText(const TSongModel& song, TSheetLine line) {
  QString text;
  for (std::int32_t k = line.First; k < line.Break; ++k) text += song.HyphenArray[std::size_t(k)].Text;
  return text;
}

// Where each syllable of a line starts in a lyric text, and behind them where
// the text ends.
using TSyllableStarts = std::vector<qsizetype>;

// The lengths of the runs of blanks from each character of a text on.
std::vector<qsizetype> BlankRuns(const QString& text) {
  std::vector<qsizetype> runs(std::size_t(text.size()) + 1);
  for (qsizetype i = text.size() - 1; i >= 0; --i)
    runs[std::size_t(i)] = text[i] == u' ' ? runs[std::size_t(i) + 1] + 1 : 0;
  return runs;
}

// The starts of the syllables in a lyric text that reads as them: their texts
// in order, with blanks the sheet may have put behind a syllable to keep the
// chords over their syllables. Those blanks belong to the syllable before them.
std::optional<TSyllableStarts> ReadSyllableStarts(const TSongModel& song, TSheetLine line, const QString& lyric) {
  const QString plain = LineText(song, line);
  const std::vector<qsizetype> plainBlanks = BlankRuns(plain), lyricBlanks = BlankRuns(lyric);
  TSyllableStarts starts;
  qsizetype at = 0, plainAt = 0;
  for (std::int32_t k = line.First; k < line.Break; ++k) {
    if (k > line.First) at += std::max<qsizetype>(0, lyricBlanks[std::size_t(at)] - plainBlanks[std::size_t(plainAt)]);
    const QString& text = song.HyphenArray[std::size_t(k)].Text;
    if (!QStringView(lyric).sliced(at).startsWith(text)) return std::nullopt;
    starts.push_back(at);
    at += text.size();
    plainAt += text.size();
  }
  if (at != lyric.size()) return std::nullopt;
  starts.push_back(at);
  return starts;
}

// A pair of the sheet whose chords the user may have changed.
struct TEditablePair {
  TSheetLine Line;
  QString Lyric;  // without its brackets
  TSyllableStarts Starts;
};

// The pair when its lyric line reads as the line of syllables.
std::optional<TEditablePair> MatchingPair(const TSongModel& song, const std::optional<TSheetLine>& line,
                                          const QString& lyricLine) {
  if (!line || lyricLine.size() < 2 || !lyricLine.startsWith(u'[') || !lyricLine.endsWith(u']'))
    return std::nullopt;
  QString lyric = lyricLine.mid(1, lyricLine.size() - 2);
  std::optional<TSyllableStarts> starts = ReadSyllableStarts(song, *line, lyric);
  if (!starts) return std::nullopt;
  return TEditablePair{*line, std::move(lyric), std::move(*starts)};
}

// The syllable a column of the lyric text picks; none at or behind its end.
std::optional<std::int32_t> SyllableAtColumn(TSheetLine line, const TSyllableStarts& starts, qsizetype column) {
  if (column >= starts.back()) return std::nullopt;
  if (column == 0) return line.First;
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
    const std::int32_t k = line.First + std::int32_t(i);
    const qsizetype end = starts[i + 1], length = end - starts[i];
    if (end == column) return k + 1;
    if (end > column) return end - column < length / 2 ? k + 1 : k;
  }
  return std::nullopt;
}

// The chords of a line, not yet timed.
std::vector<TSheetToken> Words(const QString& line) {
  std::vector<TSheetToken> words;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == u' ') continue;
    const qsizetype start = i;
    while (i < line.size() && line[i] != u' ') ++i;
    const QString word = line.mid(start, i - start);
    if (word != kBarMarkToken) words.push_back({word, start, 0});
  }
  return words;
}

std::int32_t ClampedTick(std::int64_t tick) {
  return std::int32_t(std::clamp<std::int64_t>(tick, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

// Per pair: the line of syllables it edits, none for a read-only pair.
std::vector<std::optional<TEditablePair>> EditablePairs(const TSongModel& song, const QStringList& lines) {
  std::vector<std::optional<TEditablePair>> pairs;
  std::int32_t next = 0;
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
    const std::optional<TSheetLine> line = NextSheetLine(song, next);
    if (line) next = line->Break + 1;
    pairs.push_back(MatchingPair(song, line, lines[i + 1]));
  }
  return pairs;
}

std::vector<TSheetToken> TimedTokens(const TSongModel& song, const QString& chordLine, TSheetLine line,
                                     const TSyllableStarts& starts) {
  std::vector<TSheetToken> tokens = Words(chordLine);
  // The tokens at or behind the line's end: the first of them fixes the step.
  std::optional<std::int64_t> step;
  std::int64_t behind = 0;
  const std::int64_t last = EntryTick(song, line.Break - 1);
  const bool lastLine = line.Break >= SyllableCount(song) - 1;
  const std::int64_t next = lastLine ? song.MaxSongPosition : EntryTick(song, line.Break + 1);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    TSheetToken& token = tokens[i];
    if (const auto syllable = SyllableAtColumn(line, starts, token.Column)) {
      token.Tick = EntryTick(song, *syllable);
    } else {
      if (!step)
        step = std::min<std::int64_t>((next - last) / std::int64_t(tokens.size() - i),
                                      2 * std::int64_t(song.SourceTimeBase));
      token.Tick = ClampedTick(last + ++behind * *step);
    }
  }
  return tokens;
}

// A chord the user can see and move: it has a place and a name.
bool Editable(const TShownChord& chord) { return chord.Place && !chord.Entry.Chord.isEmpty(); }

// The tokens of one edited pair matched with the chords shown in it: a token
// standing over the same syllable as the next shown chord keeps its tick, and
// its bytes when its name is unchanged.
AXFArrayRec PairEntries(const TEditablePair& pair, const std::vector<TSheetToken>& tokens,
                        const std::vector<QByteArray>& bytes, const std::vector<const TShownChord*>& shown) {
  const auto slot = [&](qsizetype column) { return SyllableAtColumn(pair.Line, pair.Starts, column); };
  AXFArrayRec entries;
  std::size_t nextShown = 0;
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    TXFArrayRec entry{tokens[t].Text, bytes[t], tokens[t].Tick, 0};
    const auto tokenSlot = slot(tokens[t].Column);
    for (std::size_t j = nextShown; j < shown.size(); ++j) {
      if (slot(shown[j]->Place->Column) != tokenSlot) continue;
      entry = tokens[t].Text == shown[j]->Entry.Chord ? shown[j]->Entry : TXFArrayRec{tokens[t].Text, bytes[t],
                                                                                       shown[j]->Entry.TickPosition, 0};
      nextShown = j + 1;
      break;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

TShownSheet EditorChordSheet(const TSongModel& song) {
  TShownSheet shown;
  if (song.XF_Counter <= 0) {
    for (const QString& line : song.HyphensOnlyMemo) shown.Lines << QStringLiteral(" ") << u'[' + line + u']';
    return shown;
  }
  TChordSheet sheet = ChordEditorSheet(song);
  shown.Lines = std::move(sheet.Lines);
  for (std::size_t i = 0; i < sheet.Placements.size(); ++i)
    shown.Chords.push_back({sheet.Placements[i], StoredChordEntry(song, i)});
  return shown;
}

std::vector<bool> ReadOnlyPairs(const TSongModel& song, const QStringList& lines) {
  std::vector<bool> readOnly;
  for (const auto& pair : EditablePairs(song, lines)) readOnly.push_back(!pair);
  return readOnly;
}

std::vector<TSheetToken> ParseChordLine(const TSongModel& song, const QString& chordLine, const QString& lyric,
                                        TSheetLine line) {
  const std::optional<TSyllableStarts> starts = ReadSyllableStarts(song, line, lyric);
  if (!starts) return {};
  return TimedTokens(song, chordLine, line, *starts);
}

TChordSheetReading ReadChordSheet(const TSongModel& song, const TShownSheet& shown, const QStringList& lines) {
  TChordSheetReading reading;
  if (lines == shown.Lines) {
    reading.Unchanged = true;
    return reading;
  }
  const std::vector<std::optional<TEditablePair>> pairs = EditablePairs(song, lines);
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    if (!pairs[p]) continue;
    const QString chordLine = lines[qsizetype(2 * p)].mid(1);
    const std::vector<TSheetToken> tokens = TimedTokens(song, chordLine, pairs[p]->Line, pairs[p]->Starts);
    std::vector<QByteArray> bytes(tokens.size());
    for (std::size_t t = 0; t < tokens.size(); ++t) {
      if (ChordToXFMeta(tokens[t].Text, song.Configuration.UseGermanChords, bytes[t])) continue;
      reading.Message = InvalidChordText(qsizetype(2 * p + 2), chordLine + u'\r' + pairs[p]->Lyric);
      reading.Entries.clear();
      return reading;
    }
    std::vector<const TShownChord*> inPair;
    for (const TShownChord& chord : shown.Chords)
      if (Editable(chord) && std::size_t(chord.Place->Pair) == p) inPair.push_back(&chord);
    for (TXFArrayRec& entry : PairEntries(*pairs[p], tokens, bytes, inPair))
      reading.Entries.push_back(std::move(entry));
  }
  // What the user could not change stays: chords the sheet does not show and
  // those of read-only pairs.
  for (const TShownChord& chord : shown.Chords) {
    const bool edited = Editable(chord) && std::size_t(chord.Place->Pair) < pairs.size() &&
                        pairs[std::size_t(chord.Place->Pair)];
    if (!edited) reading.Entries.push_back(chord.Entry);
  }
  return reading;
}
