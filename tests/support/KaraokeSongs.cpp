/*
 * Plans a whole song from a seed, then writes it as a standard MIDI file. Every choice is drawn
 * from one TDice in the fixed order of Make's steps, so adding, dropping or reordering any draw
 * changes what every seed produces from that draw on. Events are planned as closures per track and
 * are tick-sorted only when written. The sung syllables (melody_) and their end (lastNoteEnd_) are
 * what chords, accompaniment and trailing events are placed against.
 */
#include "support/KaraokeSongs.h"

#include <QList>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/SmfBuilder.h"

namespace {

// A generator of our own: the standard distributions differ between
// libraries, and a seed must give the same song everywhere.
class TDice {
 public:
  explicit TDice(std::uint32_t seed) : state_(seed) {}
  // Each call advances the state by a fixed step, mixes it with xor-shifts and multiplies, and
  // returns the top 32 of the 64 mixed bits.
  std::uint32_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return std::uint32_t((z ^ (z >> 31)) >> 32);
  }
  // Below returns 0 to n-1 and needs n > 0. Between includes both bounds, so Between(2, 6) draws
  // one of five values.
  int Below(int n) { return int(Next() % std::uint32_t(n)); }
  int Between(int lowest, int highest) { return lowest + Below(highest - lowest + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T>
  const T& Pick(const std::vector<T>& choices) {
    return choices[std::size_t(Below(int(choices.size())))];
  }

 private:
  std::uint64_t state_;
};

// The events of one track in the order they are planned; written sorted by
// tick, events of one tick in planned order.
class TPlannedTrack {
 public:
  void Add(std::uint32_t tick, std::function<void(TSmfTrack&)> put) {
    events_.push_back({tick, std::move(put)});
  }
  std::uint32_t Latest() const {
    std::uint32_t latest = 0;
    for (const TPlanned& e : events_) latest = std::max(latest, e.Tick);
    return latest;
  }
  void WriteTo(TSmfTrack& track, std::uint32_t end) {
    std::stable_sort(events_.begin(), events_.end(),
                     [](const TPlanned& a, const TPlanned& b) { return a.Tick < b.Tick; });
    // The stable sort keeps same-tick events in planned order, so the name, tempo and metre at
    // tick 0 stay in that order.
    for (const TPlanned& e : events_) e.Put(track.At(e.Tick));
    // The end-of-track goes at the song's end or at the track's latest event, whichever is later,
    // so no event follows it.
    track.At(std::max(end, Latest())).End();
  }

 private:
  struct TPlanned {
    std::uint32_t Tick;
    std::function<void(TSmfTrack&)> Put;
  };
  std::vector<TPlanned> events_;
};

struct TMetre {
  int Numerator = 4;
  int Exponent = 2;  // the denominator is 2 to this power
};

enum class TLyricForm { LyricEvents, KaraokeTexts };
enum class TLineEnd { CarriageReturn, OwnEvent, SlashOnNextLine, BlankThenReturn };
enum class TChordDensity { PerBeat, PerHalfBar, PerBar, PerTwoBars, OnSyllables };

const std::vector<std::vector<const char*>> kWords = {
    {"Hel", "lo"}, {"world"}, {"sing"}, {"a"}, {"long"}, {"to", "mor", "row"},
    {"Lie", "be"}, {"Herz"}, {"wun", "der", "bar"}, {"night"}, {"dan", "cing"},
    {"star"}, {"mor", "gen"}, {"you"}, {"Tag"}, {"a", "lone"}, {"Hal", "le", "lu", "jah"},
    {"sweet"}, {"Take_5"}, {"Ü", "ber"}, {"c\xe2\x80\x99", "est"}, {"Oh"}};

struct TSyllablePlan {
  std::uint32_t Tick;
  std::uint32_t Length;
  QByteArray Text;  // as the lyric event holds it
};

// Builds one song; the members are the song's plan as it grows.
class TSongMaker {
 public:
  explicit TSongMaker(std::uint32_t seed, TKaraokeSongSize size) : dice_(seed), size_(size) {}

  QByteArray Make() {
    ChooseForm();
    PlanHeader();
    PlanLyricLines();
    PlanChords();
    PlanAccompaniment();
    PlanBehindTheEnd();
    return Write();
  }

 private:
  // 4 * timeBase_ ticks make a whole note. At 480, a quarter beat (exponent 2) is 480 ticks and an
  // eighth beat (exponent 3) is 240, so a 6/8 measure is 1440.
  std::uint32_t BeatTicks() const { return std::uint32_t(4 * timeBase_ >> metre_.Exponent); }
  std::uint32_t MeasureTicks() const { return std::uint32_t(metre_.Numerator) * BeatTicks(); }
  // The next start of a measure at or after a tick, counted from the last
  // metre change.
  std::uint32_t MeasureAtOrAfter(std::uint32_t tick) const {
    const std::uint32_t measure = MeasureTicks();
    // The subtraction is unsigned, so tick must not lie before metreStart_. With 1920-tick
    // measures from tick 0, tick 2000 rounds up to 3840 and tick 3840 stays where it is.
    const std::uint32_t from = tick - metreStart_;
    return metreStart_ + (from + measure - 1) / measure * measure;
  }

  TPlannedTrack& Conductor() { return tracks_.front(); }
  TPlannedTrack& Melody() { return tracks_[format_ == 0 ? 0 : 1]; }
  TPlannedTrack& Accompaniment() { return tracks_[format_ == 0 ? 0 : 2]; }
  TPlannedTrack& ChordTrack() { return chordsInConductor_ ? Conductor() : Accompaniment(); }

  void ChooseForm() {
    format_ = dice_.Below(2);
    tracks_.resize(format_ == 0 ? 1 : 3);
    timeBase_ = dice_.Pick<int>({96, 97, 120, 192, 240, 384, 480, 480, 960, 1920, 3840, 7680, 15360});
    metre_ = dice_.Pick<TMetre>({{4, 2}, {4, 2}, {3, 2}, {6, 3}, {2, 2}, {5, 2}, {12, 3}});
    form_ = dice_.Chance(35) ? TLyricForm::KaraokeTexts : TLyricForm::LyricEvents;
    lineEnd_ = dice_.Pick<TLineEnd>({TLineEnd::CarriageReturn, TLineEnd::OwnEvent,
                                     TLineEnd::SlashOnNextLine, TLineEnd::BlankThenReturn});
    density_ = dice_.Pick<TChordDensity>({TChordDensity::PerBeat, TChordDensity::PerHalfBar,
                                          TChordDensity::PerBar, TChordDensity::PerTwoBars,
                                          TChordDensity::OnSyllables});
    chordsInConductor_ = dice_.Chance(50);
    chordsAsSysex_ = dice_.Chance(15);
    tempoOnlyBehindTheEnd_ = dice_.Chance(8);
  }

  void PlanHeader() {
    const int bpm = dice_.Between(60, 200);
    const TMetre metre = metre_;
    TPlannedTrack& conductor = Conductor();
    conductor.Add(0, [](TSmfTrack& t) { t.Name("Generated song"); });
    // With no tempo at tick 0, PlanBehindTheEnd always plans one behind the last note.
    if (!tempoOnlyBehindTheEnd_)
      conductor.Add(0, [bpm](TSmfTrack& t) { t.Tempo(std::uint32_t(60000000 / bpm)); });
    conductor.Add(0, [metre](TSmfTrack& t) { t.TimeSig(metre.Numerator, metre.Exponent); });
    if (dice_.Chance(50)) {
      const int sharps = dice_.Between(-7, 7), minor = dice_.Below(2);
      conductor.Add(0, [sharps, minor](TSmfTrack& t) { t.KeySig(sharps & 0xFF, minor); });
    }
    const bool karaoke = form_ == TLyricForm::KaraokeTexts;
    // The karaoke form opens with its @ header in the melody track. The other form sings the
    // title, and sometimes the artist within the first quarter, as lines of their own.
    if (karaoke)
      for (const char* mark : {"@KMIDI KARAOKE FILE", "@V0100", "@LENGL", "@TGenerated song", "@TThe Singers"})
        Melody().Add(0, [mark](TSmfTrack& t) { t.Text(0x01, mark); });
    else {
      Lyric(0, "Generated song\r");
      if (dice_.Chance(60)) Lyric(std::uint32_t(dice_.Below(timeBase_)), "The Singers\r");
    }
  }

  void Lyric(std::uint32_t tick, QByteArray text) {
    const int type = form_ == TLyricForm::KaraokeTexts ? 0x01 : 0x05;
    Melody().Add(tick, [type, text](TSmfTrack& t) { t.Text(type, text); });
  }

  std::uint32_t SyllableLength() {
    const std::uint32_t beat = BeatTicks();
    return dice_.Pick<std::uint32_t>({beat / 4, beat / 2, beat / 2, beat, beat, beat * 2});
  }

  // One line of words, each syllable on a note of its own.
  std::vector<TSyllablePlan> PlanLine(std::uint32_t& tick) {
    std::vector<TSyllablePlan> line;
    const int words = dice_.Between(2, 6);
    for (int w = 0; w < words; ++w) {
      const std::vector<const char*>& word = dice_.Pick(kWords);
      for (std::size_t s = 0; s < word.size(); ++s) {
        QByteArray text = QByteArray(word[s]);
        const bool wordEnd = s + 1 == word.size();
        if (form_ == TLyricForm::KaraokeTexts) {
          // Karaoke text puts the space before a word, except the first word of a line; lyric
          // events put it after a word's last syllable.
          if (s == 0 && w > 0) text.prepend(' ');
        } else if (wordEnd) {
          text.append(' ');
        }
        // The floor of 2 ticks lets the note-off, at least one tick after the note-on, fall before
        // the next syllable.
        const std::uint32_t length = std::max<std::uint32_t>(SyllableLength(), 2);
        line.push_back({tick, length, text});
        // Syllables follow without rest, and tick is left at the line's end for the caller.
        tick += length;
      }
    }
    return line;
  }

  // paragraph tells whether a gap came before this line, since PlanLyricLines draws it after the
  // previous line. Karaoke text marks the first syllable with a backslash on the first line or
  // after a gap, and with a slash otherwise.
  void MarkLineEnd(std::vector<TSyllablePlan>& line, bool firstLine, bool paragraph) {
    TSyllablePlan& last = line.back();
    if (form_ == TLyricForm::KaraokeTexts) {
      line.front().Text.prepend(firstLine || paragraph ? '\\' : '/');
      return;
    }
    const bool blankWanted = lineEnd_ == TLineEnd::BlankThenReturn;
    // The word-end space is dropped before the break, except with BlankThenReturn, which keeps it
    // in front of the return.
    if (!blankWanted && last.Text.endsWith(' ')) last.Text.chop(1);
    switch (lineEnd_) {
      case TLineEnd::CarriageReturn:
      case TLineEnd::BlankThenReturn:
        last.Text.append(paragraph ? "\r\r" : "\r");
        break;
      case TLineEnd::OwnEvent:
        // An own-event break lands halfway through the last syllable, at least one tick in, and a
        // paragraph adds a second break a tick later. All of them are written once every line is
        // planned.
        breaks_.push_back(last.Tick + std::max<std::uint32_t>(last.Length / 2, 1));
        if (paragraph) breaks_.push_back(breaks_.back() + 1);
        break;
      case TLineEnd::SlashOnNextLine:
        if (!firstLine) line.front().Text.prepend('/');
        break;
    }
  }

  void PlanMetreChange(std::uint32_t tick) {
    metreStart_ = tick;
    metre_ = dice_.Pick<TMetre>({{4, 2}, {3, 2}, {6, 3}, {2, 2}});
    const TMetre metre = metre_;
    Conductor().Add(tick, [metre](TSmfTrack& t) { t.TimeSig(metre.Numerator, metre.Exponent); });
  }

  void PlanTempoChange(std::uint32_t tick) {
    const int bpm = dice_.Between(50, 220);
    Conductor().Add(tick, [bpm](TSmfTrack& t) { t.Tempo(std::uint32_t(60000000 / bpm)); });
  }

  // A placeholder that a program of ours wrote into an instrumental gap,
  // on a line of its own.
  void PlanPlaceholder(std::uint32_t gapStart, std::uint32_t gapEnd) {
    // The placeholder goes on the first measure start at or after the gap's middle: a gap from
    // 3840 to 11520 with 1920-tick measures puts it at 7680. It is skipped, before any draw, when
    // it falls too near the gap's end or the song is in karaoke form.
    const std::uint32_t at = MeasureAtOrAfter(gapStart + (gapEnd - gapStart) / 2);
    if (at + 8 >= gapEnd || form_ == TLyricForm::KaraokeTexts) return;
    Lyric(at, dice_.Chance(50) ? "**** " : "****\r");
    if (lineEnd_ != TLineEnd::CarriageReturn) Lyric(at + 4, "\r");
  }

  void PlanLyricLines() {
    std::uint32_t tick = MeasureTicks() * std::uint32_t(dice_.Between(1, 2));
    const int lines = dice_.Between(size_.FewestLines, size_.MostLines);
    bool paragraph = false;
    for (int i = 0; i < lines; ++i) {
      std::vector<TSyllablePlan> line = PlanLine(tick);
      MarkLineEnd(line, i == 0, paragraph);
      for (const TSyllablePlan& s : line) {
        Lyric(s.Tick, s.Text);
        melody_.push_back(s);
      }
      paragraph = dice_.Chance(30);
      if (paragraph) {
        const std::uint32_t gapStart = tick;
        // A gap runs to the next measure start plus 3 to 8 measures. A metre change may then start
        // on that boundary, which becomes metreStart_.
        tick = MeasureAtOrAfter(tick) + MeasureTicks() * std::uint32_t(dice_.Between(3, 8));
        if (dice_.Chance(40)) PlanPlaceholder(gapStart, tick);
        if (dice_.Chance(30)) PlanMetreChange(tick = MeasureAtOrAfter(tick));
      } else {
        tick += BeatTicks() * std::uint32_t(dice_.Between(1, 3));
      }
      if (dice_.Chance(20)) PlanTempoChange(tick);
    }
    for (const std::uint32_t at : breaks_) Lyric(at, "\r");
    lastNoteEnd_ = tick;
    for (const TSyllablePlan& s : melody_) {
      const int key = dice_.Between(55, 79);
      // Each note ends at 90% of its syllable and at least one tick after it starts, so a 480-tick
      // syllable sounds for 432 ticks.
      const std::uint32_t off = s.Tick + std::max<std::uint32_t>(s.Length * 9 / 10, 1);
      Melody().Add(s.Tick, [key](TSmfTrack& t) { t.NoteOn(0, key, 100); });
      Melody().Add(off, [key](TSmfTrack& t) { t.NoteOff(0, key, 0); });
    }
  }

  QByteArray ChordBytes() {
    // Four bytes: a root that ORs a step of 1 to 7 into a group drawn from the list, a type of 0
    // to 37 (127 one time in twenty), then a bass note and a bass type. Both bass bytes are 0x7F
    // when no bass is drawn.
    const int accidental = dice_.Pick<int>({0x20, 0x30, 0x30, 0x30, 0x40});
    const int root = accidental | dice_.Between(1, 7);
    const int type = dice_.Chance(5) ? 127 : dice_.Between(0, 37);
    const bool bass = dice_.Chance(25);
    const int bassNote = bass ? (0x30 | dice_.Between(1, 7)) : 0x7F;
    const int bassType = bass ? dice_.Pick<int>({0, 0x7F, 8}) : 0x7F;
    return Bytes({root, type, bassNote, bassType});
  }

  void PlanChord(std::uint32_t tick) {
    // The chord bytes are drawn before the wrapping is chosen, so both wrappings consume the same
    // draws. 0xF7 closes the system-exclusive form.
    const QByteArray chord = ChordBytes();
    if (chordsAsSysex_)
      ChordTrack().Add(tick, [chord](TSmfTrack& t) { t.Sysex(Bytes({0x43, 0x7E, 0x02}) + chord + Bytes({0xF7})); });
    else
      ChordTrack().Add(tick, [chord](TSmfTrack& t) { t.SeqSpecific(Bytes({0x43, 0x7B, 0x01}) + chord); });
  }

  // A chord now and then a little before or after its beat.
  std::uint32_t NearBeat(std::uint32_t tick) {
    // Only 15% of chords move, by 1 tick up to a twelfth of a quarter. The move is always later
    // when the tick is smaller than the jitter, since an unsigned tick cannot go below 0.
    if (!dice_.Chance(15)) return tick;
    const int jitter = dice_.Between(1, std::max(1, timeBase_ / 12));
    return dice_.Chance(50) || tick < std::uint32_t(jitter) ? tick + std::uint32_t(jitter)
                                                             : tick - std::uint32_t(jitter);
  }

  void PlanChords() {
    if (density_ == TChordDensity::OnSyllables) {
      for (const TSyllablePlan& s : melody_)
        if (dice_.Chance(45)) PlanChord(NearBeat(s.Tick));
      return;
    }
    // Steps count quarters (timeBase_), not beats of the metre, so PerBar is four quarters
    // whatever the metre.
    const std::uint32_t beat = std::uint32_t(timeBase_);
    const std::uint32_t step = density_ == TChordDensity::PerBeat      ? beat
                               : density_ == TChordDensity::PerHalfBar ? beat * 2
                               : density_ == TChordDensity::PerBar     ? beat * 4
                                                                       : beat * 8;
    // melody_ must hold a syllable here, so a song needs at least one line. Chords run from the
    // first syllable up to, but not including, lastNoteEnd_.
    for (std::uint32_t tick = melody_.front().Tick; tick < lastNoteEnd_; tick += step)
      PlanChord(NearBeat(tick));
  }

  void PlanAccompaniment() {
    TPlannedTrack& track = Accompaniment();
    track.Add(0, [](TSmfTrack& t) { t.Program(1, 33).Control(1, 7, 100); });
    const std::uint32_t step = std::uint32_t(timeBase_) * 2;
    // Bass notes last two quarters each and end one tick before the next one begins; only whole
    // steps that end by lastNoteEnd_ are planned.
    for (std::uint32_t tick = 0; tick + step <= lastNoteEnd_; tick += step) {
      const int key = dice_.Between(36, 48);
      track.Add(tick, [key](TSmfTrack& t) { t.NoteOn(1, key, 80); });
      track.Add(tick + step - 1, [key](TSmfTrack& t) { t.NoteOff(1, key); });
    }
  }

  // What other programs leave behind the last note: a closing tempo or
  // metre, a key, a chord, a lyric, a maker's own event.
  void PlanBehindTheEnd() {
    // Each call draws afresh, so every trailing event gets its own distance of 0 to 2 quarters
    // past the last note.
    const auto behind = [&] { return lastNoteEnd_ + std::uint32_t(dice_.Between(0, timeBase_ * 2)); };
    if (tempoOnlyBehindTheEnd_ || dice_.Chance(40)) PlanTempoChange(behind());
    if (dice_.Chance(30)) {
      const std::uint32_t at = behind();
      Conductor().Add(at, [](TSmfTrack& t) { t.TimeSig(3, 2); });
    }
    if (dice_.Chance(30)) Conductor().Add(behind(), [](TSmfTrack& t) { t.KeySig(2, 0); });
    if (dice_.Chance(50)) PlanChord(behind());
    if (dice_.Chance(25)) Lyric(behind(), form_ == TLyricForm::KaraokeTexts ? "/The end" : "The end");
    if (dice_.Chance(30))
      Accompaniment().Add(behind(), [](TSmfTrack& t) { t.SeqSpecific(Bytes({0x43, 0x7B, 0x0C, 0x01, 0x02})); });
  }

  QByteArray Write() {
    TSmfFile file(format_, timeBase_);
    // The end lies 0 to just under 4 quarters past the last note. A track holding later events
    // ends at its latest event instead.
    const std::uint32_t end = lastNoteEnd_ + std::uint32_t(dice_.Below(timeBase_ * 4));
    for (TPlannedTrack& planned : tracks_) planned.WriteTo(file.AddTrack(), end);
    return file.Bytes();
  }

  TDice dice_;
  TKaraokeSongSize size_;
  int format_ = 0;
  int timeBase_ = 480;
  TMetre metre_;
  std::uint32_t metreStart_ = 0;
  TLyricForm form_ = TLyricForm::LyricEvents;
  TLineEnd lineEnd_ = TLineEnd::CarriageReturn;
  TChordDensity density_ = TChordDensity::PerBar;
  bool chordsInConductor_ = false;
  bool chordsAsSysex_ = false;
  bool tempoOnlyBehindTheEnd_ = false;
  std::vector<TPlannedTrack> tracks_;
  // Every sung syllable with its tick and length, used for the notes and for chords placed on
  // syllables.
  std::vector<TSyllablePlan> melody_;
  std::vector<std::uint32_t> breaks_;
  std::uint32_t lastNoteEnd_ = 0;
};

}  // namespace

QByteArray RandomKaraokeSong(std::uint32_t seed, TKaraokeSongSize size) {
  return TSongMaker(seed, size).Make();
}
