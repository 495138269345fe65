/*
 * Decides, node by node, whether a node counts toward a track's event counter. A chain is
 * recounted by walking it from its first node to the null link.
 */
#include "model/EventCounting.h"

#include "base/CheckedMath.h"

bool IsCountedEvent(const TypMidiEvent& event) {
  if (event.Command != 0xFF) return true;
  const std::int16_t type = event.MType;
  const bool uncounted = (type >= 0 && type <= 4) || (type >= 6 && type <= 9) || type == 0x4B ||
                         type == 0x7F;
  return !uncounted;
}

std::int32_t CountEvents(const TMyTrack& track) {
  std::int32_t count = 0;
  for (PtrMidiEvent node = track.TrkFirstEvent; node; node = node->NextEvent)
    if (IsCountedEvent(*node)) count = CheckedAdd(count, 1);
  return count;
}
