#pragma once
// The bytes of a Standard MIDI File: one event encoder, shared by every form the
// writers produce, and the file around the track chunks.
#include <QByteArray>
#include <cstdint>

#include "model/SongRecords.h"

// Raises EMidiError "Error coding the midi file!" in the program's language.
[[noreturn]] void RaiseMidiCodingError();

// Appends the variable-length quantity of `value` (7 bits a byte, most
// significant group first). Values outside 0..0x0FFFFFFF cannot be encoded.
void AppendVarLen(QByteArray& out, std::int64_t value);

// Meta and system-exclusive events of length 0 other than the End of Track
// (emptied lyrics, replaced chords) are left out of the file.
bool WritesNothing(const TypMidiEvent& event);
bool IsEndOfTrack(const TypMidiEvent& event);
bool IsChannelStatus(std::uint8_t status);  // $80..$EF
// A lyric event whose "_" the file holds as the blank it stands for: any but
// a bar marker, which would be none without it.
bool WritesUnderscoresAsBlanks(const TypMidiEvent& event);

// Appends one track chunk to a file: "MTrk", its length, its events.
//
// Delta times count from a reference that never moves back, so an event
// earlier than the one before it is written at that one's tick and later events
// keep their own. Running status: a channel message leaves out a status byte
// equal to the last one written; any other written event ends running status.
// A lyric's "_" is written as a blank, a bar marker's kept. The End of Track
// goes at the tick the file's tracks end at, or behind the chunk's last event
// when that lies later.
class TTrackChunkEncoder {
 public:
  explicit TTrackChunkEncoder(QByteArray& file, std::int64_t endOfTracks = 0);
  void Put(const TypMidiEvent& event);
  // Writes the chunk's length into its header.
  void Close();
  // The tick of the chunk's latest event.
  std::int64_t Latest() const { return reference_; }

 private:
  void PutDelta(std::int64_t position);
  void PutChannelMessage(const TypMidiEvent& event);
  void PutMeta(const TypMidiEvent& event);
  void PutData(const TypMidiEvent& event, bool blanksForUnderscores);

  QByteArray& file_;
  qsizetype lengthField_;
  std::int64_t endOfTracks_;
  std::int64_t reference_ = 0;
  std::uint8_t runningStatus_ = 0;
};

// A whole file: the header, then the chunks, every one ending at the tick
// given (where its events end before). The track count goes into the header
// when the file is finished.
class TMidiFileEncoder {
 public:
  TMidiFileEncoder(std::uint16_t format, std::uint16_t timeBase, std::int64_t endOfTracks = 0);
  TTrackChunkEncoder BeginTrack();
  // Closes a chunk begun here.
  void EndTrack(TTrackChunkEncoder& chunk);
  // Puts every event of a chain, from `first` on, into a chunk of its own.
  void PutTrack(const TypMidiEvent* first);
  // The tick of the latest event of any chunk so far: when it lies behind the
  // tick the tracks end at, a chunk may have ended before it.
  std::int64_t Latest() const { return latest_; }
  // The file bytes; more than 65535 chunks cannot be counted in the header.
  QByteArray Finish();

 private:
  QByteArray file_;
  std::int64_t endOfTracks_;
  std::int64_t tracks_ = 0;
  std::int64_t latest_ = 0;
};

// The bytes of a file whose chunks `encode` puts into the encoder it is given:
// every chunk ends at the song's end, or, when an event of any chunk lies
// behind it, at the latest one, so that the file opens as long as it was saved.
template <class Encode>
QByteArray EncodedToOneEnd(std::uint16_t format, std::uint16_t timeBase, std::int32_t songEnd,
                           Encode&& encode) {
  TMidiFileEncoder file(format, timeBase, songEnd);
  encode(file);
  if (file.Latest() <= songEnd) return file.Finish();
  TMidiFileEncoder again(format, timeBase, file.Latest());
  encode(again);
  return again.Finish();
}
