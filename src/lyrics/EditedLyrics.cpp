#include "lyrics/EditedLyrics.h"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "base/CheckedMath.h"
#include "base/Language.h"
#include "base/MidiError.h"
#include "lyrics/LyricTextForms.h"
#include "lyrics/TextCleanUp.h"
#include "model/PlainLyricsView.h"
#include "model/SongModel.h"
#include "model/Syllables.h"

namespace {

// The editor's TAB stops.
constexpr int kTabStop = 5;
// A text shorter than this has no lyrics.
constexpr qsizetype kFewestLines = 3;
// The tick of a line break after the title line.
constexpr std::int32_t kTitleBreakTick = kTitleTick + kSyllableGap;
// Inserted entries of one place that are spread between their neighbours.
constexpr std::int32_t kMostSpread = 5;
// How far a line break follows one inserted syllable.
constexpr std::int32_t kBreakAfterInserted = 10;

// TABs to blanks, apostrophes plain, other control characters removed.
QString CleanedCharacters(const QString& line) {
  QString kept;
  kept.reserve(line.size());
  for (const QChar c : line)
    if (c == u'\t' || c.unicode() >= 0x20) kept += c;
  return WithPlainApostrophes(ExpandedTabs(kept, kTabStop));
}

// The plain text without blank lines at its start and end, and from the third
// line on without a blank line after a blank line.
QStringList CleanedPlainLines(const QStringList& memo) {
  QStringList lines;
  for (const QString& line : memo) lines << CleanedCharacters(line);
  while (!lines.isEmpty() && isBlankLine(lines.front())) lines.removeFirst();
  for (qsizetype i = 2; i < lines.size();) {
    if (isBlankLine(lines[i]) && isBlankLine(lines[i - 1]))
      lines.removeAt(i);
    else
      ++i;
  }
  while (!lines.isEmpty() && isBlankLine(lines.back())) lines.removeLast();
  return lines;
}

bool HoldsLineBreak(const QString& line) { return HoldsNewLineMarker(SplitPositionedLine(line).Syllable); }

// A line without a syllable; one whose position text does not read stays, for
// the reading to report.
bool LacksSyllable(const TSongModel& song, const QString& line) {
  if (isBlankLine(line)) return true;
  const TPositionedLine split = SplitPositionedLine(line);
  return isBlankLine(split.Syllable) && PositionTextTick(song, split.Position).has_value();
}

// The positioned text without empty lines, lines without a syllable, the third
// of three line breaks in a row, and line breaks at its start and end.
QStringList CleanedPositionedLines(const TSongModel& song, const QStringList& memo) {
  QStringList lines;
  for (const QString& line : memo)
    if (QString cleaned = CleanedCharacters(line); !cleaned.isEmpty()) lines << cleaned;
  for (qsizetype i = 0; i < lines.size();) {
    const bool thirdBreak =
        i >= 2 && HoldsLineBreak(lines[i]) && HoldsLineBreak(lines[i - 1]) && HoldsLineBreak(lines[i - 2]);
    if (thirdBreak || LacksSyllable(song, lines[i]))
      lines.removeAt(i);
    else
      ++i;
  }
  while (!lines.isEmpty() && (LacksSyllable(song, lines.back()) || HoldsLineBreak(lines.back())))
    lines.removeLast();
  while (!lines.isEmpty() && HoldsLineBreak(lines.front())) lines.removeFirst();
  return lines;
}

// The old entries that take part in matching: up to the last one that is no
// line break, since the plain form never reads trailing line breaks back.
std::int32_t MatchedOldCount(const AHyphens& old, std::int32_t count) {
  while (count > 0 && IsLineBreak(old.at(std::size_t(count) - 1))) --count;
  return count;
}

// Whether two entries hold the same syllable. Blanks at its end only tell
// that it ends a word, and the last syllable of a line has none when the
// plain form reads it, while an old list may hold them there (a placeholder
// "**** " on a line of its own, an older song's "Tag " before a line break).
bool SameSyllable(const THyphens& edited, const THyphens& old) {
  return WithoutTrailingBlanks(edited.Text) == WithoutTrailingBlanks(old.Text);
}

// The ticks of an edited plain text's entries, from the old list of M entries:
// entries that kept their index and text, or all of them when the count is
// the same, keep their old ticks; the entries behind the edit keep theirs
// too; a few inserted entries are placed between their neighbours, more of
// them wait 4 ticks apart behind the entry before them.
class TEditedPlacement {
 public:
  TEditedPlacement(AHyphens& edited, const AHyphens& old, std::int32_t oldCount, std::int32_t maxSongPosition)
      : edited_(edited), old_(old), m_(MatchedOldCount(old, oldCount)), n_(std::int32_t(edited.size())) {
    for (std::int32_t j = 0; j < n_; ++j) {
      if (j < m_ && (n_ == m_ || SameSyllable(edited_[j], old_.at(j)))) {
        edited_[j].SongPosition = old_[j].SongPosition;
        continue;
      }
      edited_[j].SongPosition = CheckedNarrow<std::int32_t>(
          std::int64_t(maxSongPosition) - std::int64_t(kSyllableGap) * (std::int64_t(n_) - j + 1));
      if (j < m_ && firstChange_ < 0) firstChange_ = j;
    }
  }

