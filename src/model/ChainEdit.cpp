/*
 * Splices single nodes out of and into a track's singly linked event chain, keeping its tail, play
 * cursor and event counter in step.
 */
#include "model/ChainEdit.h"

#include "model/EventCounting.h"

bool IsXFHeaderEvent(const TypMidiEvent& event) {
  return IsMetaEvent(event, kTextMetaType) &&
         (event.Meta.startsWith("XFhd") || event.Meta.startsWith("XFln"));
}

void UnlinkEvent(TMyTrack& track, PtrMidiEvent before, PtrMidiEvent node) {
  before->NextEvent = node->NextEvent;
  if (track.TrkLastEvent == node) track.TrkLastEvent = before;
  if (track.TrkPlayEvent == node) track.TrkPlayEvent = node->NextEvent;
  if (IsCountedEvent(*node) && track.TrkEventCounter > 2) --track.TrkEventCounter;
}

void LinkEventAfter(TMyTrack& track, PtrMidiEvent before, PtrMidiEvent node) {
  // The order matters: `node` takes over the successor of `before` first, so the rest of the chain
  // is not lost when `before` is repointed.
  node->NextEvent = before->NextEvent;
  before->NextEvent = node;
  if (IsCountedEvent(*node)) ++track.TrkEventCounter;
}
