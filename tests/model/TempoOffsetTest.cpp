/*
 * Checks ApplyTempoOffset, which adds whole beats per minute to each tempo event of track 0. It
 * must also rewrite the tempo table, zones, event times, song length and syllable times to match.
 * LoadSong builds a file from tempo events, and TempoEvents collects track 0's events of type
 * 0x51, the MIDI set-tempo meta. TempoState prints everything an offset touches, so a refused
 * offset can be shown to leave the song unchanged. TNotifyRecorder collects the messages shown
 * while it lives.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "model/SongModel.h"
#include "model/TempoOffset.h"
#include "support/HandBuiltSong.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"
#include "support/SongFixtures.h"

namespace {

void LoadSong(TSongModel& song, const std::vector<TTempoEvent>& tempos) {
  // The song is loaded through LoadSongData from bytes made by TempoSongFile, not built by hand.
  song.LoadSongData(TempoSongFile(tempos), QStringLiteral("tempo.mid"));
}

// Only track 0 is scanned, so tempo events in other tracks are not returned.
std::vector<PtrMidiEvent> TempoEvents(const TSongModel& song) {
  std::vector<PtrMidiEvent> events;
  for (PtrMidiEvent e = song.MidiTrack[0].TrkFirstEvent; e; e = e->NextEvent)
    if (e->MType == 0x51) events.push_back(e);
  return events;
}

// Everything a tempo change touches: the tempo events, the tempo table, the
// zones, every event time, the song length and the syllable times.
std::string TempoState(const TSongModel& song) {
  std::ostringstream out;
  for (PtrMidiEvent e : TempoEvents(song))
    out << "event at " << e->Position << ": " << e->Meta.toHex(' ').toStdString() << "\n";
  for (std::int32_t i = 0; i < song.TempoArrayElements; ++i) {
    const TTempo& t = song.TempoArray[std::size_t(i)];
    out << "entry at " << t.SongPosition << ": " << t.Tempo << " " << t.TempoLongInt << "\n";
  }
  for (std::int32_t z = 0; z < song.TimeZoneElements; ++z) {
    const TTimeZone& zone = song.TimeZone[std::size_t(z)];
    out << "zone at " << zone.SongPosition << ": " << zone.Tempo << " " << zone.TempoLongInt << " "
        << zone.TempoComp << " " << zone.Time << "\n";
  }
  for (const TMyTrack& track : song.MidiTrack) {
    out << "times";
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent) out << " " << e->TimePosition;
    out << "\n";
  }
  // TempoArrayCounter is also compared, so a refusal must not move it either.
  out << "length " << song.SongLength << " counter " << song.TempoArrayCounter << "\nsyllables";
  for (const THyphens& h : song.HyphenArray) out << " " << h.TimePosition;
  for (const THyphens& h : song.dHyphenArray) out << " " << h.TimePosition;
  return out.str();
}

// Bytes are compared as hex text so that a failure prints them.
std::string Hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

}  // namespace

TEST(TempoOffset, EveryEventAndItsOwnEntryMoveByWholeBeatsPerMinute) {
  struct TExpected {
    std::int32_t entry;  // the TempoArray entry made from the event
    std::uint16_t bpm;
    std::int32_t us;
  };
  struct Case {
    const char* name;
    std::vector<TTempoEvent> tempos;
    std::int16_t delta;
    std::vector<TExpected> events;
    TTempo start;  // entry 0 afterwards
  };
  // The new µs value is 60,000,000 divided by the new BPM: 130 gives 461538.46 → 461538, 110 gives
  // 545454.5 → 545455 and 90 gives 666667. BPM 62.5 rounds half-to-even to 62 before the delta is
  // added.
  const Case cases[] = {
      {"120 + 10", {{0, 500000}}, 10, {{0, 130, 461538}}, {0, 0, 0, 130, 461538}},
      // 62.5 BPM is 62 to the even neighbour, so +1 gives 63.
      {"62.5 + 1", {{0, 960000}}, 1, {{0, 63, 952381}}, {0, 0, 0, 63, 952381}},
      {"three events", {{0, 500000}, {960, 600000}, {1920, 1000000}}, -10,
       {{0, 110, 545455}, {1, 90, 666667}, {2, 50, 1200000}}, {0, 0, 0, 110, 545455}},
      // An entry at tick 0 stands in front: at 120 BPM when the first event is late ...
      {"first at 480", {{480, 500000}, {1920, 1000000}}, 10, {{1, 130, 461538}, {2, 70, 857143}},
       {0, 0, 0, 120, 500000}},
      // ... and following the first event when it is close to the start.
      {"first at 50", {{50, 600000}, {1920, 1000000}}, 10, {{1, 110, 545455}, {2, 70, 857143}},
       {0, 0, 0, 110, 545455}},
  };
  for (const Case& c : cases) {
    TSongModel song;
    LoadSong(song, c.tempos);
    SetSyllableLists(song, {{240, QStringLiteral("La ")}, {3000, QStringLiteral("la")}});
    // Syllables are placed so their times can be checked after the tempo change.
    song.InsertLyrics();
    const TNotifyRecorder messages;
    ASSERT_TRUE(ApplyTempoOffset(song, c.delta)) << c.name;
    EXPECT_TRUE(messages.Messages.empty()) << c.name;

    const std::vector<PtrMidiEvent> events = TempoEvents(song);
    ASSERT_EQ(events.size(), c.events.size()) << c.name;
    for (std::size_t k = 0; k < events.size(); ++k) {
      const TExpected& e = c.events[k];
      EXPECT_EQ(Hex(events[k]->Meta), Hex(TempoBytes(e.us))) << c.name << ", event " << k;
      const TTempo& entry = song.TempoArray[std::size_t(e.entry)];
      EXPECT_EQ(entry.SongPosition, c.tempos[k].tick) << c.name << ", event " << k;
      EXPECT_EQ(entry.Tempo, e.bpm) << c.name << ", event " << k;
      EXPECT_EQ(entry.TempoLongInt, e.us) << c.name << ", event " << k;
      // The entry still records the tempo the event held when loaded.
      EXPECT_EQ(entry.OriginalTempoLongint, c.tempos[k].us) << c.name << ", event " << k;
    }
    EXPECT_EQ(song.TempoArray[0].Tempo, c.start.Tempo) << c.name;
    EXPECT_EQ(song.TempoArray[0].TempoLongInt, c.start.TempoLongInt) << c.name;
    EXPECT_EQ(song.TimeZone[0].TempoLongInt, c.start.TempoLongInt) << c.name;
    EXPECT_EQ(song.CurrentTempo, c.start.Tempo) << c.name;
    for (const THyphens& syllable : song.HyphenArray)
      EXPECT_EQ(syllable.TimePosition, song.TickToMs(syllable.SongPosition)) << c.name;
    for (std::int32_t i = 0; i < song.dHyphenArrayElements; ++i)
      EXPECT_EQ(song.dHyphenArray[std::size_t(i)].TimePosition,
                song.TickToMs(song.dHyphenArray[std::size_t(i)].SongPosition)) << c.name;
    EXPECT_TRUE(SongInvariantsHold(song)) << c.name;
  }
}

TEST(TempoOffset, OffsetsAddUpOnTheWholeBeatsOfTheLastOne) {
  TSongModel song;
  LoadSong(song, {{0, 500000}});
  ASSERT_TRUE(ApplyTempoOffset(song, 5));
  EXPECT_EQ(Hex(TempoEvents(song)[0]->Meta), Hex(TempoBytes(480000)));
  // Each offset starts from the last result (125), not from the loaded 120.
  ASSERT_TRUE(ApplyTempoOffset(song, 3));  // 125 + 3
  EXPECT_EQ(Hex(TempoEvents(song)[0]->Meta), Hex(TempoBytes(468750)));
  EXPECT_EQ(song.TempoArray[0].Tempo, 128);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(TempoOffset, TempoEventsOfOtherTracksStayAsTheyAre) {
  THandBuiltSong hand(480, 1919, 2);
  // Track 1 carries its own tempo event at 960.
  hand.Metre(0, 4, 4).Tempo(0, 500000).Tempo(960, 500000, 1).Note(1919, 1);
  TSongModel song;
  hand.Load(song);
  ASSERT_TRUE(ApplyTempoOffset(song, -20));
  int otherTempos = 0;
  for (PtrMidiEvent e = song.MidiTrack[1].TrkFirstEvent; e; e = e->NextEvent) {
    if (e->MType != 0x51) continue;
    EXPECT_EQ(Hex(e->Meta), "07 a1 20");
    ++otherTempos;
  }
  EXPECT_EQ(otherTempos, 1);
  // Track 0 goes from 120 to 100 BPM, which is 600000 µs.
  EXPECT_EQ(Hex(TempoEvents(song)[0]->Meta), Hex(TempoBytes(600000)));
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(TempoOffset, RefusalsChangeNothingAndSayWhy) {
  struct Case {
    const char* name;
    std::vector<TTempoEvent> tempos;
    std::int32_t heldAfterLoading;  // -1: the event keeps its value as read
    std::int16_t delta;
  };
  // Going below 0 BPM or to 3 BPM is refused; 3 BPM would need 20,000,000 µs, more than a
  // three-byte tempo holds. 915 µs is above 65535 BPM, 916 µs is 65502 BPM and +34 passes 65535,
  // and a song with no tempo event has nothing to change. In the last case the second event makes
  // the whole offset fail.
  const Case cases[] = {
      {"30 BPM - 40", {{0, 2000000}}, -1, -40},
      {"5 BPM - 2", {{0, 12000000}}, -1, -2},
      {"0 µs", {{0, 500000}}, 0, 1},
      {"915 µs: above 65535 BPM", {{0, 500000}}, 915, 1},
      {"65535 BPM + 1", {{0, 500000}}, 916, 34},
      {"no tempo event", {}, -1, 5},
      {"the second of two", {{0, 500000}, {960, 12000000}}, -1, -2},
  };
  for (const Case& c : cases) {
    TSongModel song;
    LoadSong(song, c.tempos);
    SetSyllableLists(song, {{240, QStringLiteral("La")}});
    song.InsertLyrics();
    // Only the event bytes are overwritten, so the tables keep the value from loading.
    if (c.heldAfterLoading >= 0) TempoEvents(song)[0]->Meta = TempoBytes(c.heldAfterLoading);
    const std::string before = TempoState(song);
    const TNotifyRecorder messages;
    EXPECT_FALSE(ApplyTempoOffset(song, c.delta)) << c.name;
    // The whole state is compared as text, so a partial change would show up in the diff.
    EXPECT_EQ(TempoState(song), before) << c.name;
    ASSERT_EQ(messages.Messages.size(), 1u) << c.name;
    EXPECT_EQ(messages.Messages[0].Text, QStringLiteral("The tempo cannot be changed by this value!")) << c.name;
    EXPECT_EQ(messages.Messages[0].Caption, ApplicationTitle) << c.name;
    EXPECT_TRUE(SongInvariantsHold(song)) << c.name;
  }
}

TEST(TempoOffset, TheSlowestAndFastestTemposStillFit) {
  TSongModel slow;
  LoadSong(slow, {{0, 12000000}});  // 5 BPM
  ASSERT_TRUE(ApplyTempoOffset(slow, -1));
  // 4 BPM is 15,000,000 µs, which still fits in three bytes.
  EXPECT_EQ(Hex(TempoEvents(slow)[0]->Meta), Hex(TempoBytes(15000000)));
  TSongModel fast;
  LoadSong(fast, {{0, 500000}});
  TempoEvents(fast)[0]->Meta = TempoBytes(916);  // 65502 BPM
  ASSERT_TRUE(ApplyTempoOffset(fast, 33));
  EXPECT_EQ(Hex(TempoEvents(fast)[0]->Meta), Hex(TempoBytes(916)));  // 915.5 to the even 916
  // 65502+33 reaches the 65535 BPM limit exactly.
  EXPECT_EQ(fast.TempoArray[0].Tempo, 65535);
}

TEST(TempoOffset, ASongThatCannotBeTimedAtTheNewTempoIsRefusedWhole) {
  // At 44 BPM the end lies near 199,000,000 ms; at 4 BPM it would lie beyond
  // the milliseconds a time can hold.
  THandBuiltSong hand(480, 70000000);
  // 1363636 µs is 44 BPM. At 4 BPM each tick would last 31.25 s, and 70,000,000 ticks would pass
  // the int32 millisecond range.
  hand.Metre(0, 4, 4).Tempo(0, 1363636).Note(70000000);
  TSongModel song;
  hand.Load(song);
  ASSERT_EQ(song.TempoArray[0].Tempo, 44);
  const std::string before = TempoState(song);
  const TNotifyRecorder messages;
  // The refusal comes before any event or table is written.
  EXPECT_FALSE(ApplyTempoOffset(song, -40));
  EXPECT_EQ(TempoState(song), before);
  EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("The tempo cannot be changed by this value!")});
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(TempoOffset, TheRefusalSpeaksGerman) {
  const TLanguageScope german(QStringLiteral("Deutsch"));
  TSongModel song;
  // With no tempo event the offset is refused, so the message must come in German.
  LoadSong(song, {});
  const TNotifyRecorder messages;
  EXPECT_FALSE(ApplyTempoOffset(song, 1));
  EXPECT_EQ(messages.Texts(),
            QStringList{QStringLiteral("Das Tempo kann nicht um diesen Wert geändert werden!")});
}
