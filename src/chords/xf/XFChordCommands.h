#pragma once
// The commands that rewrite the song's XF chords from outside the chord import:
// the editor's OK and the two respellings.
#include <QString>
#include <cstddef>

#include "model/XFChordRecords.h"
#include "model/XFChordRespelling.h"

class TSongModel;

// What these commands need of the main window, which implements it.
class IXFChordsHost {
 public:
  virtual ~IXFChordsHost() = default;
  // Stops playback; true when the song was playing.
  virtual bool StopPlayback() = 0;
  // The lyrics view follows the song's new chords: chord lines when it shows
  // them, the plain lines otherwise.
  virtual void ChordsRewritten() = 0;
};

// Replaces every chord of the song by the entries: playback stopped for good,
// the chords written and read back, the view refreshed. No entries neutralise
// every chord. A failed allocation keeps the chords written so far and says so.
void RewriteSongChords(TSongModel& song, IXFChordsHost& host, const AXFArrayRec& entries);

// Every chord respelled to sharps or flats and written; nothing without chords.
// True when the chords were rewritten.
bool RespellSongChords(TSongModel& song, IXFChordsHost& host, TChordSpelling to);

// The entry that writes chord i of XF_ChordsArray back as it stands: its name,
// its bytes and its tick.
TXFArrayRec StoredChordEntry(const TSongModel& song, std::size_t i);

// The editor's message for a chord the encoder refuses: the 1-based line
// number, then the text shown with it.
QString InvalidChordText(qsizetype line, const QString& text);

// Why the chord sheet cannot be opened, in the order asked: the lyric text
// editor is in use, the lyrics are timed line by line, or the syllables are not
// timed to the music (none at all included). Empty when it can.
QString ChordSheetRefusal(const TSongModel& song, bool editingText);
