/*
 * Tests how the channel analysis picks a bass channel, which channels it hands to a chord
 * detector, and how it captions and records each of the 16 channels. Songs are loaded from note
 * bytes with the shipped patch names, so the program names appear in the captions. Most tests swap
 * the song's own detector for SegmentsPerChannel, which fakes a fixed number of segments for each
 * channel and can log which channels it was asked about. After AnalyseChannels fills an
 * AChordsOnChannel, the test reads it back through ChannelCaption and the record fields.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <vector>

#include "base/MidiError.h"
#include "chords/xf/ChannelAnalysis.h"
#include "support/NoteSongs.h"
#include "support/NotifyRecorder.h"
#include "support/ShippedPatches.h"

namespace {

// A song whose channels choose these sounds and play one note, read with the
// shipped patch names.
TSongModel SongWithSounds(const std::vector<TChannelSound>& sounds) {
  // The scope is held while LoadSong runs, so the program names stored in the model come from the
  // shipped patches.
  const TShippedPatchesScope patches;
  TNoteSongFrame frame;
  frame.Sounds = sounds;
  // Every song gets the same single note at tick 0 lasting 1920 ticks. The channels differ only by
  // the sounds they choose.
  return LoadSong(NoteSongBytes(Strike({60}, 0, 1920), frame));
}

// A detector that finds `segments[channel]` segments of 100 ticks on a channel.
TChordDetector SegmentsPerChannel(std::map<int, int> segments, std::vector<int>* asked = nullptr) {
  // Both the map and the pointer are captured by value, so the returned detector stays usable
  // after this call returns.
  return [segments, asked](TSongModel& song) {
    if (asked) asked->push_back(song.ChordMidiChannel);
    const auto found = segments.find(song.ChordMidiChannel);
    // A channel missing from the map counts as one where the detector found nothing. ChordsArray
    // is left untouched in that case.
    if (found == segments.end()) return false;
    song.ChordsArray.clear();
    for (int i = 0; i < found->second; ++i) {
      TSChords s;
      s.Name = QStringLiteral("C");
      // Segment i spans ticks 100*i to 100*i+100, so n segments cover 100*n ticks. For example, 4
      // segments give the Coverage of 400 that is checked later.
      s.TicksLeft = 100 * i;
      s.TicksRight = 100 * i + 100;
      s.TicksLength = 100;
      // The topology is 12 characters plus 36 zeros, 48 in all. That is the same size the song's
      // own detector produces (checked in TheSongsOwnDetectorIsTheDefault).
      s.Topology = QByteArray("100010010000") + QByteArray(36, '0');
      song.ChordsArray.push_back(s);
    }
    song.ChordsArrayElements = found->second;
    return true;
  };
}

QStringList Captions(const TSongModel& song, const AChordsOnChannel& records) {
  QStringList captions;
  // Captions are built for all 16 channels, so the tests can index them by zero-based channel.
  for (int ch = 0; ch < 16; ++ch) captions << ChannelCaption(song, ch, records[std::size_t(ch)]);
  return captions;
}

}  // namespace

TEST(ChannelAnalysis, GuessesTheBassChannel) {
  struct Case {
    const char* song;
    std::vector<TChannelSound> sounds;
    int bass;
  };
  // Channels in TChannelSound are zero-based, so {1, 33} is channel 2 in the case text. The result
  // is -1 when no channel qualifies, including a song with no program change at all.
  const Case cases[] = {
      {"bass on 2, tuba on 5", {{1, 33}, {4, 58}}, 1},
      {"tuba on 5 only", {{0, 0}, {4, 58}}, 4},
      {"two bass channels", {{6, 34}, {2, 32}}, 2},
      {"neither", {{0, 0}, {1, 48}}, -1},
      {"no program at all", {}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(GuessBassChannel(SongWithSounds(c.sounds)), c.bass) << c.song;
}

TEST(ChannelAnalysis, SkipsDrumsAndTheBassChannelAndCaptionsEveryChannel) {
  // Piano on 1, a bass on 2, tuba on 5, a kit bank on 4, a second bass on 7,
  // the drums on 10 with a program, and 9 with chords but no program.
  TSongModel song = SongWithSounds({{0, 0}, {1, 33}, {3, 0, 127}, {4, 58}, {6, 34}, {9, 25}});
  // The bass channel must be set on the song before AnalyseChannels runs, because the analysis
  // reads it to skip that channel.
  song.BassChannel = GuessBassChannel(song);
  ASSERT_EQ(song.BassChannel, 1);
  std::vector<int> asked, done;
  AChordsOnChannel records;
  AnalyseChannels(song, records, SegmentsPerChannel({{0, 4}, {1, 9}, {3, 9}, {4, 2}, {6, 7}, {8, 3}, {9, 9}}, &asked),
                  [&](int channel) { done.push_back(channel); });

  // The detector is never asked about channel 1 (the bass), channel 3 (the kit bank) or channel 9
  // (the drums). Their map entries of 9 segments therefore never reach a record.
  EXPECT_EQ(asked, (std::vector<int>{0, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}));
  // The progress callback still runs once for each of the 16 channels in order, skipped ones
  // included.
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  const QStringList captions = Captions(song, records);
  EXPECT_EQ(captions[0], "01 Piano 1 - 4 Akkorde");
  EXPECT_EQ(captions[1], "02 Fingered Bs");  // the bass channel is not analysed
  EXPECT_EQ(captions[2], "03");
  EXPECT_EQ(captions[3], "04 " + song.ProgChangeNames[3]);  // a kit bank: skipped like the drums
  EXPECT_EQ(captions[4], "05 Tuba - 2 Akkorde");
  EXPECT_EQ(captions[6], "07 Picked Bass - 7 Noten");  // a second bass channel counts notes
  // Channel 8 has segments but no program, so its caption has the count but no sound name.
  EXPECT_EQ(captions[8], "09 - 3 Akkorde");
  EXPECT_EQ(captions[9], "10 " + song.ProgChangeNames[9]);
  EXPECT_EQ(captions[15], "16");
  EXPECT_EQ(records[0].Count, 4);
  EXPECT_EQ(records[0].Coverage, 400);
  EXPECT_EQ(records[1].Count, 0);
  EXPECT_TRUE(records[9].ChordsArray.empty());
}

// Both language scopes give the German "Akkorde"/"Noten" words, and channel numbers are one-based
// with two digits.
TEST(ChannelAnalysis, CaptionsAreTheSameInEveryLanguage) {
  TSongModel song = SongWithSounds({{0, 0}, {1, 33}});
  TChordsOnChannel record;
  record.Count = 4;
  for (const char* language : {"Deutsch", "Englisch"}) {
    const TLanguageScope scope(QString::fromLatin1(language));
    EXPECT_EQ(ChannelCaption(song, 0, record), "01 Piano 1 - 4 Akkorde") << language;
    // The same record with Count 4 is captioned as notes on the bass channel and as chords on
    // channel 0.
    EXPECT_EQ(ChannelCaption(song, 1, record), "02 Fingered Bs - 4 Noten") << language;
    EXPECT_EQ(ChannelNumberText(9), "10");
  }
}

TEST(ChannelAnalysis, RecordsCarryTheSegmentsWithTheirPatterns) {
  TSongModel song = SongWithSounds({{0, 0}});
  AChordsOnChannel records;
  AnalyseChannels(song, records, SegmentsPerChannel({{0, 2}}));
  ASSERT_EQ(records[0].ChordsArray.size(), 2u);
  // Each TSChords the detector produced is copied into the record. Its Name becomes Chord, and the
  // tick span and topology carry over unchanged.
  const TChordsArr& second = records[0].ChordsArray[1];
  EXPECT_EQ(second.Chord, "C");
  EXPECT_EQ(second.Text, "yyyy");
  EXPECT_EQ(second.TicksLeft, 100);
  EXPECT_EQ(second.TicksRight, 200);
  EXPECT_EQ(second.TicksLength, 100);
  EXPECT_EQ(second.Topology, QByteArray("100010010000") + QByteArray(36, '0'));
  EXPECT_EQ(second.ChordType, 0);
}

TEST(ChannelAnalysis, ADetectorErrorEmptiesTheFailingChannelAndEveryLaterOne) {
  TSongModel song = SongWithSounds({{0, 0}});
  AChordsOnChannel records;
  // This first run leaves one-segment records on channels 0, 3, 5 and 8. The failing run must
  // overwrite or clear them.
  AnalyseChannels(song, records, SegmentsPerChannel({{0, 1}, {3, 1}, {5, 1}, {8, 1}}));  // a previous song's
  const TChordDetector plain = SegmentsPerChannel({{0, 2}, {3, 2}, {8, 2}});
  // The detector throws on channel 5. The channels before it are analysed by the plain detector
  // with two segments each.
  const TChordDetector failing = [&](TSongModel& s) {
    if (s.ChordMidiChannel == 5) throw EMidiError(AllocationErrorText());
    return plain(s);
  };
  const TLanguageScope english(QStringLiteral("Englisch"));
  try {
    AnalyseChannels(song, records, failing);
    ADD_FAILURE() << "no error";
  } catch (const EMidiError& e) {
    EXPECT_EQ(e.Text(), "Error allocating memory!");
  }
  // Channels 0 and 3 were finished before the error, so they hold the new count of 2 and not the
  // stale 1.
  EXPECT_EQ(records[0].Count, 2);
  EXPECT_EQ(records[3].Count, 2);
  // Channel 8 held a stale record from the first run and still ends up empty. Every channel from
  // the failing one on is cleared, whether or not the detector reached it.
  for (int ch = 5; ch < 16; ++ch) {
    EXPECT_EQ(records[std::size_t(ch)].Count, 0) << ch;
    EXPECT_TRUE(records[std::size_t(ch)].ChordsArray.empty()) << ch;
  }
}

TEST(ChannelAnalysis, TheSongsOwnDetectorIsTheDefault) {
  // C major on channel 1 for two beats, three notes of channel 2 together only briefly.
  TSongModel song = LoadSong(ChannelSongBytes(Strike({60, 64, 67}, 0, 960) + Strike({62, 65, 69}, 0, 10, 1)));
  AChordsOnChannel records;
  // Without a detector argument, the song's own detector runs. It finds one chord for the 960-tick
  // triad on channel 0 and none for the 10-tick notes on channel 1.
  AnalyseChannels(song, records);
  ASSERT_EQ(records[0].Count, 1);
  EXPECT_EQ(records[0].ChordsArray[0].Chord, "C");
  EXPECT_EQ(records[0].ChordsArray[0].Topology.size(), 48);
  EXPECT_EQ(records[1].Count, 0);
}
