#include "chords/xf/BeatAssignment.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "base/MidiError.h"
#include "chords/engine/ChordRecognition.h"
#include "chords/engine/NoteNames.h"
#include "chords/xf/SegmentSweep.h"
#include "model/XFChordCodes.h"

namespace {

constexpr std::int32_t kMostMeasures = 65536;
// A chord channel with this many segments is used however little it covers.
constexpr std::int32_t kManySegments = 10;
// The bass note's window: from just before the first beat to just before the second.
constexpr std::int32_t kBassLead = 10;
constexpr std::int32_t kBassTail = 15;

constexpr int kOctave = 12;
const QByteArray kEmptyOctave(kOctave, '0');

bool ChannelCarriesChords(const TChordsOnChannel& record) { return record.Count > 0; }

// One way a segment overlaps a window, and by how many ticks.
struct TCandidate {
  int Segment = 0;
  std::int64_t Overlap = 0;
};

// A segment is a candidate once for each way it overlaps the window: covering
// it, ending inside it, lying inside it, starting inside it. One that fills the
// window exactly both covers it and lies inside it.
void AddCandidates(const TChordsArr& s, int index, std::int64_t left, std::int64_t right,
                   std::vector<TCandidate>& candidates) {
  const std::int64_t l = s.TicksLeft, r = s.TicksRight;
  if (l <= left && right <= r) candidates.push_back({index, right - left});
  if (l < left && left < r && r < right) candidates.push_back({index, r - left});
  if (left <= l && r <= right) candidates.push_back({index, s.TicksLength});
  if (left < l && l < right && right < r) candidates.push_back({index, right - l});
}

// The first candidate of the largest overlap, when it overlaps enough: by
// itself among one or two candidates, together with the candidates of the same
// chord among more.
std::optional<int> BestCandidate(const std::vector<TCandidate>& candidates, const std::vector<TChordsArr>& segments,
                                 std::int64_t window) {
  if (candidates.empty()) return std::nullopt;
  const auto best = std::ranges::max_element(candidates, [](const TCandidate& a, const TCandidate& b) {
    return a.Overlap < b.Overlap;  // the first of equal ones stays the largest
  });
  std::int64_t overlap = best->Overlap;
  if (candidates.size() > 2) {
    if (overlap <= 0) return std::nullopt;
    const QString& chord = segments[std::size_t(best->Segment)].Chord;
    for (auto c = candidates.begin(); c != candidates.end(); ++c)
      if (c != best && segments[std::size_t(c->Segment)].Chord == chord) overlap += c->Overlap;
  }
  if (overlap <= window / 3) return std::nullopt;
  return best->Segment;
}

void TakeChord(TChordsArr& beat, const TChordsArr& segment) {
  beat.Chord = segment.Chord;
  beat.ChordType = segment.ChordType;
  beat.Text = segment.Text;
  beat.Topology = segment.Topology;
}

bool ChooseAmong(TChordsArr& beat, std::int32_t left, std::int32_t right, const std::vector<TChordsArr>& segments,
                 const std::vector<int>& indexes) {
  std::vector<TCandidate> candidates;
  for (int i : indexes) AddCandidates(segments[std::size_t(i)], i, left, right, candidates);
  const auto chosen = BestCandidate(candidates, segments, std::int64_t(right) - left);
  if (!chosen) return false;
  TakeChord(beat, segments[std::size_t(*chosen)]);
  return true;
}

// The pattern the bass checks read: a chord's note pattern from its first
// octave that holds a note, exactly two octaves of it. An empty pattern has no notes.
QByteArray TwoOctavePattern(QByteArray pattern) {
  while (pattern.startsWith(kEmptyOctave)) pattern.remove(0, kOctave);
  pattern.truncate(2 * kOctave);
  return pattern.leftJustified(2 * kOctave, '0');
}

// The note-ons of one channel in the chain of the first track that plays it.
class TBassTrack {
 public:
  TBassTrack(const TSongModel& song, std::int32_t channel) {
    if (channel < 0 || channel > 15) return;
    for (std::size_t t = 0; t < std::min<std::size_t>(song.NumberOfSourceTracks, song.MidiTrack.size()); ++t)
      if (PlaysChannel(song.MidiTrack[t], channel)) {
        Collect(song.MidiTrack[t], channel);
        return;
      }
  }

