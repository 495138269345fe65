/*
 * Writes a SoundFont 2 file in memory as a RIFF chunk holding INFO, sdta and pdta lists. Chunk and
 * List frame each part, and SampleData and SampleHeaders give the one sample and its header. Bytes
 * fills the preset, bag, generator and instrument tables so that preset i's single zone points to
 * instrument i, whose single zone plays sample 0 looped. Preset calls must come before Bytes,
 * which reads the collected presets and the period.
 */
#include "support/SoundFontBuilder.h"

#include <cstdint>

#include "base/LittleEndian.h"

namespace {
// SoundFont generator numbers.
constexpr std::uint16_t kReleaseVolEnv = 38;
constexpr std::uint16_t kInstrument = 41;
constexpr std::uint16_t kSampleID = 53;
constexpr std::uint16_t kSampleModes = 54;
constexpr std::int16_t kReleaseTimecents = -7973;  // 10 ms
constexpr int kPeriods = 2;
constexpr int kGuardFrames = 46;  // zero samples every sample must be followed by
constexpr std::int16_t kAmplitude = 16000;

void PutName(QByteArray& bytes, const QString& name) {
  // Names are 20-byte fields: at most 19 Latin-1 characters and then zeros, so each name ends with
  // at least one zero byte.
  QByteArray text = name.toLatin1().left(19);
  text.append(QByteArray(20 - text.size(), '\0'));
  bytes.append(text);
}

QByteArray Chunk(const char* id, const QByteArray& data) {
  QByteArray chunk(id, 4);
  // The size counts the data alone; an odd size gets one pad byte after the data so the next chunk
  // starts at an even offset.
  AppendLittleEndian32(chunk, std::uint32_t(data.size()));
  chunk.append(data);
  if (data.size() % 2) chunk.append('\0');
  return chunk;
}

QByteArray List(const char* type, const QByteArray& chunks) { return Chunk("LIST", QByteArray(type, 4) + chunks); }

QByteArray Generator(std::uint16_t op, std::uint16_t amount) {
  QByteArray gen;
  AppendLittleEndian16(gen, op);
  AppendLittleEndian16(gen, amount);
  return gen;
}

// A bag record holds the index of the zone's first generator, then of its first modulator, which
// is always 0 since no zone has modulators.
QByteArray Bag(int generator) {
  QByteArray bag;
  AppendLittleEndian16(bag, std::uint16_t(generator));
  AppendLittleEndian16(bag, 0);
  return bag;
}

QByteArray SampleData(int period) {
  QByteArray data;
  // Square wave: the first half of each period is +16000 and the second half -16000. With period
  // 100 that makes 200 frames (50 high, 50 low, twice), followed by 46 zero frames.
  for (int i = 0; i < kPeriods * period; ++i) AppendLittleEndian16(data, std::uint16_t(i % period < period / 2 ? kAmplitude : -kAmplitude));
  for (int i = 0; i < kGuardFrames; ++i) AppendLittleEndian16(data, 0);
  return data;
}

QByteArray SampleHeaders(int period) {
  const auto end = std::uint32_t(kPeriods * period);
  QByteArray shdr;
  PutName(shdr, "Square");
  // Start, end, loop start, loop end and rate: the loop spans the whole wave, e.g. 0 to 200 for
  // period 100, so the wave repeats without a gap and the zero frames lie after the end.
  for (std::uint32_t value : {0u, end, 0u, end, 44100u}) AppendLittleEndian32(shdr, value);
  shdr.append(char(TSoundFontBuilder::kRootKey));
  shdr.append('\0');  // pitch correction
  AppendLittleEndian16(shdr, 0);     // sample link
  AppendLittleEndian16(shdr, 1);     // mono
  PutName(shdr, "EOS");
  // The closing EOS record is all zeros after its name, filled out to the 46 bytes of a sample
  // header.
  shdr.append(QByteArray(46 - 20, '\0'));
  return shdr;
}
}  // namespace

