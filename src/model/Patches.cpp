#include "model/Patches.h"

#include <QFile>
#include <QStringList>
#include <optional>

namespace {

const QString NoName = QStringLiteral("-");

QString ResourceText(const QString& name) {
  QFile file(QStringLiteral(":/patches/") + name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The lines of a list, without their line ends; a final line break ends the last
// line rather than starting an empty one.
QStringList ListLines(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  return lines;
}

// A bank or program number 0..127 written as a decimal integer.
std::optional<std::int8_t> MidiNumber(const QString& text, int offset = 0) {
  bool ok = false;
  const int value = text.toInt(&ok) - offset;
  if (!ok || value < 0 || value > 127) return std::nullopt;
  return static_cast<std::int8_t>(value);
}

// "program name" lines; a line without a valid program is left out.
std::vector<TPatch> ParseDrumKits(const QString& text) {
  std::vector<TPatch> kits;
  for (const QString& line : ListLines(text)) {
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0) continue;
    const std::optional<std::int8_t> program = MidiNumber(line.left(blank));
    if (!program) continue;
    kits.push_back(TPatch{0, 0, line.mid(blank + 1), *program});
  }
  return kits;
}

// "name TAB msb TAB lsb TAB program" lines, the program counted from
// firstProgram; further fields are ignored, and a line with fewer fields or a
// number outside 0..127 is left out.
std::vector<TPatch> ParseKeyboardVoices(const QString& text, int firstProgram) {
  std::vector<TPatch> voices;
  for (const QString& line : ListLines(text)) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() < 4) continue;
    const std::optional<std::int8_t> msb = MidiNumber(fields[1]);
    const std::optional<std::int8_t> lsb = MidiNumber(fields[2]);
    const std::optional<std::int8_t> program = MidiNumber(fields[3], firstProgram);
    if (!msb || !lsb || !program) continue;
    voices.push_back(TPatch{*msb, *lsb, fields[0], *program});
  }
  return voices;
}

const TPatch* FindVoice(const std::vector<TPatch>& voices, std::int8_t msb, std::int8_t lsb,
                        std::int8_t prog) {
  for (const TPatch& voice : voices) {
    if (voice.Ctrl00 == msb && voice.Ctrl32 == lsb && voice.Patch == prog) return &voice;
  }
  return nullptr;
}

QString VoiceName(const std::vector<TPatch>& voices, std::int8_t msb, std::int8_t lsb,
                  std::int8_t prog) {
  const TPatch* voice = FindVoice(voices, msb, lsb, prog);
  return voice ? voice->Name : NoName;
}

}  // namespace

// Registers the lists compiled into the static model library; Q_INIT_RESOURCE
// must be used outside any namespace.
static void InitPatchResources() { Q_INIT_RESOURCE(patches); }

TPatchListTexts ShippedPatchLists() {
  InitPatchResources();
  return TPatchListTexts{ResourceText(QStringLiteral("PatchNames.txt")),
                         ResourceText(QStringLiteral("DrumsGM.txt")),
                         ResourceText(QStringLiteral("DrumsXG.txt")),
                         ResourceText(QStringLiteral("Tyros3Voices.txt")),
                         ResourceText(QStringLiteral("Tyros4Voices.txt"))};
}

TPatches::TPatches() : TPatches(ShippedPatchLists()) {}

TPatches::TPatches(const TPatchListTexts& lists)
    : Drums_GM(ParseDrumKits(lists.DrumsGM)),
      Drums_XG(ParseDrumKits(lists.DrumsXG)),
      YamahaTyros3(ParseKeyboardVoices(lists.Tyros3, 1)),
      YamahaTyros4(ParseKeyboardVoices(lists.Tyros4, 0)) {
  const QStringList names = ListLines(lists.PatchNames);
  for (qsizetype i = 0; i < names.size() && i < 128; ++i) Map[i] = names[i];
  YamahaTyros3Elm = static_cast<std::int32_t>(YamahaTyros3.size());
  YamahaTyros4Elm = static_cast<std::int32_t>(YamahaTyros4.size());
}

QString TPatches::DrumName(std::int8_t msb, std::int8_t /*lsb*/, std::int8_t prog) const {
  const std::vector<TPatch>& kits = msb == 127 ? Drums_XG : Drums_GM;
  if (kits.empty()) return NoName;
  for (const TPatch& kit : kits) {
    if (kit.Patch == prog) return kit.Name;
  }
  return kits.front().Name;
}

QString TPatches::PatchName(std::int8_t msb, std::int8_t lsb, std::int8_t prog) const {
  if (msb == 8 && lsb >= 0 && prog >= 0) {
    if (const TPatch* voice = FindVoice(YamahaTyros3, msb, lsb, prog)) return voice->Name;
  }
  return GeneralMidiName(prog);
}

QString TPatches::Tyros3PatchName(std::int8_t msb, std::int8_t lsb, std::int8_t prog) const {
  return VoiceName(YamahaTyros3, msb, lsb, prog);
}

QString TPatches::Tyros4PatchName(std::int8_t msb, std::int8_t lsb, std::int8_t prog) const {
  return VoiceName(YamahaTyros4, msb, lsb, prog);
}

// A signed 8-bit program is at most 127, so only "none" falls outside the map.
QString TPatches::GeneralMidiName(std::int8_t prog) const {
  return prog >= 0 ? Map[static_cast<std::size_t>(prog)] : NoName;
}
