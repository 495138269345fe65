/*
 * Tests RecognizeChord on hand-picked key maps, then compares it with a string-based reference on
 * every 3- to 5-key set from key 48 to 72 and on random maps, stopping at the first disagreement.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "StringReference.h"

#include "chords/engine/ChordRecognition.h"
#include "chords/engine/ChordsTable.h"

namespace {

// Builds a map of '0' with a '1' at each key's index; every key must be below length.
QByteArray KeyMap(const std::vector<int>& keys, int length = 128) {
  QByteArray map(length, '0');
  for (int k : keys) map[k] = '1';
  return map;
}

// Gives the 1-based positions of '1', the numbering the case table uses for patterns.
std::vector<int> Ones(const QByteArray& pattern) {
  std::vector<int> positions;
  for (int p = 0; p < pattern.size(); ++p)
    if (pattern[p] == '1') positions.push_back(p + 1);
  return positions;
}

struct TRecognitionCase {
  QByteArray Map;
  const char* Name;
  QByteArray Code;
  int Bass;
  std::vector<int> Pattern;  // '1' positions of the returned pattern; empty = empty result
};

// Recognises the map with the engine and with the string reference and reports
// the first difference; returns whether they agree.
bool AgreesWithReference(const QByteArray& map) {
  TChord fast, slow;
  // Two separate chords with one topology, so neither call sees what the other wrote.
  fast.Topology = slow.Topology = map;
  const QByteArray fastPattern = RecognizeChord(fast);
  const QByteArray slowPattern = ReferenceRecognizeChord(slow);
  const bool same = fast.Name == slow.Name && fast.Code == slow.Code && fast.Bass == slow.Bass &&
                    fastPattern == slowPattern;
  EXPECT_TRUE(same) << map.constData() << "\n  engine:    " << fast.Name.toStdString() << " bass "
                    << int(fast.Bass) << " " << fastPattern.constData() << "\n  reference: "
                    << slow.Name.toStdString() << " bass " << int(slow.Bass) << " " << slowPattern.constData();
  return same;
}

// Root byte first, then type byte.
QByteArray Code(int root, int type) {
  QByteArray code;
  code.append(char(root)).append(char(type));
  return code;
}

}  // namespace

TEST(RecognizeChord, NamesEveryKindOfNoteSet) {
  const QByteArray unknown = "???";
  const std::vector<TRecognitionCase> cases = {
      {KeyMap({60, 64, 67}), "C", Code(0x31, 0), 0, {1, 5, 8}},
      {KeyMap({55, 60, 64, 67}), "C", Code(0x31, 0), 0, {8, 13, 17, 20}},
      {KeyMap({48, 53, 60}), "F", Code(0x34, 0), 5, {1, 6, 13}},
      {KeyMap({60, 62, 67}), "Gsus4", Code(0x31, 0x21), 0, {1, 3, 8}},
      {KeyMap({57, 60, 64, 67}), "Am7", Code(0x36, 0x0A), 0, {10, 13, 17, 20}},
      {KeyMap({50, 60, 64, 67, 71}), "CM7/D", Code(0x31, 0x02), 0, {1, 5, 8, 12}},
      {KeyMap({62, 72, 76, 79}), "C9", Code(0x31, 0x04), 0, {3, 13, 17, 20}},
      {KeyMap({24, 36, 48, 52, 55}), "C", Code(0x31, 0), 0, {1, 13, 25, 29, 32}},
      {KeyMap({24, 48, 52, 55, 64}), "C", Code(0x31, 0), 0, {1, 13, 17, 20}},
      {KeyMap({24, 31, 48, 52, 55}), "C", Code(0x31, 0), 0, {1, 8, 13, 17}},
      {KeyMap({24, 27, 48, 52, 55}), "C", Code(0x31, 0), 0, {4, 13, 17, 20}},
      {KeyMap({60, 64}), "", unknown, 0, {}},
      {KeyMap({}), "", unknown, 0, {}},
      {KeyMap({40, 63, 66, 70, 73}), "Ebm7/E", Code(0x23, 0x0A), 0, {4, 7, 11, 14}},
      {KeyMap({30, 33, 54, 58, 61}), "Gb", Code(0x25, 0), 0, {10, 19, 23, 26}},
      {KeyMap({58, 60, 67, 69, 72}), "C6", Code(0x31, 0x01), 0, {11, 13, 20, 22, 25}},
      {KeyMap({66, 70, 73}), "Gb", Code(0x25, 0), 0, {7, 11, 14}},
      {KeyMap({60, 64, 66}), "C(b5)", Code(0x31, 0x22), 0, {1, 5, 7}},
      {KeyMap({60, 62, 64, 67}), "C9", Code(0x31, 0x04), 0, {1, 3, 5, 8}},
      {KeyMap({57, 60, 64, 67, 70}), "C7/A", Code(0x31, 0x13), 0, {1, 5, 8, 11}},
      {KeyMap({59, 71, 74, 78}), "Bm", Code(0x37, 0x08), 0, {12, 24, 27, 31}},
      {KeyMap({0, 4, 7, 127}), "C", Code(0x31, 0), 0, {1, 5, 8}},
      {KeyMap({48, 55, 60}), "", unknown, 0, {1, 8, 13}},
      {KeyMap({36, 40, 43, 48, 52, 55, 60, 64, 67}), "", unknown, 0, {1, 5, 8, 13, 17}},
      {"000001010100100000000000", "F9", Code(0x34, 0x04), 0, {6, 8, 10, 13}},
  };
  for (const TRecognitionCase& c : cases) {
    SCOPED_TRACE(c.Map.constData());
    TChord chord;
    // Stale values go into the fields the recogniser writes, and StartPosition must survive
    // untouched.
    chord.Bass = 99;
    chord.Name = "stale";
    chord.Topology = c.Map;
    chord.StartPosition = 7;
    const QByteArray pattern = RecognizeChord(chord);
    EXPECT_EQ(chord.Name, QString::fromLatin1(c.Name));
    EXPECT_EQ(chord.Code, c.Code);
    EXPECT_EQ(chord.Code.size(), c.Code == "???" ? 3 : 2);
    EXPECT_EQ(chord.Bass, c.Bass);
    EXPECT_EQ(Ones(pattern), c.Pattern);
    EXPECT_EQ(pattern.size(), c.Pattern.empty() ? 0 : 48);
    EXPECT_EQ(chord.Topology, c.Map);
    EXPECT_EQ(chord.StartPosition, 7);
  }
}

TEST(RecognizeChord, AgreesWithTheStringStepsOnEverySmallSetAroundMiddleC) {
  std::vector<int> keys;
  bool agree = true;
  for (int size = 3; size <= 5 && agree; ++size) {
    std::vector<bool> pick(25, false);
    // pick starts as its smallest arrangement (the last size entries true), so next_permutation
    // visits each subset once: 2300, 12650 and 53130 sets.
    std::fill(pick.end() - size, pick.end(), true);
    do {
      keys.clear();
      for (int i = 0; i < 25; ++i)
        if (pick[i]) keys.push_back(48 + i);
      agree = AgreesWithReference(KeyMap(keys));
    } while (agree && std::next_permutation(pick.begin(), pick.end()));
  }
}

TEST(RecognizeChord, AgreesWithTheStringStepsOnRandomMaps) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> count(3, 10), key(0, 127), shortKey(0, 23);
  for (int i = 0; i < 20000; ++i) {
    std::vector<int> keys;
    const int n = count(random);
    // Keys may repeat; a repeat only sets the same '1' again.
    for (int k = 0; k < n; ++k) keys.push_back(key(random));
    // Returns on the first disagreement, so at most one difference is reported.
    if (!AgreesWithReference(KeyMap(keys))) return;
  }
  // The import's bass check passes 24-character maps.
  for (int i = 0; i < 2000; ++i) {
    std::vector<int> keys;
    const int n = count(random);
    for (int k = 0; k < n; ++k) keys.push_back(shortKey(random));
    if (!AgreesWithReference(KeyMap(keys, 24))) return;
  }
}
