/*
 * Implements the layer's channels. A push stream keeps frames in a ring addressed by two
 * ever-growing counters. A mixer pulls each input in chunks, through an SDL rate converter when
 * the rates differ, and adds it times its volume. The output mixer opens its device with its own
 * Render as the block source, then clamps each block and reports it to its DSP procedures. A mixer
 * holds its mutex from silencing the buffer through Finish, so Add, Remove, RunLocked and AddDsp
 * wait for the block in progress.
 */
#include "platform/AudioChannels.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kMixChunkFrames = 1024;  // a mixer renders its sources in pieces of this
constexpr std::size_t kPutChunkFrames = 4096;  // a long put gives the player the ring in between
constexpr std::size_t kPullFrames = 256;       // what a rate converter takes from its source at a time

// `count` is in frames, two floats each.
void Silence(float* frames, std::size_t count) { std::fill(frames, frames + 2 * count, 0.0f); }
}  // namespace

// --- The push stream ----------------------------------------------------------

TPushStream::TPushStream(TAudioHandle handle, int rate, std::size_t capacityFrames, std::size_t resumeFrames)
    : TAudioChannel(handle, rate), ring_(2 * capacityFrames), capacity_(capacityFrames), resumeFrames_(resumeFrames) {}

// Space is checked once; meanwhile only Render removes frames, so the chunks that follow still
// fit. With capacity 8192 and 6000 queued, a put of 3000 is refused whole.
bool TPushStream::Put(const float* frames, std::size_t count) {
  std::lock_guard put(putMutex_);
  {
    std::lock_guard ring(ringMutex_);
    if (written_ - read_ + count > capacity_) return false;
  }
  // ringMutex_ is retaken per chunk, so Render can read between chunks of a long put.
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min(kPutChunkFrames, count - done);
    std::lock_guard ring(ringMutex_);
    CopyIn(frames + 2 * done, n);
    done += n;
  }
  return true;
}

void TPushStream::CopyIn(const float* frames, std::size_t count) {
  // Ring positions are the counters modulo capacity; written_ - read_ is the fill.
  const std::size_t at = std::size_t(written_ % capacity_);
  const std::size_t first = std::min(count, capacity_ - at);
  std::memcpy(ring_.data() + 2 * at, frames, 2 * first * sizeof(float));
  // The wrapped part goes to the start: with capacity 8192, at 8000 and count 500, 192 frames land
  // at the end and 308 at the start.
  std::memcpy(ring_.data(), frames + 2 * first, 2 * (count - first) * sizeof(float));
  written_ += count;
}

std::size_t TPushStream::Queued() const {
  std::lock_guard ring(ringMutex_);
  return std::size_t(written_ - read_);
}

void TPushStream::Flush() {
  // putMutex_ keeps a flush from landing between chunks of a Put; starved_ makes Render wait for
  // the resume level again.
  std::lock_guard put(putMutex_);
  std::lock_guard ring(ringMutex_);
  read_ = written_;
  starved_ = true;
}

bool TPushStream::Render(float* frames, std::size_t count) {
  std::lock_guard ring(ringMutex_);
  const std::size_t queued = std::size_t(written_ - read_);
  // With resumeFrames_ 2048, it keeps rendering idle silence until 2048 frames are queued.
  if (starved_ && queued < resumeFrames_) {
    Silence(frames, count);
    return false;
  }
  starved_ = false;
  const std::size_t played = std::min(count, queued);
  const std::size_t at = std::size_t(read_ % capacity_);
  const std::size_t first = std::min(played, capacity_ - at);
  std::memcpy(frames, ring_.data() + 2 * at, 2 * first * sizeof(float));
  std::memcpy(frames + 2 * first, ring_.data(), 2 * (played - first) * sizeof(float));
  read_ += played;
  // A short read plays what there is, pads the rest with silence, counts an underrun and waits for
  // the resume level again.
  if (played < count) {
    Silence(frames + 2 * played, count - played);
    ++underruns_;
    starved_ = true;
  }
  // A block that underran still counts as sounding when it played any frame.
  return played > 0;
}

// --- The instrument -------------------------------------------------------------

bool TInstrumentChannel::Render(float* frames, std::size_t count) {
  try {
    Instrument->Render(frames, count);
  } catch (...) {
    // An exception from the instrument becomes a silent block, which still reports true.
    Silence(frames, count);
  }
  return true;
}

// --- Mixers ---------------------------------------------------------------------

struct TAudioMixer::TInput {
  explicit TInput(std::shared_ptr<TAudioChannel> source) : Source(std::move(source)) {}
  ~TInput() {
    if (Converter) SDL_FreeAudioStream(Converter);
  }
  TInput(const TInput&) = delete;
  TInput& operator=(const TInput&) = delete;

  // Fills `count` frames at the mixer's rate; false when the source idled.
  bool Pull(float* frames, std::size_t count) {
    // Without a converter the source renders straight into the output.
    if (!Converter) return Source->Render(frames, count);
    const int bytes = int(2 * count * sizeof(float));
    bool sounded = false;
    // Feeds the converter kPullFrames pieces until it holds the converted bytes asked for; for a
    // 44100 Hz source in a 48000 Hz mixer, 1024 frames take about four pulls. A failed put stops
    // the feeding, and what is missing becomes silence.
    while (SDL_AudioStreamAvailable(Converter) < bytes) {
      Sounding = Source->Render(Pulled.data(), kPullFrames);
      sounded = sounded || Sounding;
      if (SDL_AudioStreamPut(Converter, Pulled.data(), int(Pulled.size() * sizeof(float))) != 0) break;
    }
    const int got = std::max(0, SDL_AudioStreamGet(Converter, frames, bytes));
    const std::size_t gotFrames = std::size_t(got) / (2 * sizeof(float));
    Silence(frames + 2 * gotFrames, count - gotFrames);
    return sounded || Sounding;  // frames converted earlier may still be in it
  }

