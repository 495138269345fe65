/*
 * Turns builder calls into the model state that a decoded and loaded file would leave. Tempo,
 * Metre, Note and Syllable only record; Decode links one chain per source track plus a lyrics
 * chain and sizes the tempo and metre tables. Load then runs the model's own timing before
 * SetSyllableLists, because the syllable times depend on it.
 */
#include "support/HandBuiltSong.h"

#include <algorithm>
#include <bit>

#include "model/SongLoading.h"
#include "support/SmfBuilder.h"

namespace {

constexpr std::uint8_t Meta = 0xFF;

// A table as the reader leaves it: the entries read, unfilled slots up to
// (count, at least 1) + 1, and one blank entry of room behind them.
template <class Table>
void SizeAsRead(Table& table, std::int32_t& elements, std::int32_t& counter, const Table& read) {
  const auto count = std::int32_t(read.size());
  // Example: two entries read give elements 3 and counter 2. Slots 0 and 1 hold the entries, slot
  // 2 is marked unfilled with SongPosition -1, and a fourth blank entry follows. With nothing
  // read, elements is 2 and both slots are unfilled.
  elements = std::max(count, 1) + 1;
  counter = count;
  table = read;
  table.resize(std::size_t(elements));
  for (std::size_t i = read.size(); i < table.size(); ++i) table[i].SongPosition = -1;
  table.emplace_back();
}

}  // namespace

void SetSyllableLists(TSongModel& song, const std::vector<THandSyllable>& syllables) {
  const auto count = std::int32_t(syllables.size());
  song.HyphenArray.clear();
  for (const THandSyllable& syllable : syllables) {
    THyphens entry;
    entry.SongPosition = syllable.Tick;
    entry.Text = syllable.Text;
    // TickToMs needs the song's timing, so this runs only on a timed song, as it does in Load.
    entry.TimePosition = song.TickToMs(syllable.Tick);
    song.HyphenArray.push_back(entry);
  }
  song.HyphenArrayElements = count;
  // The display copy is taken before the sentinel is added, so it ends in a blank entry instead,
  // and each copied entry records its index in the main list.
  song.dHyphenArray = song.HyphenArray;
  for (std::int32_t i = 0; i < count; ++i) song.dHyphenArray[std::size_t(i)].OrgIndex = i;
  song.dHyphenArray.push_back(THyphens{});
  song.dHyphenArrayElements = count;
  // An empty syllable list gets no sentinel and stays empty.
  if (count > 0) {
    THyphens sentinel;
    sentinel.SongPosition = song.MaxSongPosition + 100000;
    sentinel.Text = QStringLiteral("\r");
    sentinel.TimePosition = song.TickToMs(sentinel.SongPosition);
    song.HyphenArray.push_back(sentinel);
  }
}

QByteArray TempoBytes(std::int32_t us) {
  // Top byte first: 500000 µs (0x07A120) gives 07 A1 20, and bits above the 24th are dropped.
  return Bytes({us >> 16 & 0xFF, us >> 8 & 0xFF, us & 0xFF});
}

THandBuiltSong::THandBuiltSong(std::uint16_t timeBase, std::int32_t maxSongPosition,
                               int sourceTracks)
    : timeBase_(timeBase), maxSongPosition_(maxSongPosition), sourceTracks_(sourceTracks) {}

THandBuiltSong& THandBuiltSong::Tempo(std::int32_t tick, std::int32_t us, int track) {
  events_.push_back({track, tick, Meta, 0x51, TempoBytes(us)});
  if (track == 0) {
    tempos_.push_back(TTempo{us, us, tick, BeatsPerMinute(us), us});
  }
  return *this;
}

