// The three forms of a written song. Each builds the chunks as lists of the
// song's own events (and a few made here) and hands them to the one encoder.
#include "model/MidiFileWriters.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <new>
#include <span>
#include <vector>

#include "base/MidiError.h"
#include "base/Win1252.h"
#include "model/ChainEdit.h"
#include "model/MidiFileEncoder.h"
#include "model/SongModel.h"
#include "model/TrackMerge.h"

namespace {

constexpr std::uint8_t kMeta = 0xFF;
constexpr std::int16_t kCopyright = 0x02;
constexpr std::int16_t kTrackName = 0x03;
constexpr std::int16_t kInstrumentName = 0x04;

// The events a writer makes itself: they live as long as the encoding.
class TMadeEvents {
 public:
  TypMidiEvent* Meta(std::int16_t type, const QByteArray& data, std::int32_t position = 0) {
    TypMidiEvent& event = events_.emplace_back();
    event.Command = kMeta;
    event.DType = 2;
    event.MType = type;
    event.Meta = data;
    event.DLength = std::int32_t(data.size());
    event.Position = position;
    return &event;
  }
  TypMidiEvent* Port() { return Meta(0x21, QByteArray(1, '\0')); }
  TypMidiEvent* EndOfTrack(std::int32_t position) { return Meta(0x2F, QByteArray(), position); }

 private:
  std::deque<TypMidiEvent> events_;
};

// The XF header events the song has none of, at tick 0 in the order a file
// holds them. One whose text is empty writes nothing.
std::vector<const TypMidiEvent*> MissingXFHeader(const TSongModel& song, TMadeEvents& made) {
  std::vector<const TypMidiEvent*> events;
  if (!song.XF_VersionEvent) events.push_back(made.Meta(0x7F, song.XF_VersionStr));
  if (!song.XF_IHDCommonEvent) events.push_back(made.Meta(0x01, song.XF_IHDCommonAStr));
  if (!song.XF_IHDLangEvent) events.push_back(made.Meta(0x01, song.XF_IHDLangAStr));
  if (!song.XF_LyrHeaderEvent) events.push_back(made.Meta(0x07, song.XF_LyrHeaderStr));
  return events;
}

// A track that adds nothing to a file: behind its port event it holds a track
// name at most, events that write nothing and the End of Track that closes it.
bool HoldsOnlyPortNameAndEnd(const TMyTrack& track) {
  const TypMidiEvent* e = track.TrkFirstEvent ? track.TrkFirstEvent->NextEvent : nullptr;
  if (e && IsMetaEvent(*e, kTrackName)) e = e->NextEvent;
  for (; e; e = e->NextEvent)
    if (!WritesNothing(*e) && !(IsEndOfTrack(*e) && !e->NextEvent)) return false;
  return true;
}

QByteArray TextOf(const TypMidiEvent& event) { return event.Meta.left(event.DLength); }

// The events of a merged list lie all over memory, and the processor cannot
// guess which comes next: each is fetched some events ahead, both cache lines
// it may lie across.
void FetchAhead(const TypMidiEvent* event) {
  const char* first = reinterpret_cast<const char*>(event);
  __builtin_prefetch(first);
  __builtin_prefetch(first + sizeof(TypMidiEvent) - 1);
}

void PutList(TMidiFileEncoder& file, const TEventList& events) {
  constexpr std::size_t kAhead = 24;
  TTrackChunkEncoder chunk = file.BeginTrack();
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (i + kAhead < events.size()) FetchAhead(events[i + kAhead]);
    chunk.Put(*events[i]);
  }
  file.EndTrack(chunk);
}

// --- Format 0 -----------------------------------------------------------------

class TFormat0Merge {
 public:
  TFormat0Merge(const TSongModel& song, const QString& newFileName) : song_(song) {
    const QString name = song.SongMetaName.isEmpty() ? TrackNameFromFileName(newFileName)
                                                     : song.SongMetaName;
    TEventList& header = runs_.emplace_back();
    if (!name.isEmpty()) header.push_back(made_.Meta(kTrackName, EncodeWin1252(name)));
    for (const TypMidiEvent* e : MissingXFHeader(song, made_)) header.push_back(e);
  }

  // Every track in turn, the "Lyrics" track last, behind the header; a later
  // track that adds nothing is passed over.
  void MergeTracks() {
    for (std::size_t j = 0; j < song_.MidiTrack.size(); ++j) {
      const TMyTrack& track = song_.MidiTrack[j];
      if (j > 0 && HoldsOnlyPortNameAndEnd(track)) continue;
      runs_.push_back(EventsToMerge(track));
    }
  }

