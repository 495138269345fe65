/*
 * Classifies lyric lines for tap timing, either by splitting them into words and looking each word
 * up in a static chord-name set or by comparing the trimmed line with keywords. Words cuts at
 * blanks and "|", and at ":" by a rule the caller passes: IsChordLine cuts at every colon,
 * IsExtChordLine only before "||". ChordExists and ExtChordExists share IsMark and IsSlashChord;
 * the Ext variants also accept keywords and count the chords they find. ChordNames builds each
 * name set once, on its first call.
 */
#include "lyrics/LineClassifiers.h"

#include <QStringList>
#include <algorithm>
#include <utility>

#include "model/ChordNameTables.h"
#include "model/Syllables.h"

namespace {

bool IsMark(const QString& word) {
  return word == QLatin1String("/") || word == QLatin1String("-") || word == QLatin1String("cc");
}

// With a "/": the chord part must be a name; the bass part is a name, or makes
// one after the chord's root.
bool IsSlashChord(const QString& chord, qsizetype slash, const TChordNames& names) {
  const QString part = chord.first(slash);
  const QString bass = chord.mid(slash + 1);
  if (!names.contains(part)) return false;
  // The root is only the chord part's first character: for "C/9", "C" is a name and "9" is not,
  // but "C9" is.
  return names.contains(bass) || names.contains(part.first(1) + bass);
}

bool IsKeyword(const QString& word, TKeywords keywords) {
  return std::find(keywords.begin(), keywords.end(), word) != keywords.end();
}

// The words of a line, split at blanks and "|", and at ":" where `colonSplits` says.
template <class ColonSplits>
QStringList Words(const QString& text, ColonSplits colonSplits) {
  QStringList words;
  QString word;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u' ' || c == u'|' || (c == u':' && colonSplits(i))) {
      // std::exchange moves the word into the list and leaves it empty, so a run of separators
      // adds no empty word.
      if (!word.isEmpty()) words << std::exchange(word, QString());
    } else {
      word += c;
    }
  }
  if (!word.isEmpty()) words << word;
  return words;
}

QString TrimmedBlanks(const QString& text) {
  qsizetype from = 0, to = text.size();
  while (from < to && text[from] == u' ') ++from;
  while (to > from && text[to - 1] == u' ') --to;
  return text.sliced(from, to - from);
}

}  // namespace

const TChordNames& ChordNames(bool german) {
  // Function-local statics: each set is built on the first call and shared by every later one.
  static const TChordNames english(ChordNameTable.begin(), ChordNameTable.end());
  static const TChordNames germanNames(GermanChordNameTable.begin(), GermanChordNameTable.end());
  return german ? germanNames : english;
}

bool ChordExists(const QString& chord, const TChordNames& names) {
  if (IsMark(chord) || names.contains(chord)) return true;
  const qsizetype slash = chord.indexOf(u'/');
  return slash >= 0 && IsSlashChord(chord, slash, names);
}

bool IsChordLine(const QString& text, const TChordNames& names) {
  // Empty and line-break texts count as chord lines before the blank test could reject them.
  if (text.isEmpty() || text == kLineBreakText) return true;
  if (isBlankLine(text)) return false;
  const QStringList words = Words(text, [](qsizetype) { return true; });
  return std::all_of(words.begin(), words.end(), [&](const QString& word) { return ChordExists(word, names); });
}

bool IsInfoLine(const QString& text, TKeywords infoKeywords) {
  if (isBlankLine(text) || text == kLineBreakText) return true;
  // Only U+0020 is trimmed, so any other white space stays part of the label.
  const QString label = TrimmedBlanks(text).toLower();
  return std::any_of(infoKeywords.begin(), infoKeywords.end(),
                     [&](const QString& keyword) { return keyword.toLower() == label; });
}

std::int32_t ExtChordExists(const QString& chord, const TChordNames& names, TKeywords chordKeywords) {
  if (IsMark(chord)) return 0;
  const qsizetype slash = chord.indexOf(u'/');
  // Keywords are tested before names, so a keyword that is also a chord name counts 0.
  if (slash < 0 && IsKeyword(chord, chordKeywords)) return 0;
  if (names.contains(chord)) return 1;
  return slash >= 0 && IsSlashChord(chord, slash, names) ? 1 : -1;
}

std::int32_t IsExtChordLine(const QString& text, const TChordNames& names, TKeywords chordKeywords) {
  if (isBlankLine(text)) return 0;
  // The added blanks are separators, so they never add a word.
  const QString padded = text + QStringLiteral("    ");
  // An end-repeat sign ":||" ends the word before its colon.
  const QStringList words = Words(padded, [&](qsizetype i) { return padded.mid(i + 1, 2) == QLatin1String("||"); });
  std::int32_t chords = 0;
  for (const QString& word : words) {
    // Marks add nothing to the count and never end the scan.
    if (IsMark(word)) continue;
    const std::int32_t found = ExtChordExists(word, names, chordKeywords);
    if (found < 0) return 0;
    chords += found;
  }
  return chords;
}

bool IsChordLineText(const QString& text, TKeywords chordKeywords) {
  if (isBlankLine(text)) return false;
  // A plain case-sensitive substring test, so a keyword counts even inside a longer word.
  return std::any_of(chordKeywords.begin(), chordKeywords.end(),
                     [&](const QString& keyword) { return text.contains(keyword); });
}
