#include "lyrics/LyricTextForms.h"

#include <algorithm>

#include "lyrics/TextCleanUp.h"
#include "model/SongModel.h"
#include "model/Syllables.h"

namespace {

// The caret of the positioned form stays this many lines below the top.
constexpr int kCaretLinesFromTop = 4;
// Measure and ticks of a position text must fit 16 bits.
constexpr std::int32_t kLargestPositionField = 65535;

const QString kBreakDash = QStringLiteral("----");

THyphens EntryOf(const QString& text) {
  THyphens entry;
  entry.Text = text;
  return entry;
}

QString WithoutLeading(QString text, QChar c) {
  qsizetype n = 0;
  while (n < text.size() && text[n] == c) ++n;
  return text.mid(n);
}

// A syllable part with "-" behind it while its word goes on.
QString Continued(QString part) {
  if (!part.isEmpty() && !part.endsWith(u' ')) part += u'-';
  return part;
}

QString PositionedLine(const QString& position, const QString& syllablePart) {
  return position + u' ' + syllablePart;
}

// The last syllable of a lyric line never carries "-".
void DropDashesBeforeLineBreaks(QStringList& lines) {
  for (qsizetype k = 1; k < lines.size(); ++k)
    if (lines[k].contains(kNewLineMarker) && lines[k - 1].endsWith(u'-')) lines[k - 1].chop(1);
}

// Letters, numbers and combining marks of every script, and a few signs.
bool KeptByRemovePunctuation(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
      return true;
    default:
      return c < 0x80 && QStringView(u" #'()*-/:_|").contains(QChar(char16_t(c)));
  }
}

// Judged per code point: a surrogate pair is kept or dropped whole, a lone
// surrogate is dropped.
QString WithoutPunctuation(const QString& text) {
  QString kept;
  for (qsizetype i = 0; i < text.size();) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const qsizetype length = pair ? 2 : 1;
    const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
    if (KeptByRemovePunctuation(c)) kept += text.mid(i, length);
    i += length;
  }
  return kept;
}

// Builds the plain form line by line; CR, LF and CR LF inside the written
// text end a line, as they do in the editor.
class TPlainTextWriter {
 public:
  void Add(const QString& text) {
    for (const QChar c : text) {
      if (c == u'\n' && afterCr_) {
        afterCr_ = false;
        continue;
      }
      afterCr_ = c == u'\r';
      if (c == u'\r' || c == u'\n')
        EndLine();
      else
        line_ += c;
    }
  }
  void PlaceCaret(TLyricsTextForm& form) const {
    form.CaretLine = int(lines_.size());
    form.CaretColumn = int(line_.size());
  }
  QStringList Finish() {
    if (!line_.isEmpty()) EndLine();
    return std::move(lines_);
  }

 private:
  void EndLine() {
    lines_ << line_;
    line_.clear();
  }
  QStringList lines_;
  QString line_;
  bool afterCr_ = false;
};

// The syllables of one lyric line of the plain form, without its trailing
// blanks: words of "-" first, then a cursor cuts the rest at blanks and "-".
void ReadLyricLine(QString rest, AHyphens& entries) {
  const auto add = [&](const QString& text) { entries.push_back(EntryOf(text)); };
  while (rest.startsWith(kBreakDash)) {
    const qsizetype blank = rest.indexOf(u' ');
    QString word = blank < 0 ? rest : rest.first(blank);
    if (rest != kBreakDash) word += u' ';
    add(word);
    rest = WithoutLeading(WithoutLeading(rest, u'-'), u' ');
  }
  // The cursor p counts characters 1 .. n; at(p) is the character under it.
  const qsizetype n = rest.size();
  const auto at = [&](qsizetype p) { return rest[p - 1]; };
  qsizetype p = 0;
  while (p < n) {
    QString syllable;
    for (++p; p < n && at(p) == u' '; ++p) syllable += u' ';
    syllable += at(p++);
    for (; p < n && at(p) != u' ' && at(p) != u'-'; ++p) syllable += at(p);
    if (p < n && at(p) == u' ')
      syllable += u' ';  // the word ends; a "-" only separates
    else if (p == n)
      syllable += at(p);  // the line's last character ends the last syllable
    add(UnescapedSyllable(syllable));
  }
}

// The entry text of a positioned line's syllable part.
QString PositionedSyllableText(const QString& part) {
  QString text = WithoutTrailingBlanks(part);
  if (text == kBreakDash || text == kBreakDash + u'-')
    text += u' ';
  else if (text.size() > 1 && text.endsWith(u'-'))
    text.chop(1);  // the word goes on
  else
    text += u' ';
  return UnescapedSyllable(WithPlainApostrophes(text));
}

}  // namespace

QString EscapedSyllable(const QString& text) {
  QString escaped = text;
  for (qsizetype i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == u' ' && i + 1 < escaped.size()) escaped[i] = u'_';
    if (escaped[i] == u'-') escaped[i] = u'=';
  }
  return escaped;
}

QString UnescapedSyllable(const QString& text) {
  QString unescaped = text;
  if (!IsBarMarker(unescaped)) unescaped.replace(u'_', u' ');
  return unescaped.replace(u'=', u'-');
}

std::int32_t CaretSyllable(const AHyphens& display, std::int32_t displayCount,
                           std::int32_t syllableCount, std::int32_t currentHyphen) {
  if (currentHyphen < 0) return -1;
  const std::int64_t last = std::min<std::int64_t>(displayCount, std::int64_t(display.size())) - 1;
  for (std::int64_t i = std::min<std::int64_t>(currentHyphen, last); i >= 0; --i) {
    const std::int32_t shown = display[std::size_t(i)].OrgIndex;
    if (shown >= 0 && shown < syllableCount) return shown;
  }
  return -1;
}

