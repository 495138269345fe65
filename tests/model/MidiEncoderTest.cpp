// The event encoder that every form of the writers shares.
#include <gtest/gtest.h>

#include <deque>

#include "base/MidiError.h"
#include "model/MidiFileEncoder.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"

namespace {

TypMidiEvent Channel(std::int32_t position, std::uint8_t status, std::uint8_t data1,
                     std::uint8_t data2 = 0) {
  TypMidiEvent e;
  e.Command = status;
  e.DType = 1;
  // Status 0xC0 to 0xDF (program change, channel pressure) takes one data byte, every other
  // channel status two, so DLength, which counts the status byte too, is 2 or 3.
  e.DLength = (status >= 0xC0 && status <= 0xDF) ? 2 : 3;
  e.MType = -1;
  e.Position = position;
  e.Value = e.ValueOrg = {data1, data2};
  return e;
}

TypMidiEvent Meta(std::int32_t position, std::int16_t type, const QByteArray& data) {
  TypMidiEvent e;
  e.Command = 0xFF;
  e.DType = 2;
  e.MType = type;
  e.Meta = data;
  // DLength starts as the data's length; tests lower it to cut the data or pass over the event.
  e.DLength = std::int32_t(data.size());
  e.Position = position;
  return e;
}

TypMidiEvent Sysex(std::int32_t position, const QByteArray& data) {
  // A Meta with Command 0xF0, whose data and DLength serve as the system-exclusive bytes.
  TypMidiEvent e = Meta(position, -1, data);
  e.Command = 0xF0;
  return e;
}

// Bytes from hex digits; blanks only group them. Compared as toHex(' ').
QByteArray Hex(const char* digits) { return QByteArray::fromHex(digits).toHex(' '); }

// The event bytes of one chunk holding `events`.
QByteArray Encoded(const std::vector<TypMidiEvent>& events) {
  // Writes the events as one chunk, then checks the "MTrk" tag and that the big-endian length in
  // bytes 4 to 7 equals what follows, e.g. 00 00 00 04 for a lone end-of-track event.
  QByteArray file;
  TTrackChunkEncoder chunk(file);
  for (const TypMidiEvent& e : events) chunk.Put(e);
  chunk.Close();
  EXPECT_EQ(file.left(4), QByteArray("MTrk"));
  std::uint32_t length = 0;
  for (int i = 4; i < 8; ++i) length = length << 8 | std::uint8_t(file[i]);
  EXPECT_EQ(length, std::uint32_t(file.size() - 8)) << "length field";
  return file.mid(8);
}

// Returns the text of the EMidiError thrown while encoding, or an empty string when none is
// thrown.
QString CodingError(const std::vector<TypMidiEvent>& events) {
  try {
    Encoded(events);
  } catch (const EMidiError& e) {
    return e.Text();
  }
  return QString();
}

}  // namespace

// Seven bits per byte, high bit set on every byte but the last: 200 = 1 × 128 + 72 gives 81 48,
// and 16384 = 1 × 128² gives 81 80 00.
TEST(MidiEncoder, VariableLengthQuantities) {
  struct TCase {
    std::int64_t Value;
    QByteArray Bytes;
  };
  for (const TCase& c : {TCase{0, Bytes({0x00})}, TCase{127, Bytes({0x7F})},
                         TCase{128, Bytes({0x81, 0x00})}, TCase{200, Bytes({0x81, 0x48})},
                         TCase{16383, Bytes({0xFF, 0x7F})}, TCase{16384, Bytes({0x81, 0x80, 0x00})},
                         TCase{0x0FFFFFFF, Bytes({0xFF, 0xFF, 0xFF, 0x7F})}}) {
    SCOPED_TRACE(c.Value);
    QByteArray out;
    AppendVarLen(out, c.Value);
    EXPECT_EQ(out.toHex(' '), c.Bytes.toHex(' '));
    // The same quantity as a delta time.
    EXPECT_EQ(Encoded({Channel(std::int32_t(c.Value), 0x90, 60, 100)}).toHex(' '),
              (c.Bytes + Bytes({0x90, 60, 100})).toHex(' '));
  }
}