  std::shared_ptr<TAudioChannel> Source;
  SDL_AudioStream* Converter = nullptr;  // when the source plays at another rate
  std::vector<float> Pulled;
  bool Sounding = false;  // the source's last render was not idle
};

TAudioMixer::TAudioMixer(TAudioHandle handle, int rate) : TAudioChannel(handle, rate), scratch_(2 * kMixChunkFrames) {}

// Detaches every source, so their Mixer reads 0 after the mixer is gone.
TAudioMixer::~TAudioMixer() { RemoveAll(); }

void TAudioMixer::Add(std::shared_ptr<TAudioChannel> source) {
  auto input = std::make_unique<TInput>(source);
  // The converter is made before locking, and a failure throws before inputs_ changes.
  if (source->Rate != Rate) {
    input->Converter = SDL_NewAudioStream(AUDIO_F32SYS, 2, source->Rate, AUDIO_F32SYS, 2, Rate);
    if (!input->Converter) throw std::bad_alloc();
    input->Pulled.resize(2 * kPullFrames);
  }
  std::lock_guard lock(mutex_);
  source->Mixer = Handle;
  inputs_.push_back(std::move(input));
}

bool TAudioMixer::Remove(const TAudioChannel& source) {
  // Declared before the lock, so it is destroyed after the lock is released.
  std::unique_ptr<TInput> removed;  // freed outside the lock
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(inputs_.begin(), inputs_.end(),
                                  [&](const std::unique_ptr<TInput>& input) { return input->Source.get() == &source; });
  if (found == inputs_.end()) return false;
  removed = std::move(*found);
  inputs_.erase(found);
  removed->Source->Mixer = 0;
  return true;
}

void TAudioMixer::RemoveAll() {
  std::lock_guard lock(mutex_);
  // Each source's Mixer is cleared before the inputs are destroyed.
  for (const std::unique_ptr<TInput>& input : inputs_) input->Source->Mixer = 0;
  inputs_.clear();
}

void TAudioMixer::RunLocked(const std::function<void()>& step) {
  std::lock_guard lock(mutex_);
  step();
}

bool TAudioMixer::Render(float* frames, std::size_t count) {
  std::lock_guard lock(mutex_);
  // Silence first, since every input adds into the buffer.
  Silence(frames, count);
  bool sounded = false;
  // The call comes before ||, so every input is rendered even after one has sounded.
  for (const std::unique_ptr<TInput>& input : inputs_) sounded = AddInput(*input, frames, count) || sounded;
  Finish(frames, count);
  return sounded;
}

bool TAudioMixer::AddInput(TInput& input, float* frames, std::size_t count) {
  const float gain = input.Source->Volume;
  bool sounded = false;
  for (std::size_t done = 0; done < count;) {
    // Chunks fit scratch_: 2500 frames go as 1024, 1024 and 452.
    const std::size_t n = std::min(kMixChunkFrames, count - done);
    sounded = input.Pull(scratch_.data(), n) || sounded;
    float* out = frames + 2 * done;
    for (std::size_t i = 0; i < 2 * n; ++i) out[i] += gain * scratch_[i];
    done += n;
  }
  return sounded;
}

// --- The output mixer -----------------------------------------------------------

TOutputMixer::TOutputMixer(TAudioHandle handle, int rate, int device, std::shared_ptr<IAudioBackend> backend)
    : TAudioMixer(handle, rate), Device(device), backend_(std::move(backend)) {}

// The output is closed before the mixer's members and base are destroyed, so its thread no longer
// calls Render.
TOutputMixer::~TOutputMixer() { Close(); }

bool TOutputMixer::Open(int index) {
  // The output calls this Render from its own thread for each block.
  output_ = backend_->Open(index, Rate, [this](float* frames, std::size_t count) { return Render(frames, count); });
  return output_ != nullptr;
}

void TOutputMixer::AddDsp(TAudioDspProc proc, int priority) {
  std::lock_guard lock(mutex_);
  // Inserts before the first lower priority, so higher priorities run first and equal ones run in
  // the order added: adding 4 to 5, 3 gives 5, 4, 3.
  const auto at = std::find_if(dsps_.begin(), dsps_.end(), [priority](const TDsp& dsp) { return dsp.Priority < priority; });
  dsps_.insert(at, TDsp{std::move(proc), priority});
}

void TOutputMixer::Finish(float* frames, std::size_t count) {
  for (std::size_t i = 0; i < 2 * count; ++i) frames[i] = std::clamp(frames[i], -1.0f, 1.0f);
  // DSPs get the block's length in bytes: 480 frames make 3840.
  const std::uint32_t bytes = std::uint32_t(2 * count * sizeof(float));
  for (const TDsp& dsp : dsps_) {
    try {
      // A throwing DSP is skipped, so the rest still run and the output's thread goes on.
      dsp.Proc(bytes);
    } catch (...) {
    }
  }
}
