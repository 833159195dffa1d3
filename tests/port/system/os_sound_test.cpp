// The sound output: samples into 16 bits, a one-channel sound on both channels, the output
// reused from sound to sound and kept open on the free list, stopping with both buffers
// queued, and a machine without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "porvane/listening.h"
#include "porvane/os/os_sound.h"
#include "porvane/user_errors.h"
#include "port/system/sound_output.h"
#include "support/core_fixture.h"
#include "support/fake_sound_output.h"
#include "support/test_reports.h"

namespace {

constexpr int32_t kN = 8;  // samples per buffer of these sounds

class SoundOutputTest : public CoreTest {
 protected:
  // Storage is set up for every channel and buffer although the sounds here use one channel. The
  // state keeps plain pointers into the vectors, so a test may change samples in place but must
  // not resize a vector afterwards.
  void SetUp() override {
    CoreTest::SetUp();
    for (int32_t c = 0; c < kSoundMaxChannels; ++c)
      for (int32_t b = 0; b < kSoundPlayBuffers; ++b) {
        samples[c][b].assign(kN, 0);
        state.playBuffers[c][b] = samples[c][b].data();
      }
    state.samplesPerBuffer = kN;
    // The size is in bytes for one channel: eight 16-bit samples make 16.
    state.playBufferBytes = 2 * kN;
    state.channelCount = 1;
  }
  void TearDown() override {
    // A stopped sound, or one that never started, has a null platformState and is not terminated
    // again. A test that leaves its sound running has it ended here, while the fake outputs still
    // exist.
    if (state.platformState) OS_Sound_TerminateSound(&state);
    CoreTest::TearDown();
  }

  FakeSoundOutputs outputs;
  SoundState state{};
  std::vector<int16_t> samples[kSoundMaxChannels][kSoundPlayBuffers];
};

TEST_F(SoundOutputTest, SamplesBecomeSixteenBitsHeldToTheRange) {
  struct Case {
    double value;
    int16_t sample;
  };
  // The figures fit a scale of 32767 with a half added before truncation: 0.5 gives 16383.5 and
  // then 16384, while -1.0 gives -32766.5 and then -32766. Values out of range take the result of
  // the nearer end, and NaN becomes silence.
  for (const Case c : {Case{1.0, 32767}, Case{-1.0, -32766}, Case{0.0, 0}, Case{0.5, 16384}, Case{2.5, 32767},
                       Case{-7.0, -32766}, Case{std::numeric_limits<double>::quiet_NaN(), 0},
                       Case{std::numeric_limits<double>::infinity(), 32767}})
    EXPECT_EQ(OS_Sound_SampleFromDouble(c.value), c.sample) << c.value;
}

TEST_F(SoundOutputTest, AOneChannelSoundPlaysEachSampleOnBothChannels) {
  // The samples run from -300 to 400 in steps of 100, all different, so a lost, repeated or
  // swapped sample shows.
  for (int32_t k = 0; k < kN; ++k) samples[0][0][static_cast<size_t>(k)] = static_cast<int16_t>(100 * k - 300);
  ASSERT_EQ(OS_Sound_StartupNewSound(&state), 0);
  OS_Sound_QueueBuffer(&state, 0);
  EXPECT_EQ(OS_Sound_BufferBusy(&state, 0), kSoundErr_BufferBusy);
  EXPECT_EQ(OS_Sound_BufferBusy(&state, 1), 0);
  // Eight frames of two 16-bit channels take 32 bytes, which is exactly the one queued buffer.
  const std::vector<uint8_t> played = outputs.Play(4 * kN);
  EXPECT_EQ(FakeSoundOutputs::Channel(played, 0), samples[0][0]);
  EXPECT_EQ(FakeSoundOutputs::Channel(played, 1), samples[0][0]);
  EXPECT_EQ(OS_Sound_BufferBusy(&state, 0), 0) << "free once played";
  EXPECT_EQ(outputs.sampleRate, 22050);
}

TEST_F(SoundOutputTest, SoundsInARowReuseOneOutputThatStoppingKeepsOpen) {
  ASSERT_EQ(OS_Sound_StartupNewSound(&state), 0);
  OS_Sound_QueueBuffer(&state, 0);
  OS_Sound_QueueBuffer(&state, 1);
  // Neither buffer has played yet, so the stop below meets queued data in both.
  ASSERT_EQ(OS_Sound_BufferBusy(&state, 1), kSoundErr_BufferBusy);
  SoundSource* source = outputs.source;
  ASSERT_NE(source, nullptr);
  OS_Sound_TerminateSound(&state);
  EXPECT_EQ(state.platformState, nullptr);
  EXPECT_EQ(outputs.stopped, 1);
  EXPECT_EQ(Port_SoundFreeOutputCount(), 1) << "the stopped output waits for the next sound";

  ASSERT_EQ(OS_Sound_StartupNewSound(&state), 0);
  // Still one output made but two starts: the second sound took it from the free list.
  EXPECT_EQ(outputs.made, 1);
  EXPECT_EQ(outputs.started, 2);
  EXPECT_EQ(Port_SoundFreeOutputCount(), 0);
  EXPECT_EQ(OS_Sound_BufferBusy(&state, 0), 0) << "a new sound starts with both buffers free";
  OS_Sound_TerminateSound(&state);

  // The application's shutdown closes the idle outputs.
  Listening_StopAllListeners(&gApplicationShouter);
  EXPECT_EQ(Port_SoundFreeOutputCount(), 0);
}

TEST_F(SoundOutputTest, WithoutADeviceASoundIsTheSoundProblem) {
  outputs.noDevice = true;
  EXPECT_EQ(OS_Sound_StartupNewSound(&state), kSoundErr_Device);
  EXPECT_EQ(state.platformState, nullptr);
  EXPECT_EQ(Port_SoundFreeOutputCount(), 0) << "an output that cannot start is not kept";
  SoftError_ReportUserError(kSoundErr_Device, 0);
  const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Sound Problem");
  EXPECT_EQ(boxes[0].message, u"Your computer encountered a problem playing this sound.");
}

}  // namespace