TLyricsTextForm PlainLyricsText(const AHyphens& syllables, std::int32_t count, std::int32_t caret) {
  TLyricsTextForm form;
  TPlainTextWriter writer;
  for (std::int32_t i = 0; i < count; ++i) {
    const QString& text = syllables.at(std::size_t(i)).Text;
    const QString escaped = EscapedSyllable(text);
    if (text.endsWith(u'\r')) {  // a line break: the caret stays at the end of its line
      writer.Add(escaped.chopped(1));
      if (i == caret) writer.PlaceCaret(form);
      writer.Add(QStringLiteral("\r\n"));
      continue;
    }
    writer.Add(escaped);
    const bool wordGoesOn = !text.isEmpty() && !text.endsWith(u' ') && i + 1 < count &&
                            !IsLineBreak(syllables.at(std::size_t(i) + 1));
    if (wordGoesOn) writer.Add(QStringLiteral("-"));
    if (i == caret) writer.PlaceCaret(form);
  }
  form.Lines = writer.Finish();
  return form;
}

TLyricsTextForm MTCLyricsText(const AHyphens& syllables, std::int32_t count, std::int32_t caret) {
  TLyricsTextForm form;
  int caretLine = -1;
  for (std::int32_t i = 0; i < count; ++i) {
    const THyphens& entry = syllables.at(std::size_t(i));
    if (IsLineBreak(entry))
      form.Lines << PositionedLine(entry.MTC, kNewLineMarker);
    else if (!entry.Text.isEmpty())
      form.Lines << PositionedLine(entry.MTC, Continued(EscapedSyllable(entry.Text)));
    if (i == caret) caretLine = int(form.Lines.size()) - 1;
  }
  DropDashesBeforeLineBreaks(form.Lines);
  // Nor does the song's last syllable: no syllable follows it either.
  if (!form.Lines.isEmpty() && form.Lines.back().endsWith(u'-')) form.Lines.back().chop(1);
  form.TakesDisplayFont = caretLine >= 1;
  if (form.TakesDisplayFont) {
    form.CaretLine = caretLine;
    form.TopLine = std::max(0, caretLine - kCaretLinesFromTop);
  }
  return form;
}

QStringList PunctuationFreeLyricsText(const AHyphens& syllables, std::int32_t count) {
  QStringList lines;
  for (std::int32_t i = 0; i < count; ++i) {
    const THyphens& entry = syllables.at(std::size_t(i));
    if (IsLineBreak(entry))
      lines << PositionedLine(entry.MTC, kNewLineMarker);
    else if (i == 0)
      lines << PositionedLine(entry.MTC, entry.Text);
    else
      lines << PositionedLine(entry.MTC, Continued(EscapedSyllable(WithoutPunctuation(entry.Text))));
  }
  DropDashesBeforeLineBreaks(lines);
  return lines;
}

AHyphens ReadPlainLyricsText(const QStringList& lines) {
  AHyphens entries;
  const auto addLineBreak = [&] { entries.push_back(EntryOf(kLineBreakText)); };
  for (qsizetype i = 0; i < std::min<qsizetype>(2, lines.size()); ++i) {
    if (!isBlankLine(lines[i]))
      entries.push_back(EntryOf(UnescapedSyllable(WithoutTrailingBlanks(lines[i]))));
    addLineBreak();
  }
  for (qsizetype i = 2; i < lines.size(); ++i) {
    if (isBlankLine(lines[i])) {
      addLineBreak();
      continue;
    }
    ReadLyricLine(WithoutTrailingBlanks(lines[i]), entries);
    if (i + 1 < lines.size()) addLineBreak();
  }
  return entries;
}

TPositionedLine SplitPositionedLine(const QString& line) {
  const QString text = WithoutLeading(line, u' ');
  const qsizetype blank = text.indexOf(u' ');
  if (blank < 0) return {text, QString()};
  return {text.first(blank), text.mid(blank + 1)};
}

bool HoldsNewLineMarker(const QString& syllablePart) { return syllablePart.contains(kNewLineMarker); }

std::optional<std::int32_t> PositionTextTick(const TSongModel& song, const QString& position) {
  const std::optional<TBarPosition> read = ReadPositionText(position);
  if (!read || read->Measure > kLargestPositionField || read->Ticks > kLargestPositionField)
    return std::nullopt;
  return song.BarPositionToTick(*read);
}

TPositionedReading ReadMTCLyricsText(const TSongModel& song, const QStringList& lines) {
  TPositionedReading reading;
  AHyphens& entries = reading.Entries;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const TPositionedLine line = SplitPositionedLine(lines[i]);
    const std::optional<std::int32_t> tick = PositionTextTick(song, line.Position);
    if (!tick) {
      reading.BadLine = int(i);
      return reading;
    }
    const bool lineBreak = HoldsNewLineMarker(line.Syllable);
    if (lineBreak && !entries.empty() && entries.back().Text.endsWith(u' ')) entries.back().Text.chop(1);
    THyphens& entry = entries.emplace_back(EntryOf(lineBreak ? kLineBreakText : PositionedSyllableText(line.Syllable)));
    entry.MTC = line.Position;
    entry.SongPosition = *tick;
  }
  return reading;
}
