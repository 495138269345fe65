/*
 * Holds the flat-spelled note and bass names used in chord names, and reads a chord name's root
 * back into a pitch class.
 */
#include "chords/engine/NoteNames.h"

#include <string_view>

const std::array<QString, 12> NoteNames = {
    QStringLiteral("C"),  QStringLiteral("Db"), QStringLiteral("D"),  QStringLiteral("Eb"),
    QStringLiteral("E"),  QStringLiteral("F"),  QStringLiteral("Gb"), QStringLiteral("G"),
    QStringLiteral("Ab"), QStringLiteral("A"),  QStringLiteral("Bb"), QStringLiteral("B")};

const std::array<QString, 12> BassNames = {
    QStringLiteral("C"),  QStringLiteral("Db"), QStringLiteral("D"),  QStringLiteral("Eb"),
    QStringLiteral("E"),  QStringLiteral("F"),  QStringLiteral("F#"), QStringLiteral("G"),
    QStringLiteral("Ab"), QStringLiteral("A"),  QStringLiteral("Bb"), QStringLiteral("B")};

int NamePitchClass(const QString& chordName) {
  // A letter's index here is its pitch class; spaces fill the sharp places so that only natural
  // letters match.
  static constexpr std::string_view letters = "C D EF G A B";
  if (chordName.isEmpty()) return -1;
  const std::size_t letter = letters.find(chordName.at(0).toLatin1());
  if (letter == std::string_view::npos || letters[letter] == ' ') return -1;
  const bool flat = chordName.size() > 1 && chordName.at(1) == QLatin1Char('b');
  // Adding 11 lowers the root by a semitone: "Eb" gives (4 + 11) % 12 = 3, and "Cb" wraps to 11.
  return (static_cast<int>(letter) + (flat ? 11 : 0)) % 12;
}