  bool Exists() const { return !positions_.empty(); }

  // The key of the first note-on at or after the first event from `from` on,
  // when it lies before `before`. The calls are cheapest with `from` never
  // going back.
  std::optional<int> NoteOnIn(std::int32_t from, std::int32_t before) {
    if (from < lastFrom_) cursor_ = 0;
    lastFrom_ = from;
    while (cursor_ < positions_.size() && positions_[cursor_] < from) ++cursor_;
    const std::size_t on = nextNoteOn_[cursor_];
    if (on == kNone || positions_[on] < from || positions_[on] >= before) return std::nullopt;
    return keys_[on];
  }

 private:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  // A note event of the channel before the chain's last node.
  static bool PlaysChannel(const TMyTrack& track, std::int32_t channel) {
    for (PtrMidiEvent e = track.TrkFirstEvent; e && e->NextEvent; e = e->NextEvent)
      if (e->Command == (0x80 | channel) || e->Command == (0x90 | channel)) return true;
    return false;
  }

  // A note-on with velocity 0 ends a note: it is no bass note.
  static bool IsNoteOn(const TypMidiEvent& e, std::int32_t channel) {
    return e.Command == (0x90 | channel) && e.Value[1] > 0;
  }

  // Every event but the last, and for each the first note-on at or after it.
  void Collect(const TMyTrack& track, std::int32_t channel) {
    for (PtrMidiEvent e = track.TrkFirstEvent; e && e->NextEvent; e = e->NextEvent) {
      positions_.push_back(e->Position);
      keys_.push_back(IsNoteOn(*e, channel) ? e->Value[0] : -1);
    }
    nextNoteOn_.assign(positions_.size() + 1, kNone);
    for (std::size_t i = positions_.size(); i-- > 0;) nextNoteOn_[i] = keys_[i] >= 0 ? i : nextNoteOn_[i + 1];
  }

  std::vector<std::int32_t> positions_;
  std::vector<int> keys_;  // -1 for events that are no note-on of the channel
  std::vector<std::size_t> nextNoteOn_;
  std::size_t cursor_ = 0;  // the first event at or after lastFrom_
  std::int32_t lastFrom_ = std::numeric_limits<std::int32_t>::min();
};

class TBeatAssignment {
 public:
  TBeatAssignment(const TSongModel& song, const AChordsOnChannel& records, const TImportChoice& choice,
                  std::int32_t chordChannel)
      : song_(song), records_(records), choice_(choice), chordChannel_(chordChannel) {}

  std::vector<TMeasureRec> Run() {
    measures_.assign(std::size_t(ImportMeasureCount(song_)), TMeasureRec{});
    PutBassNotes();
    ChooseChordChannelBeats();
    DropBassOfSameLetter();
    FillFromOtherChannels();
    DropBassInChord();
    MakeSlashChords();
    FillGapsFromBassChannel();
    RemoveRepeats();
    return std::move(measures_);
  }

 private:
  // Calls f(measure, beat) for every beat of every measure, in song order.
  template <class F>
  void ForEachBeat(F&& f) {
    for (TMeasureRec& measure : measures_)
      for (int b = 0; b < measure.UsedBeats(); ++b) f(measure, measure.Beats[std::size_t(b)]);
  }

  // The measures whose bass note the bass checks test against their first beat.
  template <class F>
  void ForEachBassUnderChord(F&& f) {
    for (TMeasureRec& measure : measures_)
      if (!measure.BassStr.isEmpty() && !measure.Beats[0].Chord.isEmpty()) f(measure);
  }

