/*
 * Tests the chord detection of a song's channel in several ways: segment lists for plain channels,
 * each also checked against the literal walk, and every field of a single segment. Further tests
 * cover transposed keys, which track a channel is read from, English names, and the cases where
 * the two walks part. A four-bar song is also played with its releases placed in several ways.
 * Notes become a loaded song through ChannelSongBytes or TSmfFile, and DetectedSegments reads the
 * names and ticks found.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <random>

#include "base/MidiError.h"
#include "ChannelSongs.h"
#include "LiteralDetection.h"
#include "model/Transpose.h"
#include "support/SmfBuilder.h"

namespace {

const std::initializer_list<int> kC = {60, 64, 67};

// Keeps only the name and ticks, the fields TSegment compares.
std::vector<TSegment> Segments(const std::vector<TLiteralSegment>& literal) {
  std::vector<TSegment> segments;
  for (const TLiteralSegment& s : literal) segments.push_back({s.Name, s.TicksLeft, s.TicksRight});
  return segments;
}

// Three bytes in order: root, type and bass.
QByteArray Text(int root, int type, int bass) {
  QByteArray text;
  for (int b : {root, type, bass}) text.append(char(b));
  return text;
}

struct TDetectionCase {
  const char* Label;
  TNotes Notes;
  std::vector<TSegment> Expected;
};

}  // namespace

// The short-note, threshold, merge, re-strike, bass and end-of-song cases. On
// each of them the walk that names a set only at its first release gives the
// same segments.
TEST(DetectSongChords, FindsTheSegmentsOfPlainChannels) {
  // The numbers sit on a 30-tick threshold. A first release 29 ticks after the chord drops a key
  // and leaves two, too few to name, while a release at 30 names C. Half of the threshold, 15
  // ticks, is the longest note removed, so a 16-tick note stays and keeps two equal chords apart.
  const std::vector<TDetectionCase> cases = {
      {"struck and released together", Strike(kC, 0, 480), {{"C", 0, 480}}},
      {"first release 29 ticks after", Ons(kC, 0) + Offs({60}, 29) + Offs({64, 67}, 500), {}},
      {"first release 30 ticks after", Ons(kC, 0) + Offs({60}, 30) + Offs({64, 67}, 500), {{"C", 0, 30}}},
      {"a 15-tick note is removed",
       Strike(kC, 0, 900) + Strike({72}, 1000, 1015) + Strike(kC, 1440, 1900),
       {{"C", 0, 1900}}},
      {"a 16-tick note keeps equal chords apart",
       Strike(kC, 0, 900) + Strike({72}, 1000, 1016) + Strike(kC, 1440, 1900),
       {{"C", 0, 900}, {"C", 1440, 1900}}},
      {"two strikes of one chord", Strike(kC, 0, 1900) + Strike(kC, 1920, 3840), {{"C", 0, 3840}}},
      {"second strike stored before the first one's releases",
       Ons(kC, 0) + Ons(kC, 1920) + Offs(kC, 1920) + Offs(kC, 3840),
       {{"C", 0, 3840}}},
      {"same chord with E in the bass", Strike(kC, 0, 960) + Strike({52, 60, 64, 67}, 960, 1920), {{"C", 0, 1920}}},
      {"held to the end of the song", Ons(kC, 0) + Strike({40}, 3000, 3840, 5), {{"C", 0, 3840}}},
      {"a fifth alone", Strike({60, 67}, 0, 960), {}},
      {"a key struck again before its release",
       Ons(kC, 0) + Ons({60}, 480) + Offs({60}, 600) + Offs(kC, 960),
       {{"C", 0, 960}}},
      {"F over C", Strike({48, 53, 60}, 0, 480), {{"F", 0, 480}}},
      {"three overlapping strikes of one key end at its second-to-last release",
       Ons(kC, 0) + Ons({60}, 480) + Ons({60}, 960) + Offs({60}, 1200) + Offs({60}, 1500) + Offs({60}, 1800) +
           Offs({64, 67}, 1920),
       {{"C", 0, 1500}}},
      {"flat-fifth chords on one root share a code",
       Strike({60, 64, 66}, 0, 480) + Strike({60, 64, 66, 71}, 480, 960),
       {{"C(b5)", 0, 960}}},
  };
  for (const TDetectionCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TSongModel song = LoadSong(ChannelSongBytes(c.Notes));
    EXPECT_EQ(DetectedSegments(song), c.Expected);
    EXPECT_EQ(Segments(LiteralDetectSongChords(song, 0)), c.Expected);
  }
}

TEST(DetectSongChords, FillsEverySegmentField) {
  struct TFields {
    TNotes Notes;
    int Bass;
    QByteArray Text;
    QByteArray Topology;
    int Length = 480;
  };
  // Topology marks each key's distance from the C at or below the lowest key. F over C, keys 48,
  // 53 and 60, marks 0, 5 and 12; keys 36, 37, 39 and 44 mark 0, 1, 3 and 8.
  const TFields cases[] = {
      {Strike(kC, 0, 480), 0, Text(0x31, 0, 0x7F), "100010010000"},
      {Strike({48, 53, 60}, 0, 480), 5, Text(0x34, 0, 0x31), "100001000000100000000000"},
      {Strike({60, 62, 67}, 0, 480), 0, Text(0x31, 0x21, 0x7F), "101000010000"},
      // Db sus2 over C, named after its fifth: the bass note counts down from the
      // name's root Ab.
      {Strike({36, 37, 39, 44}, 0, 480), 1, Text(0x22, 0x21, 0x35), "110100001"},
      // The pattern stays the first set's when a set with the bass E extends it.
      {Strike(kC, 0, 960) + Strike({52, 60, 64, 67}, 960, 1920), 0, Text(0x31, 0, 0x7F), "100010010000", 1920},
  };
  for (const TFields& c : cases) {
    TSongModel song = LoadSong(ChannelSongBytes(c.Notes));
    song.ChordMidiChannel = 0;
    ASSERT_TRUE(song.DetectSongChords());
    ASSERT_EQ(song.ChordsArrayElements, 1);
    ASSERT_EQ(song.ChordsArray.size(), 1u);
    const TSChords& s = song.ChordsArray[0];
    EXPECT_EQ(s.Bass, c.Bass);
    EXPECT_EQ(s.Text, c.Text);
    // The pattern is compared at 48 characters, padded with '0'.
    EXPECT_EQ(s.Topology, c.Topology + QByteArray(48 - c.Topology.size(), '0'));
    EXPECT_EQ(s.TicksLength, c.Length);
    EXPECT_EQ(s.SongPosition, 0);
  }
}

// Detection follows the keys that sound, not the keys as read.
TEST(DetectSongChords, ReadsTheTransposedKeys) {
  TSongModel song = LoadSong(ChannelSongBytes(Strike(kC, 0, 480)));
  // Two semitones up, the struck C reads as D.
  TransposeSong(song, 2, {});
  EXPECT_EQ(DetectedSegments(song), (std::vector<TSegment>{{"D", 0, 480}}));
}

// Chords of a channel spread over several tracks are read from the first one.
TEST(DetectSongChords, ReadsOnlyTheFirstTrackWithTheChannel) {
  // Channel 0 plays C on track 3 and F on track 5, and channel 1 plays F on track 2; channel 0
  // gives only the C of its first track.
  TSmfFile file(1, 480);
  file.AddTrack().At(0).TimeSig(4, 2).Tempo(500000).End();
  for (int t = 1; t <= 5; ++t) {
    TSmfTrack& track = file.AddTrack();
    track.At(0).Name("part");
    if (t == 3) track.At(0).NoteOn(0, 60, 90).NoteOn(0, 64, 90).NoteOn(0, 67, 90).At(480)
                   .NoteOff(0, 60).NoteOff(0, 64).NoteOff(0, 67);
    if (t == 5) track.At(960).NoteOn(0, 65, 90).NoteOn(0, 69, 90).NoteOn(0, 72, 90).At(1440)
                   .NoteOff(0, 65).NoteOff(0, 69).NoteOff(0, 72);
    if (t == 2) track.At(0).NoteOn(1, 65, 90).NoteOn(1, 69, 90).NoteOn(1, 72, 90).At(480)
                   .NoteOff(1, 65).NoteOff(1, 69).NoteOff(1, 72);
    track.End();
  }
  TSongModel song = LoadSong(file.Bytes());
  EXPECT_EQ(DetectedSegments(song, 0), (std::vector<TSegment>{{"C", 0, 480}}));
  EXPECT_EQ(DetectedSegments(song, 1), (std::vector<TSegment>{{"F", 0, 480}}));
}

TEST(DetectSongChords, SearchesEveryTrack) {
  TSmfFile file(1, 480);
  file.AddTrack().At(0).TimeSig(4, 2).Tempo(500000).End();
  // 299 tracks on channel 1 come before the one channel-0 track, which is still read.
  for (int t = 1; t < 300; ++t) file.AddTrack().At(0).NoteOn(1, 40, 90).At(480).NoteOff(1, 40).End();
  file.AddTrack().At(0).NoteOn(0, 60, 90).NoteOn(0, 64, 90).NoteOn(0, 67, 90).At(480)
      .NoteOff(0, 60).NoteOff(0, 64).NoteOff(0, 67).End();
  TSongModel song = LoadSong(file.Bytes());
  // The count includes the tempo track.
  ASSERT_EQ(song.NumberOfSourceTracks, 301);
  EXPECT_EQ(DetectedSegments(song, 0), (std::vector<TSegment>{{"C", 0, 480}}));
}

// Names are always English; the chord import makes German ones.
TEST(DetectSongChords, NamesInEnglishWhateverTheSetting) {
  // Keys 60, 62 and 67 are named Gsus4 and 58, 62 and 65 Bb, even with UseGermanChords set.
  TSongModel song = LoadSong(ChannelSongBytes(Strike({60, 62, 67}, 0, 480) + Strike({58, 62, 65}, 960, 1440)));
  song.Configuration.UseGermanChords = true;
  EXPECT_EQ(DetectedSegments(song), (std::vector<TSegment>{{"Gsus4", 0, 480}, {"Bb", 960, 1440}}));
}

// Sets that the walk by first releases never names: a key that sheds, a chord
// under a grace note, a lone release after a re-strike, which would otherwise
// leave the key sounding to the end, and the start of a chord built up note by
// note, whose partial sets fold into it.
TEST(DetectSongChords, NamesSetsLeftByReleasesAndGrownByNoteOns) {
  struct TCase {
    const char* Label;
    TNotes Notes;
    std::vector<TSegment> Expected;
    std::vector<TSegment> FirstReleasesOnly;
  };
  // Key 60 is struck again at 480 but released only once, at 960. The literal walk pairs the
  // re-strike with a release at 480 and erases the one at 960, so 60 stays held there. With it, 64
  // and 67 at 1920 complete C again and extend it to 2880, and F gets a bass of 5.
  const TNotes restruckC = Ons(kC, 0) + Ons({60}, 480) + Offs(kC, 960);
  const std::vector<TCase> cases = {
      {"lone release after a re-strike", restruckC + Strike({64, 67}, 1920, 2880),
       {{"C", 0, 960}}, {{"C", 0, 2880}}},
      {"lone release, then F", restruckC + Strike({65, 69, 72}, 1920, 2880),
       {{"C", 0, 960}, {"F", 1920, 2880}}, {{"C", 0, 960}, {"F", 1920, 2880}}},
      {"grace note over a held chord", Strike(kC, 0, 1920) + Strike({62}, 960, 1000),
       {{"C", 0, 960}, {"C9", 960, 1000}, {"C", 1000, 1920}}, {{"C9", 960, 1000}}},
      {"a chord sheds its seventh", Ons({60, 64, 67, 70}, 0) + Offs({70}, 960) + Offs(kC, 1920),
       {{"C7", 0, 960}, {"C", 960, 1920}}, {{"C7", 0, 960}}},
      {"built up note by note", Ons({60}, 0) + Ons({64}, 100) + Ons({67}, 200) + Ons({70}, 300) +
           Offs({60, 64, 67, 70}, 960),
       {{"C7", 200, 960}}, {{"C7", 300, 960}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TSongModel song = LoadSong(ChannelSongBytes(c.Notes));
    EXPECT_EQ(DetectedSegments(song), c.Expected);
    EXPECT_EQ(Segments(LiteralDetectSongChords(song, 0)), c.FirstReleasesOnly);
  }

  // Without the stuck C, the F after the lone release has no bass.
  TSongModel song = LoadSong(ChannelSongBytes(restruckC + Strike({65, 69, 72}, 1920, 2880)));
  song.ChordMidiChannel = 0;
  ASSERT_TRUE(song.DetectSongChords());
  ASSERT_EQ(song.ChordsArrayElements, 2);
  EXPECT_EQ(song.ChordsArray[1].Bass, 0);
  EXPECT_EQ(song.ChordsArray[1].Text, Text(0x34, 0, 0x7F));
  const std::vector<TLiteralSegment> literal = LiteralDetectSongChords(song, 0);
  ASSERT_EQ(literal.size(), 2u);
  EXPECT_EQ(literal[1].Bass, 5);
  EXPECT_EQ(literal[1].Text, Text(0x34, 0, 0x31));
}

// C, Am7, F and G7, one bar each on channel 1, with the releases placed in the
// ways real files place them.
TEST(DetectSongChords, FollowsAFourBarSongWhateverItsReleases) {
  const std::vector<std::vector<int>> chords = {{60, 64, 67}, {57, 60, 64, 67}, {53, 57, 60}, {55, 59, 62, 65}};
  // Builds four one-bar chords with every release moved by releaseShift. With releasesAfterNextOns
  // set, the releases' last field is also set and each bar line stores the next chord's note-ons
  // first.
  auto song = [&](int releaseShift, bool releasesAfterNextOns) {
    TNotes notes;
    for (int i = 0; i < 4; ++i) {
      TNotes ons, offs;
      for (int key : chords[i]) {
        ons.push_back({1920 * i, key, true});
        offs.push_back({1920 * (i + 1) + releaseShift, key, false, 0, releasesAfterNextOns});
      }
      notes = notes + ons + offs;
    }
    if (releasesAfterNextOns) {  // each bar line: the next chord's note-ons, then the releases
      // The stable sort keeps the stored order among note-ons, and among releases, at one tick.
      std::stable_sort(notes.begin(), notes.end(), [](const TNote& a, const TNote& b) {
        return a.Tick < b.Tick || (a.Tick == b.Tick && a.On && !b.On);
      });
    }
    return ChannelSongBytes(notes);
  };
  const std::vector<TSegment> onTheBarLines = {{"C", 0, 1920}, {"Am7", 1920, 3840}, {"F", 3840, 5760}, {"G7", 5760, 7680}};
  struct TCase {
    const char* Label;
    QByteArray Bytes;
    std::vector<TSegment> Expected;
    std::vector<QString> FirstReleasesOnly;
  };
  // Released 60 ticks late, Am7's keys sound with F's and make FM7(9) from 3840 to 3900, above the
  // 30-tick threshold. F's own late release then sounds with G7 in a set that gets no segment, so
  // G7 starts at 5820. C and Am7 together are just Am7, so no set forms between them. Released 5
  // ticks late, the overlaps are too short to name, and only the last chord lengthens.
  const std::vector<TCase> cases = {
      {"released on the bar line before the next chord", song(0, false), onTheBarLines, {"C", "Am7", "F", "G7"}},
      {"released on the bar line after the next chord", song(0, true), onTheBarLines, {"G7"}},
      {"released 5 ticks late", song(5, false),
       {{"C", 0, 1920}, {"Am7", 1920, 3840}, {"F", 3840, 5760}, {"G7", 5760, 7685}}, {"G7"}},
      {"released 5 ticks early", song(-5, false),
       {{"C", 0, 1915}, {"Am7", 1920, 3835}, {"F", 3840, 5755}, {"G7", 5760, 7675}}, {"C", "Am7", "F", "G7"}},
      {"released 60 ticks late", song(60, false),
       {{"C", 0, 1920}, {"Am7", 1920, 3840}, {"FM7(9)", 3840, 3900}, {"F", 3900, 5760}, {"G7", 5820, 7740}},
       {"FM7(9)"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TSongModel loaded = LoadSong(c.Bytes);
    EXPECT_EQ(DetectedSegments(loaded, 0), c.Expected);
    // Nothing is found on the other fifteen channels.
    for (int channel = 1; channel < 16; ++channel) EXPECT_TRUE(DetectedSegments(loaded, channel).empty());
    std::vector<QString> literalNames;
    for (const TLiteralSegment& s : LiteralDetectSongChords(loaded, 0)) literalNames.push_back(s.Name);
    EXPECT_EQ(literalNames, c.FirstReleasesOnly);
  }

  TSongModel loaded = LoadSong(song(0, false));
  loaded.ChordMidiChannel = 0;
  ASSERT_TRUE(loaded.DetectSongChords());
  ASSERT_EQ(loaded.ChordsArrayElements, 4);
  const QByteArray texts[] = {Text(0x31, 0, 0x7F), Text(0x36, 0x0A, 0x7F), Text(0x34, 0, 0x7F), Text(0x35, 0x13, 0x7F)};
  // Positions counted from 1, starting at the C at or below the lowest key: Am7's lowest key 57 is
  // 9 above 48, so it is position 10.
  const std::vector<std::vector<int>> patterns = {{1, 5, 8}, {10, 13, 17, 20}, {6, 10, 13}, {8, 12, 15, 18}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TSChords& s = loaded.ChordsArray[i];
    EXPECT_EQ(s.Text, texts[i]);
    QByteArray expected(48, '0');
    for (int p : patterns[i]) expected[p - 1] = '1';
    EXPECT_EQ(s.Topology, expected);
    // Each chord fills one bar of 1920 ticks.
    EXPECT_EQ(s.TicksLength, 1920);
    EXPECT_EQ(s.SongPosition, 0);
  }
}
