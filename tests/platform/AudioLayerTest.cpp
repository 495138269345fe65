/*
 * Tests the audio layer against a manual backend whose blocks the test pumps itself, so every
 * block's content is exact. The AudioLayer fixture installs that backend for the test, sets a 41
 * ms buffer, and offers helpers for a playing output on device 1, a push stream in it and fake
 * instruments. The tests cover error codes kept per thread, handle checks, configuration, device
 * selection, push stream buffering and underruns, clamping, rate conversion, decoding mixers,
 * channel membership, locking against the render thread, instrument events and injected backend
 * failures.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/AudioLayer.h"
#include "platform/SoftwareInstrumentFake.h"
#include "support/AudioFixtures.h"

namespace {
constexpr int kRate = 44100;
// One 10 ms block at 44,100 Hz: 441 frames, 3,528 bytes of stereo float.
constexpr std::size_t kBlock = 441;

// Builds `count` interleaved stereo frames with constant left and right values.
std::vector<float> Frames(std::size_t count, float left, float right) {
  std::vector<float> frames(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    frames[2 * i] = left;
    frames[2 * i + 1] = right;
  }
  return frames;
}

// Returns what AudioStreamPutData returns: the bytes queued after the put, or -1 on failure.
std::int64_t Put(TAudioHandle stream, const std::vector<float>& frames) {
  return AudioStreamPutData(stream, frames.data(), std::uint32_t(frames.size() * sizeof(float)));
}

// Each test gets a manual backend; whatever device it left initialised is freed.
class AudioLayer : public ::testing::Test {
 protected:
  // The default backend is a manual sink; the scope installs it for the test's lifetime, and the
  // 41 ms buffer gives push streams a 1,808-frame start threshold.
  explicit AudioLayer(std::shared_ptr<TManualAudioBackend> backend = TManualAudioBackend::Sink())
      : backend_(std::move(backend)), scope_(backend_) {
    AudioSetConfig(kAudioConfigBuffer, 41);
  }
  ~AudioLayer() override {
    // Frees each of devices 1 to 3 that is still initialised, and drops the instrument factory so
    // fakes do not reach other tests.
    for (int device = 1; device <= 3; ++device)
      if (AudioSetDevice(device)) AudioFree();
    UseInstrumentForTests({});
  }

  // Device 1 initialised with an output mixer at `rate` that plays, counting its DSP calls.
  TAudioHandle PlayingOutput(int rate = kRate) {
    // The device is initialised at 44,100 Hz and `rate` sets only the mixer, whose rate then sets
    // the block size (480 frames at 48,000).
    EXPECT_TRUE(AudioInit(1, kRate));
    const TAudioHandle mixer = AudioMixerCreate(rate, 2, TAudioMixerKind::Output);
    EXPECT_NE(AudioChannelSetDsp(mixer, [this](std::uint32_t bytes) { dspBytes_.push_back(bytes); }, 1000), 0u);
    EXPECT_TRUE(AudioChannelPlay(mixer, true));
    return mixer;
  }
  TAudioHandle StreamIn(TAudioHandle mixer) {
    const TAudioHandle stream = AudioPushStreamCreate(kRate, 2);
    EXPECT_TRUE(AudioMixerAddChannel(mixer, stream));
    return stream;
  }
  // Instruments made from now on are fakes; the last one made is `fake_`.
  void UseFakeInstrument() {
    // The factory ignores its arguments and keeps a raw pointer to the instrument it hands over,
    // so fake_ is only valid while that instrument lives.
    UseInstrumentForTests([this](int, const QString&, std::int32_t&) {
      auto fake = std::make_unique<TFakeInstrument>();
      fake_ = fake.get();
      return fake;
    });
  }

  std::shared_ptr<TManualAudioBackend> backend_;
  TAudioBackendScope scope_;
  std::vector<std::uint32_t> dspBytes_;  // written by the pumping thread
  TFakeInstrument* fake_ = nullptr;
};
}  // namespace

TEST(AudioErrors, NamesOfTheCodes) {
  const struct {
    std::int32_t code;
    const char* name;
  } cases[] = {
      {0, "BASS_OK"},          {1, "BASS_ERROR_MEM"},         {3, "BASS_ERROR_DRIVER"},
      {23, "BASS_ERROR_DEVICE"}, {41, "BASS_ERROR_FILEFORM"},  {46, "BASS_ERROR_BUSY"},
      {5000, "BASS_ERROR_WASAPI"}, {5001, "BASS_ERROR_WASAPI_BUFFER"},
      {10, "BASS_ERROR_UNKNOWN: 10"}, {-1, "BASS_ERROR_UNKNOWN: -1"},
  };
  // Known codes map to their names; any other, such as 10 or -1, gets the generic name followed by
  // the number.
  for (const auto& c : cases) EXPECT_EQ(AudioErrorName(c.code), c.name) << c.code;
}

TEST_F(AudioLayer, EachThreadReadsItsOwnLastCode) {
  TAudioDeviceInfo info;
  EXPECT_FALSE(AudioGetDeviceInfo(2, info));
  std::int32_t other = 0;
  // A failure on another thread sets aeHandle there only; this thread still reads aeDevice from
  // its own last call, and a success resets it to aeOk.
  std::thread([&] {
    AudioStreamFree(0x7FFFFFFF);
    other = AudioErrorGetCode();
  }).join();
  EXPECT_EQ(other, aeHandle);
  EXPECT_EQ(AudioErrorGetCode(), aeDevice);
  EXPECT_TRUE(AudioGetDeviceInfo(1, info));
  EXPECT_EQ(AudioErrorGetCode(), aeOk);
}

TEST_F(AudioLayer, HandlesAreNeitherZeroNorOneAndNeverReused) {
  const TAudioHandle first = AudioPushStreamCreate(kRate, 2);
  EXPECT_GT(first, 1u);
  EXPECT_TRUE(AudioStreamFree(first));
  const TAudioHandle second = AudioPushStreamCreate(kRate, 2);
  EXPECT_GT(second, 1u);
  EXPECT_NE(second, first);

  float buffer[2] = {};
  TInstrumentInfo info;
  const std::vector<std::function<bool(TAudioHandle)>> calls = {
      [](TAudioHandle h) { return AudioStreamFree(h); },
      [&](TAudioHandle h) { return AudioStreamPutData(h, buffer, 8) >= 0; },
      [&](TAudioHandle h) { return AudioChannelGetData(h, buffer, 8) >= 0; },
      [](TAudioHandle h) { return AudioChannelPlay(h, true); },
      [](TAudioHandle h) { return AudioChannelSetVolume(h, 1); },
      [](TAudioHandle h) { return AudioChannelSetPosition(h, 0); },
      [](TAudioHandle h) { return AudioMixerChannelRemove(h); },
      [](TAudioHandle h) { return AudioMixerAddChannel(h, h); },
      [&](TAudioHandle h) { return AudioInstrumentGetInfo(h, info); },
      [](TAudioHandle h) { return AudioInstrumentProcessEventRaw(h, 0x903C64u); },
  };
  // Every call refuses 0, 1, a freed handle and an unknown one, each with aeHandle.
  for (TAudioHandle handle : {TAudioHandle(0), TAudioHandle(1), first, TAudioHandle(0x7FFFFFFF)})
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_FALSE(calls[i](handle)) << handle << " call " << i;
      EXPECT_EQ(AudioErrorGetCode(), aeHandle) << handle << " call " << i;
    }
}

TEST_F(AudioLayer, ConfigOptions) {
  EXPECT_TRUE(AudioSetConfig(kAudioConfigFloatDsp, 1));
  EXPECT_TRUE(AudioSetConfig(kAudioConfigDeviceFollow, 0));
  // The update period reads 10 ms, the length of one 441-frame block at 44,100 Hz.
  EXPECT_EQ(AudioGetConfig(kAudioConfigUpdatePeriod), 10);
  for (int ms : {1, 41, 5000}) {
    EXPECT_TRUE(AudioSetConfig(kAudioConfigBuffer, ms));
    EXPECT_EQ(AudioGetConfig(kAudioConfigBuffer), ms);
  }
  // Values outside 1 to 5000 ms fail with aeIllParam and keep the last accepted value, 5000 from
  // the loop above.
  for (int ms : {0, -1, 5001}) {
    EXPECT_FALSE(AudioSetConfig(kAudioConfigBuffer, ms));
    EXPECT_EQ(AudioErrorGetCode(), aeIllParam);
    EXPECT_EQ(AudioGetConfig(kAudioConfigBuffer), 5000);
  }
}

class AudioLayerDevices : public AudioLayer {
 protected:
  // Four devices in backend order: one with full info, one disabled, one the backend refuses to
  // open, and a plain second one.
  AudioLayerDevices()
      : AudioLayer(std::make_shared<TManualAudioBackend>(std::vector<TManualAudioDevice>{
            {{"First", "fake", true}, {48000, 8000, 192000, 50, 60}, true},
            {{"Disabled", "fake", false}, {}, true},
            {{"Refusing", "fake", true}, {}, false},
            {{"Second", "other", true}, {}, true}})) {}
};

TEST_F(AudioLayerDevices, ListedInTheBackendsOrder) {
  TAudioDeviceInfo info;
  const QString names[] = {"First", "Disabled", "Refusing", "Second"};
  // Device numbers are 1-based, so 0 and 5 are out of range with aeDevice.
  for (int device = 1; device <= 4; ++device) {
    ASSERT_TRUE(AudioGetDeviceInfo(device, info));
    EXPECT_EQ(info.Name, names[device - 1]);
  }
  EXPECT_EQ(info, (TAudioDeviceInfo{"Second", "other", true}));
  for (int device : {0, 5}) {
    EXPECT_FALSE(AudioGetDeviceInfo(device, info));
    EXPECT_EQ(AudioErrorGetCode(), aeDevice);
  }
}

TEST_F(AudioLayerDevices, InitChecksTheDeviceAndLeavesItClosed) {
  const struct {
    int device;
    std::int32_t code;
  } refused[] = {{0, aeDevice}, {2, aeDevice}, {3, aeDriver}, {5, aeDevice}};
  for (const auto& c : refused) {
    EXPECT_FALSE(AudioInit(c.device, kRate)) << c.device;
    EXPECT_EQ(AudioErrorGetCode(), c.code) << c.device;
  }
  ASSERT_TRUE(AudioInit(1, kRate));
  // Init alone leaves backend device 0 (device 1) closed; it is opened once an output mixer is
  // created, as the output test shows.
  EXPECT_FALSE(backend_->IsOpen(0));
  EXPECT_FALSE(AudioInit(1, kRate));
  EXPECT_EQ(AudioErrorGetCode(), aeAlready);

  TAudioInfo info;
  ASSERT_TRUE(AudioGetInfo(info));
  EXPECT_EQ(info, (TAudioInfo{48000, 8000, 192000, 50, 60}));
  EXPECT_TRUE(AudioFree());
  // A second free, and info after the free, both report aeInit.
  EXPECT_FALSE(AudioFree());
  EXPECT_EQ(AudioErrorGetCode(), aeInit);
  EXPECT_FALSE(AudioGetInfo(info));
  EXPECT_EQ(AudioErrorGetCode(), aeInit);
}

TEST_F(AudioLayerDevices, SeveralDevicesAtOnceEachWithItsOutput) {
  ASSERT_TRUE(AudioInit(1, kRate));
  const TAudioHandle first = AudioMixerCreate(kRate, 2, TAudioMixerKind::Output);
  ASSERT_TRUE(AudioInit(4, kRate));
  const TAudioHandle second = AudioMixerCreate(48000, 2, TAudioMixerKind::Output);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  // Each output opens its own backend device at the mixer's rate; backend indexes are 0-based, so
  // device 4 is index 3.
  EXPECT_EQ(backend_->OpenRate(0), kRate);
  EXPECT_EQ(backend_->OpenRate(3), 48000);

  // Device 3 exists but was never initialised, giving aeInit, while 9 does not exist, giving
  // aeDevice.
  EXPECT_FALSE(AudioSetDevice(3));
  EXPECT_EQ(AudioErrorGetCode(), aeInit);
  EXPECT_FALSE(AudioSetDevice(9));
  EXPECT_EQ(AudioErrorGetCode(), aeDevice);
  ASSERT_TRUE(AudioSetDevice(1));
  // Freeing device 1 closes only its backend device and invalidates its handles, while device 4's
  // output still plays.
  ASSERT_TRUE(AudioFree());
  EXPECT_FALSE(backend_->IsOpen(0));
  EXPECT_TRUE(backend_->IsOpen(3));
  EXPECT_FALSE(AudioChannelPlay(first, true));
  EXPECT_EQ(AudioErrorGetCode(), aeHandle);
  EXPECT_TRUE(AudioChannelPlay(second, true));
}

TEST_F(AudioLayerDevices, TheCurrentDeviceIsTheThreadsOwn) {
  ASSERT_TRUE(AudioInit(1, kRate));
  TAudioHandle elsewhere = 1;
  std::int32_t code = 0;
  TAudioHandle selected = 0;
  // A new thread starts with no current device, so a mixer fails with aeInit until the thread
  // selects device 1.
  std::thread([&] {
    elsewhere = AudioMixerCreate(kRate, 2, TAudioMixerKind::Output);
    code = AudioErrorGetCode();
    if (AudioSetDevice(1)) selected = AudioMixerCreate(kRate, 2, TAudioMixerKind::Output);
  }).join();
  EXPECT_EQ(elsewhere, 0u);
  EXPECT_EQ(code, aeInit);
  EXPECT_NE(selected, 0u);
  EXPECT_TRUE(backend_->IsOpen(0));
}

TEST_F(AudioLayer, AnOutputPlaysOnlyOnceStartedAndASecondOneIsRefused) {
  ASSERT_TRUE(AudioInit(1, kRate));
  const TAudioHandle mixer = AudioMixerCreate(kRate, 2, TAudioMixerKind::Output);
  ASSERT_NE(mixer, 0u);
  EXPECT_TRUE(backend_->IsOpen(0));
  // Before play, pumping yields no block, and a second output on the device is refused with
  // aeDriver.
  EXPECT_EQ(backend_->Pump(0, 3), 0);
  EXPECT_EQ(AudioMixerCreate(kRate, 2, TAudioMixerKind::Output), 0u);
  EXPECT_EQ(AudioErrorGetCode(), aeDriver);

  ASSERT_TRUE(AudioChannelPlay(mixer, true));
  // Once playing, an output with no sources plays silence (3 blocks of 2 × 441 zeros); after stop
  // it yields no blocks.
  EXPECT_EQ(backend_->Pump(0, 3), 3);
  EXPECT_EQ(backend_->TakePlayed(0), std::vector<float>(2 * 3 * kBlock, 0.0f));
  ASSERT_TRUE(AudioChannelStop(mixer));
  EXPECT_EQ(backend_->Pump(0, 3), 0);
}

TEST_F(AudioLayer, TheOutputPlaysItsPushStreamBlockByBlock) {
  const TAudioHandle mixer = PlayingOutput();
  const TAudioHandle stream = StreamIn(mixer);
  std::vector<float> ramp(2 * 2000);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / float(ramp.size());
  // Every sample of the ramp is distinct, so the played data shows order and no loss; the put
  // reports 16,000 queued bytes.
  EXPECT_EQ(Put(stream, ramp), 2000 * 8);

  EXPECT_EQ(backend_->Pump(0, 2), 2);
  // Two blocks of 3,528 bytes play the first 882 frames, leaving 2000 − 882 = 1,118 frames, 8,944
  // bytes, queued.
  EXPECT_EQ(dspBytes_, (std::vector<std::uint32_t>{3528, 3528}));
  EXPECT_EQ(backend_->TakePlayed(0), std::vector<float>(ramp.begin(), ramp.begin() + 4 * kBlock));
  EXPECT_EQ(AudioStreamPutData(stream, nullptr, 0), (2000 - 2 * 441) * 8);
}

TEST_F(AudioLayer, APushStreamRunsDryOnceAndResumesAtItsBufferLength) {
  const TAudioHandle mixer = PlayingOutput();
  const TAudioHandle stream = StreamIn(mixer);  // resumes at 41 ms: 1,808 frames
  ASSERT_EQ(Put(stream, Frames(1808, 0.5f, -0.5f)), 1808 * 8);
  // Six blocks are 2,646 frames: the 1,808 queued play, then the stream runs dry and the rest is
  // silence, counted as one underrun.
  backend_->Pump(0, 6);
  std::vector<float> expected = Frames(1808, 0.5f, -0.5f);
  expected.resize(2 * 6 * kBlock, 0.0f);
  EXPECT_EQ(backend_->TakePlayed(0), expected);
  EXPECT_EQ(AudioStreamUnderruns(stream), 1);

  // After running dry the stream waits for 1,808 frames again: 1,807 leave it silent for two
  // blocks, one more frame starts it, and the underrun count stays 1.
  Put(stream, Frames(1807, 0.25f, 0.25f));
  backend_->Pump(0, 2);
  EXPECT_EQ(backend_->TakePlayed(0), Frames(2 * kBlock, 0, 0));
  Put(stream, Frames(1, 0.25f, 0.25f));
  backend_->Pump(0, 1);
  EXPECT_EQ(backend_->TakePlayed(0), Frames(kBlock, 0.25f, 0.25f));
  EXPECT_EQ(AudioStreamUnderruns(stream), 1);
}

TEST_F(AudioLayer, APushStreamTakesTheLargestLeadInAndRefusesWhatDoesNotFit) {
  const TAudioHandle stream = AudioPushStreamCreate(kRate, 2);
  // With no output nothing drains; a null put of 0 bytes reports the bytes queued.
  EXPECT_EQ(AudioStreamPutData(stream, nullptr, 0), 0);
  constexpr std::size_t kLeadIn = 960000;  // 5,000 ms at 192,000 Hz
  EXPECT_EQ(Put(stream, Frames(kLeadIn, 0, 0)), std::int64_t(kLeadIn) * 8);
  // Capacity is that lead-in plus 10 s at the stream's rate; one frame over fails with aeMem and
  // queues nothing.
  EXPECT_EQ(Put(stream, Frames(10 * kRate, 0, 0)), std::int64_t(kLeadIn + 10 * kRate) * 8);  // 10 s more fit
  EXPECT_EQ(Put(stream, Frames(1, 0, 0)), -1);
  EXPECT_EQ(AudioErrorGetCode(), aeMem);

  const float three[] = {0, 0, 0};
  // 3 bytes is not a whole 8-byte frame, so the put fails with aeUnknown and the queue is
  // unchanged.
  EXPECT_EQ(AudioStreamPutData(stream, three, 3), -1);
  EXPECT_EQ(AudioErrorGetCode(), aeUnknown);
  EXPECT_EQ(AudioStreamPutData(stream, nullptr, 0), std::int64_t(kLeadIn + 10 * kRate) * 8);

  // Only position 0 is accepted, and it empties the queue.
  EXPECT_FALSE(AudioChannelSetPosition(stream, 8));
  EXPECT_TRUE(AudioChannelSetPosition(stream, 0));
  EXPECT_EQ(AudioStreamPutData(stream, nullptr, 0), 0);
}

TEST_F(AudioLayer, AFlushedStreamWaitsForItsBufferLengthAgain) {
  const TAudioHandle mixer = PlayingOutput();
  const TAudioHandle stream = StreamIn(mixer);
  // 4,000 frames start the stream, the flush empties it, and the 1,000 frames put next stay below
  // 1,808, so the next block is silent.
  Put(stream, Frames(4000, 0.5f, 0.5f));
  backend_->Pump(0, 1);
  ASSERT_TRUE(AudioChannelSetPosition(stream, 0));
  Put(stream, Frames(1000, 0.25f, 0.25f));
  backend_->Pump(0, 1);
  backend_->TakePlayed(0);
  // 808 more make 1,808, so the next block plays; emptying by a flush does not count as an
  // underrun.
  Put(stream, Frames(808, 0.25f, 0.25f));
  backend_->Pump(0, 1);
  EXPECT_EQ(backend_->TakePlayed(0), Frames(kBlock, 0.25f, 0.25f));
  EXPECT_EQ(AudioStreamUnderruns(stream), 0);
}

TEST_F(AudioLayer, TheOutputIsClampedToPlusMinusOne) {
  const TAudioHandle mixer = PlayingOutput();
  const TAudioHandle stream = StreamIn(mixer);
  // Samples beyond ±1 are clamped to ±1 in the output.
  Put(stream, Frames(2000, 1.5f, -2.0f));
  backend_->Pump(0, 1);
  EXPECT_EQ(backend_->TakePlayed(0), Frames(kBlock, 1.0f, -1.0f));
}

TEST_F(AudioLayer, TheOutputConvertsA44100HzSourceToTheDeviceRate) {
  const TAudioHandle mixer = PlayingOutput(48000);
  const TAudioHandle stream = StreamIn(mixer);
  // At 48,000 Hz a block is 480 frames, 3,840 bytes, so 500 blocks are 5 s; the check skips the
  // first block.
  Put(stream, Frames(6 * kRate, 0.25f, -0.25f));
  EXPECT_EQ(backend_->Pump(0, 500), 500);
  EXPECT_EQ(dspBytes_, std::vector<std::uint32_t>(500, 480 * 8));
  const std::vector<float> played = backend_->TakePlayed(0);
  ASSERT_EQ(played.size(), 2u * 500 * 480);
  for (std::size_t i = 2 * 480; i < played.size(); i += 2) {
    ASSERT_NEAR(played[i], 0.25f, 1e-3) << i;
    ASSERT_NEAR(played[i + 1], -0.25f, 1e-3) << i;
  }
  // Five seconds of the six put have been played, give or take the converter's look-ahead.
  EXPECT_NEAR(double(AudioStreamPutData(stream, nullptr, 0)) / 8, kRate, 1500);
}

TEST_F(AudioLayer, ADecodingMixerRendersItsInstrumentTimesItsVolume) {
  UseFakeInstrument();
  // A decoding mixer is pulled with AudioChannelGetData; with no channels it fills 352 bytes, 44
  // frames, with zeros over the 1.0s.
  const TAudioHandle mixer = AudioMixerCreate(kRate, 2, TAudioMixerKind::Decoding);
  std::vector<float> data(2 * 44, 1.0f);
  EXPECT_EQ(AudioChannelGetData(mixer, data.data(), 352), 352);
  EXPECT_EQ(data, std::vector<float>(2 * 44, 0.0f));

  const TAudioHandle instrument = AudioInstrumentCreate(kRate, 2, "any");
  ASSERT_NE(instrument, 0u);
  ASSERT_TRUE(AudioMixerAddChannel(mixer, instrument));
  EXPECT_EQ(AudioMixerChannelGetMixer(instrument), mixer);
  // Each pull renders 44 further frames of the fake's ramp, left times the volume and right times
  // its negative; 1.995 is accepted and 0 silences.
  for (float volume : {1.0f, 1.995f, 0.0f}) {
    ASSERT_TRUE(AudioChannelSetVolume(instrument, volume));
    const std::uint64_t first = fake_->FramesRendered();
    ASSERT_EQ(AudioChannelGetData(mixer, data.data(), 352), 352);
    for (std::size_t i = 0; i < 44; ++i) {
      ASSERT_EQ(data[2 * i], volume * TFakeInstrument::RampValue(first + i)) << volume;
      ASSERT_EQ(data[2 * i + 1], -volume * TFakeInstrument::RampValue(first + i)) << volume;
    }
  }
  std::vector<float> second(2 * kRate);
  // A pull of 8 × 44,100 bytes renders one second, so the fake has rendered 3 × 44 + 44,100
  // frames; a negative volume is refused.
  EXPECT_EQ(AudioChannelGetData(mixer, second.data(), 8 * kRate), 8 * kRate);
  EXPECT_EQ(fake_->FramesRendered(), 3u * 44 + kRate);
  EXPECT_FALSE(AudioChannelSetVolume(instrument, -1));
}

TEST_F(AudioLayer, AChannelIsInOneMixerAtATime) {
  UseFakeInstrument();
  const TAudioHandle first = AudioMixerCreate(kRate, 2, TAudioMixerKind::Decoding);
  const TAudioHandle second = AudioMixerCreate(kRate, 2, TAudioMixerKind::Decoding);
  const TAudioHandle instrument = AudioInstrumentCreate(kRate, 2, "any");
  // A channel in no mixer reports mixer 0 with aeOk, not an error.
  EXPECT_EQ(AudioMixerChannelGetMixer(instrument), 0u);
  EXPECT_EQ(AudioErrorGetCode(), aeOk);
  ASSERT_TRUE(AudioMixerAddChannel(first, instrument));
  // A channel already in a mixer is refused by another with aeAlready, and adding one mixer to
  // another fails too.
  EXPECT_FALSE(AudioMixerAddChannel(second, instrument));
  EXPECT_EQ(AudioErrorGetCode(), aeAlready);
  EXPECT_FALSE(AudioMixerAddChannel(second, first));

  ASSERT_TRUE(AudioMixerChannelRemove(instrument));
  EXPECT_EQ(AudioMixerChannelGetMixer(instrument), 0u);
  // Removing a channel that is in no mixer fails.
  EXPECT_FALSE(AudioMixerChannelRemove(instrument));
  ASSERT_TRUE(AudioMixerAddChannel(second, instrument));
  // Freeing a mixer detaches its channels, and the channel stays usable afterwards.
  ASSERT_TRUE(AudioStreamFree(second));
  EXPECT_EQ(AudioMixerChannelGetMixer(instrument), 0u);
  EXPECT_TRUE(AudioChannelSetDevice(instrument, 4));
}

TEST_F(AudioLayer, FreeingASourceTakesItOutOfItsMixer) {
  const TAudioHandle mixer = PlayingOutput();
  const TAudioHandle stream = StreamIn(mixer);
  Put(stream, Frames(4000, 0.5f, 0.5f));
  // A freed stream leaves the mixer at once, so the next block is silence despite 4,000 queued
  // frames.
  ASSERT_TRUE(AudioStreamFree(stream));
  backend_->Pump(0, 1);
  EXPECT_EQ(backend_->TakePlayed(0), Frames(kBlock, 0, 0));
}

TEST_F(AudioLayer, RemovingASourceWaitsUntilTheBlockReadingItIsDone) {
  UseFakeInstrument();
  const TAudioHandle mixer = PlayingOutput();
  const TAudioHandle instrument = AudioInstrumentCreate(kRate, 2, "any");
  ASSERT_TRUE(AudioMixerAddChannel(mixer, instrument));
  std::mutex mutex;
  std::condition_variable changed;
  bool rendering = false, removing = false;
  std::atomic<bool> renderDone{false};
  // The fake's render holds the pump thread mid-block until `removing` is set; renderDone being
  // true when Remove returns shows Remove waited for that block.
  fake_->OnRender = [&](std::size_t) {
    std::unique_lock lock(mutex);
    rendering = true;
    changed.notify_all();
    changed.wait(lock, [&] { return removing; });
    renderDone = true;
  };
  std::thread pump([&] { backend_->Pump(0, 1); });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return rendering; });
    removing = true;
    changed.notify_all();
  }
  EXPECT_TRUE(AudioMixerChannelRemove(instrument));
  EXPECT_TRUE(renderDone);
  pump.join();
}

TEST_F(AudioLayer, NoBlockIsRenderedWhileALockedStepRuns) {
  std::atomic<bool> inStep{false};
  std::atomic<bool> renderedInStep{false};
  std::atomic<int> blocks{0};
  ASSERT_TRUE(AudioInit(1, kRate));
  const TAudioHandle mixer = AudioMixerCreate(kRate, 2, TAudioMixerKind::Output);
  AudioChannelSetDsp(mixer, [&](std::uint32_t) {
    if (inStep) renderedInStep = true;
    ++blocks;
  }, 1000);
  ASSERT_TRUE(AudioChannelPlay(mixer, true));
  const TAudioHandle stream = StreamIn(mixer);
  std::thread pump;
  // Inside the step the pump starts and 1,808 frames are queued; the yield loop gives the pump up
  // to 10,000 chances to render, none of which may succeed while the step holds the lock.
  ASSERT_TRUE(AudioMixerRunLocked(mixer, [&] {
    inStep = true;
    pump = std::thread([&] { backend_->Pump(0, 1); });
    Put(stream, Frames(1808, 0.5f, 0.5f));
    for (int i = 0; i < 10000 && blocks == 0; ++i) std::this_thread::yield();
    inStep = false;
  }));
  pump.join();
  // Once the step ends the pump renders its one block, made of the 0.5 frames queued during the
  // step.
  EXPECT_EQ(blocks, 1);
  EXPECT_FALSE(renderedInStep);
  EXPECT_EQ(backend_->TakePlayed(0), Frames(kBlock, 0.5f, 0.5f));
  // Only a mixer can be locked; a stream handle is refused.
  EXPECT_FALSE(AudioMixerRunLocked(stream, [] {}));
}

TEST_F(AudioLayer, InstrumentEventsArriveAsSent) {
  UseFakeInstrument();
  const TAudioHandle instrument = AudioInstrumentCreate(kRate, 2, "any");
  // A packed value arrives as three bytes, high byte first; a four-byte buffer framed by 0xF0 and
  // 0xF7 arrives flagged true with its two inner bytes; a two-byte buffer is padded with a zero;
  // empty input and an unframed four-byte buffer are refused.
  EXPECT_TRUE(AudioInstrumentProcessEventRaw(instrument, 0x903C64u));
  EXPECT_TRUE(AudioInstrumentProcessEventRaw(instrument, QByteArray("\xF0\x41\x10\xF7", 4)));
  EXPECT_TRUE(AudioInstrumentProcessEventRaw(instrument, QByteArray("\xC0\x05", 2)));
  EXPECT_FALSE(AudioInstrumentProcessEventRaw(instrument, QByteArray()));
  EXPECT_FALSE(AudioInstrumentProcessEventRaw(instrument, QByteArray("\x90\x3C\x64\x00", 4)));
  EXPECT_EQ(fake_->Events(), (std::vector<TRecordedInstrumentEvent>{{false, QByteArray("\x90\x3C\x64", 3)},
                                                                    {true, QByteArray("\x41\x10", 2)},
                                                                    {false, QByteArray("\xC0\x05\x00", 3)}}));
  TInstrumentInfo info;
  ASSERT_TRUE(AudioInstrumentGetInfo(instrument, info));
  EXPECT_EQ(info.UniqueID, kInstrumentUniqueID);
  EXPECT_TRUE(AudioInstrumentSetCallback(instrument, [](std::int32_t, std::int32_t, std::int32_t, std::intptr_t) {
    return std::intptr_t(0);
  }));
  const TAudioHandle stream = AudioPushStreamCreate(kRate, 2);
  // An instrument call on a stream fails with aeUnknown rather than aeHandle.
  EXPECT_FALSE(AudioInstrumentProcessEventRaw(stream, 0x903C64u));
  EXPECT_EQ(AudioErrorGetCode(), aeUnknown);
}

TEST_F(AudioLayer, ATestBackendFailsTheCallsItIsAskedTo) {
  UseFakeInstrument();
  ASSERT_TRUE(AudioInit(1, kRate));
  const TAudioHandle output = AudioMixerCreate(kRate, 2, TAudioMixerKind::Output);
  const TAudioHandle stream = AudioPushStreamCreate(kRate, 2);
  const TAudioHandle instrument = AudioInstrumentCreate(kRate, 2, "any");
  const TAudioHandle decoding = AudioMixerCreate(kRate, 2, TAudioMixerKind::Decoding);
  float data[2] = {};
  TAudioInfo info;
  TInstrumentInfo instrumentInfo;
  TAudioDeviceInfo deviceInfo;
  const struct {
    TAudioCall call;
    std::function<bool()> run;
  } cases[] = {
      {TAudioCall::SetConfig, [] { return AudioSetConfig(kAudioConfigBuffer, 41); }},
      {TAudioCall::GetDeviceInfo, [&] { return AudioGetDeviceInfo(1, deviceInfo); }},
      {TAudioCall::GetInfo, [&] { return AudioGetInfo(info); }},
      {TAudioCall::StreamCreate, [] { return AudioPushStreamCreate(kRate, 2) != 0; }},
      {TAudioCall::StreamPutData, [&] { return AudioStreamPutData(stream, data, 8) >= 0; }},
      {TAudioCall::ChannelGetData, [&] { return AudioChannelGetData(decoding, data, 8) >= 0; }},
      {TAudioCall::ChannelPlay, [&] { return AudioChannelPlay(output, true); }},
      {TAudioCall::ChannelSetPosition, [&] { return AudioChannelSetPosition(stream, 0); }},
      {TAudioCall::ChannelSetVolume, [&] { return AudioChannelSetVolume(instrument, 1); }},
      {TAudioCall::ChannelSetDsp, [&] { return AudioChannelSetDsp(output, [](std::uint32_t) {}, 1) != 0; }},
      {TAudioCall::MixerCreate, [] { return AudioMixerCreate(kRate, 2, TAudioMixerKind::Decoding) != 0; }},
      {TAudioCall::InstrumentCreate, [] { return AudioInstrumentCreate(kRate, 2, "any") != 0; }},
      {TAudioCall::InstrumentGetInfo, [&] { return AudioInstrumentGetInfo(instrument, instrumentInfo); }},
      {TAudioCall::InstrumentSetCallback, [&] { return AudioInstrumentSetCallback(instrument, {}); }},
  };
  // Each call fails with the injected code while it is set, and works again once the injection is
  // cleared with 0.
  for (const auto& c : cases) {
    backend_->FailCall(c.call, 46);
    EXPECT_FALSE(c.run()) << int(c.call);
    EXPECT_EQ(AudioErrorGetCode(), 46) << int(c.call);
    backend_->FailCall(c.call, 0);
    EXPECT_TRUE(c.run()) << int(c.call);
  }
  backend_->FailCall(TAudioCall::MixerAddChannel, 14);
  EXPECT_FALSE(AudioMixerAddChannel(decoding, instrument));
  backend_->FailCall(TAudioCall::MixerAddChannel, 0);
  ASSERT_TRUE(AudioMixerAddChannel(decoding, instrument));
  backend_->FailCall(TAudioCall::MixerChannelRemove, 5);
  // A failed removal keeps the channel in its mixer.
  EXPECT_FALSE(AudioMixerChannelRemove(instrument));
  EXPECT_EQ(AudioMixerChannelGetMixer(instrument), decoding);
  backend_->FailCall(TAudioCall::Free, 8);
  // An injected failure makes AudioFree fail.
  EXPECT_FALSE(AudioFree());
  backend_->FailCall(TAudioCall::Free, 0);
  backend_->FailCall(TAudioCall::Init, 3);
  // An injected init failure surfaces as aeDriver.
  EXPECT_FALSE(AudioInit(1, kRate));
  EXPECT_EQ(AudioErrorGetCode(), aeDriver);
  backend_->FailCall(TAudioCall::Init, 0);
}