  static void DropBass(TMeasureRec& measure) {
    measure.BassNote = -1;
    measure.BassStr.clear();
  }

  // A beat is as long as the first zone's beat in x/4, else half a quarter.
  std::int32_t BeatWindow() const {
    const std::int32_t tb = song_.SourceTimeBase;
    return song_.TimeZone.at(0).TS_Denominator == 4 ? tb : tb / 2;
  }

  bool IsChosen(std::int32_t channel) const {
    return channel >= 0 && channel < 16 && choice_.Channels[std::size_t(channel)];
  }

  void PutBassNotes() {
    const std::vector<std::int32_t> notes =
        ReadBassNotes(song_, choice_.BassButton, std::int32_t(measures_.size()));
    for (std::size_t i = 0; i < measures_.size(); ++i)
      if (notes[i] >= 0) {
        measures_[i].BassNote = notes[i];
        measures_[i].BassStr = BassNames[std::size_t(notes[i])];
      }
  }

  void ChooseChordChannelBeats() {
    TSegmentSweep sweep(records_[std::size_t(chordChannel_)].ChordsArray);
    const std::int32_t window = BeatWindow();
    for (std::size_t i = 0; i < measures_.size(); ++i) {
      TMeasureRec& measure = measures_[i];
      measure.BeatsElm = i == 0 ? song_.TimeZone.at(0).TS_Numerator : song_.BeatsInMeasure(std::int32_t(i));
      for (int b = 0; b < measure.UsedBeats(); ++b) {
        TChordsArr& beat = measure.Beats[std::size_t(b)];
        beat = TChordsArr{};
        beat.ChordType = kXFNoChord;
        beat.TicksLeft = song_.BeatToTicks(std::int32_t(i) + 1, b + 1);
        if (beat.TicksLeft >= 0) Choose(beat, window, sweep);
      }
    }
  }

  static void Choose(TChordsArr& beat, std::int32_t window, TSegmentSweep& sweep) {
    const std::int32_t left = beat.TicksLeft;
    const std::int32_t right = std::int32_t(std::min<std::int64_t>(std::int64_t(left) + window,
                                                                   std::numeric_limits<std::int32_t>::max()));
    ChooseAmong(beat, left, right, sweep.Segments(), sweep.Candidates(left, right));
  }

  // Only the first letters count: a bass Bb under B7 goes too.
  void DropBassOfSameLetter() {
    ForEachBassUnderChord([](TMeasureRec& measure) {
      if (measure.BassStr[0] == measure.Beats[0].Chord[0]) DropBass(measure);
    });
  }

  // Each channel in turn may give an empty beat its chord; the last that does wins.
  void FillFromOtherChannels() {
    std::vector<TSegmentSweep> sources;
    for (std::int32_t c = 0; c < 16; ++c)
      if (IsChosen(c) && c != chordChannel_ && c != song_.BassChannel && ChannelCarriesChords(records_[std::size_t(c)]))
        sources.emplace_back(records_[std::size_t(c)].ChordsArray);
    if (sources.empty()) return;
    const std::int32_t window = BeatWindow();
    ForEachBeat([&](TMeasureRec&, TChordsArr& beat) {
      if (!beat.Chord.isEmpty() || beat.TicksLeft < 0) return;
      for (TSegmentSweep& sweep : sources) Choose(beat, window, sweep);
    });
  }

  // A bass that names the chord's root or one of its notes adds nothing.
  void DropBassInChord() {
    ForEachBassUnderChord([](TMeasureRec& measure) {
      if (measure.Beats[0].Chord.startsWith(measure.BassStr)) {
        DropBass(measure);
        return;
      }
      const QByteArray p = TwoOctavePattern(measure.Beats[0].Topology);
      const auto note = qsizetype(measure.BassNote);
      if (p[note] == '1' || p[note + kOctave] == '1') DropBass(measure);
    });
  }

