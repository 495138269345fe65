#pragma once
// Builds a song in a model by hand, for tests of what works on a decoded song
// (tempo map, speed, syllable times) without going through a file.
//
//   THandBuiltSong hand(480, 3839);
//   hand.Tempo(0, 500000).Tempo(1920, 1000000).Metre(0, 4, 4).Note(960);
//   TSongModel song;
//   hand.Load(song);
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/SongModel.h"

struct THandSyllable {
  std::int32_t Tick;
  QString Text;
};

// The syllable lists as loading leaves them: the syllables timed, the sentinel
// behind the song, and the display list's copy with its empty closing entry.
void SetSyllableLists(TSongModel& song, const std::vector<THandSyllable>& syllables);

class THandBuiltSong {
 public:
  THandBuiltSong(std::uint16_t timeBase, std::int32_t maxSongPosition, int sourceTracks = 1);

  // A tempo event; those of track 0 also take the next tempo-table entry.
  THandBuiltSong& Tempo(std::int32_t tick, std::int32_t microsecondsPerQuarter, int track = 0);
  // A time-signature event of track 0 and its table entry (denominator as a note value).
  THandBuiltSong& Metre(std::int32_t tick, int numerator, int denominator);
  THandBuiltSong& Note(std::int32_t tick, int track = 0);
  // A lyric event in the "Lyrics" track and its entry in the syllable lists.
  THandBuiltSong& Syllable(std::int32_t tick, const QString& text);

  // The song as decoding leaves it: every chain from its port event to its
  // end-of-track event at MaxSongPosition, the tables sized and marked as read.
  void Decode(TSongModel& song) const;
  // Decode, then loading's own steps for the speed, the table fill-ins, the zones
  // and the event times, and the syllable lists timed, closed by their sentinel.
  void Load(TSongModel& song) const;

 private:
  struct TEvent {
    int Track;
    std::int32_t Tick;
    std::uint8_t Command;
    std::int16_t MType;
    QByteArray Meta;
  };
  void Append(TSongModel& song, int track, const TEvent& event) const;

  std::uint16_t timeBase_;
  std::int32_t maxSongPosition_;
  int sourceTracks_;
  std::vector<TEvent> events_;
  std::vector<TTempo> tempos_;
  std::vector<TTimeSign> metres_;
  std::vector<THandSyllable> syllables_;
};

// The three data bytes of a tempo event.
QByteArray TempoBytes(std::int32_t microsecondsPerQuarter);
