/*
 * Tests the software instrument: decoding of short MIDI messages, sysex framing, the SoundFont
 * search list, and a synthesizer loaded from SoundFonts built by the test support. A note is
 * played by sending bank select, program change and note on, rendering 100 ms of interleaved
 * stereo, and then releasing the note and rendering on. The peak and period of that sound show
 * which SoundFont answered. TSoundFontScope lays out a list of candidate paths, each a file or
 * nothing, for FirstSoundFont and SoundFontBelow to choose from. A supplement font is stacked over
 * the next real file in the list.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unistd.h>

#include "platform/AudioErrors.h"
#include "platform/SoftwareInstrumentFluid.h"
#include "support/AudioFixtures.h"
#include "support/SoundFontBuilder.h"

namespace {
// The sample rate given to the loader, so kRate / 10 frames (4410) is 100 ms.
constexpr int kRate = 44100;
const QByteArray kFull = FullSoundFont();
const QByteArray kSupplement = SupplementSoundFont();

struct TNote {
  int Channel;
  int Bank;
  int Program;
  int Key;
};

std::vector<float> Render(ISoftwareInstrument& instrument, std::size_t frames) {
  // Two floats per frame, left then right.
  std::vector<float> out(2 * frames);
  instrument.Render(out.data(), frames);
  return out;
}

float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

// The first 100 ms of a note: its loudest sample and the period of its left
// channel in frames, from its sign changes (0 when silent).
struct TNoteSound {
  float Peak = 0;
  double Period = 0;
};

TNoteSound PlayNote(ISoftwareInstrument& instrument, const TNote& note) {
  // Controller 0 is bank select, and the bank is masked to 7 bits.
  instrument.ShortEvent(std::uint8_t(0xB0 | note.Channel), 0, std::uint8_t(note.Bank & 0x7F));
  instrument.ShortEvent(std::uint8_t(0xC0 | note.Channel), std::uint8_t(note.Program), 0);
  instrument.ShortEvent(std::uint8_t(0x90 | note.Channel), std::uint8_t(note.Key), 100);
  const std::vector<float> sound = Render(instrument, kRate / 10);
  instrument.ShortEvent(std::uint8_t(0x80 | note.Channel), std::uint8_t(note.Key), 0);
  Render(instrument, kRate / 10);
  int changes = 0;
  // Counts sign changes between consecutive left samples, which sit at the even indexes.
  for (std::size_t i = 2; i < sound.size(); i += 2) changes += (sound[i] > 0) != (sound[i - 2] > 0);
  // A period holds two sign changes, so the period is frames * 2 / changes; for example, 4410
  // frames with 40 changes gives 220.5 frames.
  return {Peak(sound), changes > 0 ? double(sound.size() / 2) * 2 / changes : 0};
}

std::unique_ptr<ISoftwareInstrument> Load(const QString& path, std::int32_t& error) {
  // Preset to a value no loader returns, so a test can see whether the loader wrote it.
  error = -99;
  return LoadFluidInstrument(kRate, path, error);
}

const TNote kPiano{0, 0, 0, 60};
// Bank 8, program 125 on channel 0: a note only a supplement font provides.
const TNote kVariation{0, 8, 125, 60};
// Channel 9, the tenth, is the General MIDI percussion channel.
const TNote kKit{9, 0, 0, 60};
}  // namespace

TEST(SoftwareInstrument, ChannelMessagesAreDecodedByStatus) {
  using K = TInstrumentEventKind;
  // A note on with velocity 0 decodes as a note off, and data bytes are masked to 7 bits (0xBC
  // becomes 0x3C, 0x85 becomes 5). Program and channel pressure zero their second byte. Pitch bend
  // is d1 + d2 * 128, so 0x00, 0x40 gives 8192. System statuses and data bytes decode to an empty
  // event.
  const struct {
    std::uint8_t status, d1, d2;
    TInstrumentEvent event;
  } cases[] = {
      {0x80, 60, 64, {K::NoteOff, 0, 60, 0}},
      {0x93, 60, 100, {K::NoteOn, 3, 60, 100}},
      {0x93, 60, 0, {K::NoteOff, 3, 60, 0}},
      {0x9F, 0xBC, 0xFF, {K::NoteOn, 15, 0x3C, 0x7F}},
      {0xA1, 61, 50, {K::KeyPressure, 1, 61, 50}},
      {0xB9, 7, 90, {K::Controller, 9, 7, 90}},
      {0xC2, 0x85, 0x33, {K::Program, 2, 5, 0}},
      {0xD4, 70, 1, {K::ChannelPressure, 4, 70, 0}},
      {0xE0, 0x00, 0x40, {K::PitchBend, 0, 8192, 0}},
      {0xE5, 0x7F, 0x7F, {K::PitchBend, 5, 16383, 0}},
      {0xE0, 0x01, 0x00, {K::PitchBend, 0, 1, 0}},
      {0xF0, 1, 2, {}},
      {0xF8, 0, 0, {}},
      {0x3C, 100, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeShortEvent(c.status, c.d1, c.d2), c.event) << int(c.status);
}

TEST(SoftwareInstrument, SysexLosesItsFramingBytes) {
  const struct {
    QByteArray message, body;
  } cases[] = {
      {QByteArray("\xF0\x41\x10\x42\xF7", 5), QByteArray("\x41\x10\x42", 3)},
      {QByteArray("\xF0\x41\x10", 3), QByteArray("\x41\x10", 2)},
      {QByteArray("\x41\x10\xF7", 3), QByteArray("\x41\x10", 2)},
      {QByteArray("\xF0\xF7", 2), QByteArray()},
      {QByteArray(), QByteArray()},
  };
  // A leading F0 and a trailing F7 are each removed only when present.
  for (const auto& c : cases) EXPECT_EQ(SysexBody(c.message), c.body) << c.message.toHex().constData();
}

TEST(SoftwareInstrument, TheFirstRegularFileOfTheListIsTheSoundFont) {
  const struct {
    std::vector<std::optional<QByteArray>> files;
    int first;  // -1: none
    int below;  // under the first; -1: none
  } cases[] = {
      {{kFull, std::nullopt, std::nullopt}, 0, -1},
      {{std::nullopt, kSupplement, kFull}, 1, 2},
      {{kSupplement, std::nullopt, kFull}, 0, 2},
      {{std::nullopt, std::nullopt, std::nullopt}, -1, -1},
  };
  // The first path holding a file is the SoundFont, and SoundFontBelow gives the next path after
  // it that holds a file.
  for (const auto& c : cases) {
    TSoundFontScope fonts(c.files);
    EXPECT_EQ(FirstSoundFont(), c.first < 0 ? QString() : fonts.Path(c.first));
    if (c.first >= 0) {
      EXPECT_EQ(SoundFontBelow(fonts.Path(c.first)), c.below < 0 ? QString() : fonts.Path(c.below));
    }
  }
  TSoundFontScope folders({std::nullopt});
  // A folder is not a regular file, so it is skipped, and a path outside the list has nothing
  // below it.
  ASSERT_TRUE(QDir().mkdir(folders.Path(0)));
  EXPECT_EQ(FirstSoundFont(), QString());
  EXPECT_EQ(SoundFontBelow("/not/in/the/list.sf2"), QString());
}

TEST(SoftwareInstrument, AFullSoundFontPlaysPianoAndKit) {
  TSoundFontScope fonts({kFull, std::nullopt, std::nullopt});
  std::int32_t error = 0;
  const auto instrument = Load(fonts.Path(0), error);
  ASSERT_TRUE(instrument);
  EXPECT_EQ(error, aeOk);
  const TInstrumentInfo info = instrument->Info();
  EXPECT_EQ(info.UniqueID, 0x73637661u);
  EXPECT_TRUE(info.HasEditor);
  EXPECT_EQ(info.InstrumentFlag, 1);
  EXPECT_EQ(info.InitialDelay, 0u);
  for (const TNote& note : {kPiano, kKit}) {
    const TNoteSound sound = PlayNote(*instrument, note);
    EXPECT_GT(sound.Peak, 0.01f) << note.Channel;
    // Piano and kit both come from the full font, so both notes have its period.
    EXPECT_NEAR(sound.Period, kFullPeriodFrames, 2) << note.Channel;
  }
}

TEST(SoftwareInstrument, ASupplementIsStackedOverTheNextSoundFont) {
  TSoundFontScope fonts({kSupplement, std::nullopt, kFull});
  std::int32_t error = 0;
  const auto instrument = Load(fonts.Path(0), error);
  ASSERT_TRUE(instrument);
  EXPECT_EQ(instrument->Info().InstrumentFlag, 1);
  const struct {
    TNote note;
    int period;
  } cases[] = {{kVariation, kSupplementPeriodFrames}, {kPiano, kFullPeriodFrames}, {kKit, kFullPeriodFrames}};
  for (const auto& c : cases) {
    const TNoteSound sound = PlayNote(*instrument, c.note);
    EXPECT_GT(sound.Peak, 0.01f) << c.note.Program;
    EXPECT_NEAR(sound.Period, c.period, 2) << c.note.Program;
  }
}

TEST(SoftwareInstrument, ASupplementAloneIsNoInstrument) {
  TSoundFontScope fonts({kSupplement, std::nullopt, std::nullopt});
  std::int32_t error = 0;
  const auto instrument = Load(fonts.Path(0), error);
  ASSERT_TRUE(instrument);
  // Without a full font below it, the flag is 0: the variation sounds and piano is silent.
  EXPECT_EQ(instrument->Info().InstrumentFlag, 0);
  EXPECT_GT(PlayNote(*instrument, kVariation).Peak, 0.01f);
  EXPECT_LT(PlayNote(*instrument, kPiano).Peak, 1e-4f);
}

TEST(SoftwareInstrument, FilesThatCannotBeLoaded) {
  TSoundFontScope fonts({NotASoundFont(), std::nullopt, kFull});
  std::int32_t error = 0;
  // A file that is not a SoundFont fails with aeFileForm, and a path with no file fails with
  // aeFileOpen.
  EXPECT_FALSE(Load(fonts.Path(0), error));  // no fall-through to the font below
  EXPECT_EQ(error, aeFileForm);
  EXPECT_FALSE(Load(fonts.Path(1), error));
  EXPECT_EQ(error, aeFileOpen);
}

TEST(SoftwareInstrument, RendersInterleavedStereoAndReleasesItsNotes) {
  TSoundFontScope fonts({kFull, std::nullopt, std::nullopt});
  std::int32_t error = 0;
  const auto instrument = Load(fonts.Path(0), error);
  ASSERT_TRUE(instrument);
  // Controller 10 is pan, and 0 puts the note entirely in the even (left) samples.
  instrument->ShortEvent(0xB0, 10, 0);  // hard left
  instrument->ShortEvent(0x90, 60, 100);
  const std::vector<float> held = Render(*instrument, kRate / 10);
  float left = 0, right = 0;
  for (std::size_t i = 0; i < held.size(); i += 2) {
    left = std::max(left, std::abs(held[i]));
    right = std::max(right, std::abs(held[i + 1]));
  }
  EXPECT_GT(left, 0.01f);
  EXPECT_LT(right, 1e-4f);
  instrument->ShortEvent(0x90, 60, 0);
  // One more 100 ms allows for the release, and after that the next block must be silent.
  Render(*instrument, kRate / 10);
  EXPECT_LT(Peak(Render(*instrument, kRate / 10)), 1e-4f);
}

TEST(SoftwareInstrument, MissingPresetsPrintNothing) {
  TSoundFontScope fonts({kFull, std::nullopt, std::nullopt});
  std::int32_t error = 0;
  const auto instrument = Load(fonts.Path(0), error);
  ASSERT_TRUE(instrument);
  QTemporaryFile captured;
  ASSERT_TRUE(captured.open());
  // The flushes keep earlier buffered output out of the capture and push the test's own output
  // into it before stderr is restored.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(captured.handle(), STDERR_FILENO);
  for (int channel = 0; channel < 16; ++channel) {
    // Program 77 is missing on every channel, and the 441 frames rendered are 10 ms.
    instrument->ShortEvent(std::uint8_t(0xC0 | channel), 77, 0);
    instrument->ShortEvent(std::uint8_t(0x90 | channel), 60, 100);
  }
  Render(*instrument, 441);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  EXPECT_EQ(QFileInfo(captured.fileName()).size(), 0);
}

TEST(SoftwareInstrument, SysexReachesTheSynthesizer) {
  TSoundFontScope fonts({kFull, std::nullopt, std::nullopt});
  std::int32_t error = 0;
  const auto instrument = Load(fonts.Path(0), error);
  ASSERT_TRUE(instrument);
  // Controller 7 is volume, and 0 silences the next note.
  instrument->ShortEvent(0xB0, 7, 0);
  EXPECT_LT(PlayNote(*instrument, kPiano).Peak, 1e-4f);
  // General MIDI on resets the controllers: the volume is 100 again.
  instrument->Sysex(SysexBody(QByteArray("\xF0\x7E\x7F\x09\x01\xF7", 6)));
  EXPECT_GT(PlayNote(*instrument, kPiano).Peak, 0.01f);
}

// The SoundFonts that setup installs.
TEST(SoftwareInstrument, ThePackagedGsSetPlaysOverTheGeneralMidiSet) {
  // With an empty list, the search uses its built-in paths, as the expected system path shows.
  SetSoundFontPathsForTests({});
  const QString first = FirstSoundFont();
  ASSERT_EQ(first, "/usr/share/sounds/sf2/FluidR3_GS.sf2");
  EXPECT_EQ(QFileInfo(first).size(), 3201926);
  // The font below depends on which general set is installed.
  const QString below = QFileInfo::exists("/usr/share/sounds/sf2/FluidR3_GM.sf2")
                            ? "/usr/share/sounds/sf2/FluidR3_GM.sf2"
                            : "/usr/share/sounds/sf2/TimGM6mb.sf2";
  EXPECT_EQ(SoundFontBelow(first), below);
  std::int32_t error = 0;
  const auto instrument = Load(first, error);
  ASSERT_TRUE(instrument);
  EXPECT_EQ(instrument->Info().InstrumentFlag, 1);
  for (const TNote& note : {kPiano, kVariation, kKit}) EXPECT_GT(PlayNote(*instrument, note).Peak, 0.01f) << note.Program;
}
