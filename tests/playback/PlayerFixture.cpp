/*
 * Fakes and helpers shared by the player tests. TInstrumentFake keeps every call from the player
 * in public fields the test reads back. Hex and StopBurst turn messages into text that is easy to
 * compare. PlayerTest installs the recording output and a timer without threads before any player
 * exists, and undoes both in reverse order after destroying the player. Load makes the player
 * first, TickAt then drives it on the fake clock, and TakeMessages drains what the output got.
 */
#include "playback/PlayerFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "base/MidiError.h"
#include "platform/VrTimer.h"
#include "support/SmfBuilder.h"

// data2 is stored whatever the command, so a program change C0 05 is recorded as C0 05 00.
void TInstrumentFake::SendMidiData(std::uint8_t command, std::uint8_t data1, std::uint8_t data2) {
  const char bytes[] = {char(command), char(data1), char(data2)};
  Messages.push_back(QByteArray(bytes, 3));
}

void TInstrumentFake::SendSysex(QByteArrayView bytes) { Messages.push_back(bytes.toByteArray()); }

// Each prepare is counted, and VSTiLastPutTime goes back to 0; the test decides the returned texts
// beforehand.
QStringList TInstrumentFake::PrepareForPlay() {
  ++Prepares;
  VSTiLastPutTime = 0;
  return PrepareTexts;
}

// The requested count is recorded and also written into the caller's atomic, so the player sees
// the delay it asked for.
void TInstrumentFake::ArmDelayStart(std::atomic<std::int32_t>& delayStart, std::int32_t blocks) {
  Arms.push_back(blocks);
  delayStart = blocks;
}

// toHex(' ') yields lower case with spaces: {0xC0, 0x05} gives "c0 05", then "C0 05".
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

QStringList Hex(const std::vector<QByteArray>& messages) {
  QStringList texts;
  for (const QByteArray& message : messages) texts << Hex(message);
  return texts;
}

// Channel by channel, 120 (0x78) before 123 (0x7B); c = 10 gives status 0xBA, formatted "ba" and
// upper-cased to "BA".
QStringList StopBurst() {
  QStringList burst;
  for (int c = 0; c < 16; ++c) {
    const QString status = QStringLiteral("%1").arg(0xB0 + c, 2, 16).toUpper();
    burst << status + QStringLiteral(" 78 00") << status + QStringLiteral(" 7B 00");
  }
  return burst;
}

PlayerTest::PlayerTest() {
  TVrTimer::SetThreadsForTests(false);
  UseMidiOutputForTests(output_);
}

// The player goes first so its teardown still runs on the recording output and the threadless
// timer.
PlayerTest::~PlayerTest() {
  player_.reset();
  UseMidiOutputForTests(nullptr);
  TVrTimer::SetThreadsForTests(true);
}

void PlayerTest::Load(const QByteArray& bytes) {
  // The player must exist before loading so the song is loaded with song_.Player already set.
  if (!player_) MakePlayer();
  song_.LoadSongData(bytes, QStringLiteral("song.mid"));
  ASSERT_TRUE(song_.MidiFileLoaded);
}

void PlayerTest::MakePlayer() {
  // song_.Player points into player_, so the song must not reach it after player_ is reset.
  player_ = std::make_unique<TMidiPlayerCore>(song_, window_);
  song_.Player = &player_->SongSide();
  player_->ChooseMidiPort();
}

void PlayerTest::TickAt(std::int32_t songMs) {
  // The tick is relative to StartTime: with StartTime 1000, TickAt(10) sets the clock to 1010.
  // Widening to int64 first keeps the sum from overflowing int32.
  clock_.Set(std::int64_t(player_->StartTime.load()) + songMs);
  player_->PlayerTimerTimer();
}

QStringList PlayerTest::TakeMessages() {
  QStringList messages = Hex(output_->Messages());
  // Clearing makes the next call return only what was sent after this one.
  output_->Clear();
  return messages;
}

void PlayerTest::RunQueued() { QCoreApplication::processEvents(); }

// Format 1 at one tick per ms: a tempo track, then `events` as track 1.
QByteArray MsSong(const std::function<void(TSmfTrack&)>& events) {
  TSmfFile file(1, kMsTicks);
  file.AddTrack().Tempo(500000).End();
  TSmfTrack& track = file.AddTrack();
  events(track);
  track.End();
  return file.Bytes();
}

int ForEachLoadableTestSong(TSongModel& song, const std::function<void(const QString& name)>& play) {
  const QStringList files = QDir(QStringLiteral(LRB_TESTDATA_DIR)).entryList({"*.mid"}, QDir::Files);
  int loaded = 0;
  for (const QString& name : files) {
    QFile file(QStringLiteral(LRB_TESTDATA_DIR) + u'/' + name);
    // An unreadable file fails the test but the loop goes on with the next file.
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "unreadable: " << name.toStdString();
      continue;
    }
    try {
      song.LoadSongData(file.readAll(), name);
    } catch (const EMidiError&) {
      // Only EMidiError is skipped, and such a file is not counted; any other exception leaves the
      // function.
      continue;  // the load message; nothing to play
    }
    ++loaded;
    play(name);
  }
  return loaded;
}
