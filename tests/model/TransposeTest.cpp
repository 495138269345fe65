/*
 * Checks the transposition of a song: first the key-signature byte and XF chord note tables on
 * their own, then TransposeSong on the fixture song from LoadTransposeSong and on small built
 * files. Each pass takes its offset from the song as read, so the tests compare each note's Value
 * with its ValueOrg, and check the key-signature bytes and the chord events and list against fixed
 * values. The options choose plain, intelligent (with a mode number) or chords-only transposition,
 * while the German setting changes only chord names. Offset 0 must give back the song as read,
 * whatever passes came before.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "model/SongModel.h"
#include "model/Transpose.h"
#include "model/XFChordEvents.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"
#include "support/TransposeFixture.h"

namespace {

// Reads a key-signature byte as the standard's signed count of sharps: 249 gives -7, while 7 stays
// 7.
int Signed(std::uint8_t sf) { return sf <= 127 ? sf : int(sf) - 256; }
// The result is always in 0..11, so -7 gives 5 where % alone would give -7.
int Modulo12(int v) { return ((v % 12) + 12) % 12; }

// The tonic of a major key with n sharps (negative: flats) is n fifths above C.
int TonicOf(int sharps) { return Modulo12(7 * sharps); }

using TKeyMap = std::map<std::pair<int, int>, int>;  // (channel, key as read) -> key now

// Every note event of the source tracks against the expected keys; a note that
// `expected` does not list must hold its key as read.
void ExpectKeys(const TSongModel& song, const TKeyMap& expected, const std::string& where,
                int noteEvents = 11) {
  // This counts events of DType 1 with status up to A0 (note-off, note-on, aftertouch), so a
  // fixture that gains or loses a note fails the count.
  int notes = 0;
  for (std::size_t t = 0; t < song.NumberOfSourceTracks; ++t)
    for (PtrMidiEvent e = song.MidiTrack[t].TrkFirstEvent; e; e = e->NextEvent) {
      const int status = e->Command & 0xF0;
      if (e->DType != 1 || status > 0xA0) continue;
      const int channel = e->Command & 0x0F;
      const auto it = expected.find({channel, e->ValueOrg[0]});
      // Aftertouch must keep its key as read even where the map moves that key, and so must any
      // note the map does not list.
      const int key = status == 0xA0 || it == expected.end() ? e->ValueOrg[0] : it->second;
      EXPECT_EQ(int(e->Value[0]), key) << where << ": channel " << channel + 1 << ", key "
                                       << int(e->ValueOrg[0]) << (status == 0xA0 ? " (aftertouch)" : "");
      ++notes;
    }
  EXPECT_EQ(notes, noteEvents) << where;
}

std::vector<PtrMidiEvent> ChordEvents(const TSongModel& song) {
  std::vector<PtrMidiEvent> events;
  // XF_TrackNb must name an existing track here, since it is cast straight to an index.
  for (PtrMidiEvent e = song.MidiTrack[std::size_t(song.XF_TrackNb)].TrkFirstEvent; e; e = e->NextEvent)
    if (IsXFChordEvent(*e)) events.push_back(e);
  return events;
}

std::vector<int> KeySignatureBytes(const TSongModel& song) {
  std::vector<int> bytes;
  // Collects the data bytes of every type 59 meta event of the source tracks, in track then chain
  // order: two bytes for each well-formed event.
  for (std::size_t t = 0; t < song.NumberOfSourceTracks; ++t)
    for (PtrMidiEvent e = song.MidiTrack[t].TrkFirstEvent; e; e = e->NextEvent)
      if (e->MType == 0x59)
        for (char b : e->Meta) bytes.push_back(std::uint8_t(b));
  return bytes;
}

}  // namespace

TEST(TransposeKeySignature, EveryKeyMovesToTheMajorKeyThatManySemitonesAway) {
  // Covers every key from seven flats to seven sharps against offsets from -9 to 9.
  for (int sharps = -7; sharps <= 7; ++sharps) {
    // The signed count is stored as its byte, so -3 becomes 253.
    const auto sf = std::uint8_t(sharps & 0xFF);
    for (int semitones = -9; semitones <= 9; ++semitones) {
      const std::uint8_t moved = TransposeKeySignature(sf, semitones);
      const std::string where = std::to_string(sharps) + " by " + std::to_string(semitones);
      if (semitones == 0) {
        EXPECT_EQ(moved, sf) << where;
        continue;
      }
      // Worked: two sharps (tonic 2, D) moved by 3 must give a key with tonic 5, which is F, one
      // flat.
      EXPECT_EQ(TonicOf(Signed(moved)), Modulo12(TonicOf(sharps) + semitones)) << where;
      // Spelled with at most six sharps or five flats.
      EXPECT_GE(Signed(moved), -5) << where;
      EXPECT_LE(Signed(moved), 6) << where;
    }
  }
}

TEST(TransposeKeySignature, CasesOfTheTableAndBytesThatAreNoKey) {
  struct Case {
    int sf;
    int semitones;
    int result;
  };
  // Each case is the sf byte, the offset and the expected byte. For example, 0 by 1 gives 251 (D
  // flat's five flats), and 7 by 1 gives D's two sharps. Bytes outside -7..7, such as 8, 100 and
  // 248, come back unchanged, as does any byte at offset 0.
  const Case cases[] = {
      {0, 2, 2},     {249, 1, 0},   {250, 1, 1},   {0, -1, 5},  {0, 1, 251},
      {7, 1, 2},     {6, 1, 1},     {254, -2, 252}, {8, 3, 8},   {100, -9, 100},
      {248, 5, 248}, {255, 0, 255},
  };
  for (const Case& c : cases)
    EXPECT_EQ(int(TransposeKeySignature(std::uint8_t(c.sf), c.semitones)), c.result)
        << c.sf << " by " << c.semitones;
}

TEST(TransposeXFNote, RootsAndBassesRespelledFromTheirPitch) {
  struct Case {
    int note;
    int semitones;
    int result;
  };
  // Worked: 0x31 by -1 gives 0x37, and 0x27 by 2 gives 0x31. At offset 0 every byte stays as read,
  // even a double flat.
  const Case cases[] = {
      {0x31, 2, 0x32},  {0x31, -1, 0x37}, {0x41, -1, 0x31}, {0x27, 2, 0x31},  {0x44, 2, 0x45},
      {0x31, 0, 0x31},  {0x27, 0, 0x27},  {0x44, 0, 0x44},
      // B double flat is A; C flat is B; E sharp is F; F double sharp is G.
      {0x17, 2, 0x37},  {0x17, 0, 0x17},  {0x21, 1, 0x31},  {0x21, -1, 0x27}, {0x21, 0, 0x21},
      {0x43, 1, 0x44},  {0x43, 0, 0x43},  {0x54, 1, 0x45},  {0x54, -7, 0x31}, {0x54, 0, 0x54},
      {0x61, 1, 0x33},  {0x01, 3, 0x31},
      // $71..$77 are natural.
      {0x73, 1, 0x34},
      // No note: kept as read.
      {0x38, 5, 0x38},  {0x30, 2, 0x30},  {0x7F, 3, 0x7F}, {0x80, 1, 0x80}, {0xC1, -4, 0xC1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(int(TransposeXFNote(std::uint8_t(c.note), c.semitones)), c.result)
        << std::hex << c.note << std::dec << " by " << c.semitones;
}

TEST(TransposeSong, NotesByModeFromTheirKeysAsRead) {
  struct Case {
    const char* name;
    TTransposeOptions options;
    int semitones;
    TKeyMap keys;
  };
  // The test reads the options in this order: OnlyChords, Intelligent, then a mode number.
  const TTransposeOptions plain{};
  const auto intelligent = [](int mode) { return TTransposeOptions{false, true, mode}; };
  // Keys are listed as (channel index, key as read) -> key now. Plain moves every listed note by
  // the offset and folds a key that leaves 0..127 back by an octave: 127 + 3 gives 118, and 2 - 5
  // gives 9.
  const Case cases[] = {
      {"plain +3", plain, 3,
       {{{0, 60}, 63}, {{0, 127}, 118}, {{0, 2}, 5}, {{2, 30}, 33}, {{2, 95}, 98}, {{2, 100}, 103}, {{3, 60}, 63}}},
      {"plain -5", plain, -5,
       {{{0, 60}, 55}, {{0, 127}, 122}, {{0, 2}, 9}, {{2, 30}, 25}, {{2, 95}, 90}, {{2, 100}, 95}, {{3, 60}, 55}}},
      // Limit 6 on channel 1 and 3 on channel 4; the bass stays at 28 or above
      // and leaves its notes from 96 alone.
      {"mode 1 +7", intelligent(1), 7,
       {{{0, 60}, 55}, {{0, 127}, 122}, {{0, 2}, 9}, {{2, 30}, 37}, {{2, 95}, 102}, {{3, 60}, 67}}},
      {"mode 1 +9", intelligent(1), 9,
       {{{0, 60}, 57}, {{0, 127}, 124}, {{0, 2}, 11}, {{2, 30}, 39}, {{2, 95}, 104}, {{3, 60}, 57}}},
      {"mode 1 -5", intelligent(1), -5,
       {{{0, 60}, 55}, {{0, 127}, 122}, {{0, 2}, 9}, {{2, 30}, 37}, {{2, 95}, 90}, {{3, 60}, 67}}},
      {"mode 1 +4", intelligent(1), 4,
       {{{0, 60}, 64}, {{0, 127}, 119}, {{0, 2}, 6}, {{2, 30}, 34}, {{2, 95}, 99}, {{3, 60}, 64}}},
      // Limit 3 on channel 1 and 4 on channel 4.
      {"mode 2 -4", intelligent(2), -4,
       {{{0, 60}, 68}, {{0, 127}, 123}, {{0, 2}, 10}, {{2, 30}, 38}, {{2, 95}, 91}, {{3, 60}, 56}}},
      {"only the chords", {true, true, 1}, 2, {}},
      {"only the chords, plain", {true, false, 1}, -3, {}},
  };
  // The expected keys show an offset taken downward when the drop fits the channel's limit. At +7,
  // channel 1 (limit 6) drops 5 to 55, while channel 4 (limit 3) cannot and rises to 67. At +9
  // both drop 3. The bass at 30 - 5 = 25 falls below 28 and is lifted to 37.
  for (const Case& c : cases) {
    TSongModel song;
    LoadTransposeSong(song);
    TransposeSong(song, 6, plain);  // an earlier pass leaves nothing behind
    // This pass is measured from the keys as read, not from the +6 left before it. With OnlyChords
    // every note is back at its key as read.
    TransposeSong(song, c.semitones, c.options);
    ExpectKeys(song, c.keys, c.name);
    EXPECT_TRUE(SongInvariantsHold(song)) << c.name;
  }
}

TEST(TransposeSong, KeySignaturesAndChordsInEveryMode) {
  struct Case {
    int semitones;
    bool german;
    std::vector<int> keySignatures;  // data bytes of the three key-signature events
    std::vector<std::pair<int, int>> chords;  // root and bass bytes of the four chords
    QStringList names;
  };
  const Case cases[] = {
      {2, false, {2, 0, 251, 1, 4, 0}, {{0x32, 0x7F}, {0x31, 0x7F}, {0x45, 0x42}, {0x32, 0x25}},
       {"D", "C7", "G#m/D#", "D/Gb"}},
      {-1, false, {5, 0, 254, 1, 251, 0}, {{0x37, 0x7F}, {0x36, 0x7F}, {0x34, 0x31}, {0x37, 0x23}},
       {"B", "A7", "Fm/C", "B/Eb"}},
      {4, true, {4, 0, 253, 1, 6, 0}, {{0x33, 0x7F}, {0x32, 0x7F}, {0x46, 0x34}, {0x33, 0x26}},
       {"E", "D7", "Bm/F", "E/Ab"}},
      {0, true, {0, 0, 249, 1, 2, 0}, {{0x31, 0x7F}, {0x27, 0x7F}, {0x44, 0x41}, {0x31, 0x33}},
       {"C", "B7", "F#m/C#", "C/E"}},
  };
  // Key signatures and chords must come out the same in plain, intelligent and chords-only modes.
  for (const TTransposeOptions& options :
       {TTransposeOptions{}, TTransposeOptions{false, true, 3}, TTransposeOptions{true, false, 1}}) {
    for (const Case& c : cases) {
      TSongModel song;
      // The German setting is set before loading, because the chord names are made from it.
      song.Configuration.UseGermanChords = c.german;
      LoadTransposeSong(song);
      TransposeSong(song, c.semitones, options);
      const std::string where = std::to_string(c.semitones) + (options.OnlyChords ? " only chords" : "") +
                                (options.Intelligent ? " intelligent" : "");
      // There are three two-byte events: C major, a seven-flat minor key and D major as read. At
      // +2 the minor key's 249 becomes 251 (five flats).
      EXPECT_EQ(KeySignatureBytes(song), c.keySignatures) << where;
      const std::vector<PtrMidiEvent> events = ChordEvents(song);
      ASSERT_EQ(events.size(), 4u) << where;
      ASSERT_EQ(song.XF_ChordsArray.size(), 4u) << where;
      QStringList names;
      for (std::size_t i = 0; i < 4; ++i) {
        const TXF_Chords& chord = song.XF_ChordsArray[i];
        // Bytes 3 and 5 of each chord event (root and bass) must agree with the chord list, and
        // 0x7F stays as the missing bass.
        EXPECT_EQ(std::uint8_t(events[i]->Meta[3]), c.chords[i].first) << where << ", chord " << i;
        EXPECT_EQ(std::uint8_t(events[i]->Meta[5]), c.chords[i].second) << where << ", chord " << i;
        EXPECT_EQ(chord.ChordTone, c.chords[i].first) << where << ", chord " << i;
        EXPECT_EQ(chord.BassTone, c.chords[i].second) << where << ", chord " << i;
        names << chord.ChordName;
      }
      EXPECT_EQ(names, c.names) << where;
      EXPECT_TRUE(SongInvariantsHold(song)) << where;
    }
  }
}

TEST(TransposeSong, OffsetZeroAfterAnyMixGivesTheSongAsRead) {
  const std::vector<std::pair<int, TTransposeOptions>> passes = {
      {3, {}}, {7, {false, true, 2}}, {2, {true, true, 2}}, {-4, {false, false, 4}}, {-9, {false, true, 4}}};
  for (const TTransposeOptions& last : {TTransposeOptions{}, TTransposeOptions{true, false, 1},
                                        TTransposeOptions{false, true, 3}}) {
    TSongModel song;
    LoadTransposeSong(song);
    const std::string asRead = PitchState(song);
    for (const auto& [semitones, options] : passes) TransposeSong(song, semitones, options);
    // This checks that the passes changed something, so the final equality shows a real restore.
    ASSERT_NE(PitchState(song), asRead);
    // Offset 0 must restore the song with any of the three option sets, after passes that mixed
    // them all.
    TransposeSong(song, 0, last);
    EXPECT_EQ(PitchState(song), asRead);
  }
}

// The intelligent mode lifts a bass note below 28 by an octave, but a song at
// offset 0 stands as read: Cancel, with the intelligent box checked as it is by
// default, must give a five-string bass its low B back.
TEST(TransposeSong, OffsetZeroKeepsLowBassNotesAsRead) {
  TSmfFile file(0, 480);
  // Program 33 on the first channel makes the loader mark a bass there, and key 23 lies below the
  // lift limit of 28.
  file.AddTrack().Program(0, 33).NoteOn(0, 23, 100).At(480).NoteOff(0, 23).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("bass.mid"));
  ASSERT_TRUE(song.BassOnChannel[0]);
  const TTransposeOptions intelligent{false, true, 1};
  // At +1 the key becomes 24, which is below 28, so it is lifted an octave to 36. The two counted
  // events are the note-on and the note-off.
  TransposeSong(song, 1, intelligent);
  ExpectKeys(song, {{{0, 23}, 36}}, "+1", 2);
  // Offset 0 gives back 23 even though the intelligent option is still on.
  TransposeSong(song, 0, intelligent);
  ExpectKeys(song, {}, "back to 0", 2);
}

TEST(TransposeSong, KeySignaturesAreFoundThroughTheirOwnEntries) {
  TSmfFile file(1, 480);
  file.AddTrack().Meta(0x59, Bytes({2, 0, 0})).KeySig(1, 0).At(480).KeySig(-2, 0).At(960).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("keys.mid"));
  // The three-byte event still has its own entry, which makes three entries.
  ASSERT_EQ(song.KeySignArray[0].Elements, 3);
  song.KeySignArray[0].ValArray[2].MidiEvent = nullptr;  // an entry that lost its event
  TransposeSong(song, 1, {});
  // The three-byte event stays, G major becomes Ab major, the event without an entry stays.
  EXPECT_EQ(KeySignatureBytes(song), (std::vector<int>{2, 0, 0, 252, 0, 254, 0}));
}

TEST(TransposeSong, OnlyAsManyChordEventsAsTheChordListHolds) {
  TSongModel song;
  LoadTransposeSong(song);
  // This is fewer than the four chords of the song, so only the first two move.
  song.XF_Counter = 2;
  TransposeSong(song, 2, {});
  const std::vector<PtrMidiEvent> events = ChordEvents(song);
  // 0x27 moved by 2 gives 0x31, named C7. Chords 2 and 3 keep their bytes as read (0x44 and 0x31),
  // and chord 2 keeps its name.
  EXPECT_EQ(std::uint8_t(events[1]->Meta[3]), 0x31);
  EXPECT_EQ(std::uint8_t(events[2]->Meta[3]), 0x44);
  EXPECT_EQ(std::uint8_t(events[3]->Meta[3]), 0x31);
  EXPECT_EQ(song.XF_ChordsArray[1].ChordName, QStringLiteral("C7"));
  EXPECT_EQ(song.XF_ChordsArray[2].ChordName, QStringLiteral("F#m/C#"));

  // The counter now exceeds the list, so the three entries bound the pass: chord 3 stays 0x31
  // while chord 2 moves from its 0x44 as read by 1 to 0x35.
  song.XF_Counter = 4;
  song.XF_ChordsArray.resize(3);
  TransposeSong(song, 1, {});
  EXPECT_EQ(std::uint8_t(events[2]->Meta[3]), 0x35);
  EXPECT_EQ(std::uint8_t(events[3]->Meta[3]), 0x31);
}

TEST(TransposeSong, ChordsOutsideTheSourceTracksAreLeftAlone) {
  TSongModel song;
  LoadTransposeSong(song);
  const std::vector<PtrMidiEvent> events = ChordEvents(song);
  QByteArrayList asRead;
  for (PtrMidiEvent e : events) asRead << e->Meta;
  const AXF_Chords chords = song.XF_ChordsArray;
  song.XF_TrackNb = song.NumberOfSourceTracks;  // the added lyrics track
  TransposeSong(song, 2, {});
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i]->Meta, asRead[qsizetype(i)]) << i;
    EXPECT_EQ(song.XF_ChordsArray[i].ChordTone, chords[i].ChordTone) << i;
  }
}

TEST(TransposeSong, DrumChannels) {
  TSongModel song;
  // The value -1 fills the channels not set below.
  song.Ctrl00Arr.fill(-1);
  song.Ctrl00Arr[0] = 120;
  song.Ctrl00Arr[1] = 126;
  song.Ctrl00Arr[2] = 127;
  song.Ctrl00Arr[3] = 125;
  song.Ctrl00Arr[9] = 0;
  // Values 120, 126 and 127 make channels 1 to 3 drums, 125 does not, and channel 10 counts as
  // drums even with 0.
  for (int channel = 0; channel < 16; ++channel)
    EXPECT_EQ(IsDrumChannel(song, channel), channel <= 2 || channel == 9) << channel + 1;
}
