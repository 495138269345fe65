/*
 * Builds the FluidSynth instrument. LoadFluidInstrument checks the file, makes the settings and
 * synthesizer, and loads the SoundFont. When that font lacks a preset for bank 0 program 0, it
 * stacks the next listed SoundFont beneath it. TFluidInstrument owns both FluidSynth handles and
 * frees them together; it forwards decoded short events and sysex bodies and renders interleaved
 * stereo. Its InstrumentFlag reports whether the base preset was found, recorded once after
 * loading.
 */
#include "platform/SoftwareInstrumentFluid.h"

#include <fluidsynth.h>

#include <QFile>
#include <cstdio>
#include <mutex>

#include "platform/AudioErrors.h"

namespace {
// Set as synth.gain on every synthesizer made here.
constexpr double kGain = 0.5;

// FluidSynth's errors go to standard error; its warnings (one per channel
// without a preset) and chatter go nowhere.
void PrintError(int, const char* message, void*) { std::fprintf(stderr, "fluidsynth: %s\n", message); }

void RouteFluidLog() {
  // call_once routes the log once per process, even when several threads load instruments at the
  // same time.
  static std::once_flag once;
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_PANIC, PrintError, nullptr);
    fluid_set_log_function(FLUID_ERR, PrintError, nullptr);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  });
}

bool IsReadable(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly);
}

class TFluidInstrument : public ISoftwareInstrument {
 public:
  TFluidInstrument(fluid_settings_t* settings, fluid_synth_t* synth) : settings_(settings), synth_(synth) {}
  ~TFluidInstrument() override {
    // The synthesizer is deleted before the settings it was made from.
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
  }
  TFluidInstrument(const TFluidInstrument&) = delete;
  TFluidInstrument& operator=(const TFluidInstrument&) = delete;

  // The final 1 makes FluidSynth reset the channels' presets after loading; the call returns a
  // font id or FLUID_FAILED.
  bool Load(const QString& path) { return fluid_synth_sfload(synth_, QFile::encodeName(path).constData(), 1) != FLUID_FAILED; }
  void Unload(int id) { fluid_synth_sfunload(synth_, id, 1); }
  // Index 0 of the font stack is the most recently loaded SoundFont.
  int TopFont() const { return fluid_sfont_get_id(fluid_synth_get_sfont(synth_, 0)); }

  // A preset for bank 0 program 0 in any loaded SoundFont.
  bool HasBasePreset() const {
    // Every loaded font is searched, not only the top one.
    for (int i = 0; i < fluid_synth_sfcount(synth_); ++i)
      if (fluid_sfont_get_preset(fluid_synth_get_sfont(synth_, i), 0, 0)) return true;
    return false;
  }
  // Cached so Info need not walk the fonts; it must run after the last load to be right.
  void NoteBasePreset() { hasBasePreset_ = HasBasePreset(); }

  TInstrumentInfo Info() const override {
    return {kInstrumentUniqueID, true, hasBasePreset_ ? 1 : 0, 0};
  }

  void ShortEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
    const TInstrumentEvent e = DecodeShortEvent(status, data1, data2);
    using K = TInstrumentEventKind;
    // Each kind maps to one FluidSynth call; None, from statuses that are not channel messages, is
    // dropped.
    switch (e.Kind) {
      case K::NoteOff: fluid_synth_noteoff(synth_, e.Channel, e.Data1); break;
      case K::NoteOn: fluid_synth_noteon(synth_, e.Channel, e.Data1, e.Data2); break;
      case K::KeyPressure: fluid_synth_key_pressure(synth_, e.Channel, e.Data1, e.Data2); break;
      case K::Controller: fluid_synth_cc(synth_, e.Channel, e.Data1, e.Data2); break;
      case K::Program: fluid_synth_program_change(synth_, e.Channel, e.Data1); break;
      case K::ChannelPressure: fluid_synth_channel_pressure(synth_, e.Channel, e.Data1); break;
      case K::PitchBend: fluid_synth_pitch_bend(synth_, e.Channel, e.Data1); break;
      case K::None: break;
    }
  }

  void Sysex(QByteArrayView body) override {
    // An empty body is not passed on.
    if (!body.isEmpty()) fluid_synth_sysex(synth_, body.constData(), int(body.size()), nullptr, nullptr, nullptr, 0);
  }

  void Render(float* frames, std::size_t count) override {
    // Chunks of 2^20 frames keep n within an int: 3,000,000 frames go as 1,048,576 + 1,048,576 +
    // 902,848.
    constexpr std::size_t kChunk = 1 << 20;  // FluidSynth counts frames in an int
    while (count > 0) {
      const int n = int(std::min(count, kChunk));
      // Left samples start at offset 0 and right at offset 1, each with stride 2, so both channels
      // interleave in the same buffer.
      fluid_synth_write_float(synth_, n, frames, 0, 2, frames, 1, 2);
      frames += 2 * std::size_t(n);
      count -= std::size_t(n);
    }
  }

 private:
  fluid_settings_t* settings_;
  fluid_synth_t* synth_;
  bool hasBasePreset_ = false;
};

std::unique_ptr<TFluidInstrument> NewSynth(int rate) {
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return nullptr;
  fluid_settings_setnum(settings, "synth.sample-rate", rate);
  fluid_settings_setstr(settings, "synth.midi-bank-select", "gs");
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  fluid_settings_setint(settings, "synth.reverb.active", 1);
  fluid_settings_setint(settings, "synth.chorus.active", 1);
  // The thread-safe API lets ShortEvent and Sysex run while another thread renders, as the
  // interface allows.
  fluid_settings_setint(settings, "synth.threadsafe-api", 1);
  fluid_settings_setnum(settings, "synth.gain", kGain);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!synth) {
    // Freed here because no instrument has taken ownership of the settings yet.
    delete_fluid_settings(settings);
    return nullptr;
  }
  return std::make_unique<TFluidInstrument>(settings, synth);
}
}  // namespace

std::unique_ptr<ISoftwareInstrument> LoadFluidInstrument(int rate, const QString& path,
                                                         std::int32_t& error) {
  RouteFluidLog();
  // Opening the file first tells an unreadable file (aeFileOpen) apart from one that is not a
  // SoundFont (aeFileForm).
  if (!IsReadable(path)) {
    error = aeFileOpen;
    return nullptr;
  }
  if (!fluid_is_soundfont(QFile::encodeName(path).constData())) {
    error = aeFileForm;
    return nullptr;
  }
  std::unique_ptr<TFluidInstrument> instrument = NewSynth(rate);
  if (!instrument) {
    error = aeMem;
    return nullptr;
  }
  if (!instrument->Load(path)) {
    error = aeFileForm;
    return nullptr;
  }
  const QString below = SoundFontBelow(path);
  // A supplement is used only when the main font lacks the base preset, a later listed file
  // exists, and that file is a SoundFont; otherwise the main font stays as loaded.
  if (!instrument->HasBasePreset() && !below.isEmpty() && fluid_is_soundfont(QFile::encodeName(below).constData())) {
    // FluidSynth looks for a preset from the last loaded SoundFont down, so the
    // supplement must come after the one it stacks on.
    instrument->Unload(instrument->TopFont());
    // A failed load of the supplement is not an error; the main font is then reloaded on its own.
    instrument->Load(below);
    if (!instrument->Load(path)) {
      error = aeFileForm;
      return nullptr;
    }
  }
  // Recorded after the fonts are in their final order, so Info reports whether either font
  // supplies the base preset.
  instrument->NoteBasePreset();
  error = aeOk;
  return instrument;
}
