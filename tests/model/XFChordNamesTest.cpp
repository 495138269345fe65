/*
 * Checks the conversion between chord text and the seven-byte XF chord meta in both directions,
 * along with note reading, imported-chord respelling and single-note respelling. ChordToXFMeta and
 * EncodeImportedChord turn text into the bytes 43 7B 01 followed by root, type, bass note and bass
 * type, and XFChordName turns those four bytes back into text. Most tests are case tables checked
 * in loops. A parameterised suite feeds every note and type byte the tables define through
 * XFChordName, ChordToXFMeta and XFChordName again, so any name the reader produces must be
 * accepted by the writer. In a note byte the high nibble carries the accidental and the low nibble
 * the letter, as 0x31 C, 0x21 Cb and 0x51 C## show.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <string>
#include <tuple>
#include <vector>

#include "model/XFChordCodes.h"
#include "model/XFChordNames.h"
#include "support/SmfBuilder.h"

namespace {

// Builds an expected meta from the fixed three-byte prefix and the four chord bytes; for example,
// ChordBytes(0x31, 0, 0x7F, 0x7F) is plain C with no bass.
QByteArray ChordBytes(int root, int type, int bassNote, int bassType) {
  return Bytes({0x43, 0x7B, 0x01, root, type, bassNote, bassType});
}

// Holds one text and language flag with the meta that ChordToXFMeta must produce for them.
struct TEncodeCase {
  const char* chord;
  bool german;
  QByteArray meta;  // empty: refused
};

// The table shows several rules. Suffixes match exactly and with their case, and an unknown one
// becomes type 34, which XFChordName renders as "cc". A chord with an unknown suffix loses its
// bass. An unreadable bass after the slash is dropped while the chord is kept, but an unreadable
// root refuses the whole text.
TEST(ChordToXFMeta, EncodesChordTexts) {
  const std::vector<TEncodeCase> cases = {
      {"Am7", false, ChordBytes(0x36, 10, 0x7F, 0x7F)},
      {"Am7", true, ChordBytes(0x36, 10, 0x7F, 0x7F)},
      {"F#m7(b5)/C", false, ChordBytes(0x44, 11, 0x31, 0)},
      {"F#m7(b5)/C", true, ChordBytes(0x44, 11, 0x31, 0)},
      {"Bb", false, ChordBytes(0x27, 0, 0x7F, 0x7F)},
      {"F#", false, ChordBytes(0x44, 0, 0x7F, 0x7F)},
      {"F#", true, ChordBytes(0x44, 0, 0x7F, 0x7F)},
      {"cmaj7", false, ChordBytes(0x31, 34, 0x7F, 0x7F)},
      {"cmaj7", true, ChordBytes(0x31, 34, 0x7F, 0x7F)},
      // German letters: H is B, B is B flat, and "Bb" is B flat with the suffix "b".
      {"H7", true, ChordBytes(0x37, 19, 0x7F, 0x7F)},
      {"h7", true, ChordBytes(0x37, 19, 0x7F, 0x7F)},
      {"B", true, ChordBytes(0x27, 0, 0x7F, 0x7F)},
      {"Bm", true, ChordBytes(0x27, 8, 0x7F, 0x7F)},
      {"Bb", true, ChordBytes(0x27, 34, 0x7F, 0x7F)},
      {"B#", true, ChordBytes(0x47, 0, 0x7F, 0x7F)},
      {"Bbb", true, ChordBytes(0x17, 0, 0x7F, 0x7F)},
      {"C/H", true, ChordBytes(0x31, 0, 0x37, 0)},
      {"C/B", true, ChordBytes(0x31, 0, 0x27, 127)},
      // Suffixes are compared whole and with their case.
      {"Csus4", false, ChordBytes(0x31, 32, 0x7F, 0x7F)},
      {"CSus4", false, ChordBytes(0x31, 34, 0x7F, 0x7F)},
      {"CM7", false, ChordBytes(0x31, 2, 0x7F, 0x7F)},
      {"Cm7", false, ChordBytes(0x31, 10, 0x7F, 0x7F)},
      {"Cm(9)", false, ChordBytes(0x31, 12, 0x7F, 0x7F)},
      {"Cm9", false, ChordBytes(0x31, 34, 0x7F, 0x7F)},
      {"CSus4/G", false, ChordBytes(0x31, 34, 0x7F, 0x7F)},  // unknown suffix drops the bass
      {" C / G ", false, ChordBytes(0x31, 0, 0x35, 0)},
      {"\tC/G  ", true, ChordBytes(0x31, 0, 0x35, 0)},
      // Bass: a bare letter gives type 0, an accidental or an unknown suffix 127.
      {"C/E", false, ChordBytes(0x31, 0, 0x33, 0)},
      {"C/Eb", false, ChordBytes(0x31, 0, 0x23, 127)},
      {"C/Em", false, ChordBytes(0x31, 0, 0x33, 8)},
      {"C/Em9", false, ChordBytes(0x31, 0, 0x33, 12)},
      {"C/Em(9)", false, ChordBytes(0x31, 0, 0x33, 12)},
      {"C/Exyz", false, ChordBytes(0x31, 0, 0x33, 127)},
      {"C/Ebb", false, ChordBytes(0x31, 0, 0x13, 127)},
      {"C/cc", false, ChordBytes(0x31, 0, 0x31, 34)},
      {"C/X", false, ChordBytes(0x31, 0, 0x7F, 0x7F)},
      {"C/", false, ChordBytes(0x31, 0, 0x7F, 0x7F)},
      // Up to three equal accidentals.
      {"Cbb", false, ChordBytes(0x11, 0, 0x7F, 0x7F)},
      {"Cbbb7", false, ChordBytes(0x01, 19, 0x7F, 0x7F)},
      {"C##", false, ChordBytes(0x51, 0, 0x7F, 0x7F)},
      {"D###m", false, ChordBytes(0x62, 8, 0x7F, 0x7F)},
      {"Cbbbb", false, ChordBytes(0x01, 34, 0x7F, 0x7F)},
      {"C#b", false, ChordBytes(0x41, 34, 0x7F, 0x7F)},
      // A bass alone has no chord over it.
      {"/E", false, ChordBytes(0x31, 127, 0x33, 0)},
      {"/Ebm", false, ChordBytes(0x31, 127, 0x23, 8)},
      {"/cc", false, ChordBytes(0x31, 127, 0x31, 34)},
      {"/H", true, ChordBytes(0x31, 127, 0x37, 0)},
      // Refused.
      {"", false, {}},
      {"   ", false, {}},
      {"/", false, {}},
      {"/X", false, {}},
      {"H7", false, {}},
      {"X7/C", false, {}},
      {"m9", false, {}},
  };
  for (const TEncodeCase& c : cases) {
    // Meta starts as a known non-empty value, so the second check proves that a refused text
    // leaves the output as it was and does not merely return false.
    const QByteArray before("untouched");
    QByteArray meta = before;
    const bool ok = ChordToXFMeta(QString::fromUtf8(c.chord), c.german, meta);
    EXPECT_EQ(ok, !c.meta.isEmpty()) << c.chord << (c.german ? " (German)" : "");
    // Comparing hex strings prints readable bytes on failure, and on success all seven bytes must
    // match.
    EXPECT_EQ(meta.toHex(' '), (ok ? c.meta : before).toHex(' ')) << c.chord << (c.german ? " (German)" : "");
  }
}

// Holds four event bytes with the names expected in English and in German spelling.
struct TNameCase {
  int root, type, bassNote, bassType;
  const char* english;
  const char* german;
};

TEST(XFChordName, NamesTheBytesOfAnEvent) {
  const std::vector<TNameCase> cases = {
      {0x31, 0, 0x7F, 0x7F, "C", "C"},
      {0x27, 19, 0x7F, 0x7F, "Bb7", "B7"},
      {0x31, 0, 0x33, 0, "C/E", "C/E"},
      {0x31, 0, 0x33, 0x7F, "C/E", "C/E"},
      {0x31, 34, 0x7F, 0x7F, "cc", "cc"},
      {0x31, 34, 0x33, 0, "cc", "cc"},
      {0x31, 0x7F, 0x33, 0x7F, "/E", "/E"},
      {0x37, 0, 0x7F, 0x7F, "B", "H"},
      {0x27, 0, 0x7F, 0x7F, "Bb", "B"},
      {0x46, 0, 0x7F, 0x7F, "A#", "B"},
      {0x17, 0, 0x7F, 0x7F, "Bbb", "Bbb"},
      {0x47, 0, 0x7F, 0x7F, "B#", "B#"},
      {0x21, 0, 0x7F, 0x7F, "Cb", "Cb"},
      {0x31, 0, 0x37, 0, "C/B", "C/H"},
      {0x31, 0, 0x27, 8, "C/Bbm", "C/Bm"},
      {0x01, 2, 0x61, 0, "CbbbM7/C###", "CbbbM7/C###"},
      {0x31, 8, 0x31, 8, "Cm", "Cm"},    // the bass repeats the chord
      {0x31, 8, 0x31, 0, "Cm/C", "Cm/C"},
      {0x31, 0, 0x31, 0x7F, "C/C", "C/C"},
      {0x31, 0, 0x33, 34, "C/cc", "C/cc"},
      {0x31, 0, 0x33, 12, "C/Em(9)", "C/Em(9)"},
      {0x81, 0, 0x7F, 0x7F, "C", "C"},  // accidental nibbles 7..15 add nothing
      {0xF7, 0, 0x7F, 0x7F, "B", "H"},
      {0x31, 38, 0x7F, 0x7F, "C???", "C???"},
      {0x31, 200, 0x7F, 0x7F, "C???", "C???"},
      {0x31, 0, 0x33, 38, "C/???", "C/???"},
      {0x31, 0, 0x33, 200, "C/???", "C/???"},
      {0x38, 0, 0x33, 0, "", ""},   // no root letter
      {0x30, 8, 0x7F, 0x7F, "", ""},
      {0x31, 0, 0x3F, 0, "C", "C"},  // no bass letter
      {0x31, 0x7F, 0x7F, 0x7F, "", ""},
  };
  for (const TNameCase& c : cases) {
    // Names the same four bytes once per language; the ints are cast to std::uint8_t, so values
    // such as 200 arrive as single bytes.
    const auto bytes = [&](bool german) {
      return XFChordName(std::uint8_t(c.root), std::uint8_t(c.type), std::uint8_t(c.bassNote),
                         std::uint8_t(c.bassType), german);
    };
    EXPECT_EQ(bytes(false), QString::fromUtf8(c.english)) << c.root << ' ' << c.type << ' ' << c.bassNote << ' ' << c.bassType;
    EXPECT_EQ(bytes(true), QString::fromUtf8(c.german)) << c.root << ' ' << c.type << ' ' << c.bassNote << ' ' << c.bassType;
  }
}

// Every note byte and type the tables define, plus "none".
std::vector<std::uint8_t> NoteBytes() {
  // Seven accidentals, from three flats to three sharps, times seven letters, plus the no-note
  // byte, give 50 values.
  std::vector<std::uint8_t> notes;
  for (int accidental = -3; accidental <= 3; ++accidental)
    for (int letter = 0; letter < 7; ++letter) notes.push_back(MakeXFNoteByte(letter, accidental));
  notes.push_back(kXFNoNote);
  return notes;
}

// Lists each index of XFChordTypeNames and then the no-chord byte; the list serves for both the
// chord type and the bass type.
std::vector<std::uint8_t> TypeBytes() {
  std::vector<std::uint8_t> types;
  for (std::uint8_t type = 0; type < XFChordTypeNames.size(); ++type) types.push_back(type);
  types.push_back(kXFNoChord);
  return types;
}

// A name whose bass repeats the chord ("C/C", German "B6/B6" for A#6 over Bb6) may
// read back as the chord alone: a bare bass letter is stored with type 0, and
// German spelling gives both B flats one byte.
bool ReadsBack(const QString& name, const QString& readBack) {
  // An exact match passes first. Otherwise the name needs a slash after at least one character,
  // the two sides must be identical, and the read-back must be the left side alone. "C/C" splits
  // at 1 into "C" and "C" and passes when read back as "C", while "/E" fails the slash > 0 test.
  if (readBack == name) return true;
  const qsizetype slash = name.indexOf(u'/');
  return slash > 0 && name.left(slash) == name.mid(slash + 1) && readBack == name.left(slash);
}

// Every byte set the tables cover, one root letter and language per case so the
// cases run side by side.
class XFChordNameRoundTrip : public testing::TestWithParam<std::tuple<bool, int>> {};

// Each instance covers one root letter in one language: seven accidentals times every type, bass
// note and bass type. Names for which XFChordName returns empty are skipped because there is
// nothing to encode. Every other name must be accepted, and bytes 3 to 6 of its meta, after the
// three prefix bytes, must name it again. An ASSERT ends the instance at its first failure.
TEST_P(XFChordNameRoundTrip, EveryNameEncodesBackToItself) {
  const auto [german, letter] = GetParam();
  const auto basses = NoteBytes();
  const auto types = TypeBytes();
  for (int accidental = -3; accidental <= 3; ++accidental) {
    const std::uint8_t root = MakeXFNoteByte(letter, accidental);
    for (const std::uint8_t type : types)
      for (const std::uint8_t bassNote : basses)
        for (const std::uint8_t bassType : types) {
          const QString name = XFChordName(root, type, bassNote, bassType, german);
          if (name.isEmpty()) continue;
          QByteArray meta;
          ASSERT_TRUE(ChordToXFMeta(name, german, meta)) << name.toStdString();
          const auto byte = [&](int i) { return std::uint8_t(meta[i]); };
          const QString readBack = XFChordName(byte(3), byte(4), byte(5), byte(6), german);
          ASSERT_TRUE(ReadsBack(name, readBack))
              << name.toStdString() << " -> " << meta.toHex(' ').toStdString() << " -> "
              << readBack.toStdString();
        }
  }
}

// Two languages times letters 0 to 6 give fourteen instances. The label joins the language word
// with one character of "CDEFGAB", for example "GermanC".
INSTANTIATE_TEST_SUITE_P(AllRoots, XFChordNameRoundTrip,
                         testing::Combine(testing::Bool(), testing::Range(0, 7)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "German" : "English") +
                                  "CDEFGAB"[std::get<1>(info.param)];
                         });

// The bass is kept wherever it does not repeat the chord.
TEST(XFChordName, RepeatedBassReadsBackAsTheChord) {
  struct Case { int root, type, bassNote, bassType; bool german; const char* name, *readBack; };
  // A bass with an accidental, German B included, is encoded with type 127, so it never equals a
  // chord type of 0. That is why "Cb/Cb" and German "B/B" keep their bass while "C/C" and "H/H"
  // lose it. "B6/B6" reads its bass suffix as type 1, matches the chord and collapses to "B6".
  for (const Case c : {Case{0x31, 0, 0x31, 0x7F, false, "C/C", "C"},
                       Case{0x37, 0, 0x37, 0x7F, true, "H/H", "H"},
                       Case{0x21, 0, 0x21, 0x7F, false, "Cb/Cb", "Cb/Cb"},
                       Case{0x46, 1, 0x27, 1, true, "B6/B6", "B6"},
                       Case{0x46, 0, 0x27, 0x7F, true, "B/B", "B/B"}}) {
    const QString name = XFChordName(std::uint8_t(c.root), std::uint8_t(c.type),
                                     std::uint8_t(c.bassNote), std::uint8_t(c.bassType), c.german);
    EXPECT_EQ(name, QString::fromUtf8(c.name));
    QByteArray meta;
    ASSERT_TRUE(ChordToXFMeta(name, c.german, meta));
    EXPECT_EQ(XFChordName(std::uint8_t(meta[3]), std::uint8_t(meta[4]), std::uint8_t(meta[5]),
                          std::uint8_t(meta[6]), c.german),
              QString::fromUtf8(c.readBack))
        << c.name;
  }
}

// ReadXFNote reads a letter in either case followed by at most `most` equal accidentals, and
// reports the note byte and the characters used. "Ebbbb" with 3 stops after three flats (length
// 4), and "Ebbb" with 1 stops after one (0x23, length 2). "Bb" with 0 reads only B, and "H" is
// refused.
TEST(XFNote, ReadsLetterAndAccidentals) {
  struct Case { const char* text; int most; int note; int length; };
  for (const Case c : {Case{"C", 3, 0x31, 1}, Case{"a#m", 3, 0x46, 2}, Case{"Ebbbb", 3, 0x03, 4},
                       Case{"Ebbb", 1, 0x23, 2}, Case{"G##", 3, 0x55, 3}, Case{"Bb", 0, 0x37, 1},
                       Case{"X", 3, -1, 0}, Case{"", 3, -1, 0}, Case{"H", 3, -1, 0}}) {
    const auto read = ReadXFNote(QString::fromUtf8(c.text), c.most);
    if (c.note < 0) {
      EXPECT_FALSE(read) << c.text;
      continue;
    }
    ASSERT_TRUE(read) << c.text;
    EXPECT_EQ(read->Note, c.note) << c.text;
    EXPECT_EQ(read->Length, c.length) << c.text;
  }
}

}  // namespace

// EncodeImportedChord respells an accepted chord by the spelling setting, writes the meta only
// when it accepts the text, and returns the name to show. Unlike ChordToXFMeta, it refuses a bass
// with no chord ("/E"). Under German sharps it shows "B" but stores A# (0x46).
TEST(EncodeImportedChord, RespellsAndShowsTheNamesOfTheRecogniser) {
  struct Case {
    const char* setting;
    TImportSpelling spelling;
    const char* chord;
    const char* shown;  // "": refused
    QByteArray meta;
  };
  // The first flag selects flats and the second selects German names.
  const TImportSpelling flats{true, false}, sharps{false, false}, germanFlats{true, true}, germanSharps{false, true};
  const Case cases[] = {
      {"b", flats, "C/F#", "C/Gb", ChordBytes(0x31, 0x00, 0x25, 0x7F)},
      {"#", sharps, "Eb7", "D#7", ChordBytes(0x42, 0x13, 0x7F, 0x7F)},
      {"#", sharps, "Bb7", "A#7", ChordBytes(0x46, 0x13, 0x7F, 0x7F)},
      {"#", sharps, "C/F#", "C/F#", ChordBytes(0x31, 0x00, 0x44, 0x7F)},
      {"#", sharps, "Ab/Db", "G#/C#", ChordBytes(0x45, 0x00, 0x41, 0x7F)},
      {"German b", germanFlats, "Bb", "B", ChordBytes(0x27, 0x00, 0x7F, 0x7F)},
      {"German b", germanFlats, "B7", "H7", ChordBytes(0x37, 0x13, 0x7F, 0x7F)},
      {"German b", germanFlats, "C/Bb", "C/B", ChordBytes(0x31, 0x00, 0x27, 0x7F)},
      {"German b", germanFlats, "Bbm7/B", "Bm7/H", ChordBytes(0x27, 0x0A, 0x37, 0x00)},
      {"German #", germanSharps, "Bb", "B", ChordBytes(0x46, 0x00, 0x7F, 0x7F)},
      {"German #", germanSharps, "Bm7", "Hm7", ChordBytes(0x37, 0x0A, 0x7F, 0x7F)},
      {"b", flats, "CM7/D", "CM7/D", ChordBytes(0x31, 0x02, 0x32, 0x00)},
      {"b", flats, "C(b5)", "C(b5)", ChordBytes(0x31, 0x24, 0x7F, 0x7F)},
      {"b", flats, "Gsus4", "Gsus4", ChordBytes(0x35, 0x20, 0x7F, 0x7F)},
      {"b", flats, "C7(9)", "C7(9)", ChordBytes(0x31, 0x16, 0x7F, 0x7F)},
      {"b", flats, "F9", "F9", ChordBytes(0x34, 0x04, 0x7F, 0x7F)},
      {"b", flats, "G7/C", "G7/C", ChordBytes(0x35, 0x13, 0x31, 0x00)},
      // A bass reads types 11 and 21 in their short spelling only.
      {"b", flats, "C/Em7b5", "C/Em7b5", ChordBytes(0x31, 0x00, 0x33, 11)},
      {"b", flats, "C/E7b5", "C/E7b5", ChordBytes(0x31, 0x00, 0x33, 21)},
      {"b", flats, "C/Em7(b5)", "C/Em7(b5)", ChordBytes(0x31, 0x00, 0x33, 0x7F)},
      {"b", flats, "C/Em9", "C/Em9", ChordBytes(0x31, 0x00, 0x33, 12)},
      // No German reading of the input: "H" is no note letter.
      {"German b", germanFlats, "H7", "", {}},
      {"b", flats, "N.C.", "", {}},
      {"b", flats, "/E", "", {}},
      {"b", flats, "", "", {}},
  };
  // Meta starts non-empty, so a refused chord is shown to leave it untouched.
  for (const Case& c : cases) {
    QByteArray meta("untouched");
    EXPECT_EQ(EncodeImportedChord(QString::fromUtf8(c.chord), c.spelling, meta).toStdString(), c.shown)
        << c.setting << " " << c.chord;
    EXPECT_EQ(meta, c.meta.isEmpty() ? QByteArray("untouched") : c.meta) << c.setting << " " << c.chord;
  }
}

// Only sharps on C, D, F, G and A become flats, and only flats on D, E, G, A and B become sharps,
// each moving to the neighbouring letter with the rest of the name kept. Names already in the
// wanted spelling, Cb, Fb, E#, B#, a leading accidental and the empty string all come back
// unchanged.
TEST(RespellNoteName, ChangesOnlyTheAccidentalBeingReplaced) {
  struct Case {
    const char* name;
    bool flats;
    const char* respelled;
  };
  const Case cases[] = {
      {"C#", true, "Db"},   {"D#m", true, "Ebm"},   {"F#m7", true, "Gbm7"}, {"G#", true, "Ab"},
      {"A#7", true, "Bb7"}, {"Db", false, "C#"},    {"Eb", false, "D#"},    {"Gb", false, "F#"},
      {"Ab", false, "G#"},  {"Bbm7", false, "A#m7"}, {"Bb", true, "Bb"},    {"F#", false, "F#"},
      {"C", true, "C"},     {"B", false, "B"},      {"Cb", false, "Cb"},    {"Fb", false, "Fb"},
      {"E#", true, "E#"},   {"B#", true, "B#"},     {"#C", true, "#C"},     {"", true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RespellNoteName(QString::fromUtf8(c.name), c.flats).toStdString(), c.respelled)
        << c.name << (c.flats ? " with flats" : " with sharps");
}
