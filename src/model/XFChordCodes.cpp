/*
 * Converts between the one-byte XF note code and its text. XFNoteText splits the byte into its
 * letter and accidental nibbles for display. ReadXFNote reads a note from the front of a chord
 * text and returns its byte with the count of characters used, so callers can find the suffix that
 * follows. The type-name table is indexed by the chord-type byte.
 */
#include "model/XFChordCodes.h"

#include <algorithm>

const std::array<QString, 38> XFChordTypeNames = {
    QString(),          QStringLiteral("6"),      QStringLiteral("M7"),
    QStringLiteral("M7(#11)"), QStringLiteral("9"), QStringLiteral("M7(9)"),
    QStringLiteral("6(9)"),    QStringLiteral("aug"), QStringLiteral("m"),
    QStringLiteral("m6"),      QStringLiteral("m7"),  QStringLiteral("m7(b5)"),
    QStringLiteral("m(9)"),    QStringLiteral("m7(9)"), QStringLiteral("m7(11)"),
    QStringLiteral("mM7"),     QStringLiteral("mM7(9)"), QStringLiteral("dim"),
    QStringLiteral("dim7"),    QStringLiteral("7"),   QStringLiteral("7sus4"),
    QStringLiteral("7(b5)"),   QStringLiteral("7(9)"), QStringLiteral("7(#11)"),
    QStringLiteral("7(13)"),   QStringLiteral("7(b9)"), QStringLiteral("7(b13)"),
    QStringLiteral("7(#9)"),   QStringLiteral("M7aug"), QStringLiteral("7aug"),
    QStringLiteral("1+8"),     QStringLiteral("1+5"), QStringLiteral("sus4"),
    QStringLiteral("sus2"),    QStringLiteral("cc"),  QStringLiteral("M7(b5)"),
    QStringLiteral("(b5)"),    QStringLiteral("mM7(b5)")};

namespace {
constexpr char16_t kNoteLetters[] = u"CDEFGAB";

int LetterIndex(QChar c) {
  // The match ignores case, so "e" gives 2; "H" and every other character give -1.
  for (int i = 0; i < 7; ++i)
    if (c.toUpper() == QChar(kNoteLetters[i])) return i;
  return -1;
}
}  // namespace

QString XFNoteText(std::uint8_t note) {
  const int letter = note & 0x0F;
  // A low nibble of 0 or 8..15 names no letter, so there is no text to build.
  if (letter < 1 || letter > 7) return {};
  static const std::array<QString, 7> accidentals = {
      QStringLiteral("bbb"), QStringLiteral("bb"), QStringLiteral("b"), QString(),
      QStringLiteral("#"),   QStringLiteral("##"), QStringLiteral("###")};
  const int accidental = note >> 4;
  QString text{QChar(kNoteLetters[letter - 1])};
  if (accidental < 7) text += accidentals[accidental];
  return text;
}

std::optional<TXFNoteRead> ReadXFNote(QStringView text, int maxAccidentals) {
  if (text.isEmpty()) return std::nullopt;
  const int letter = LetterIndex(text[0]);
  if (letter < 0) return std::nullopt;
  // Example: "Bbb" with a limit of 3 reads both flats, giving letter 6, accidental -2, byte 0x17
  // and length 3. With a limit of 1 it stops after one flat, giving length 2 and leaves "b" for
  // the suffix. With a limit of 0 only the letter is read.
  const qsizetype most = std::clamp(maxAccidentals, 0, 3);
  qsizetype length = 1;
  int accidental = 0;
  if (text.size() > 1 && (text[1] == u'b' || text[1] == u'#')) {
    const QChar sign = text[1];
    while (length < text.size() && text[length] == sign && length <= most) ++length;
    accidental = (sign == u'#' ? 1 : -1) * int(length - 1);
  }
  return TXFNoteRead{MakeXFNoteByte(letter, accidental), length};
}