  // Walks both lists back from their ends while the syllables agree, then
  // places the entries between the first change and the walk's stop. A
  // changed title line leaves no entry before the change to place from.
  void MatchFromTheEnd() {
    if (firstChange_ < 1) return;
    const std::int32_t f = firstChange_;
    for (std::int32_t o = m_ - 1, n = n_ - 1; o >= 1 && n >= 1; --o, --n) {
      const bool same = SameSyllable(edited_[n], old_[o]);
      if (n == f) {
        // Agreeing here after fewer entries, the edit only deleted.
        if (same && n_ < m_) return TakeOldTick(n, o);
        return PlaceOne(n);
      }
      if (!same) return PlaceRegion(f, n);
      TakeOldTick(n, o);
    }
  }

 private:
  bool IsBreak(std::int32_t i) const { return IsLineBreak(edited_[i]); }
  std::int64_t Tick(std::int32_t i) const { return edited_[i].SongPosition; }
  void SetTick(std::int32_t i, std::int64_t tick) { edited_[i].SongPosition = CheckedNarrow<std::int32_t>(tick); }
  void TakeOldTick(std::int32_t n, std::int32_t o) { edited_[n].SongPosition = old_[o].SongPosition; }

  // The tick of the syllable before entry i, passing over one line break.
  std::int64_t TickBefore(std::int32_t i) const { return Tick(IsBreak(i - 1) ? i - 2 : i - 1); }
  // The same after entry i; nothing when that lies beyond the list.
  std::optional<std::int64_t> TickAfter(std::int32_t i) const {
    if (i + 1 >= n_) return std::nullopt;
    if (!IsBreak(i + 1)) return Tick(i + 1);
    if (i + 2 >= n_) return std::nullopt;
    return Tick(i + 2);
  }

  void PlaceOne(std::int32_t n) {
    const std::optional<std::int64_t> after = TickAfter(n);
    if (!after) return;
    const std::int64_t before = TickBefore(n);
    SetTick(n, before + (*after - before) / 2);
    if (IsBreak(n + 1)) SetTick(n + 1, Tick(n) + kBreakAfterInserted);
  }

  // Entries f .. n, followed by two entries at least: a region that ends the
  // list keeps its places near the song's end.
  void PlaceRegion(std::int32_t f, std::int32_t n) {
    if (n >= n_ - 2) return;
    if (n - f < kMostSpread)
      SpreadBetweenNeighbours(f, n);
    else
      WaitBehindTheEntryBefore(f, n);
    if (IsBreak(n + 1)) SetTick(n + 1, Tick(n) + kSyllableGap);
  }

  void SpreadBetweenNeighbours(std::int32_t f, std::int32_t n) {
    const std::int64_t before = TickBefore(f);
    const std::int64_t after = *TickAfter(n);
    const std::int64_t syllables = std::count_if(edited_.begin() + f, edited_.begin() + n + 1,
                                                 [](const THyphens& e) { return !IsLineBreak(e); });
    const std::int64_t step = (after - before) / (syllables + 1);
    std::int64_t k = 0;
    for (std::int32_t i = f; i <= n; ++i) SetTick(i, IsBreak(i) ? Tick(i - 1) + kSyllableGap : before + ++k * step);
  }