// 0x0FFFFFFF is the largest four-byte quantity; 0x10000000 and negative values throw EMidiError,
// whose text follows the current language.
TEST(MidiEncoder, QuantitiesBeyondFourBytesAreCodingErrors) {
  const TLanguageScope english(QStringLiteral("Englisch"));
  EXPECT_EQ(CodingError({Channel(0x10000000, 0x90, 60, 100)}), "Error coding the midi file!");
  for (const std::int64_t value : {std::int64_t(0x10000000), std::int64_t(-1)}) {
    QByteArray out;
    EXPECT_THROW(AppendVarLen(out, value), EMidiError) << value;
  }
  const TLanguageScope german(QStringLiteral("Deutsch"));
  EXPECT_EQ(CodingError({Channel(0x10000000, 0x90, 60, 100)}),
            "Fehler bei der kodierung der MidiDatei!");
}

TEST(MidiEncoder, RunningStatusSurvivesPassedOverEventsAndEndsAtWrittenOnes) {
  TypMidiEvent emptiedLyric = Meta(10, 0x05, "gone");
  emptiedLyric.DLength = 0;
  TypMidiEvent neutralisedChord = Sysex(15, QByteArray());
  // The second note writes 00 40 64 without status; the emptied lyric and the empty
  // system-exclusive event write nothing, so the next note takes its delta from tick 0 (14 = 20)
  // and still omits its status. A meta or system-exclusive event ends running status, and program
  // change 6 shows the one-byte running form, 00 06.
  const QByteArray bytes = Encoded({
      Channel(0, 0x90, 60, 100),
      Channel(0, 0x90, 64, 100),  // same status: left out
      emptiedLyric,
      neutralisedChord,            // write nothing, take no delta
      Channel(20, 0x90, 67, 100),  // still running
      Meta(20, 0x51, Bytes({0x07, 0xA1, 0x20})),
      Channel(30, 0x90, 72, 100),  // after a meta event: status again
      Channel(40, 0xC0, 5),        // one data byte
      Channel(40, 0xC0, 6),
      Sysex(50, Bytes({0x7E, 0x7F, 0x09, 0x01, 0xF7})),
      Channel(60, 0xC0, 7),  // after system exclusive: status again
      Meta(70, 0x2F, QByteArray()),
  });
  EXPECT_EQ(bytes.toHex(' '), Hex("00 90 3C 64  00 40 64  14 43 64  00 FF 51 03 07 A1 20"
                                 "0A 90 48 64  0A C0 05  00 06  0A F0 05 7E 7F 09 01 F7"
                                 "0A C0 07  0A FF 2F 00"));
}

TEST(MidiEncoder, AnEarlierEventDoesNotMoveLaterOnesBack) {
  // Positions 100, 50, 200: the second is written at 100, the third at its own tick.
  const QByteArray bytes = Encoded({Channel(100, 0x90, 60, 100), Channel(50, 0x90, 62, 100),
                                    Channel(200, 0x80, 60, 64), Meta(200, 0x2F, QByteArray())});
  // The note at 50 is written with delta 0 and running status (00 3E 64); the note off at 200
  // takes 64 = 100, counted from 100.
  EXPECT_EQ(bytes.toHex(' '), Hex("64 90 3C 64  00 3E 64  64 80 3C 40  00 FF 2F 00"));
}

TEST(MidiEncoder, MetaSystemExclusiveAndRealTimeEvents) {
  // The real-time status writes only its byte, without its data; the 0xF7 event writes its length,
  // 02, then its bytes; the cut meta writes three of its six bytes; the lyric's underscores become
  // blanks.
  TypMidiEvent clock = Meta(0, -1, QByteArray("x"));
  clock.Command = 0xF8;
  TypMidiEvent continuation = Sysex(0, Bytes({0x01, 0xF7}));
  continuation.Command = 0xF7;
  TypMidiEvent longerMeta = Meta(0, 0x01, "abcdef");
  longerMeta.DLength = 3;  // only the first DLength bytes count
  TypMidiEvent emptyEnd = Meta(0, 0x2F, QByteArray());
  EXPECT_EQ(Encoded({clock, continuation, longerMeta, Meta(0, 0x05, "a_b_"), emptyEnd}).toHex(' '),
            Hex("00 F8  00 F7 02 01 F7  00 FF 01 03 61 62 63  00 FF 05 04 61 20 62 20"
                "00 FF 2F 00"));
}