  QByteArray Bytes() {
    TEventList merged{made_.Port()};
    const TEventList events = MergedInTimeOrder(runs_);
    merged.insert(merged.end(), events.begin(), events.end());
    merged.push_back(made_.EndOfTrack(song_.MaxSongPosition));
    TMidiFileEncoder file(0, song_.SourceTimeBase, song_.MaxSongPosition);
    PutList(file, merged);
    return file.Finish();
  }

 private:
  // The merged track has one name, the song's: each track's leading names,
  // instrument names, channel prefixes and port events stay behind, and so do
  // the leading copyrights of every track after the first that began with one.
  bool SkippedAtStart(const TypMidiEvent& e) const {
    if (e.DType != 2 || e.Command != kMeta) return false;
    switch (e.MType) {
      case kTrackName: case kInstrumentName: case 0x20: case 0x21: return true;
      case kCopyright: return copyrightTaken_;
      default: return false;
    }
  }

  // The events of a track that go into the merged one, up to its End of
  // Track. Meta events behind the song's end go in too (syllables an edit
  // placed after the last note, a closing tempo or chord), and the merged
  // track ends behind them. A note or system message there, which no edit
  // puts, ends the track. An event that writes nothing may go in: the
  // encoder passes it over.
  TEventList EventsToMerge(const TMyTrack& track) {
    const TypMidiEvent* e = track.TrkFirstEvent;
    while (e && SkippedAtStart(*e)) e = e->NextEvent;
    if (e && IsMetaEvent(*e, kCopyright)) copyrightTaken_ = true;
    TEventList events;
    for (; e && !IsEndOfTrack(*e) && !EndsTheCopy(*e); e = e->NextEvent) events.push_back(e);
    return events;
  }

  bool EndsTheCopy(const TypMidiEvent& e) const {
    return e.Position > song_.MaxSongPosition && e.Command != kMeta;
  }

  const TSongModel& song_;
  TMadeEvents made_;
  std::vector<TEventList> runs_;  // the header events, then the tracks' events
  bool copyrightTaken_ = false;
};

// --- Format 1, spread over channel tracks -----------------------------------

constexpr std::size_t kConductor = 0;
constexpr std::size_t kFirstChannel = 1;
constexpr std::size_t kLastChannel = 16;
constexpr std::size_t kDrumChannel = 10;
constexpr std::size_t kLyricsChain = 17;
constexpr std::size_t kLeftOut = 99;

// Runs one step of building the chains; a failed allocation in it raises the
// allocation error behind the step's code.
template <class Step>
void BuildingStep(const char* code, Step&& step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    throw EMidiError(QString::fromLatin1(code) + AllocationErrorText());
  }
}