  // Too many to spread: untimed, as typed lyrics are, and out of the way of
  // the entries behind them, which keep their ticks.
  void WaitBehindTheEntryBefore(std::int32_t f, std::int32_t n) {
    for (std::int32_t i = f; i <= n; ++i) SetTick(i, Tick(i - 1) + kSyllableGap);
  }

  AHyphens& edited_;
  const AHyphens& old_;
  const std::int32_t m_;
  const std::int32_t n_;
  std::int32_t firstChange_ = -1;  // -1 while every entry matches
};

// The title at 108, its line break at 112, and the line break of a missing
// artist line just before the lyrics.
void PlaceTitleBlock(AHyphens& entries) {
  if (entries.empty()) return;
  entries[0].SongPosition = kTitleTick;
  if (entries.size() < 2 || !IsLineBreak(entries[1])) return;
  entries[1].SongPosition = kTitleBreakTick;
  if (entries.size() > 3 && IsLineBreak(entries[2]))
    entries[2].SongPosition = CheckedSub(entries[3].SongPosition, kSyllableGap);
}

// An entry less than 4 ticks after the one before it moves to 4 ticks after
// that one. Nothing when all could, else the index of the entry so late that
// the next one cannot follow it within 32 bits.
std::optional<std::size_t> PutInOrder(AHyphens& entries) {
  for (std::size_t j = 1; j < entries.size(); ++j) {
    const std::int64_t earliest = std::int64_t(entries[j - 1].SongPosition) + kSyllableGap;
    if (entries[j].SongPosition >= earliest) continue;
    if (!std::in_range<std::int32_t>(earliest)) return j - 1;
    entries[j].SongPosition = std::int32_t(earliest);
  }
  return std::nullopt;
}

// The new list takes the song's place: position texts, the closing entry, and
// every entry's time and undo tick from its tick.
void ReplaceSyllables(TSongModel& song, AHyphens entries) {
  const auto count = std::int32_t(entries.size());
  for (THyphens& entry : entries) entry.MTC = song.SongPositionToMTC(entry.SongPosition);
  THyphens& closing = entries.emplace_back();
  closing.Text = kLineBreakText;
  closing.SongPosition = CheckedAdd(song.MaxSongPosition, kClosingEntryDistance);
  for (THyphens& entry : entries) {
    SetSyllableTime(song, entry);
    entry.UndoSongPosition = entry.SongPosition;
  }
  song.HyphenArray = std::move(entries);
  song.HyphenArrayElements = count;
  song.HyphensOnlyMemo = TextLines(JoinedSyllables(song.HyphenArray, count));
}

TAppliedText Stopped(QStringList lines, TTextApplyResult result, int badLine = 0) {
  return {std::move(lines), result, badLine};
}

QString FailureReason(const std::exception& error) {
  if (const auto* midi = dynamic_cast<const EMidiError*>(&error)) return midi->Text();
  if (dynamic_cast<const std::bad_alloc*>(&error)) return AllocationErrorText();
  if (dynamic_cast<const std::overflow_error*>(&error) || dynamic_cast<const std::range_error*>(&error))
    return Tr(QStringLiteral("Eine Silbe läge hinter der letzten Position, die ein Song fassen kann."),
              QStringLiteral("A syllable would lie beyond the last position a song can hold."));
  return QString::fromLocal8Bit(error.what());
}

}  // namespace

TAppliedText ApplyPlainLyricsText(TSongModel& song, const QStringList& memo) {
  if (memo.size() < kFewestLines) return Stopped(memo, TTextApplyResult::TooShort);
  song.TextChanged = false;
  QStringList lines = CleanedPlainLines(memo);
  if (lines.size() < kFewestLines) return Stopped(std::move(lines), TTextApplyResult::TooShort);
  AHyphens entries = ReadPlainLyricsText(lines);
  if (entries.size() > kMostEntries) return Stopped(std::move(lines), TTextApplyResult::TooMany);
  TEditedPlacement placement(entries, song.HyphenArray, song.HyphenArrayElements, song.MaxSongPosition);
  placement.MatchFromTheEnd();
  PlaceTitleBlock(entries);
  if (PutInOrder(entries)) throw std::overflow_error("integer overflow");
  ReplaceSyllables(song, std::move(entries));
  return {std::move(lines)};
}

