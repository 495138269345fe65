#pragma once
// The objects behind the audio layer's handles: sources of interleaved float
// stereo (the push stream, the instrument, a decoding mixer) and the mixers
// that sum them, one of which plays on a device.
//
// The threads meet here: the output's thread renders the output mixer, the
// player thread renders a decoding mixer and pushes into a push stream, the GUI
// thread adds and removes sources. Each mixer holds its own mutex while it
// renders, so removing a source waits until the block that reads it is done;
// a push stream guards its ring with a mutex held only for index arithmetic
// and copies of at most 4,096 frames.
#include <atomic>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/AudioBackend.h"
#include "platform/SoftwareInstrument.h"

using TAudioHandle = std::uint32_t;
using TAudioDspProc = std::function<void(std::uint32_t bytes)>;

class TAudioChannel {
 public:
  TAudioChannel(TAudioHandle handle, int rate) : Handle(handle), Rate(rate) {}
  virtual ~TAudioChannel() = default;
  TAudioChannel(const TAudioChannel&) = delete;
  TAudioChannel& operator=(const TAudioChannel&) = delete;

  // Fills exactly `count` frames, silence where there is nothing to play;
  // false when there was nothing at all (the source idles).
  virtual bool Render(float* frames, std::size_t count) = 0;

  const TAudioHandle Handle;
  const int Rate;
  std::atomic<TAudioHandle> Mixer{0};  // the mixer it is in, 0 for none
  std::atomic<float> Volume{1.0f};     // applied by the mixer it is in
};

// A queue of frames that one side puts and the mixer plays. Run dry, it plays
// silence, counts an underrun and waits until it holds its resume level again.
class TPushStream : public TAudioChannel {
 public:
  TPushStream(TAudioHandle handle, int rate, std::size_t capacityFrames, std::size_t resumeFrames);

  // Appends all `count` frames, or nothing when they do not fit.
  bool Put(const float* frames, std::size_t count);
  std::size_t Queued() const;
  void Flush();  // empties the queue at once
  std::int64_t Underruns() const { return underruns_; }
  // Idle while it waits for its resume level.
  bool Render(float* frames, std::size_t count) override;

 private:
  void CopyIn(const float* frames, std::size_t count);

  std::mutex putMutex_;           // one put or flush at a time
  mutable std::mutex ringMutex_;  // the indices and the ring's contents
  std::vector<float> ring_;
  const std::size_t capacity_;    // frames
  const std::size_t resumeFrames_;
  std::uint64_t written_ = 0;     // frames ever put
  std::uint64_t read_ = 0;        // frames ever played or flushed
  bool starved_ = true;
  std::atomic<std::int64_t> underruns_{0};
};

// The software instrument as a source.
class TInstrumentChannel : public TAudioChannel {
 public:
  TInstrumentChannel(TAudioHandle handle, int rate, std::unique_ptr<ISoftwareInstrument> instrument)
      : TAudioChannel(handle, rate), Instrument(std::move(instrument)) {}
  bool Render(float* frames, std::size_t count) override;  // never idle

  const std::unique_ptr<ISoftwareInstrument> Instrument;
};

// Sums its sources, each times its volume and converted to the mixer's rate.
class TAudioMixer : public TAudioChannel {
 public:
  TAudioMixer(TAudioHandle handle, int rate);
  ~TAudioMixer() override;

  void Add(std::shared_ptr<TAudioChannel> source);
  // Waits until a block being rendered is done; false when `source` is not in it.
  bool Remove(const TAudioChannel& source);
  void RemoveAll();
  // Runs `step` while no block is being rendered.
  void RunLocked(const std::function<void()>& step);
  // Idle while every source idles, and without sources.
  bool Render(float* frames, std::size_t count) override;

 protected:
  // Called with the mixer's mutex held, after the sources were summed.
  virtual void Finish(float*, std::size_t) {}
  std::mutex mutex_;  // held while a block is rendered

 private:
  struct TInput;
  bool AddInput(TInput& input, float* frames, std::size_t count);

  std::vector<std::unique_ptr<TInput>> inputs_;
  std::vector<float> scratch_;
};

// The mixer that plays: it owns the open output of its device and, after each
// block, clamps it to +-1 and hands its length to the DSP procedures.
class TOutputMixer : public TAudioMixer {
 public:
  TOutputMixer(TAudioHandle handle, int rate, int device, std::shared_ptr<IAudioBackend> backend);
  ~TOutputMixer() override;
  // Opens the device's output, paused; false when it will not open.
  bool Open(int index);
  bool Play() { return output_->Start(); }
  void Stop() { output_->Pause(); }
  void Close() { output_.reset(); }  // returns once the output's thread is out of its last block
  void AddDsp(TAudioDspProc proc, int priority);

  const int Device;

 protected:
  void Finish(float* frames, std::size_t count) override;

 private:
  struct TDsp {
    TAudioDspProc Proc;
    int Priority;
  };
  std::shared_ptr<IAudioBackend> backend_;  // outlives the output it opened
  std::unique_ptr<IAudioOutputDevice> output_;
  std::vector<TDsp> dsps_;
};
