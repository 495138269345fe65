#pragma once
// Small edits of an event chain that keep its track's fields right.
#include <cstdint>

#include "model/SongRecords.h"

constexpr std::int16_t kTextMetaType = 0x01;
constexpr std::int16_t kLyricMetaType = 0x05;
constexpr std::uint8_t kMetaStatus = 0xFF;

// Inline: loading asks it of every node.
inline bool IsMetaEvent(const TypMidiEvent& event, std::int16_t type) {
  return event.Command == kMetaStatus && event.DType == 2 && event.MType == type;
}

// A text event of the XF information header ("XFhd" or "XFln").
bool IsXFHeaderEvent(const TypMidiEvent& event);

// Unlinks `node`, the node after `before`, from the chain of `track`; a counted
// node lowers the counter (never below 2, the port and end-of-track events).
// The node stays valid in the song's pool, and a play cursor on it moves on to
// the node after it.
void UnlinkEvent(TMyTrack& track, PtrMidiEvent before, PtrMidiEvent node);

// Links `node` in behind `before`, which is not the chain's last node, and
// counts it when it is counted.
void LinkEventAfter(TMyTrack& track, PtrMidiEvent before, PtrMidiEvent node);
