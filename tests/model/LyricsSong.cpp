/*
 * Builds the standard MIDI files and event lists the syllable tests load, and turns a track's
 * event chain into tuples that compare as a whole.
 */
#include "LyricsSong.h"

#include "support/ModelInvariants.h"
#include "support/SmfBuilder.h"

QByteArray LyricsTestFile(const std::vector<TTextTrack>& tracks, std::uint32_t end) {
  TSmfFile file(1, 480);
  // Tempo 500000 µs per quarter (120 BPM) in 4/4 makes 480 ticks 500 ms.
  file.AddTrack().Tempo(500000).TimeSig(4, 2).End();
  for (const TTextTrack& events : tracks) {
    TSmfTrack& track = file.AddTrack();
    track.NoteOn(0, 60, 100);
    for (const TTextEvent& e : events) track.At(e.Tick).Meta(e.Type, e.Data);
    track.At(end).NoteOff(0, 60).End();
  }
  return file.Bytes();
}

TTextTrack EventsOf(int type, const std::vector<QByteArray>& texts, std::uint32_t step) {
  TTextTrack events;
  // Event i sits at i × step, e.g. 0, 240, 480 at the default step.
  for (std::size_t i = 0; i < texts.size(); ++i) events.push_back({std::uint32_t(i) * step, type, texts[i]});
  return events;
}

std::vector<TNodeView> NodeViews(const TMyTrack& track) {
  std::vector<TNodeView> views;
  for (PtrMidiEvent e : ChainNodes(track))
    views.emplace_back(e->Command, e->MType, e->Meta, e->Position, e->TimePosition, e->Hidden);
  return views;
}
