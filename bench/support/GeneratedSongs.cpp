#include "support/GeneratedSongs.h"

#include <QFile>
#include <algorithm>
#include <vector>

#include "model/SongModel.h"
#include "support/SmfBuilder.h"

namespace {

constexpr int kDivision = 480;
constexpr int kTracks = 16;
constexpr int kTimeSignatures = 10;

// The conductor track: tempo changes, time signatures and XF chords spread
// evenly over the song.
void FillConductor(TSmfTrack& track, const TGeneratedSongShape& shape, std::uint32_t songTicks) {
  struct TItem { std::uint32_t tick; int kind; int n; };
  std::vector<TItem> items;
  for (int i = 0; i < shape.TempoChanges; ++i) items.push_back({songTicks / shape.TempoChanges * i, 0, i});
  for (int i = 0; i < kTimeSignatures; ++i) items.push_back({songTicks / kTimeSignatures * i, 1, i});
  for (int i = 0; i < shape.XFChords; ++i) items.push_back({songTicks / shape.XFChords * i, 2, i});
  std::stable_sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) { return a.tick < b.tick; });
  for (const TItem& item : items) {
    track.At(item.tick);
    if (item.kind == 0) track.Tempo(400000 + std::uint32_t(item.n % 50) * 4000);
    if (item.kind == 1) track.TimeSig(item.n % 2 ? 3 : 4, 2);
    if (item.kind == 2) track.XFChord(0x31 + item.n % 7, item.n % 20);
  }
  track.End();
}

// The syllables of the first channel track: lyric events with a line break
// after every seventh, or the text events of a karaoke file with its header and
// a "/" at the start of every eighth.
class TSyllables {
 public:
  TSyllables(int count, bool karaoke) : count_(count), karaoke_(karaoke) {}

  void Header(TSmfTrack& track) const {
    if (karaoke_) track.Text(1, "@KMIDI KARAOKE FILE").Text(1, "@T Song").Text(1, "@T Singer");
  }

  void Put(TSmfTrack& track) {
    const int n = written_++;
    if (karaoke_)
      track.Text(1, n % 8 == 0 ? QByteArray("/la") : QByteArray("la "));
    else
      track.Lyric(n % 8 == 7 ? QByteArray("\r") : QByteArray("la "));
  }

  int Count() const { return count_; }
  int Written() const { return written_; }

 private:
  int count_;
  bool karaoke_;
  int written_ = 0;
};

// A channel track: bank, program, then notes (the note-off is a note-on with
// velocity 0) with a controller now and then, and the syllables spread evenly
// between the notes when it carries them.
void FillChannelTrack(TSmfTrack& track, int channel, int events, TSyllables* syllables) {
  track.Name("Track").Control(channel, 0, 0).Control(channel, 32, 0).Program(channel, channel * 5);
  if (syllables) syllables->Header(track);
  events -= 3;
  const int notes = events * 16 / 33;  // two note events per note, a controller every 16
  for (int i = 0; events > 0; ++i) {
    const int key = 48 + (i * 7) % 24;
    const std::uint32_t on = std::uint32_t(i) * 120 + 60;
    track.At(on).NoteOn(channel, key, 90);
    const int due = syllables ? std::min(syllables->Count(),
                                         int(std::int64_t(syllables->Count()) * (i + 1) / notes))
                              : 0;
    for (int k = 0; syllables && syllables->Written() < due; ++k)
      syllables->Put(track.At(on + std::uint32_t(k) * 8));
    track.At(on + 60).NoteOn(channel, key, 0);
    events -= 2;
    if (i % 16 == 0 && events > 0) {
      track.Delta(0).Control(channel, 7, 100 - i % 20);
      --events;
    }
  }
  while (syllables && syllables->Written() < syllables->Count()) syllables->Put(track.Delta(8));
  track.End();
}

// A channel track of four-note chords a beat long, the keys of each chord
// walking up and down the keyboard.
void FillBlockChordTrack(TSmfTrack& track, int channel, int events) {
  track.Name("Chords").Program(channel, channel * 3);
  constexpr int kKeys[] = {0, 4, 7, 12};
  for (int chord = 0; events >= 8; ++chord, events -= 8) {
    const int root = 36 + (chord * 5) % 36;
    track.At(std::uint32_t(chord) * kDivision).NoteOn(channel, root + kKeys[0], 80);
    for (int k = 1; k < 4; ++k) track.Delta(0).RunningData(root + kKeys[k], 80);
    track.Delta(kDivision - 20).RunningData(root + kKeys[0], 0);
    for (int k = 1; k < 4; ++k) track.Delta(0).RunningData(root + kKeys[k], 0);
  }
  track.End();
}

}  // namespace

QByteArray GeneratedSong(const TGeneratedSongShape& shape) {
  TSmfFile file(1, kDivision);
  TSyllables syllables(shape.Syllables, shape.Karaoke);
  const int perTrack =
      (shape.Events - shape.XFChords - kTimeSignatures - shape.TempoChanges) / (kTracks - 1);
  const std::uint32_t songTicks = std::uint32_t(perTrack / 2) * 120;
  FillConductor(file.AddTrack(), shape, songTicks);
  for (int t = 1; t < kTracks; ++t)
    FillChannelTrack(file.AddTrack(), t - 1, perTrack, t == 1 ? &syllables : nullptr);
  return file.Bytes();
}

TGeneratedSongShape ScaledShape(int events) {
  TGeneratedSongShape shape;
  shape.Events = events;
  shape.Syllables = events / 20;
  shape.XFChords = events / 100;
  return shape;
}

QByteArray BlockChordSong() {
  constexpr int kEventsPerTrack = 4680;
  TSmfFile file(1, kDivision);
  file.AddTrack().At(0).Tempo(500000).TimeSig(4, 2).End();
  for (int t = 1; t < kTracks; ++t) FillBlockChordTrack(file.AddTrack(), t - 1, kEventsPerTrack);
  return file.Bytes();
}

TSongFile::TSongFile(const QByteArray& bytes) : path_(folder_.filePath(QStringLiteral("song.mid"))) {
  QFile file(path_);
  written_ = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  size_ = bytes.size();
}

std::int64_t FileEvents(const TSongModel& song) {
  std::int64_t nodes = -1;
  for (const TMyTrack& track : song.MidiTrack)
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent) ++nodes;
  return nodes - 2 * std::int64_t(song.MidiTrack.size());
}
