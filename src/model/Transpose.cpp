#include "model/Transpose.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>

#include "model/SongModel.h"
#include "model/XFChordCodes.h"
#include "model/XFChordEvents.h"

namespace {

// The number of sharps (positive) or flats (negative) of the major key on each
// pitch class C, C#, D ... B.
constexpr std::array<int, 12> kMajorKeys{0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};

// Per mode 1..4, the intelligent mode's limit in semitones for each MIDI channel.
constexpr std::array<std::array<int, 16>, 4> kChannelLimits{{
    {6, 5, 4, 3, 6, 5, 4, 3, 6, 5, 4, 3, 6, 5, 4, 3},
    {3, 6, 5, 4, 3, 6, 5, 4, 3, 6, 5, 4, 3, 6, 5, 4},
    {4, 3, 6, 5, 4, 3, 6, 5, 4, 3, 6, 5, 4, 3, 6, 5},
    {5, 4, 3, 6, 5, 4, 3, 6, 5, 4, 3, 6, 5, 6, 5, 4},
}};

// Semitones above C of the letters C D E F G A B.
constexpr std::array<int, 7> kLetterPitches{0, 2, 4, 5, 7, 9, 11};

// The lowest bass note the intelligent mode keeps, and the bass notes it leaves alone.
constexpr int kLowestBass = 28;
constexpr int kHighBassNotes = 96;

int Modulo12(int value) { return ((value % 12) + 12) % 12; }

// The sharp spelling of pitch class 0..11 (C, C#, D, D#, E, F, F#, G, G#, A, A#, B).
std::uint8_t SharpXFNoteByte(int pitchClass) {
  constexpr int letters[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  constexpr int sharps[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
  return MakeXFNoteByte(letters[pitchClass], sharps[pitchClass]);
}

int KeyPitchClass(int sharps) {
  switch (sharps) {
    case -6: return 6;
    case 7: return 1;
    case -7: return 11;
    default: return int(std::distance(kMajorKeys.begin(), std::ranges::find(kMajorKeys, sharps)));
  }
}

bool IsNoteEvent(const TypMidiEvent& event) { return event.Command >= 0x80 && event.Command <= 0x9F; }

// A key moved into the note range by octaves.
int IntoNoteRange(int key) {
  while (key < 0) key += 12;
  while (key > 127) key -= 12;
  return key;
}

int BassKey(int key) {
  if (key >= kLowestBass) return key;
  return key + 12 >= kLowestBass ? key + 12 : key + 24;
}

// The offset that keeps a channel within `limit` semitones of its register.
int OffsetWithin(int semitones, int limit) {
  int s = semitones;
  if (s > limit) s -= 12;
  if (s < -limit) s += 12;
  return s;
}

class TTransposer {
 public:
  TTransposer(TSongModel& song, int semitones, const TTransposeOptions& options)
      : song_(song), semitones_(semitones), options_(options) {}

  void Run() {
    for (std::size_t t = 0; t < SourceTracks(); ++t) {
      TransposeNotes(song_.MidiTrack[t]);
      if (t < song_.KeySignArray.size()) TransposeKeySignatures(song_.KeySignArray[t]);
    }
    TransposeChords();
    song_.SetXFChordNames();
  }

 private:
  std::size_t SourceTracks() const {
    return std::min<std::size_t>(song_.NumberOfSourceTracks, song_.MidiTrack.size());
  }

  // At offset 0 every note is as read: the bass rule alone would lift a low bass
  // note by an octave even then, and Cancel would not give the song back.
  int NewKey(int key, int channel) const {
    if (semitones_ == 0 || options_.OnlyChords || IsDrumChannel(song_, channel)) return key;
    if (!options_.Intelligent) return IntoNoteRange(key + semitones_);
    if (song_.BassOnChannel[std::size_t(channel)])
      return key < kHighBassNotes ? BassKey(key + semitones_) : key;
    const int mode = std::clamp(options_.Mode, 1, 4);
    const int limit = kChannelLimits[std::size_t(mode - 1)][std::size_t(channel)];
    return IntoNoteRange(key + OffsetWithin(semitones_, limit));
  }

  void TransposeNotes(TMyTrack& track) const {
    for (PtrMidiEvent event = track.TrkFirstEvent; event; event = event->NextEvent)
      if (IsNoteEvent(*event))
        event->Value[0] = std::uint8_t(NewKey(event->ValueOrg[0], event->Command & 0x0F));
  }

  // Each entry names its own event; one without a two-byte key signature is skipped.
  void TransposeKeySignatures(const TKeySignArray& keys) const {
    const std::size_t count =
        std::min<std::size_t>(std::size_t(std::max(keys.Elements, 0)), keys.ValArray.size());
    for (std::size_t k = 0; k < count; ++k) {
      const TKeySigns& key = keys.ValArray[k];
      TypMidiEvent* event = key.MidiEvent;
      if (!event || event->Command != 0xFF || event->MType != 0x59 || event->Meta.size() != 2) continue;
      event->Meta[0] = char(TransposeKeySignature(std::uint8_t(key.SF), semitones_));
    }
  }

  // The i-th chord event of the song is entry i of its chord list.
  void TransposeChords() const {
    if (!IsSourceTrack(song_, song_.XF_TrackNb)) return;
    const std::size_t count = std::min<std::size_t>(std::size_t(std::max(song_.XF_Counter, 0)),
                                                    song_.XF_ChordsArray.size());
    const std::vector<PtrMidiEvent> events = XFChordEventsInSongOrder(song_);
    for (std::size_t i = 0; i < std::min(count, events.size()); ++i) {
      TypMidiEvent* event = events[i];
      TXF_Chords& chord = song_.XF_ChordsArray[i];
      chord.ChordTone = TransposeXFNote(chord.ChordOrgTone, semitones_);
      chord.BassTone = TransposeXFNote(chord.BassOrgTone, semitones_);
      event->Meta[3] = char(chord.ChordTone);
      event->Meta[5] = char(chord.BassTone);
    }
  }

  TSongModel& song_;
  int semitones_;
  const TTransposeOptions& options_;
};

}  // namespace

bool IsDrumChannel(const TSongModel& song, int channel) {
  const std::int32_t msb = song.Ctrl00Arr[std::size_t(channel)];
  return channel == 9 || msb == 120 || msb == 126 || msb == 127;
}

std::uint8_t TransposeKeySignature(std::uint8_t sf, int semitones) {
  if (semitones == 0) return sf;
  int sharps;
  if (sf <= 7)
    sharps = sf;
  else if (sf >= 249)
    sharps = int(sf) - 256;
  else
    return sf;
  const int key = kMajorKeys[std::size_t(Modulo12(KeyPitchClass(sharps) + semitones))];
  return std::uint8_t((key + 256) % 256);
}

std::uint8_t TransposeXFNote(std::uint8_t note, int semitones) {
  const int letter = note & 0x0F;
  const int accidental = note >> 4;  // 3 and 7 are natural
  if (semitones == 0 || note >= kXFNoNote || letter < 1 || letter > 7) return note;
  const int shift = accidental == 7 ? 0 : accidental - 3;
  const int pitchClass = Modulo12(kLetterPitches[std::size_t(letter - 1)] + shift + semitones);
  return accidental >= 4 && accidental <= 6 ? SharpXFNoteByte(pitchClass) : FlatXFNoteByte(pitchClass);
}

void TransposeSong(TSongModel& song, int semitones, const TTransposeOptions& options) {
  const std::lock_guard lock(song.ChainMutex());
  const int offset = std::clamp(semitones, MinTranspose, MaxTranspose);
  TTransposer(song, offset, options).Run();
  song.TransposeOffset = offset;
}
