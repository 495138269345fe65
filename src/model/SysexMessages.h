#pragma once
// The song's system-exclusive events as the player sends them, made when the
// song is loaded and when a rewrite adds some: playing one then copies nothing
// and allocates nothing on the player's thread. The port gets the event's own
// status ($F0 or $F7) and its data, the instrument always $F0 and the data.
#include <QByteArray>
#include <unordered_map>
#include <vector>

#include "model/SongRecords.h"

struct TSysexMessage {
  QByteArray Port;
  QByteArray Instrument;
};

class TSysexMessages {
 public:
  // The messages of every system-exclusive event with data in `tracks`, afresh.
  void Prepare(const std::vector<TMyTrack>& tracks);
  void Clear() { messages_.clear(); }
  // The messages of `event`; null when it was not made ready.
  const TSysexMessage* Find(const TypMidiEvent& event) const;

 private:
  std::unordered_map<const TypMidiEvent*, TSysexMessage> messages_;
};