  // The chord recognised with the bass below it replaces the first beat's
  // chord wherever it stands in the measure.
  void MakeSlashChords() {
    ForEachBassUnderChord([](TMeasureRec& measure) {
      QByteArray p = TwoOctavePattern(measure.Beats[0].Topology);
      p[qsizetype(measure.BassNote)] = '1';
      TChord chord;
      chord.Topology = p;
      RecognizeChord(chord);
      if (chord.Code == kUnknownChordCode) return;
      DropBass(measure);
      const QString old = measure.Beats[0].Chord;
      for (int b = 0; b < measure.UsedBeats(); ++b) {
        TChordsArr& beat = measure.Beats[std::size_t(b)];
        if (beat.Chord != old) continue;
        beat.Chord = chord.Name;
        beat.Topology = p;
      }
    });
  }

  // In a song where more than a tenth of the measures start without a chord,
  // the bass channel's chords fill empty beats in pairs.
  void FillGapsFromBassChannel() {
    const std::int32_t bass = song_.BassChannel;
    if (!IsChosen(bass) || bass == chordChannel_ || !ChannelCarriesChords(records_[std::size_t(bass)])) return;
    const auto empty = std::ranges::count_if(measures_, [](const TMeasureRec& m) { return m.Beats[0].Chord.isEmpty(); });
    if (std::int64_t(measures_.size()) / 10 >= empty) return;
    const std::vector<TChordsArr>& segments = records_[std::size_t(bass)].ChordsArray;
    TSegmentSweep sweep(segments);
    for (TMeasureRec& measure : measures_)
      for (int b = 0; b < measure.UsedBeats(); b += 2) {
        TChordsArr& beat = measure.Beats[std::size_t(b)];
        if (!beat.Chord.isEmpty()) continue;
        const std::int32_t tick = beat.TicksLeft;
        for (int k : sweep.Candidates(tick, tick)) {
          const TChordsArr& s = segments[std::size_t(k)];
          if (s.TicksLeft > tick || tick >= std::int64_t(s.TicksLeft) + s.TicksLength) continue;
          for (int t = b; t <= b + 1 && t < kMostBeats; ++t) {
            measure.Beats[std::size_t(t)].Chord = s.Chord;
            measure.Beats[std::size_t(t)].ChordType = s.ChordType;
            measure.Beats[std::size_t(t)].Text = s.Text;
          }
        }
      }
  }

  // An empty beat ends a run of equal chords.
  void RemoveRepeats() {
    QString previous;
    ForEachBeat([&](TMeasureRec&, TChordsArr& beat) {
      if (beat.Chord == previous)
        beat.Chord.clear();
      else
        previous = beat.Chord;
    });
  }

  const TSongModel& song_;
  const AChordsOnChannel& records_;
  const TImportChoice& choice_;
  const std::int32_t chordChannel_;
  std::vector<TMeasureRec> measures_;
};

}  // namespace

TChordChannel ChooseChordChannel(const AChordsOnChannel& records, const std::array<bool, 16>& chosen,
                                 std::int32_t bassChannel, std::int32_t maxSongPosition) {
  const auto candidate = [&](std::int32_t c) { return chosen[std::size_t(c)] && c != bassChannel; };
  TChordChannel best;
  for (std::int32_t c = 0; c < 16; ++c)
    if (candidate(c) && records[std::size_t(c)].Coverage > best.Coverage) best = {c, records[std::size_t(c)].Coverage};
  const std::int32_t enough = maxSongPosition / 3;
  if (best.Channel >= 0 && best.Coverage < enough) {
    TChordChannel most;
    std::int32_t count = 0;
    for (std::int32_t c = 0; c < 16; ++c)
      if (candidate(c) && records[std::size_t(c)].Count > count) {
        count = records[std::size_t(c)].Count;
        most = {c, maxSongPosition};
      }
    if (count >= kManySegments) best = most;
  }
  if ((best.Channel < 0 || best.Coverage < enough) && bassChannel >= 0 && bassChannel < 16 &&
      ChannelCarriesChords(records[std::size_t(bassChannel)]))
    best = {bassChannel, records[std::size_t(bassChannel)].Coverage};
  return best;
}