TSoundFontBuilder& TSoundFontBuilder::Preset(const QString& name, int bank, int program) {
  presets_.push_back({name, bank, program});
  return *this;
}

QByteArray TSoundFontBuilder::Bytes() const {
  QByteArray info;
  QByteArray version;
  AppendLittleEndian16(version, 2);
  AppendLittleEndian16(version, 1);
  info += Chunk("ifil", version);
  info += Chunk("isng", QByteArray("EMU8000", 8));
  info += Chunk("INAM", QByteArray("Test font", 10));

  // Every preset has one zone naming its own instrument; every instrument one
  // zone playing the looped square wave.
  QByteArray phdr, pbag, pgen, inst, ibag, igen;
  const int instrumentGenerators = 3;
  for (std::size_t i = 0; i < presets_.size(); ++i) {
    PutName(phdr, presets_[i].Name);
    AppendLittleEndian16(phdr, std::uint16_t(presets_[i].Program));
    AppendLittleEndian16(phdr, std::uint16_t(presets_[i].Bank));
    // Preset i's bag index is i, giving one zone per preset; library, genre and morphology follow
    // as zeros.
    AppendLittleEndian16(phdr, std::uint16_t(i));
    AppendLittleEndian32(phdr, 0);
    AppendLittleEndian32(phdr, 0);
    AppendLittleEndian32(phdr, 0);
    pbag += Bag(int(i));
    pgen += Generator(kInstrument, std::uint16_t(i));

    PutName(inst, presets_[i].Name);
    AppendLittleEndian16(inst, std::uint16_t(i));
    // Instrument zones start three generators apart, e.g. the second instrument's zone at
    // generator 3, matching the three generators appended below with the sample ID last.
    ibag += Bag(int(i) * instrumentGenerators);
    igen += Generator(kReleaseVolEnv, std::uint16_t(kReleaseTimecents));
    igen += Generator(kSampleModes, 1);
    igen += Generator(kSampleID, 0);
  }
  const auto count = std::uint16_t(presets_.size());
  // The closing EOP and EOI records point one past the last real bag, and their bags one past the
  // last generator (count and count * 3), which closes the last real zone's range; Generator(0, 0)
  // is the terminal generator record.
  PutName(phdr, "EOP");
  AppendLittleEndian16(phdr, 0);
  AppendLittleEndian16(phdr, 0);
  AppendLittleEndian16(phdr, count);
  AppendLittleEndian32(phdr, 0);
  AppendLittleEndian32(phdr, 0);
  AppendLittleEndian32(phdr, 0);
  pbag += Bag(count);
  pgen += Generator(0, 0);
  PutName(inst, "EOI");
  AppendLittleEndian16(inst, count);
  ibag += Bag(count * instrumentGenerators);
  igen += Generator(0, 0);

  QByteArray pdta;
  pdta += Chunk("phdr", phdr);
  pdta += Chunk("pbag", pbag);
  // Ten zero bytes form the terminal modulator record.
  pdta += Chunk("pmod", QByteArray(10, '\0'));
  pdta += Chunk("pgen", pgen);
  pdta += Chunk("inst", inst);
  pdta += Chunk("ibag", ibag);
  pdta += Chunk("imod", QByteArray(10, '\0'));
  pdta += Chunk("igen", igen);
  pdta += Chunk("shdr", SampleHeaders(period_));

  const QByteArray body = QByteArray("sfbk") + List("INFO", info) + List("sdta", Chunk("smpl", SampleData(period_))) +
                          List("pdta", pdta);
  return Chunk("RIFF", body);
}

QByteArray FullSoundFont() {
  return TSoundFontBuilder(kFullPeriodFrames).Preset("Piano", 0, 0).Preset("Kit", 128, 0).Bytes();
}

QByteArray SupplementSoundFont() { return TSoundFontBuilder(kSupplementPeriodFrames).Preset("Variation", 8, 125).Bytes(); }

QByteArray NotASoundFont() { return QByteArray(100, 'x'); }