TAppliedText ApplyMTCLyricsText(TSongModel& song, const QStringList& memo) {
  if (memo.size() < kFewestLines) return Stopped(memo, TTextApplyResult::TooShort);
  song.TextChanged = false;
  QStringList lines = CleanedPositionedLines(song, memo);
  if (lines.size() < kFewestLines) return Stopped(std::move(lines), TTextApplyResult::TooShort);
  TPositionedReading reading = ReadMTCLyricsText(song, lines);
  if (reading.BadLine) return Stopped(std::move(lines), TTextApplyResult::BadPosition, *reading.BadLine + 1);
  if (reading.Entries.size() > kMostEntries) return Stopped(std::move(lines), TTextApplyResult::TooMany);
  PlaceTitleBlock(reading.Entries);
  // Each line gave one entry: the line that is too late is reported.
  if (const std::optional<std::size_t> late = PutInOrder(reading.Entries))
    return Stopped(std::move(lines), TTextApplyResult::BadPosition, int(*late) + 1);
  ReplaceSyllables(song, std::move(reading.Entries));
  return {std::move(lines)};
}

TEditedLyricsBackup::TEditedLyricsBackup(const TSongModel& song)
    : syllables_(song.HyphenArray),
      syllableCount_(song.HyphenArrayElements),
      syllableCounter_(song.HyphenArrayCounter),
      display_(song.dHyphenArray),
      displayCount_(song.dHyphenArrayElements),
      plainLines_(song.HyphensOnlyMemo),
      viewLines_(song.LyricsViewLines) {}

void TEditedLyricsBackup::Restore(TSongModel& song) {
  song.HyphenArray = std::move(syllables_);
  song.HyphenArrayElements = syllableCount_;
  song.HyphenArrayCounter = syllableCounter_;
  song.dHyphenArray = std::move(display_);
  song.dHyphenArrayElements = displayCount_;
  song.HyphensOnlyMemo = std::move(plainLines_);
  song.LyricsViewLines = std::move(viewLines_);
}

QString ApplyFailureMessage(const std::exception& error) {
  return Tr(QStringLiteral("Der Text konnte nicht übernommen werden:\r"),
            QStringLiteral("The text could not be applied:\r")) +
         FailureReason(error) +
         Tr(QStringLiteral("\rDer Song bleibt, wie er war."), QStringLiteral("\rThe song stays as it was."));
}

QString FormattingRulesQuestion() {
  return Tr(QStringLiteral("Formatierungsregeln zu beachten:\r\r - Erste Zeile  = Songname.\r"
                           " - Zweite Zeile = Interpret.\r - ab der dritter Zeile beginnt der Text.\r\r"
                           "Haben Sie dies eingehalten?"),
            QStringLiteral("Three rules:\r\r - First line  = song name.\r - Second line = artist.\r"
                           " - Lyrics after the third line.\r\rDid you follow these rules?"));
}

QString BadPositionMessage(int lineNumber, const QString& line) {
  const QString number = QString::number(lineNumber);
  return Tr(QStringLiteral("Die MTC Angabe in Zeile ") + number + QStringLiteral(" ist falsch!\rBitte korigieren...\r\r"),
            QStringLiteral("The MTC entry in line ") + number + QStringLiteral(" is invalid!\rPlease correct...\r\r")) +
         line;
}

QString TooManySyllablesMessage() {
  const QString most = QString::number(kMostEntries);
  return Tr(QStringLiteral("Der Text hat mehr als ") + most +
                QStringLiteral(" Silben: so viele kann ein Song nicht aufnehmen!\rBitte kürzen..."),
            QStringLiteral("The text has more than ") + most +
                QStringLiteral(" syllables, more than a song can hold!\rPlease shorten it..."));
}

bool LyricsLineByLine(const AHyphens& syllables, std::int32_t count) {
  std::int32_t inLine = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    inLine = IsLineBreak(syllables.at(std::size_t(i))) ? 0 : inLine + 1;
    if (inLine >= 2) return false;
  }
  return true;
}
