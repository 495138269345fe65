/*
 * Tests TMidiOutput over a recording backend or a throwing one, checking which bytes reach the
 * backend and when the output counts as open. Each test builds a TMidiOutputRecording, optionally
 * with a device list, hands it to a TMidiOutput, then opens, sends and closes. It compares either
 * the recorded message bytes or the recorded sequence of Open, Message and Close events. Sends
 * reach the backend only while the output is open, and a failed or throwing send closes it until
 * Open succeeds again. UseMidiOutputForTests installs the backend that default-constructed outputs
 * pick up.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <stdexcept>

#include "platform/MidiOutput.h"
#include "platform/MidiOutputRecording.h"

namespace {

// Compares only the sent bytes, unlike Events(), which also holds the Open and Close entries.
std::vector<QByteArray> MessagesOf(const TMidiOutputRecording& recording) { return recording.Messages(); }

}  // namespace

// The status byte picks the length: 0xC_ (program) and 0xD_ (channel pressure) carry one data
// byte, and the other channel statuses 0x8_ to 0xE_ carry two. For example, 0xC4 records C4 11 and
// drops the 0x22.
TEST(MidiOutput, ShortMessagesAreThreeBytesTwoForProgramAndPressureAndNothingElse) {
  auto recording = std::make_shared<TMidiOutputRecording>();
  TMidiOutput output(recording);
  ASSERT_TRUE(output.Open());
  // The last five values are system statuses or data bytes, and none of them records anything, so
  // twelve sends give the seven expected messages.
  for (int status : {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF0, 0xF7, 0xFF, 0x7F, 0x00})
    output.PutShort(std::uint8_t(status), 0x11, 0x22);
  const std::vector<QByteArray> expected{QByteArray("\x80\x11\x22"), QByteArray("\x91\x11\x22"),
                                         QByteArray("\xA2\x11\x22"), QByteArray("\xB3\x11\x22"),
                                         QByteArray("\xC4\x11"),     QByteArray("\xD5\x11"),
                                         QByteArray("\xE6\x11\x22")};
  EXPECT_EQ(MessagesOf(*recording), expected);
}

// PutLong passes its bytes through unchanged, whether or not they end in F7.
TEST(MidiOutput, ALongMessageIsExactlyItsBytesInOneMessage) {
  auto recording = std::make_shared<TMidiOutputRecording>();
  TMidiOutput output(recording);
  output.Open();
  const QByteArray sysex("\xF0\x43\x10\x4C\x00\x00\x7E\x00\xF7", 9);
  output.PutLong(sysex);
  output.PutLong(QByteArray("\xF0\x7E", 2));  // without its end, as stored
  EXPECT_EQ(MessagesOf(*recording), (std::vector<QByteArray>{sysex, QByteArray("\xF0\x7E", 2)}));
}

TEST(MidiOutput, AClosedOutputDropsSendsAndOpenAndCloseAreIdempotent) {
  auto recording = std::make_shared<TMidiOutputRecording>(
      std::vector<TRecordingDevice>{{QStringLiteral("A")}, {QStringLiteral("B"), false, true}});
  TMidiOutput output(recording);
  // Sent before Open, so it is dropped without an event, and closing a never-opened output records
  // nothing either.
  output.PutShort(0x90, 60, 100);
  output.Close();
  EXPECT_TRUE(recording->Events().empty());
  ASSERT_TRUE(output.Open());
  // A repeated Open or Close adds no event, so only one Open and one Close are recorded.
  ASSERT_TRUE(output.Open());
  output.Close();
  output.Close();
  using K = TRecordedMidi::TKind;
  const std::vector<TRecordedMidi> events = recording->Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Kind, K::Open);
  EXPECT_EQ(events[1].Kind, K::Close);

  // Device 1 is built with its third field set, and opening it fails; the output stays closed and
  // the later send records nothing.
  output.SetDeviceID(1);
  EXPECT_FALSE(output.Open());
  EXPECT_FALSE(output.IsOpen());
  output.PutShort(0x90, 60, 100);
  EXPECT_EQ(recording->Events().size(), 2u);
}

TEST(MidiOutput, TheDeviceListAndItsNamesComeFromTheBackend) {
  auto recording = std::make_shared<TMidiOutputRecording>(
      std::vector<TRecordingDevice>{{QStringLiteral("First")}, {QStringLiteral("Unreadable"), true}});
  TMidiOutput output(recording);
  // The count and the names come from the backend, and ProductName reads the selected device,
  // which starts at 0.
  EXPECT_EQ(output.NumDevs(), 2);
  EXPECT_EQ(output.ProductName(), "First");
  output.SetDeviceID(1);
  // Device 1 has its second field set, and its name throws runtime_error; an ID past the end of
  // the list throws out_of_range instead.
  EXPECT_THROW(output.ProductName(), std::runtime_error);
  output.SetDeviceID(2);
  EXPECT_THROW(output.ProductName(), std::out_of_range);
}

// A backend that fails loudly: the output keeps that from its callers.
class TThrowingBackend : public IMidiOutputBackend {
 public:
  int DeviceCount() override { throw std::runtime_error("count"); }
  QString ProductName(int) override { return QStringLiteral("X"); }
  // Open succeeds, so the test can reach the throwing Send and Close.
  bool Open(int) override { return true; }
  void Close() override { throw std::runtime_error("close"); }
  bool Send(const std::uint8_t*, std::size_t) override { throw std::runtime_error("send"); }
};

TEST(MidiOutput, SendsAndClosesNeverThrow) {
  TMidiOutput output(std::make_shared<TThrowingBackend>());
  // A throwing device count is reported as zero devices.
  EXPECT_EQ(output.NumDevs(), 0);
  ASSERT_TRUE(output.Open());
  EXPECT_FALSE(output.PutShort(0x90, 1, 2));  // a throwing send is a failed one, which closes
  EXPECT_FALSE(output.IsOpen());
  ASSERT_TRUE(output.Open());
  // A throwing long send fails and closes the output the same way as a short one.
  EXPECT_FALSE(output.PutLong(QByteArray("\xF0\xF7", 2)));
  // The backend's throw from Close is swallowed, and the output is still marked closed.
  EXPECT_NO_THROW(output.Close());
  EXPECT_FALSE(output.IsOpen());
}

TEST(MidiOutput, ADeviceThatGoesAwayFailsTheSendAndClosesUntilItIsBack) {
  auto recording = std::make_shared<TMidiOutputRecording>(std::vector<TRecordingDevice>{{QStringLiteral("A")}});
  TMidiOutput output(recording);
  // Device 0 accepts two sends and then goes away. The short and long sends pass, and the third
  // send fails and closes the output. Further sends and Open fail until Reconnect.
  recording->LoseAfter(0, 2);
  ASSERT_TRUE(output.Open());
  EXPECT_TRUE(output.PutShort(0x90, 60, 100));
  EXPECT_TRUE(output.PutLong(QByteArray("\xF0\x7E\xF7", 3)));
  EXPECT_FALSE(output.PutShort(0x80, 60, 0));
  EXPECT_FALSE(output.IsOpen());
  EXPECT_FALSE(output.PutShort(0x80, 60, 0));
  EXPECT_FALSE(output.Open());
  recording->Reconnect(0);
  ASSERT_TRUE(output.Open());
  EXPECT_TRUE(output.PutShort(0x80, 60, 0));
  using K = TRecordedMidi::TKind;
  std::vector<K> kinds;
  for (const TRecordedMidi& event : recording->Events()) kinds.push_back(event.Kind);
  // The failed send records no Message, but the close it causes is recorded before the reopen.
  EXPECT_EQ(kinds, (std::vector<K>{K::Open, K::Message, K::Message, K::Close, K::Open, K::Message}));
}

TEST(MidiOutput, ATestsBackendServesEveryOutputMadeWhileItIsInPlace) {
  auto recording = std::make_shared<TMidiOutputRecording>(std::vector<TRecordingDevice>{{QStringLiteral("Mine")}});
  // Both outputs are built while the test backend is installed, and they keep it after it is
  // removed, since both still report its name.
  UseMidiOutputForTests(recording);
  TMidiOutput first;
  TMidiOutput second;
  UseMidiOutputForTests(nullptr);
  EXPECT_EQ(first.ProductName(), "Mine");
  EXPECT_EQ(second.ProductName(), "Mine");
}