THandBuiltSong& THandBuiltSong::Metre(std::int32_t tick, int numerator, int denominator) {
  // The event holds the power of two, so 4 gives 2 and 8 gives 3; a non-positive denominator
  // writes 8.
  const int exponent = denominator > 0 ? std::countr_zero(unsigned(denominator)) : 8;
  events_.push_back({0, tick, Meta, 0x58, Bytes({numerator, exponent, 24, 8})});
  metres_.push_back(TTimeSign{8, std::uint8_t(denominator), std::uint8_t(numerator), tick, 24});
  return *this;
}

THandBuiltSong& THandBuiltSong::Note(std::int32_t tick, int track) {
  events_.push_back({track, tick, 0x90, -1, QByteArray()});
  return *this;
}

THandBuiltSong& THandBuiltSong::Syllable(std::int32_t tick, const QString& text) {
  syllables_.push_back({tick, text});
  return *this;
}

void THandBuiltSong::Append(TSongModel& song, int track, const TEvent& event) const {
  PtrMidiEvent node = song.NewEvent();
  node->Command = event.Command;
  node->MType = event.MType;
  node->Position = event.Tick;
  node->Meta = event.Meta;
  if (event.Command == Meta) {
    node->DType = 2;
    node->DLength = std::int32_t(event.Meta.size());
  } else {
    node->DType = 1;
    node->DLength = 3;
    node->Value = node->ValueOrg = {60, 100};
  }
  TMyTrack& chain = song.MidiTrack.at(std::size_t(track));
  (chain.TrkFirstEvent ? chain.TrkLastEvent->NextEvent : chain.TrkFirstEvent) = node;
  chain.TrkLastEvent = node;
  // The counter skips the same meta types that the invariant checker's recount leaves out, so a
  // lyric event (type 5) counts and a port or name event does not.
  const bool textLike = (node->MType >= 0 && node->MType <= 9 && node->MType != 5) ||
                        node->MType == 0x4B || node->MType == 0x7F;
  if (event.Command != Meta || !textLike) ++chain.TrkEventCounter;
}

void THandBuiltSong::Decode(TSongModel& song) const {
  song.SourceTimeBase = timeBase_;
  song.NumberOfSourceTracks = std::uint16_t(sourceTracks_);
  song.MaxSongPosition = maxSongPosition_;
  song.MidiTrack.assign(std::size_t(sourceTracks_) + 1, TMyTrack{});
  song.KeySignArray.assign(std::size_t(sourceTracks_) + 1, TKeySignArray{});

  // Syllables become lyric events of the last chain, index sourceTracks_. The stable sort keeps
  // events of one tick in the order they were recorded.
  std::vector<TEvent> events = events_;
  for (const THandSyllable& syllable : syllables_)
    events.push_back({sourceTracks_, syllable.Tick, Meta, 0x05, syllable.Text.toLatin1()});
  std::stable_sort(events.begin(), events.end(),
                   [](const TEvent& a, const TEvent& b) { return a.Tick < b.Tick; });
  for (int track = 0; track <= sourceTracks_; ++track) {
    Append(song, track, {track, 0, Meta, 0x21, QByteArray(1, '\0')});
    if (track == sourceTracks_) Append(song, track, {track, 0, Meta, 0x03, "Lyrics"});
    // An event whose track number is above sourceTracks_ matches no chain and is left out.
    for (const TEvent& event : events)
      if (event.Track == track) Append(song, track, event);
    Append(song, track, {track, maxSongPosition_, Meta, 0x2F, QByteArray()});
  }

  SizeAsRead(song.TempoArray, song.TempoArrayElements, song.TempoArrayCounter, tempos_);
  SizeAsRead(song.TimeSignature, song.TimeSignElements, song.TimeSignCounter, metres_);
}

void THandBuiltSong::Load(TSongModel& song) const {
  Decode(song);
  TimeDecodedSong(song);
  SetSyllableLists(song, syllables_);

  // Each play cursor starts at its chain's port event.
  for (TMyTrack& track : song.MidiTrack) track.TrkPlayEvent = track.TrkFirstEvent;
  song.MidiFileLoaded = true;
}