bool ChooseBeatChord(TChordsArr& beat, std::int32_t left, std::int32_t right, const std::vector<TChordsArr>& segments) {
  std::vector<int> all(segments.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  return ChooseAmong(beat, left, right, segments, all);
}

std::int32_t ImportMeasureCount(const TSongModel& song) {
  const std::int64_t end = std::int64_t(song.MaxSongPosition) + 4 * std::int64_t(song.SourceTimeBase);
  const std::int32_t measures =
      song.TickToBarPosition(std::int32_t(std::min<std::int64_t>(end, std::numeric_limits<std::int32_t>::max()))).Measure;
  if (measures > kMostMeasures) throw EMidiError(AllocationErrorText());
  return measures;
}

std::vector<std::int32_t> ReadBassNotes(const TSongModel& song, std::int32_t channel, std::int32_t measures) {
  std::vector<std::int32_t> notes(std::size_t(std::max(measures, 0)), -1);
  TBassTrack track(song, channel);
  if (!track.Exists()) return notes;
  for (std::int32_t i = 1; i < measures; ++i) {
    const std::int32_t first = song.BeatToTicks(i + 1, 1);
    if (first < 0) continue;
    const auto key = track.NoteOnIn(first - kBassLead, song.BeatToTicks(i + 1, 2) - kBassTail);
    if (key) notes[std::size_t(i)] = *key % kOctave;
  }
  return notes;
}

std::vector<TMeasureRec> AssignBeatChords(const TSongModel& song, const AChordsOnChannel& records,
                                          const TImportChoice& choice, std::int32_t chordChannel) {
  return TBeatAssignment(song, records, choice, chordChannel).Run();
}

AXFArrayRec EncodeBeatChords(const std::vector<TMeasureRec>& measures, const TImportSpelling& spelling) {
  AXFArrayRec chords;
  for (const TMeasureRec& measure : measures)
    for (int b = 0; b < measure.UsedBeats(); ++b) {
      const TChordsArr& beat = measure.Beats[std::size_t(b)];
      if (beat.Chord.isEmpty() || beat.TicksLeft < 0) continue;
      TXFArrayRec chord;
      chord.Chord = EncodeImportedChord(beat.Chord, spelling, chord.NewMeta);
      chord.TickPosition = beat.TicksLeft;
      if (!chord.Chord.isEmpty()) chords.push_back(std::move(chord));
    }
  return chords;
}

TImportOutcome ImportChords(TSongModel& song, const AChordsOnChannel& records, const TImportChoice& choice,
                            AXFArrayRec& XFNewArray, std::int32_t& XFNewArrayElements) {
  if (std::ranges::none_of(choice.Channels, [](bool chosen) { return chosen; })) return TImportOutcome::NoChannelChosen;
  const TChordChannel chordChannel = ChooseChordChannel(records, choice.Channels, song.BassChannel, song.MaxSongPosition);
  if (chordChannel.Channel < 0) return TImportOutcome::NoUsableChords;
  if (chordChannel.Coverage < song.MaxSongPosition / 3) return TImportOutcome::TooFewChords;
  const std::vector<TMeasureRec> measures = AssignBeatChords(song, records, choice, chordChannel.Channel);
  XFNewArray = EncodeBeatChords(measures, {choice.Flats, song.Configuration.UseGermanChords});
  XFNewArrayElements = std::int32_t(XFNewArray.size());
  song.ChordImportPending = true;
  return XFNewArrayElements == 0 ? TImportOutcome::NoChordsFound : TImportOutcome::ChordsFound;
}
