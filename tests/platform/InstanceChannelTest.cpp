/*
 * Tests the hand-over frame and the local-socket channel that carries it. A frame is a
 * little-endian dwData, a little-endian cbData and cbData bytes of UTF-16LE text.
 * THandOverFrameReader takes bytes in any pieces and reports Incomplete, Complete or Refused.
 * TInstanceServer calls its receiver for each complete frame and answers the client with the
 * receiver's return value, and TInstanceClient connects, sends and waits for that answer. The
 * server bounds frame size, the number of connections and how long an unfinished frame is held.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <thread>

#include "platform/InstanceChannel.h"
#include "support/FakeClock.h"

namespace {

// Four little-endian bytes, the form both header fields take.
QByteArray U32(std::uint32_t value) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(value, bytes.data());
  return bytes;
}

// A frame header followed by raw data bytes.
QByteArray RawFrame(std::uint32_t dwData, std::uint32_t cbData, const QByteArray& data) {
  return U32(dwData) + U32(cbData) + data;
}

// Writes each UTF-16 code unit as its low byte and then its high byte, stopping at the terminating
// NUL.
QByteArray Utf16Le(const char16_t* text) {
  QByteArray bytes;
  for (; *text; ++text) bytes += QByteArray(1, char(*text & 0xFF)) + char(*text >> 8);
  return bytes;
}

}  // namespace

TEST(HandOverFrame, LaysOutDwDataCbDataAndTheTextWithItsNul) {
  const QByteArray frame = EncodeHandOverFrame(0, QStringLiteral("a.mid\r\nb.txt\r\n"));
  // 14 characters make 28 bytes, plus 2 for the NUL, so cbData is 30.
  EXPECT_EQ(frame, RawFrame(0, 30, Utf16Le(u"a.mid\r\nb.txt\r\n") + QByteArray(2, '\0')));

  const QString unusual = QStringLiteral("Käse \U0001D11E.mid\r\n");  // a surrogate pair too
  THandOverFrameReader reader;
  // dwData and the text, surrogate pair included, come back unchanged.
  ASSERT_EQ(reader.Feed(EncodeHandOverFrame(7, unusual)), THandOverFrameReader::TState::Complete);
  EXPECT_EQ(reader.DwData(), 7u);
  EXPECT_EQ(reader.Text(), unusual);
}

TEST(HandOverFrame, ReaderKeepsToCbDataAndItsBounds) {
  using S = THandOverFrameReader::TState;
  // kMaxHandOverBytes bytes of 'x' units, the largest data a frame may carry.
  const QByteArray longest = QByteArray("x\0", 2).repeated(kMaxHandOverBytes / 2);
  const QString longestPath(PATH_MAX, u'/');
  // Odd cbData keeps only whole code units, so 5 bytes give 2 characters. Text ends at the first
  // NUL or at cbData, whichever comes first, and an unfinished frame reports empty text. cbData
  // above kMaxHandOverBytes is refused from the header alone, even with little or no data after
  // it.
  struct Case {
    const char* name;
    QByteArray bytes;
    S state;
    QString text;
  } cases[] = {
      {"odd cbData drops the trailing byte", RawFrame(0, 5, Utf16Le(u"abc")), S::Complete, "ab"},
      {"no NUL is accepted", RawFrame(0, 4, Utf16Le(u"ab")), S::Complete, "ab"},
      {"text ends at the first NUL", RawFrame(0, 8, QByteArray("a\0\0\0b\0\0\0", 8)), S::Complete,
       "a"},
      {"bytes beyond cbData are not text", RawFrame(0, 2, Utf16Le(u"abc")), S::Complete, "a"},
      {"empty data", RawFrame(0, 0, {}), S::Complete, ""},
      {"short data waits", RawFrame(0, 30, Utf16Le(u"a.mid")), S::Incomplete, ""},
      {"short header waits", U32(0) + QByteArray(2, '\0'), S::Incomplete, ""},
      {"exactly the longest frame", RawFrame(0, kMaxHandOverBytes, longest), S::Complete,
       QString(kMaxHandOverBytes / 2, u'x')},
      {"a path of PATH_MAX characters", EncodeHandOverFrame(0, longestPath + "\r\n"), S::Complete,
       longestPath + "\r\n"},
      {"a path of PATH_MAX + 1 characters is refused",
       EncodeHandOverFrame(0, longestPath + "/\r\n"), S::Refused, ""},
      {"one byte more is refused", RawFrame(0, kMaxHandOverBytes + 1, {}), S::Refused, ""},
      {"cbData of 4 GiB is refused", RawFrame(0, 0xFFFFFFFFu, Utf16Le(u"a")), S::Refused, ""},
  };
  // Each case is fed once whole and once as single bytes for its first 64 bytes followed by the
  // rest at once; both readers must reach the same state and text.
  for (const Case& c : cases) {
    THandOverFrameReader whole;
    EXPECT_EQ(whole.Feed(c.bytes), c.state) << c.name;
    EXPECT_EQ(whole.Text(), c.text) << c.name;
    THandOverFrameReader byByte;  // bytes may arrive in any pieces
    for (char byte : c.bytes.left(64)) byByte.Feed(QByteArray(1, byte));
    byByte.Feed(c.bytes.mid(64));
    EXPECT_EQ(byByte.State(), c.state) << c.name;
    EXPECT_EQ(byByte.Text(), c.text) << c.name;
  }
}

class InstanceChannel : public ::testing::Test {
 protected:
  // Sends raw bytes from another thread (a client blocks while it waits for the
  // answer) and runs this thread's events until it is done.
  std::optional<std::int32_t> SendFromAnotherThread(const QByteArray& bytes, int answerMs = 2000) {
    // Stays empty when connecting fails; otherwise it takes what Send returns.
    std::optional<std::int32_t> answer;
    std::atomic<bool> done = false;
    std::thread client([&] {
      TInstanceClient c;
      if (c.Connect(path_, 2000)) answer = c.Send(bytes, answerMs);
      done = true;
    });
    // qWaitFor runs this thread's events, which the server needs in order to answer, for up to 10
    // s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    client.join();
    QTest::qWait(20);  // lets the server see the end of the connection
    return answer;
  }

  QTemporaryDir dir_;
  // dir_ is declared first, so it exists when path_ is built from it.
  QString path_ = dir_.filePath(QStringLiteral("channel"));
};

TEST_F(InstanceChannel, AnswersACompleteFrameWithTheReceiversValue) {
  std::vector<std::pair<std::uint32_t, QString>> received;
  TInstanceServer server([&](std::uint32_t dwData, const QString& text) {
    received.emplace_back(dwData, text);
    // The receiver's return value is the answer each client gets.
    return 7;
  });
  ASSERT_TRUE(server.Listen(path_)) << server.ErrorString().toStdString();

  EXPECT_EQ(SendFromAnotherThread(EncodeHandOverFrame(0, QStringLiteral("a.mid\r\n"))), 7);
  EXPECT_EQ(SendFromAnotherThread(EncodeHandOverFrame(3, QStringLiteral("b.mid\r\n"))), 7);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], std::make_pair(0u, QStringLiteral("a.mid\r\n")));
  EXPECT_EQ(received[1], std::make_pair(3u, QStringLiteral("b.mid\r\n")));
}

TEST_F(InstanceChannel, RefusesTooLargeAndIgnoresUnfinishedFrames) {
  int calls = 0;
  TInstanceServer server([&](std::uint32_t, const QString&) { return ++calls; });
  ASSERT_TRUE(server.Listen(path_));

  // An even size just over the limit, so only the size causes the refusal.
  EXPECT_EQ(SendFromAnotherThread(RawFrame(0, kMaxHandOverBytes + 2, {})), std::nullopt);
  const QString tooLongPath(PATH_MAX + 1, u'x');
  EXPECT_EQ(SendFromAnotherThread(EncodeHandOverFrame(0, tooLongPath + "\r\n")), std::nullopt);
  // An unfinished frame gets no answer, and the client gives up after 300 ms.
  EXPECT_EQ(SendFromAnotherThread(RawFrame(0, 30, Utf16Le(u"a.mid")), 300), std::nullopt);
  // None of the three frames reached the receiver.
  EXPECT_EQ(calls, 0);
  // The server still serves the next start.
  EXPECT_EQ(SendFromAnotherThread(EncodeHandOverFrame(0, QStringLiteral("x"))), 1);
}

TEST_F(InstanceChannel, AConnectionWithoutAWholeFrameIsClosedAfterFiveSeconds) {
  // The fake clock drives the frame timeout, so the test moves time by hand.
  TFakeClock clock;
  int calls = 0;
  TInstanceServer server([&](std::uint32_t, const QString&) { return ++calls; });
  ASSERT_TRUE(server.Listen(path_));
  const auto closed = [](const QLocalSocket& socket) {
    return QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 2000);
  };

  QLocalSocket slow;
  slow.connectToServer(path_);
  slow.write(QByteArray(3, '\0'));  // a frame's first three bytes, and then nothing
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.HeldConnections() == 1; }));
  // One millisecond short of kHandOverFrameTimeoutMs the connection is kept, and at exactly the
  // timeout it is closed; a connection is overdue once its age reaches the limit.
  clock.Advance(kHandOverFrameTimeoutMs - 1);
  server.CloseOverdueConnections();
  EXPECT_EQ(server.HeldConnections(), 1u);
  EXPECT_EQ(slow.state(), QLocalSocket::ConnectedState);
  clock.Advance(1);
  server.CloseOverdueConnections();
  EXPECT_EQ(server.HeldConnections(), 0u);
  EXPECT_TRUE(closed(slow));

  // The server's timer closes it by itself.
  QLocalSocket idle;
  idle.connectToServer(path_);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.HeldConnections() == 1; }));
  clock.Advance(kHandOverFrameTimeoutMs);
  // A connection that sent no byte at all is held and timed out the same way.
  EXPECT_TRUE(closed(idle));
  EXPECT_EQ(server.HeldConnections(), 0u);
  EXPECT_EQ(calls, 0);
  // The closed connections never reached the receiver, and the server still answers.
  EXPECT_EQ(SendFromAnotherThread(EncodeHandOverFrame(0, QStringLiteral("x"))), 1);
}

TEST_F(InstanceChannel, HoldsEightConnectionsAtOnceAndClosesANinth) {
  QStringList received;
  TInstanceServer server([&](std::uint32_t, const QString& text) {
    received << text;
    return std::int32_t(received.size());
  });
  ASSERT_TRUE(server.Listen(path_));
  std::vector<std::unique_ptr<QLocalSocket>> clients;
  std::vector<QByteArray> frames;
  // Each client sends the first 10 bytes, the 8-byte header and one code unit, so each is held
  // with its frame unfinished.
  for (std::size_t i = 0; i < kMaxHandOverConnections; ++i) {
    frames.push_back(EncodeHandOverFrame(0, QStringLiteral("song %1.mid\r\n").arg(i)));
    clients.push_back(std::make_unique<QLocalSocket>());
    clients.back()->connectToServer(path_);
    clients.back()->write(frames.back().left(10));  // the frame begun
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.HeldConnections() == i + 1; })) << i;
  }
  QLocalSocket ninth;
  ninth.connectToServer(path_);
  ninth.write(EncodeHandOverFrame(0, QStringLiteral("ninth.mid\r\n")));
  // With every slot taken, the ninth is closed even though its frame is whole, and the held count
  // stays at the limit.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ninth.state() == QLocalSocket::UnconnectedState; }));
  EXPECT_EQ(server.HeldConnections(), kMaxHandOverConnections);

  for (std::size_t i = 0; i < clients.size(); ++i) clients[i]->write(frames[i].mid(10));
  for (const auto& client : clients)
    EXPECT_TRUE(QTest::qWaitFor([&] { return client->bytesAvailable() >= 4; }));
  QStringList expected;
  for (std::size_t i = 0; i < clients.size(); ++i) expected << QStringLiteral("song %1.mid\r\n").arg(i);
  // Frames finish in no set order, so received is sorted; single-digit numbers keep text order
  // equal to numeric order.
  received.sort();
  EXPECT_EQ(received, expected);
  EXPECT_EQ(server.HeldConnections(), 0u);
  // Eight frames were received, so the next answer, received.size(), is 9.
  EXPECT_EQ(SendFromAnotherThread(EncodeHandOverFrame(0, QStringLiteral("x"))), 9);
}

TEST_F(InstanceChannel, ReplacesALeftOverSocketAndAdmitsOnlyTheUser) {
  {
    // A regular file where the socket should go.
    QFile leftOver(path_);
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
  }
  TInstanceServer server([](std::uint32_t, const QString&) { return 1; });
  ASSERT_TRUE(server.Listen(path_)) << server.ErrorString().toStdString();
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  // Listen succeeds over the leftover file, and the socket gives neither group nor others any
  // permission bit.
  EXPECT_EQ(QFileInfo(path_).permissions() & others, QFile::Permissions());
}

TEST_F(InstanceChannel, ClientFindsNobodyWhereNobodyListens) {
  TInstanceClient client;
  // 50 ms is enough to fail where no server listens.
  EXPECT_FALSE(client.Connect(path_, 50));
  EXPECT_FALSE(client.ErrorString().isEmpty());
}