bool IsDecimalNumber(const QByteArray& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An instrument name that begins with one of these prefixes names the channel
// whose track it belongs to: "KQ5_ch.3 Strings" is channel 3's.
std::size_t ChannelOfInstrumentName(const TypMidiEvent& event) {
  static const std::array<QByteArray, 8> kPrefixes = {
      QByteArrayLiteral("KQ2A_ch."), QByteArrayLiteral("KQ3A_ch."), QByteArrayLiteral("KQ4A_ch."),
      QByteArrayLiteral("KQ5_ch."),  QByteArrayLiteral("KQ6_ch."),  QByteArrayLiteral("KQ7_ch."),
      QByteArrayLiteral("KQ8_ch."),  QByteArrayLiteral("KQ8A_ch.")};
  const QByteArray text = TextOf(event);
  for (const QByteArray& prefix : kPrefixes) {
    if (!text.startsWith(prefix)) continue;
    const QByteArray rest = text.mid(prefix.size());
    const qsizetype blank = rest.indexOf(' ');
    if (blank < 0) return kLeftOut;
    const QByteArray digits = rest.left(blank);
    if (!IsDecimalNumber(digits)) return kLeftOut;
    bool ok = false;
    const int channel = digits.toInt(&ok);
    return ok && channel >= 1 && channel <= 16 ? std::size_t(channel) : kLeftOut;
  }
  return kLeftOut;
}

// The chain an event of a source track goes to. System exclusive goes to the
// conductor, so that a reset at tick 0 comes before every channel's events.
std::size_t ChainOf(const TypMidiEvent& e) {
  if (e.DType == 1) {
    if (!IsChannelStatus(e.Command)) RaiseMidiCodingError();
    return kFirstChannel + (e.Command & 0x0F);
  }
  if (e.DType != 2) RaiseMidiCodingError();
  if (e.Command == 0xF0 || e.Command == 0xF7) return kConductor;
  if (e.Command != kMeta) return kLeftOut;
  switch (e.MType) {
    case kTrackName: case 0x51: case 0x54: case 0x58: case 0x59: return kConductor;
    case 0x01: case 0x06: case 0x07: case 0x4B: case 0x7F: return kFirstChannel;
    case kInstrumentName: return ChannelOfInstrumentName(e);
    default: return kLeftOut;
  }
}

struct TSpreadChain {
  TEventList Events;
  std::int32_t Counter = 0;  // above 2: the chain received an event
  std::int16_t Program = -1;
  TypMidiEvent* Name = nullptr;
  // While the source tracks are distributed: the chain's events behind its
  // port, then those of each source track, merged in time order at the end.
  std::vector<TEventList> Runs;

  void Add(const TypMidiEvent* e, bool counted = true) {
    Events.push_back(e);
    if (counted) ++Counter;
  }
  void StartRuns() { Runs.emplace_back(Events.begin() + 1, Events.end()); }
  void StartSourceTrack() { Runs.emplace_back(); }
  void Take(const TypMidiEvent* e) {
    Runs.back().push_back(e);
    ++Counter;
  }
  void MergeRuns() {
    Events.resize(1);
    const TEventList merged = MergedInTimeOrder(Runs);
    Events.insert(Events.end(), merged.begin(), merged.end());
    Runs.clear();
  }
};

class TSpreadForm {
 public:
  explicit TSpreadForm(const TSongModel& song) : song_(song) {}

  QByteArray Bytes() {
    BuildingStep("1066: ", [&] { StartChains(); });
    BuildingStep("1003: ", [&] { AddNamesAndXFHeader(); });
    BuildingStep("1066: ", [&] { Distribute(); });
    BuildingStep("1066: ", [&] { CopyLyrics(); });
    BuildingStep("1003: ", [&] { NameChannels(); });
    BuildingStep("1066: ", [&] { EndChains(); });
    return EncodedToOneEnd(1, song_.SourceTimeBase, song_.MaxSongPosition, [&](TMidiFileEncoder& file) {
      for (std::size_t c = 0; c < chains_.size(); ++c)
        if (c == kConductor || chains_[c].Counter > 2) PutList(file, chains_[c].Events);
    });
  }

 private:
  const TMyTrack& LyricsTrack() const { return song_.MidiTrack.back(); }

  void StartChains() {
    for (std::size_t c = 0; c < kLyricsChain; ++c) chains_[c].Add(made_.Port());
  }

  void AddNamesAndXFHeader() {
    for (std::size_t c = kFirstChannel; c <= kLastChannel; ++c) {
      chains_[c].Name = made_.Meta(kTrackName, QByteArray());
      chains_[c].Add(chains_[c].Name, false);
    }
    for (const TypMidiEvent* e : MissingXFHeader(song_, made_))
      chains_[kFirstChannel].Add(e, false);
  }

  // The events of every source track but the "Lyrics" track go to the
  // conductor and channel chains, which hold their port already.
  void Distribute() {
    const auto distributed = [&] { return std::span(chains_).first(kLyricsChain); };
    for (TSpreadChain& chain : distributed()) chain.StartRuns();
    for (std::size_t j = 0; j + 1 < song_.MidiTrack.size(); ++j) {
      for (TSpreadChain& chain : distributed()) chain.StartSourceTrack();
      const TypMidiEvent* first = song_.MidiTrack[j].TrkFirstEvent;
      for (const TypMidiEvent* e = first ? first->NextEvent : nullptr; e; e = e->NextEvent) {
        const std::size_t c = ChainOf(*e);
        if (c == kLeftOut) continue;
        TSpreadChain& chain = chains_[c];
        if (e->DType == 1 && (e->Command & 0xF0) == 0xC0 && chain.Program == -1 &&
            e->Value[0] < PatchNames.size())
          chain.Program = e->Value[0];
        chain.Take(e);
      }
    }
    for (TSpreadChain& chain : distributed()) chain.MergeRuns();
  }

  // The "Lyrics" track goes whole when it holds lyrics, also lyrics that
  // formed no syllables; emptied lyric events alone make no chunk.
  void CopyLyrics() {
    if (song_.MidiTrack.empty()) return;
    const TMyTrack& lyrics = LyricsTrack();
    if (!lyrics.TrkFirstEvent) return;
    TSpreadChain& chain = chains_[kLyricsChain];
    chain.Add(lyrics.TrkFirstEvent);
    if (lyrics.TrkEventCounter <= 2 || HoldsOnlyPortNameAndEnd(lyrics)) return;
    for (const TypMidiEvent* e = lyrics.TrkFirstEvent->NextEvent; e; e = e->NextEvent) chain.Add(e);
  }

  void NameChannels() {
    for (std::size_t c = kFirstChannel; c <= kLastChannel; ++c) {
      TSpreadChain& chain = chains_[c];
      if (chain.Program < 0) continue;
      chain.Name->Meta = c == kDrumChannel ? DrumKitName(chain.Program)
                                           : PatchNames[std::size_t(chain.Program)];
      chain.Name->DLength = std::int32_t(chain.Name->Meta.size());
    }
  }

  void EndChains() {
    for (TSpreadChain& chain : chains_)
      if (chain.Events.empty() || !IsEndOfTrack(*chain.Events.back()))
        chain.Add(made_.EndOfTrack(song_.MaxSongPosition));
  }

  const TSongModel& song_;
  TMadeEvents made_;
  std::array<TSpreadChain, kLyricsChain + 1> chains_;
};

// --- Format 1, track by track -----------------------------------------------

// The reader's "Lyrics" track, or a source track named so by another program,
// is left out when it adds nothing.
bool IsEmptyLyricsTrack(const TMyTrack& track) {
  const TypMidiEvent* name = track.TrkFirstEvent ? track.TrkFirstEvent->NextEvent : nullptr;
  if (!name || !IsMetaEvent(*name, kTrackName)) return false;
  const QByteArray text = TextOf(*name);
  return (text == "Lyrics" || text == "Koevrant") && HoldsOnlyPortNameAndEnd(track);
}

// The first track is written whatever it holds: tempo and time signatures are
// read from the first track alone, so without it the song would open timed by
// the next one; and a file without a track would not open again.
TFormat1File TrackByTrack(const TSongModel& song) {
  std::vector<const TMyTrack*> written;
  for (const TMyTrack& track : song.MidiTrack)
    if (&track == &song.MidiTrack.front() || !IsEmptyLyricsTrack(track)) written.push_back(&track);
  TFormat1File result;
  result.Bytes = EncodedToOneEnd(1, song.SourceTimeBase, song.MaxSongPosition, [&](TMidiFileEncoder& file) {
    for (const TMyTrack* track : written) file.PutTrack(track->TrkFirstEvent);
  });
  for (const TMyTrack* track : written)
    for (PtrMidiEvent e = track->TrkFirstEvent; e; e = e->NextEvent)
      if (WritesUnderscoresAsBlanks(*e))
        result.LyricsWithUnderscores.push_back(e);
  return result;
}

}  // namespace

