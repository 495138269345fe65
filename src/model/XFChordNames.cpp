#include "model/XFChordNames.h"

#include <array>
#include <optional>
#include <utility>

#include "model/XFChordCodes.h"

namespace {

// --- Naming ------------------------------------------------------------------

// German letters apply to the exact note texts "B", "Bb" and "A#" only.
QString GermanNoteText(const QString& text) {
  if (text == u"B") return QStringLiteral("H");
  if (text == u"Bb" || text == u"A#") return QStringLiteral("B");
  return text;
}

QString NoteName(std::uint8_t note, bool useGermanChords) {
  const QString text = XFNoteText(note);
  return useGermanChords ? GermanNoteText(text) : text;
}

bool IsNamedType(std::uint8_t type) { return type < XFChordTypeNames.size(); }

QString RootWithType(QString rootText, std::uint8_t type) {
  if (type == kXFChordTypeCC) return QStringLiteral("cc");
  if (type == kXFNoChord) return {};
  if (IsNamedType(type)) return rootText + XFChordTypeNames[type];
  return rootText + QStringLiteral("???");
}

QString BassWithType(QString bassText, std::uint8_t bassType) {
  if (bassType == kXFChordTypeCC) return QStringLiteral("cc");
  if (bassType == kXFNoChord) return bassText;
  if (IsNamedType(bassType)) return bassText + XFChordTypeNames[bassType];
  return QStringLiteral("???");
}

// --- Encoding ----------------------------------------------------------------

constexpr std::uint8_t kNoBass = kXFNoNote;

// Blanks and control characters at either end go.
QString TrimBlanks(QStringView text) {
  qsizetype first = 0, last = text.size();
  while (first < last && text[first].unicode() <= u' ') ++first;
  while (last > first && text[last - 1].unicode() <= u' ') --last;
  return text.mid(first, last - first).toString();
}

// A note text in English spelling with the number of accidentals to read after its
// letter. German "B" means B flat: a flat is put in after it, and that flat is the
// only accidental read, unless the text spells its accidentals ("B#", "Bbb").
struct TSpelledNote {
  QString Text;
  int MaxAccidentals = 3;
};

TSpelledNote EnglishSpelling(QString text, bool useGermanChords) {
  if (!useGermanChords || text.isEmpty()) return {text, 3};
  const QChar first = text[0].toUpper();
  if (first == u'B') {
    text[0] = u'B';
    const QStringView rest = QStringView(text).mid(1);
    if (rest.startsWith(u'#') || rest.startsWith(u"bb")) return {text, 3};
    text.insert(1, u'b');
    return {text, 1};
  }
  if (first == u'H') text[0] = u'B';
  return {text, 3};
}

// Who reads a suffix: every bass may spell type 12 "m9"; the chord import's
// bass spells types 11 and 21 "m7b5" and "7b5" instead of their names.
enum class TSuffixReader { Chord, Bass, ImportBass };

bool SpelledOtherwise(std::uint8_t type, TSuffixReader reader) {
  return reader == TSuffixReader::ImportBass && (type == 11 || type == 21);
}

// The type of a suffix compared as a whole and with its case.
std::optional<std::uint8_t> TypeOfSuffix(QStringView suffix, TSuffixReader reader) {
  if (reader != TSuffixReader::Chord && suffix == u"m9") return 12;
  if (reader == TSuffixReader::ImportBass) {
    if (suffix == u"m7b5") return 11;
    if (suffix == u"7b5") return 21;
  }
  for (std::uint8_t type = 1; type < XFChordTypeNames.size(); ++type)
    if (type != kXFChordTypeCC && !SpelledOtherwise(type, reader) && suffix == XFChordTypeNames[type])
      return type;
  return std::nullopt;
}

struct TEncodedNote {
  std::uint8_t Note = kXFNoNote;
  std::uint8_t Type = kXFNoChord;
};

// The root and chord type of a chord text; nothing when it begins with no letter A-G.
std::optional<TEncodedNote> EncodeRoot(const QString& chordText, bool useGermanChords) {
  const TSpelledNote spelled = EnglishSpelling(chordText, useGermanChords);
  const auto root = ReadXFNote(spelled.Text, spelled.MaxAccidentals);
  if (!root) return std::nullopt;
  const QStringView suffix = QStringView(spelled.Text).mid(root->Length);
  if (suffix.isEmpty()) return TEncodedNote{root->Note, 0};
  return TEncodedNote{root->Note, TypeOfSuffix(suffix, TSuffixReader::Chord).value_or(kXFChordTypeCC)};
}

// The bass note and bass type of a bass text: a bare letter is stored with type 0,
// a letter with accidentals and an unknown suffix with type 127; nothing when the
// text begins with no letter A-G.
std::optional<TEncodedNote> EncodeBass(const QString& bassText, bool useGermanChords,
                                      TSuffixReader reader = TSuffixReader::Bass) {
  if (bassText == u"cc") return TEncodedNote{MakeXFNoteByte(0, 0), kXFChordTypeCC};
  const TSpelledNote spelled = EnglishSpelling(bassText, useGermanChords);
  const auto bass = ReadXFNote(spelled.Text, spelled.MaxAccidentals);
  if (!bass) return std::nullopt;
  const QStringView suffix = QStringView(spelled.Text).mid(bass->Length);
  if (suffix.isEmpty()) return TEncodedNote{bass->Note, bass->Length == 1 ? std::uint8_t(0) : kXFNoChord};
  return TEncodedNote{bass->Note, TypeOfSuffix(suffix, reader).value_or(kXFNoChord)};
}

QByteArray XFMetaOf(const TEncodedNote& chord, const TEncodedNote& bass) {
  QByteArray meta("\x43\x7B\x01", 3);
  for (const std::uint8_t byte : {chord.Note, chord.Type, bass.Note, bass.Type}) meta.append(char(byte));
  return meta;
}

// A chord text split at its first "/" into the chord and the bass, each trimmed.
struct TChordParts {
  QString Chord;
  QString Bass;
};

TChordParts SplitChordText(const QString& text) {
  const qsizetype slash = text.indexOf(u'/');
  if (slash < 0) return {text, QString()};
  return {TrimBlanks(QStringView(text).left(slash)), TrimBlanks(QStringView(text).mid(slash + 1))};
}

// How the chord import shows a note text with German letters: B is "H", B flat "B".
QString GermanDisplayText(const QString& text) {
  if (text == u"B") return QStringLiteral("H");
  if (text.size() < 2) return text;
  if (text.startsWith(u"A#") || text.startsWith(u"Bb")) return u'B' + text.mid(2);
  if (text.startsWith(u'B')) return u'H' + text.mid(1);
  return text;
}

}  // namespace

