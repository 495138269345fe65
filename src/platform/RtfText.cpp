// Our own small RTF reader: the document's visible text, line by line. Groups
// are kept on an explicit stack, so no input can exhaust the call stack.
#include <QStringDecoder>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/Win1252.h"
#include "platform/DocumentReading.h"

namespace {

// Opening a group at this depth raises an error instead of growing the stack further.
constexpr std::size_t kDeepestGroups = 1000;
// At most 10 digits (9999999999) are read, so the value always fits in int64 without overflow.
constexpr int kLongestParameter = 10;  // digits

struct TGroup {
  bool Skipped = false;  // a destination whose text is not shown
  int FallbackCount = 1;  // \ucN: characters that stand in for each \uN
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  RaiseUnreadableDocument("bad hex digit");
}

// Because a nested group inherits Skipped, a skipped destination hides every group inside it as
// well.
bool IsSkippedDestination(QByteArrayView word) {
  static const char* const kSkipped[] = {
      "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "headerl",
      "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "fldinst"};
  for (const char* skipped : kSkipped)
    if (word == skipped) return true;
  return false;
}

// Each of these words ends the current line.
bool EndsLine(QByteArrayView word) {
  for (const char* end : {"par", "line", "page", "sect", "cell", "row"})
    if (word == end) return true;
  return false;
}

// Characters that RTF writes as control words.
std::optional<char16_t> SpecialCharacter(QByteArrayView word) {
  struct TSpecial {
    const char* Word;
    char16_t Character;
  };
  static const TSpecial kSpecials[] = {{"tab", u'\t'},        {"lquote", u'\u2018'},    {"rquote", u'\u2019'},
                                       {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"endash", u'\u2013'},
                                       {"emdash", u'\u2014'},   {"bullet", u'\u2022'}};
  for (const TSpecial& special : kSpecials)
    if (word == special.Word) return special.Character;
  return std::nullopt;
}

// Bytes of the document's code page, decoded together so that a character of
// two bytes comes out whole.
class TCodePageText {
 public:
  // Code page 1252, and any code page Qt knows under neither name, leave decoder_ empty, so the
  // text is decoded as Windows-1252.
  void SetCodePage(std::int64_t codePage) {
    decoder_.reset();
    if (codePage == 1252) return;
    for (const QByteArray& name : {"windows-" + QByteArray::number(codePage), "cp" + QByteArray::number(codePage)}) {
      QStringDecoder decoder(name.constData());
      if (decoder.isValid()) {
        decoder_.emplace(std::move(decoder));
        return;
      }
    }
  }
  // Bytes wait here until Take, so a two-byte character sent as two \'hh escapes is decoded whole.
  void Add(char byte) { pending_ += byte; }
  QString Take() {
    if (pending_.isEmpty()) return {};
    QString text = decoder_ ? QString((*decoder_)(pending_)) : DecodeWin1252(pending_);
    pending_.clear();
    return text;
  }

 private:
  std::optional<QStringDecoder> decoder_;  // none: Windows-1252
  QByteArray pending_;
};

class TRtfReader {
 public:
  explicit TRtfReader(const QByteArray& bytes) : data_(bytes) {}

  QStringList Read() {
    // The document must start with "{\rtf", so the first character opens a group and groups_ is
    // never empty while reading.
    if (!data_.startsWith("{\\rtf")) RaiseUnreadableDocument("not RTF");
    while (pos_ < data_.size()) {
      const char c = data_[pos_];
      if (c == '{') {
        ++pos_;
        OpenGroup();
      } else if (c == '}') {
        ++pos_;
        CloseGroup();
        // Closing the outermost group ends the read, and Finish checks whatever follows.
        if (groups_.empty()) return Finish();
      } else if (c == '\\') {
        ++pos_;
        ReadControl();
      } else if (c == '\r' || c == '\n') {
        ++pos_;
      } else {
        ++pos_;
        if (!TakesFallback()) Byte(c);
      }
    }
    // This is reached only when the input runs out before the outermost group closes.
    RaiseUnreadableDocument("the document ends inside a group");
  }

 private:
  TGroup& Group() { return groups_.back(); }

  void OpenGroup() {
    fallback_ = 0;
    if (groups_.size() >= kDeepestGroups) RaiseUnreadableDocument("groups too deep");
    groups_.push_back(groups_.empty() ? TGroup{} : Group());
  }

  void CloseGroup() {
    fallback_ = 0;
    // Pending bytes are flushed before the pop, so they are judged by the Skipped flag of the
    // group they came from.
    Flush();
    groups_.pop_back();
  }

  // After the document's group only blanks may follow.
  QStringList Finish() {
    // Only whitespace and NUL bytes may follow the document.
    for (; pos_ < data_.size(); ++pos_)
      if (!QChar::isSpace(uchar(data_[pos_])) && data_[pos_] != '\0')
        RaiseUnreadableDocument("text after the document");
    return lines_.Finish();
  }

  void ReadControl() {
    if (pos_ >= data_.size()) RaiseUnreadableDocument("a lone backslash at the end");
    const char c = data_[pos_];
    if (IsLetter(c)) return ReadControlWord();
    ++pos_;
    if (c == '\'') return ReadHexByte();
    if (TakesFallback()) return;
    switch (c) {
      // \* hides the group whatever control word follows it.
      case '*': Group().Skipped = true; break;
      case '~': Character(u'\u00A0'); break;
      case '_': Character(u'-'); break;
      case '\\': case '{': case '}': Character(QChar::fromLatin1(c)); break;
      // A backslash before a line break works like \par.
      case '\r': case '\n': EndLine(); break;
      default: break;  // \- (optional hyphen) and the other symbols show nothing
    }
  }

  void ReadHexByte() {
    if (pos_ + 2 > data_.size()) RaiseUnreadableDocument("a cut \\' escape");
    // For example, \'e9 gives 14 × 16 + 9 = 233, the byte 0xE9, which goes through the code page.
    const int value = HexValue(data_[pos_]) * 16 + HexValue(data_[pos_ + 1]);
    pos_ += 2;
    if (!TakesFallback()) Byte(char(value));
  }

  void ReadControlWord() {
    const qsizetype start = pos_;
    while (pos_ < data_.size() && IsLetter(data_[pos_])) ++pos_;
    const QByteArrayView word = QByteArrayView(data_).sliced(start, pos_ - start);
    const std::optional<std::int64_t> parameter = ReadParameter();
    // One space after a control word only ends the word and is consumed.
    if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
    if (word == "bin") return SkipBinary(parameter.value_or(0));
    if (TakesFallback()) return;
    ApplyControlWord(word, parameter);
  }

  std::optional<std::int64_t> ReadParameter() {
    // A '-' with no digits after it gives no parameter and leaves pos_ where it was, so the '-' is
    // then read as text.
    const bool negative = pos_ < data_.size() && data_[pos_] == '-';
    const qsizetype start = negative ? pos_ + 1 : pos_;
    qsizetype end = start;
    while (end < data_.size() && IsDigit(data_[end])) ++end;
    if (end == start) return std::nullopt;
    if (end - start > kLongestParameter) RaiseUnreadableDocument("parameter too long");
    pos_ = end;
    const std::int64_t value = QByteArrayView(data_).sliced(start, end - start).toLongLong();
    return negative ? -value : value;
  }

  void SkipBinary(std::int64_t length) {
    // A length past the remaining bytes, or a negative one, is refused before pos_ moves.
    if (length < 0 || length > data_.size() - pos_) RaiseUnreadableDocument("\\bin past the end");
    pos_ += qsizetype(length);
    TakesFallback();
  }

  void ApplyControlWord(QByteArrayView word, std::optional<std::int64_t> parameter) {
    if (IsSkippedDestination(word)) {
      Group().Skipped = true;
    } else if (EndsLine(word)) {
      EndLine();
    } else if (const std::optional<char16_t> special = SpecialCharacter(word)) {
      Character(*special);
    } else if (word == "u" && parameter) {
      Unicode(*parameter);
    } else if (word == "uc" && parameter) {
      Group().FallbackCount = int(std::clamp<std::int64_t>(*parameter, 0, 100));
    } else if (word == "ansicpg" && parameter) {
      // Bytes already pending are decoded with the old code page before the switch.
      Flush();
      codePage_.SetCodePage(*parameter);
    }
  }

  // \uN: a signed 16-bit code unit; the characters after it stand in for
  // readers without Unicode and are skipped.
  void Unicode(std::int64_t value) {
    if (value >= -32768 && value <= 65535) {
      const char16_t unit = char16_t(value < 0 ? value + 65536 : value);
      if (QChar::isHighSurrogate(unit)) {
        Flush();
        highSurrogate_ = unit;
      } else if (QChar::isLowSurrogate(unit) && highSurrogate_) {
        const QChar pair[] = {QChar(*std::exchange(highSurrogate_, std::nullopt)), QChar(unit)};
        Show(QString(pair, 2));
      } else {
        // A low surrogate with no pending high one shows U+FFFD.
        Character(QChar::isSurrogate(unit) ? u'\uFFFD' : unit);
      }
    }
    fallback_ = Group().FallbackCount;
  }

  // Counts down the stand-in characters after \uN; true while one is taken.
  bool TakesFallback() {
    if (fallback_ <= 0) return false;
    --fallback_;
    return true;
  }

  void Byte(char byte) {
    if (Group().Skipped) return;
    // ASCII is shown at once; higher bytes collect for the code page.
    if (uchar(byte) < 0x80) return Character(QChar::fromLatin1(byte));
    codePage_.Add(byte);
  }

  void Character(QChar c) { Show(QString(c)); }

  void Show(const QString& text) {
    Flush();
    if (!Group().Skipped) lines_.Append(text);
  }

  void EndLine() {
    Flush();
    if (!Group().Skipped) lines_.EndLine();
  }

  // Pending code-page bytes, and a high surrogate that found no partner.
  void Flush() {
    const QString bytes = codePage_.Take();
    if (highSurrogate_) {
      highSurrogate_.reset();
      if (!Group().Skipped) lines_.Append(u'\uFFFD');
    }
    if (!bytes.isEmpty() && !Group().Skipped) lines_.Append(bytes);
  }

  const QByteArray& data_;
  qsizetype pos_ = 0;
  std::vector<TGroup> groups_;
  int fallback_ = 0;
  std::optional<char16_t> highSurrogate_;
  TCodePageText codePage_;
  TTextLines lines_;
};

}  // namespace

// The temporary reader lives until Read returns, and so does the reference it holds to bytes.
QStringList RtfTextLines(const QByteArray& bytes) { return TRtfReader(bytes).Read(); }
