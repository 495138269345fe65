/*
 * Checks how the playback-speed setting scales a song's tempo. The setting can apply on loading,
 * through SlowDownTempo on a loaded song, back through RestoreTempo, or through
 * ApplyPlaybackSpeed, which does either and reports failure. Settings 1 to 5 lengthen the
 * microseconds per quarter in tenths down to half speed, while 0 and 6 leave them as read. Most
 * tests loop over kSources, so a song read from a file and one built by hand must behave alike.
 * Whole states are compared through TempoState, which flattens the tempo events, entries, zones,
 * event times and length into one string.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "model/PlaybackSpeed.h"
#include "model/SongModel.h"
#include "support/HandBuiltSong.h"
#include "support/NotifyRecorder.h"
#include "support/ModelInvariants.h"
#include "support/SmfBuilder.h"
#include "support/SongFixtures.h"

namespace {

// Space-separated hex, so a failing compare prints the tempo bytes readably.
std::string Hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// Everything that follows the tempo: the tempo events of track 0, the tempo
// entries but the sentinel, the zones (the closing zones without their time,
// which loading sets to the song's end), every event time and the song length.
std::string TempoState(const TSongModel& song) {
  // One line per item, so a failing string compare shows which line differs.
  std::ostringstream out;
  for (PtrMidiEvent e = song.MidiTrack[0].TrkFirstEvent; e; e = e->NextEvent)
    if (e->MType == 0x51) out << "event at " << e->Position << ": " << Hex(e->Meta) << "\n";
  // TempoArrayElements counts the sentinel, hence the - 1.
  for (std::int32_t i = 0; i < song.TempoArrayElements - 1; ++i) {
    const TTempo& t = song.TempoArray[std::size_t(i)];
    out << "entry " << i << " at " << t.SongPosition << ": " << t.Tempo << " BPM " << t.TempoLongInt << "\n";
  }
  // TimeZoneElements is the index of the last zone, so the loop includes it.
  for (std::int32_t z = 0; z <= song.TimeZoneElements; ++z) {
    const TTimeZone& zone = song.TimeZone[std::size_t(z)];
    out << "zone " << z << " at " << zone.SongPosition << " " << zone.Measure << "." << zone.Beat
        << "." << zone.Ticks << " " << int(zone.TS_Numerator) << "/" << int(zone.TS_Denominator)
        << " " << zone.Tempo << " BPM " << zone.TempoLongInt << " " << zone.TempoComp;
    if (zone.SongPosition <= song.MaxSongPosition) out << " time " << zone.Time;
    out << "\n";
  }
  for (const TMyTrack& track : song.MidiTrack) {
    out << "times";
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent) out << " " << e->TimePosition;
    out << "\n";
  }
  out << "song length " << song.SongLength << "\n";
  return out.str();
}

// Returns null when the track has no tempo event; every caller uses it on a track that has one.
PtrMidiEvent FirstTempoEvent(const TSongModel& song, int track = 0) {
  for (PtrMidiEvent e = song.MidiTrack[std::size_t(track)].TrkFirstEvent; e; e = e->NextEvent)
    if (e->MType == 0x51) return e;
  return nullptr;
}

// Loads a song at the playback speed of the model's settings.
using TLoad = std::function<void(TSongModel&)>;

// A song with these tempo events read from a file as a user opens it ...
TLoad FromFile(const std::vector<TTempoEvent>& tempos) {
  // The lambda keeps its own copy of the bytes, so each call reads the same file anew.
  const QByteArray bytes = TempoSongFile(tempos);
  return [bytes](TSongModel& song) { song.LoadSongData(bytes, QStringLiteral("speed.mid")); };
}

// ... or built by hand as decoding leaves it.
TLoad ByHand(const std::vector<TTempoEvent>& tempos) {
  THandBuiltSong hand(480, 3839, 2);
  hand.Metre(0, 4, 4);
  for (const TTempoEvent& t : tempos) hand.Tempo(t.tick, t.us);
  // Notes at three ticks give the tracks event times that a tempo change must recompute.
  hand.Note(0, 1).Note(1000, 1).Note(3839, 1);
  // The built song is copied into the lambda, so every call loads an unchanged copy.
  return [hand](TSongModel& song) { hand.Load(song); };
}

struct TSongSource {
  const char* name;
  TLoad (*make)(const std::vector<TTempoEvent>&);
};
// Every source-driven test runs both entries.
constexpr TSongSource kSources[] = {{"by hand", ByHand}, {"from a file", FromFile}};

void LoadAtSpeed(const TLoad& load, TSongModel& song, std::uint8_t speed) {
  // The setting is read while loading, so it must be set before load runs.
  song.Configuration.PlaybackSpeed = speed;
  load(song);
}

void SlowDownTo(TSongModel& song, std::uint8_t speed) {
  song.Configuration.PlaybackSpeed = speed;
  song.SlowDownTempo();
}

}  // namespace

TEST(PlaybackSpeed, EverySettingScalesTheTempoAsRead) {
  struct Case {
    std::int32_t file;
    std::uint8_t speed;
    std::int32_t us;
    std::uint16_t bpm;
  };
  for (const TSongSource& source : kSources) {
    // 500000 / 0.9 gives 555555 and 120 × 0.9 gives 108; 500000 / 0.7 gives 714285, the fraction
    // dropped; 960000 µs is 62.5 BPM, held as 62.
    for (const Case c : {Case{500000, 0, 500000, 120}, Case{500000, 1, 555555, 108},
                         Case{500000, 2, 625000, 96}, Case{500000, 3, 714285, 84},
                         Case{500000, 4, 833333, 72}, Case{500000, 5, 1000000, 60},
                         Case{500000, 6, 500000, 120}, Case{960000, 0, 960000, 62}}) {
      const TLoad load = source.make({{0, c.file}});
      // Each case runs twice, set before loading or applied after a full-speed load, and both must
      // give the same values.
      for (const bool afterLoading : {false, true}) {
        TSongModel song;
        LoadAtSpeed(load, song, afterLoading ? 0 : c.speed);
        if (afterLoading) SlowDownTo(song, c.speed);
        const std::string where = std::string(source.name) + ": " + std::to_string(c.file) + " at " +
                                  std::to_string(c.speed) + (afterLoading ? " after loading" : " on loading");
        EXPECT_EQ(Hex(FirstTempoEvent(song)->Meta), Hex(TempoBytes(c.us))) << where;
        const TTempo& entry = song.TempoArray[0];
        EXPECT_EQ(entry.TempoLongInt, c.us) << where;
        EXPECT_EQ(entry.Tempo, c.bpm) << where;
        // The value read from the file stays unscaled at every setting.
        EXPECT_EQ(entry.OriginalTempoLongint, c.file) << where;
        EXPECT_EQ(song.TimeZone[0].TempoLongInt, c.us) << where;
        EXPECT_EQ(song.CurrentTempo, c.bpm) << where;
      }
    }
  }
  TSongModel song;
  LoadAtSpeed(FromFile({{0, 500000}}), song, 1);
  // 0x087A23 is 555555, which checks TempoBytes too.
  EXPECT_EQ(Hex(FirstTempoEvent(song)->Meta), "08 7a 23");
}

TEST(PlaybackSpeed, RestoringGivesBackExactlyTheTempoAsRead) {
  for (const TSongSource& source : kSources) {
    TSongModel song;
    LoadAtSpeed(source.make({{0, 500000}}), song, 0);
    const std::string asRead = TempoState(song);
    SlowDownTo(song, 5);
    // Half speed doubles every time: 3839 / 480 × 1000 ≈ 7998.
    EXPECT_EQ(song.SongLength, 7998) << source.name;
    ASSERT_EQ(song.TimeZoneElements, 2) << source.name;
    EXPECT_EQ(song.TimeZone[1].Time, 8000) << source.name;  // the closing zone keeps its computed time
    song.RestoreTempo();  // at full speed whatever the setting
    EXPECT_EQ(song.TempoArray[0].TempoLongInt, 500000) << source.name;
    EXPECT_EQ(song.TempoArray[0].Tempo, 120) << source.name;
    EXPECT_EQ(Hex(FirstTempoEvent(song)->Meta), "07 a1 20") << source.name;
    // The whole state, zones and event times included, must come back as read.
    EXPECT_EQ(TempoState(song), asRead) << source.name;
  }
}

// With the zones built, an entry may stand in front of the events' entries: each
// event and the entry made from it still change together, and the front entry
// follows a first tempo close to the start or stays at 120 BPM.
TEST(PlaybackSpeed, EachTempoEventKeepsItsOwnEntry) {
  struct Case {
    std::int32_t firstTick;
    bool startFollows;
  };
  for (const TSongSource& source : kSources) {
    for (const Case c : {Case{480, false}, Case{50, true}, Case{0, true}}) {
      // Two events, so the second one's entry must be scaled apart from the first.
      const TLoad load = source.make({{c.firstTick, 400000}, {1920, 750000}});
      const std::string where = std::string(source.name) + ", first tempo at " + std::to_string(c.firstTick);
      TSongModel atFull;
      LoadAtSpeed(load, atFull, 0);
      for (std::uint8_t speed = 1; speed <= 5; ++speed) {
        TSongModel loadedSlow, slowedDown;
        LoadAtSpeed(load, loadedSlow, speed);
        LoadAtSpeed(load, slowedDown, 0);
        SlowDownTo(slowedDown, speed);
        // Slowing a loaded song must give exactly the state of loading at that speed.
        EXPECT_EQ(TempoState(slowedDown), TempoState(loadedSlow)) << where << " at " << int(speed);
        EXPECT_TRUE(SongInvariantsHold(slowedDown)) << where << " at " << int(speed);

        const TTempo& start = slowedDown.TempoArray[0];
        // At tick 0 the event owns entry 0; otherwise its entry follows the front entry.
        const TTempo& first = slowedDown.TempoArray[c.firstTick == 0 ? 0 : 1];
        EXPECT_EQ(first.TempoLongInt, TempoAtSpeed(400000, speed).TempoLongInt) << where;
        EXPECT_EQ(start.TempoLongInt, c.startFollows ? first.TempoLongInt : 500000) << where;
        EXPECT_EQ(start.Tempo, c.startFollows ? first.Tempo : 120) << where;

        slowedDown.RestoreTempo();
        // From any speed, restoring must give the state loaded at full speed.
        EXPECT_EQ(TempoState(slowedDown), TempoState(atFull)) << where << " at " << int(speed);
        EXPECT_TRUE(SongInvariantsHold(slowedDown)) << where << " at " << int(speed);
      }
    }
  }
}

TEST(PlaybackSpeed, TheRewritePairsEventsWithTheirEntries) {
  THandBuiltSong hand(480, 3839);
  // Two events at tick 1920 check that equal ticks still pair each event with its own entry, in
  // event order.
  hand.Metre(0, 4, 4).Tempo(480, 400000).Tempo(1920, 750000).Tempo(1920, 800000);
  TSongModel song;
  hand.Load(song);
  std::vector<std::pair<std::int32_t, std::int32_t>> seen;  // event value, entry tick
  song.RewriteTempoEvents(
      [&](std::int32_t eventUs, const TTempo& entry) {
        seen.emplace_back(eventUs, entry.SongPosition);
        // The value + 1 lands in the event's entry, as entry 3 shows below.
        return TTempoValue{eventUs + 1, 99};
      },
      true);
  // Entry 0 is the front entry, so the three events pair with entries 1 to 3.
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected{{400000, 480}, {750000, 1920}, {800000, 1920}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(song.TempoArrayCounter, 2);
  EXPECT_EQ(song.TempoArray[3].TempoLongInt, 800001);
  EXPECT_EQ(song.TempoArray[0].TempoLongInt, 500000);  // 480 is not close to the start
}

TEST(PlaybackSpeed, ATempoThatCannotBeWrittenChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(TSongModel&)> act;
  };
  const Case cases[] = {
      {"value beyond 24 bits",
       [](TSongModel& s) {
         s.RewriteTempoEvents([](std::int32_t us, const TTempo&) {
           // The first event's new value fits and the second's needs four bytes; the checks below
           // show the first event kept its bytes all the same.
           return TTempoValue{us == 750000 ? 0x1000000 : 600000, 100};
         }, true);
       }},
      {"beats per minute beyond 16 bits",
       [](TSongModel& s) {
         s.RewriteTempoEvents([](std::int32_t us, const TTempo&) {
           // 60,000,000 / 915 is about 65,574 beats per minute, more than 16 bits hold.
           return TTempoValue{us, BeatsPerMinute(us == 750000 ? 915 : us)};
         }, true);
       }},
      {"event of two bytes",
       [](TSongModel& s) {
         // Starts after the first tempo event to find the second and cut its data to two bytes.
         PtrMidiEvent e = FirstTempoEvent(s)->NextEvent;
         while (e->MType != 0x51) e = e->NextEvent;
         e->Meta.chop(1);
         s.Configuration.PlaybackSpeed = 3;
         s.SlowDownTempo();
       }},
  };
  for (const Case& c : cases) {
    THandBuiltSong hand(480, 3839);
    hand.Metre(0, 4, 4).Tempo(0, 400000).Tempo(1920, 750000);
    TSongModel song;
    hand.Load(song);
    const PtrMidiEvent first = FirstTempoEvent(song);
    const TTempo before = song.TempoArray[0];
    // Each act must throw std::range_error, and nothing may be written before the throw.
    EXPECT_THROW(c.act(song), std::range_error) << c.what;
    EXPECT_EQ(Hex(first->Meta), Hex(TempoBytes(400000))) << c.what;
    EXPECT_EQ(song.TempoArray[0].TempoLongInt, before.TempoLongInt) << c.what;
    EXPECT_EQ(song.TempoArray[0].Tempo, before.Tempo) << c.what;
  }
}

TEST(PlaybackSpeed, TempoIsLimitedToWhatAnEventHolds) {
  struct Case {
    std::int32_t file;
    std::int32_t us;
    std::uint16_t bpm;
  };
  for (const TSongSource& source : kSources) {
    // At half speed 0x900000 doubles past 24 bits and is held at 0xFFFFFF; 0x7FFFFF doubles to
    // 0xFFFFFE, which fits exactly.
    for (const Case c : {Case{0x900000, 0xFFFFFF, 4}, Case{0x7FFFFF, 0xFFFFFE, 4}}) {
      for (const bool afterLoading : {false, true}) {
        TSongModel song;
        LoadAtSpeed(source.make({{0, c.file}}), song, afterLoading ? 0 : 5);
        if (afterLoading) SlowDownTo(song, 5);
        EXPECT_EQ(Hex(FirstTempoEvent(song)->Meta), Hex(TempoBytes(c.us))) << source.name << " " << c.file;
        EXPECT_EQ(song.TempoArray[0].TempoLongInt, c.us) << source.name << " " << c.file;
        EXPECT_EQ(song.TempoArray[0].Tempo, c.bpm) << source.name << " " << c.file;
      }
    }
  }
}

TEST(PlaybackSpeed, SyllableTimesFollowAndThoseThatCannotKeepTheirs) {
  for (const TSongSource& source : kSources) {
    TSongModel song;
    LoadAtSpeed(source.make({{0, 0x900000}}), song, 0);
    SetSyllableLists(song, {{100, "Hel"}, {500, "lo "}, {3000, "you "}});
    // A syllable parked far beyond the song, whose time no tempo can reach at 50 per cent.
    THyphens far;
    far.SongPosition = 2000000000;
    far.TimePosition = 12345;
    // Put at index 2 of both lists, between real syllables, with both element counts raised to
    // match.
    song.HyphenArray.insert(song.HyphenArray.begin() + 2, far);
    song.dHyphenArray.insert(song.dHyphenArray.begin() + 2, far);
    ++song.HyphenArrayElements;
    ++song.dHyphenArrayElements;
    // A nonzero counter, which slowing down must set back to 0.
    song.HyphenArrayCounter = 3;
    const std::int32_t before = song.HyphenArray[1].TimePosition;

    SlowDownTo(song, 5);

    ASSERT_EQ(song.TempoArray[0].TempoLongInt, 0xFFFFFF) << source.name;
    EXPECT_GT(song.HyphenArray[1].TimePosition, before) << source.name;
    // Every other syllable in both lists gets exactly TickToMs of its tick under the new tempo.
    for (const AHyphens* list : {&song.HyphenArray, &song.dHyphenArray}) {
      ASSERT_EQ(list->size(), 5u) << source.name;
      for (const THyphens& h : *list) {
        if (h.SongPosition == far.SongPosition)
          EXPECT_EQ(h.TimePosition, 12345) << source.name;
        else
          EXPECT_EQ(h.TimePosition, song.TickToMs(h.SongPosition)) << source.name << " " << h.SongPosition;
      }
    }
    EXPECT_EQ(song.HyphenArray.back().SongPosition, 3839 + 100000) << source.name;  // the sentinel moved too
    // At 0xFFFFFF µs a quarter one tick lasts 16777215 / 480 µs ≈ 34.95 ms, so tick 3839 lies past
    // 3839 × 34 ms.
    EXPECT_GT(song.HyphenArray.back().TimePosition, 3839 * 34) << source.name;
    EXPECT_EQ(song.dHyphenArray.back().TimePosition, 0) << source.name;  // the display list's empty closing entry
    EXPECT_EQ(song.HyphenArrayCounter, 0) << source.name;
  }
}

TEST(PlaybackSpeed, NothingChangesWithoutALoadedSong) {
  TSongModel song;
  LoadAtSpeed(FromFile({{0, 500000}}), song, 2);
  // With the flag cleared, both operations leave every value as it is, even at a new setting.
  song.MidiFileLoaded = false;
  const std::string before = TempoState(song);
  song.RestoreTempo();
  EXPECT_EQ(TempoState(song), before);
  song.Configuration.PlaybackSpeed = 5;
  song.SlowDownTempo();
  EXPECT_EQ(TempoState(song), before);
}

TEST(PlaybackSpeed, OnlyTheTempoEventsOfTrackZeroChange) {
  for (std::uint8_t speed = 0; speed <= 5; ++speed) {
    THandBuiltSong hand(480, 3839, 2);
    // The only tempo event lies in track 1, so track 0 has none to scale.
    hand.Metre(0, 4, 4).Tempo(960, 300000, 1).Note(3839, 1);
    TSongModel song;
    song.Configuration.PlaybackSpeed = speed;
    hand.Load(song);
    // Whatever the two settings, the entry stays at 500,000 µs and the length at 3999, as at 120
    // BPM, so the track-1 event changes no timing.
    SlowDownTo(song, 5 - speed);
    EXPECT_EQ(song.TempoArray[0].TempoLongInt, 500000) << int(speed);
    EXPECT_EQ(song.TempoArray[0].Tempo, 120) << int(speed);
    EXPECT_EQ(Hex(FirstTempoEvent(song, 1)->Meta), Hex(TempoBytes(300000))) << int(speed);
    EXPECT_EQ(song.SongLength, 3999) << int(speed);
  }
}

TEST(ApplyPlaybackSpeed, NinetyPercentAndBackGiveTheTempoAsRead) {
  TSongModel song;
  // asRead is the full-speed state, as the return to setting 0 below confirms.
  ByHand({{0, 500000}})(song);
  SetSyllableLists(song, {{480, "Hel"}, {960, "lo "}});
  const std::string asRead = TempoState(song);
  const std::int32_t syllableTime = song.HyphenArray[1].TimePosition;

  EXPECT_TRUE(ApplyPlaybackSpeed(song, 1));
  EXPECT_EQ(song.Configuration.PlaybackSpeed, 1);
  EXPECT_EQ(Hex(FirstTempoEvent(song)->Meta), "08 7a 23");  // 555555 µs
  EXPECT_EQ(song.TimeZone[0].Tempo, 108);
  // Syllable times are recounted under the new tempo, so the one at tick 960 moves later.
  EXPECT_EQ(song.HyphenArray[1].TimePosition, song.TickToMs(960));
  EXPECT_GT(song.HyphenArray[1].TimePosition, syllableTime);

  // Setting 0 restores, giving back the state as read, syllable time included.
  EXPECT_TRUE(ApplyPlaybackSpeed(song, 0));
  EXPECT_EQ(TempoState(song), asRead);
  EXPECT_EQ(song.HyphenArray[1].TimePosition, syllableTime);
}

TEST(ApplyPlaybackSpeed, ASpeedTheSongCannotBeTimedAtChangesNothing) {
  // The notice text depends on the language, so the scope fixes it for the compare at the end.
  TLanguageScope english(QStringLiteral("Englisch"));
  TNotifyRecorder notes;
  TSongModel song;
  song.LoadSongData(SlowestTimedSongFile(), QStringLiteral("slow.mid"));
  ASSERT_TRUE(song.MidiFileLoaded);
  const std::string asRead = TempoState(song);

  // On failure the call returns false, keeps the old setting and state, and posts one notice.
  EXPECT_FALSE(ApplyPlaybackSpeed(song, 5));
  EXPECT_EQ(TempoState(song), asRead);
  EXPECT_EQ(song.Configuration.PlaybackSpeed, 0);
  EXPECT_EQ(notes.Texts(), QStringList{QStringLiteral("The tempo cannot be changed by this value!")});
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(ApplyPlaybackSpeed, WithoutASongOnlyTheSettingChanges) {
  TSongModel song;
  // With no song there is nothing to retime, so only the setting changes and the call still
  // succeeds.
  EXPECT_TRUE(ApplyPlaybackSpeed(song, 3));
  EXPECT_EQ(song.Configuration.PlaybackSpeed, 3);
}