QString XFChordName(std::uint8_t root, std::uint8_t type, std::uint8_t bassNote,
                    std::uint8_t bassType, bool useGermanChords) {
  const QString rootNote = NoteName(root, useGermanChords);
  if (rootNote.isEmpty()) return {};
  const QString rootText = RootWithType(rootNote, type);
  const bool bassIsRoot = bassNote == root && bassType == type;
  if (bassIsRoot || rootText == u"cc") return rootText;
  const QString bassNoteText = NoteName(bassNote, useGermanChords);
  if (bassNoteText.isEmpty()) return rootText;
  return rootText + u'/' + BassWithType(bassNoteText, bassType);
}

bool ChordToXFMeta(const QString& Chord, bool useGermanChords, QByteArray& NewXFMeta) {
  const QString text = TrimBlanks(Chord);
  if (text.isEmpty()) return false;
  const auto [chordText, bassText] = SplitChordText(text);

  TEncodedNote chord, bass{kNoBass, kXFNoChord};
  if (chordText.isEmpty()) {
    // A bass alone: no chord over it.
    const auto alone = EncodeBass(bassText, useGermanChords);
    if (!alone) return false;
    chord = {MakeXFNoteByte(0, 0), kXFNoChord};
    bass = *alone;
  } else {
    const auto root = EncodeRoot(chordText, useGermanChords);
    if (!root) return false;
    chord = *root;
    if (chord.Type != kXFChordTypeCC && !bassText.isEmpty())
      bass = EncodeBass(bassText, useGermanChords).value_or(TEncodedNote{kNoBass, kXFNoChord});
  }
  NewXFMeta = XFMetaOf(chord, bass);
  return true;
}

QString RespellNoteName(const QString& Name, bool flats) {
  static const std::array<std::pair<QString, QString>, 5> kSharpsAndFlats = {{
      {QStringLiteral("C#"), QStringLiteral("Db")},
      {QStringLiteral("D#"), QStringLiteral("Eb")},
      {QStringLiteral("F#"), QStringLiteral("Gb")},
      {QStringLiteral("G#"), QStringLiteral("Ab")},
      {QStringLiteral("A#"), QStringLiteral("Bb")},
  }};
  for (const auto& [sharp, flat] : kSharpsAndFlats) {
    const QString& from = flats ? sharp : flat;
    if (Name.startsWith(from)) return (flats ? flat : sharp) + Name.mid(2);
  }
  return Name;
}

QString EncodeImportedChord(const QString& Chord, const TImportSpelling& spelling, QByteArray& NewXFMeta) {
  const QString text = TrimBlanks(Chord);
  if (text.isEmpty()) return {};
  const TChordParts parts = SplitChordText(text);
  const QString bassText = RespellNoteName(parts.Bass, spelling.Flats);
  const QString chordText = RespellNoteName(parts.Chord, spelling.Flats);
  const auto chord = EncodeRoot(chordText, false);
  if (!chord) return {};
  TEncodedNote bass{kNoBass, kXFNoChord};
  if (chord->Type != kXFChordTypeCC && !bassText.isEmpty())
    bass = EncodeBass(bassText, false, TSuffixReader::ImportBass).value_or(bass);
  NewXFMeta = XFMetaOf(*chord, bass);
  const auto shown = [&](const QString& note) { return spelling.GermanNames ? GermanDisplayText(note) : note; };
  return bassText.isEmpty() ? shown(chordText) : shown(chordText) + u'/' + shown(bassText);
}
