#include "chords/xf/XFChordCommands.h"

#include "base/MidiError.h"
#include "base/Notifier.h"
#include "model/SongModel.h"
#include "model/XFChordEvents.h"

void RewriteSongChords(TSongModel& song, IXFChordsHost& host, const AXFArrayRec& entries) {
  host.StopPlayback();
  try {
    WriteXFChords(song, entries, std::int32_t(entries.size()));
  } catch (const EMidiError& error) {
    Notify(error.Text());
  }
  host.ChordsRewritten();
}

bool RespellSongChords(TSongModel& song, IXFChordsHost& host, TChordSpelling to) {
  if (song.XF_Counter <= 0) return false;
  RewriteSongChords(song, host, RespelledXFChords(song, to));
  return true;
}