TEST(MidiEncoder, ALyricsUnderscoreIsWrittenAsABlankUnlessItMakesABarMarker) {
  struct Case {
    std::int16_t type;
    QByteArray text;
    QByteArray written;
  };
  // "a_b_" turns into blanks, "4_Takte" and "Solo_8_TAKTE " keep their underscores, and the
  // trailing underscore of "8 Takte_" becomes a blank.
  const Case cases[] = {
      {0x05, "a_b_", "a b "},
      {0x05, "4_Takte", "4_Takte"},
      {0x05, "Solo_8_TAKTE ", "Solo_8_TAKTE "},
      {0x05, "8 Takte_", "8 Takte "},
      {0x01, "a_b", "a_b"},  // only lyrics stand for blanks with "_"
  };
  for (const Case& c : cases) {
    const TypMidiEvent event = Meta(0, c.type, c.text);
    // Expected: delta 00, FF, the type, a one-byte length of the written text and the text.
    EXPECT_EQ(Encoded({event}), QByteArray("\x00\xFF", 2) + char(c.type) + char(c.written.size()) + c.written)
        << c.text.toStdString();
    // WritesUnderscoresAsBlanks is true exactly where the written bytes differ from the text.
    EXPECT_EQ(WritesUnderscoresAsBlanks(event), c.text != c.written) << c.text.toStdString();
  }
}

TEST(MidiEncoder, EventsThatCannotBeEncoded) {
  const TLanguageScope english(QStringLiteral("Englisch"));
  // Each event breaks one encoding rule: DType 3, channel lengths that don't match the status, a
  // status below 0x80, a data byte with its high bit set, a meta length beyond its data or below
  // zero, status 0xF4, and a meta type beyond one byte.
  TypMidiEvent unknownType = Channel(0, 0x90, 60, 100);
  unknownType.DType = 3;
  TypMidiEvent tooLong = Channel(0, 0x90, 60, 100);
  tooLong.DLength = 4;
  TypMidiEvent programWithTwoBytes = Channel(0, 0xC0, 1);
  programWithTwoBytes.DLength = 3;
  TypMidiEvent noChannelStatus = Channel(0, 0x90, 60, 100);
  noChannelStatus.Command = 0x40;
  TypMidiEvent highDataByte = Channel(0, 0x90, 60, 0x80);
  TypMidiEvent shortMeta = Meta(0, 0x01, "abc");
  shortMeta.DLength = 4;
  TypMidiEvent negativeLength = Meta(0, 0x01, "abc");
  negativeLength.DLength = -1;
  TypMidiEvent unknownCommand = Meta(0, 0x01, "abc");
  unknownCommand.Command = 0xF4;
  TypMidiEvent metaTypeOutOfRange = Meta(0, 0x100, "abc");
  for (const TypMidiEvent& e :
       {unknownType, tooLong, programWithTwoBytes, noChannelStatus, highDataByte, shortMeta,
        negativeLength, unknownCommand, metaTypeOutOfRange}) {
    // Each follows a valid note, so the error comes once the chunk has begun.
    EXPECT_EQ(CodingError({Channel(0, 0x90, 1, 1), e}), "Error coding the midi file!")
        << int(e.DType) << " " << int(e.Command) << " " << e.DLength;
  }
}

TEST(MidiEncoder, FileHeaderAndTrackCount) {
  // Expected header: "MThd", length 6, format 1, track count 2 and division 0x01E0 = 480; each
  // PutTrack appends one MTrk chunk, here 4 bytes for the lone end-of-track event.
  TMidiFileEncoder file(1, 0x01E0);
  std::deque<TypMidiEvent> end{Meta(0, 0x2F, QByteArray())};
  file.PutTrack(&end.front());
  file.PutTrack(&end.front());
  EXPECT_EQ(file.Finish().toHex(' '),
            Hex("4D 54 68 64 00 00 00 06 00 01 00 02 01 E0"
                "4D 54 72 6B 00 00 00 04 00 FF 2F 00  4D 54 72 6B 00 00 00 04 00 FF 2F 00"));
}

TEST(MidiEncoder, MoreThan65535TracksCannotBeCounted) {
  std::deque<TypMidiEvent> end{Meta(0, 0x2F, QByteArray())};
  TMidiFileEncoder counted(1, 96);
  for (int i = 0; i < 0xFFFF; ++i) counted.PutTrack(&end.front());
  // Bytes 10 and 11, after "MThd", the length and the format, hold the track count; 0xFFFF tracks
  // still fit.
  EXPECT_EQ(counted.Finish().mid(10, 2).toHex(' '), QByteArray("ff ff"));

  TMidiFileEncoder tooMany(1, 96);
  for (int i = 0; i < 0x10000; ++i) tooMany.PutTrack(&end.front());
  // 0x10000 tracks do not fit in two bytes, so Finish throws.
  EXPECT_THROW(tooMany.Finish(), EMidiError);
}
