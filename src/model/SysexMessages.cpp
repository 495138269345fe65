/*
 * Builds, per load or rewrite, the bytes the player sends for each system-exclusive event with
 * data, keyed by the event node's address, so that Find only looks them up.
 */
#include "model/SysexMessages.h"

namespace {
constexpr std::uint8_t kSysex = 0xF0;
constexpr std::uint8_t kSysexContinuation = 0xF7;
}  // namespace

void TSysexMessages::Prepare(const std::vector<TMyTrack>& tracks) {
  messages_.clear();
  for (const TMyTrack& track : tracks) {
    for (PtrMidiEvent event = track.TrkFirstEvent; event; event = event->NextEvent) {
      if ((event->Command != kSysex && event->Command != kSysexContinuation) || event->DLength <= 0) continue;
      const QByteArray data = event->Meta.left(event->DLength);
      const QByteArray instrument = char(kSysex) + data;
      // Data 43 10 on an $F7 event gives the port F7 43 10 and the instrument F0 43 10.
      messages_[event] = {event->Command == kSysex ? instrument : char(kSysexContinuation) + data, instrument};
    }
  }
}

const TSysexMessage* TSysexMessages::Find(const TypMidiEvent& event) const {
  const auto found = messages_.find(&event);
  return found == messages_.end() ? nullptr : &found->second;
}