QString TrackNameFromFileName(const QString& newFileName) {
  QString name = QFileInfo(newFileName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (!name.isEmpty() && name[0] >= QLatin1Char('a') && name[0] <= QLatin1Char('z'))
    name[0] = name[0].toUpper();
  return name;
}

QByteArray DrumKitName(int program) {
  switch (program) {
    case 8: return QByteArrayLiteral("Room");
    case 16: return QByteArrayLiteral("Power");
    case 24: return QByteArrayLiteral("Electronic");
    case 25: return QByteArrayLiteral("TR-808");
    case 32: return QByteArrayLiteral("Jazz");
    case 40: return QByteArrayLiteral("Brush");
    case 48: return QByteArrayLiteral("Orchestra");
    case 56: return QByteArrayLiteral("SFX");
    case 127: return QByteArrayLiteral("CM-64/32L");
    default: return QByteArrayLiteral("Standard");
  }
}

QByteArray EncodeFormat0(const TSongModel& song, const QString& newFileName) {
  TFormat0Merge merge(song, newFileName);
  merge.MergeTracks();
  return merge.Bytes();
}

TFormat1Form Format1FormOf(const TSongModel& song) {
  return song.MidiFileFormat == 1 ? TFormat1Form::TrackByTrack : TFormat1Form::Spread;
}

TFormat1File EncodeFormat1(const TSongModel& song) {
  if (Format1FormOf(song) == TFormat1Form::TrackByTrack) return TrackByTrack(song);
  return TFormat1File{TSpreadForm(song).Bytes(), {}};
}

QByteArray EncodeFormat1AsSaved(TSongModel& song) {
  TFormat1File file = EncodeFormat1(song);
  if (!file.LyricsWithUnderscores.empty()) {
    const std::lock_guard lock(song.ChainMutex());
    for (PtrMidiEvent lyric : file.LyricsWithUnderscores) lyric->Meta.replace('_', ' ');
  }
  return std::move(file.Bytes);
}
