/*
 * Checks ApplyOptions, which compares the options dialog's values (a TOptionValues that starts
 * from CurrentOptionValues) with the song's configuration and carries changes over through an
 * IOptionsHost. The fake host records each request in Calls and owns a recording player that the
 * song reaches through song.Player. StopPlayback checks that no event time, meta payload or
 * syllable time changed while playing, so a rewrite made before the stop fails the test. The
 * melody-channel mapping between channels and list items is checked here as well.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <sstream>

#include "base/Language.h"
#include "model/SongModel.h"
#include "shell/OptionsHost.h"
#include "support/HandBuiltSong.h"
#include "support/NotifyRecorder.h"
#include "support/RecordingPlayer.h"
#include "support/SmfBuilder.h"
#include "support/SongFixtures.h"

namespace {

// The tempo bytes and every event time: what must not change while playing.
std::string TimedState(const TSongModel& song) {
  // Lists every event's time and meta bytes track by track, then each syllable time. Two equal
  // strings mean nothing timed was changed.
  std::ostringstream out;
  for (const TMyTrack& track : song.MidiTrack)
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent)
      out << e->TimePosition << ":" << e->Meta.toHex().toStdString() << " ";
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) out << song.HyphenArray[std::size_t(i)].TimePosition << " ";
  return out.str();
}

// Records what OK asks of the main window; the player plays until stopped, and
// nothing may be rewritten or switched before that.
class TFakeOptionsHost : public IOptionsHost {
 public:
  // The player starts at 700, the position the recompute test expects it moved back to. The
  // snapshot here is replaced by Play.
  explicit TFakeOptionsHost(TSongModel& song) : song_(song), player_(song, 700), playingState_(TimedState(song)) {
    // Installed in the song so ApplyOptions reaches the player through it. The destructor clears
    // it again because the song outlives the host in each test.
    song_.Player = &player_;
  }
  ~TFakeOptionsHost() override { song_.Player = nullptr; }

  TSongModel& Song() override { return song_; }
  // Answers false and records nothing when not playing. Otherwise the check below must pass before
  // the stop is logged.
  bool StopPlayback() override {
    if (!player_.Playing()) return false;
    EXPECT_EQ(TimedState(song_), playingState_) << "rewritten while playing";
    Calls << QStringLiteral("stop");
    player_.SetPlaying(false);
    return true;
  }
  bool VSTiEnabledSetting() const override { return vstiSetting_; }
  void SetVSTiEnabledSetting(bool enabled) override { vstiSetting_ = enabled; }
  void WriteLanguage(const QString& lang) override { Calls << QStringLiteral("Lang ") + lang; }
  void UpdateConfiguration() override { Calls << QStringLiteral("update"); }
  // Moves the player to zero, which the speed test expects to be its only move.
  void PlaybackSpeedChanged() override {
    Calls << QStringLiteral("speed followed");
    player_.MoveToTimePosition(0);
  }
  void ChordNamesChanged() override { Calls << QStringLiteral("names"); }
  // The device members give empty or neutral answers, so no test changes a device through them.
  std::vector<TOutputChoice> MidiOutputs() const override { return {}; }
  void UseMidiPort(std::int32_t) override {}
  void UseInstrument() override {}
  bool InstrumentUsable() const override { return true; }
  QStringList AudioDevices() const override { return {}; }
  QString AudioHint() const override { return {}; }
  int AudioDeviceInUse() const override { return -1; }
  bool SwitchAudioDevice(int) override { return false; }
  QString StoredAudioDeviceName() const override { return {}; }
  void AudioDeviceChosen(const QString&) override {}

  // Snapshots the timed state at the start of playing; call it after the song has its final
  // contents.
  void Play() {
    player_.SetPlaying(true);
    playingState_ = TimedState(song_);
  }
  const TRecordingPlayer& Player() const { return player_; }

  QStringList Calls;

 private:
  TSongModel& song_;
  TRecordingPlayer player_;
  std::string playingState_;
  // Starts enabled, so setting VSTiEnabled false in the dialog is a change.
  bool vstiSetting_ = true;
};

// TB 480, 120 BPM, syllables at 480 and 960 on track 0, a chord Bb7 at 0.
TSongModel LoadedSong() {
  // A format-1 file at 480 ticks per quarter. The first track holds the tempo and one note held
  // from 0 to 1920; the second holds the chord event.
  TSmfFile file(1, 480);
  file.AddTrack().Tempo(500000).NoteOn(0, 48, 90).At(1920).NoteOff(0, 48).End();
  file.AddTrack().XFChord(0x27, 0x13).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("options.mid"));
  // Syllables make ApplyOptions recompute their times when the configuration changes.
  SetSyllableLists(song, {{480, "Hel"}, {960, "lo "}});
  return song;
}

}  // namespace

// Channel index 9 gets no list item of its own. Channels 0 to 8 are items 0 to 8, index 9 shares
// item 8, and 10 to 15 move down one to items 9 to 14. Back from items, 8 gives 8 and 9 gives 10.
TEST(MelodyChannelItems, ChannelTenIsNotOffered) {
  struct Case {
    int channel, item, stored;
  };
  const Case cases[] = {{0, 0, 0}, {8, 8, 8}, {9, 8, 8}, {10, 9, 10}, {15, 14, 15}};
  for (const Case& c : cases) {
    EXPECT_EQ(MelodyChannelItem(std::uint8_t(c.channel)), c.item) << c.channel;
    EXPECT_EQ(MelodyChannelOfItem(c.item), c.stored) << c.channel;
  }
}

TEST(ApplyOptions, NoChangeWritesAndRecomputesNothing) {
  TLanguageScope german(QStringLiteral("Deutsch"));
  TSongModel song = LoadedSong();
  song.Configuration.MelodyChannel = 9;  // channel 10, shown as "9"
  TFakeOptionsHost host(song);
  host.Play();
  const bool updateMelodyTrack = song.UpdateMelodyTrack;
  // Feeding back the dialog's own start values is no change: no stop while playing, no write, no
  // update, and no player move.
  const TOptionValues applied = ApplyOptions(CurrentOptionValues(host), host);
  EXPECT_TRUE(host.Calls.isEmpty()) << host.Calls.join(", ").toStdString();
  EXPECT_EQ(applied.MelodyChannel, 9);
  EXPECT_EQ(song.Configuration.MelodyChannel, 9);
  EXPECT_EQ(song.UpdateMelodyTrack, updateMelodyTrack);
  EXPECT_TRUE(host.Player().Moves.empty());
}

// A change of language stores only the language code, with no "update" call. Picking the language
// already in use stores nothing.
TEST(ApplyOptions, TheLanguageAloneIsStoredAlone) {
  struct Case {
    const char* language;
    bool english;
    QStringList calls;
  };
  // The language scopes use the program's language names, and English=true picks "en".
  const Case cases[] = {{"Deutsch", true, {"Lang en"}},
                        {"Englisch", false, {"Lang de"}},
                        {"Deutsch", false, {}},
                        {"Englisch", true, {}}};
  for (const Case& c : cases) {
    TLanguageScope language(QString::fromUtf8(c.language));
    TSongModel song = LoadedSong();
    TFakeOptionsHost host(song);
    TOptionValues values = CurrentOptionValues(host);
    values.English = c.english;
    ApplyOptions(values, host);
    EXPECT_EQ(host.Calls, c.calls) << c.language;
  }
}

// Several changes in one call give one "update" between them, and the VSTi flag goes through the
// host's setter.
TEST(ApplyOptions, EachChangeIsTakenOverAndWrittenOnce) {
  TSongModel song = LoadedSong();
  TFakeOptionsHost host(song);
  TOptionValues values = CurrentOptionValues(host);
  values.CopyrightString = QStringLiteral("ABC");
  values.MelodyChannel = MelodyChannelOfItem(9);
  values.QuantizeFactor = 3;
  values.MidiOutputDeviceName = QStringLiteral("Port 2");
  values.MP11Chords = true;
  values.VSTiEnabled = false;
  const TOptionValues applied = ApplyOptions(values, host);
  EXPECT_EQ(applied.CopyrightString, "ABC ");
  EXPECT_EQ(song.Configuration.CopyrightString, "ABC ");
  // Item 9 is stored as channel 10, and the melody track is marked for updating.
  EXPECT_EQ(song.Configuration.MelodyChannel, 10);
  EXPECT_TRUE(song.UpdateMelodyTrack);
  EXPECT_EQ(song.Configuration.QuantizeFactor, 3);
  EXPECT_EQ(song.Configuration.MidiOutputDeviceName, "Port 2");
  EXPECT_TRUE(song.Configuration.MP11Chords);
  EXPECT_FALSE(host.VSTiEnabledSetting());
  EXPECT_EQ(host.Calls, QStringList{"update"});
  // With syllables the times are recomputed and the player put back where it was.
  EXPECT_EQ(host.Player().Moves, std::vector<std::int32_t>{700});

  values = CurrentOptionValues(host);
  values.CopyrightString.clear();
  ApplyOptions(values, host);
  EXPECT_TRUE(song.Configuration.CopyrightString.isEmpty());
}

// While playing, a speed change stops the player first so the fake's snapshot check passes, then
// tells the host, then updates once for the speed and quantize changes together.
TEST(ApplyOptions, ASpeedChangeStopsFirstAndLeavesThePlayerAtZero) {
  TSongModel song = LoadedSong();
  TFakeOptionsHost host(song);
  host.Play();
  TOptionValues values = CurrentOptionValues(host);
  values.PlaybackSpeed = 1;
  values.QuantizeFactor = 2;
  const TOptionValues applied = ApplyOptions(values, host);
  EXPECT_EQ(applied.PlaybackSpeed, 1);
  EXPECT_EQ(song.Configuration.PlaybackSpeed, 1);
  EXPECT_EQ(song.TimeZone[0].Tempo, 108);
  EXPECT_EQ(host.Calls, (QStringList{"stop", "speed followed", "update"}));
  // The only move is the host's move to zero; the player is not moved back or restarted.
  EXPECT_EQ(host.Player().Moves, std::vector<std::int32_t>{0});
  EXPECT_FALSE(host.Player().Playing());
}

// The slowest song cannot take speed 5. The old speed is kept in both the result and the
// configuration, one notice gives the reason, and the other change and the update still happen.
TEST(ApplyOptions, ARefusedSpeedKeepsTheOldOneAndTheRestApplies) {
  TLanguageScope english(QStringLiteral("Englisch"));
  TNotifyRecorder notes;
  TSongModel song;
  song.LoadSongData(SlowestTimedSongFile(), QStringLiteral("slow.mid"));
  TFakeOptionsHost host(song);
  TOptionValues values = CurrentOptionValues(host);
  values.PlaybackSpeed = 5;
  values.MP11Chords = true;
  const TOptionValues applied = ApplyOptions(values, host);
  EXPECT_EQ(applied.PlaybackSpeed, 0);
  EXPECT_EQ(song.Configuration.PlaybackSpeed, 0);
  EXPECT_TRUE(song.Configuration.MP11Chords);
  EXPECT_EQ(notes.Texts(), QStringList{"The tempo cannot be changed by this value!"});
  EXPECT_EQ(host.Calls, QStringList{"update"});
}

// German chord names rename the stored chords, and the host hears "names" before "update".
TEST(ApplyOptions, GermanChordNamesRenameTheChords) {
  TSongModel song = LoadedSong();
  TFakeOptionsHost host(song);
  ASSERT_EQ(song.XF_ChordsArray.at(0).ChordName, "Bb7");
  TOptionValues values = CurrentOptionValues(host);
  values.UseGermanChords = true;
  ApplyOptions(values, host);
  EXPECT_EQ(song.XF_ChordsArray.at(0).ChordName, "B7");
  EXPECT_EQ(host.Calls, (QStringList{"names", "update"}));
}
