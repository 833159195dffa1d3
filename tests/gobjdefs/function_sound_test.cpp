// Functions heard as sound: the samples that reach the device, the fade after an edit, a
// silent channel, the audibility diagnosis, and what happens without a device.
#include "gobjdefs/function_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/expression_fixture.h"
#include "calc/parameter.h"
#include "gobjdefs/gobj_constrain.h"
#include "support/fake_sound_output.h"

namespace {

using namespace expression_fixture;

constexpr int32_t kN = kSoundSamplesPerBuffer;
// One sample takes four bytes: two channels of 16 bits each.
constexpr int64_t kBufferBytes = 4LL * kN;

// Digits of a number as tokens.
std::vector<CalcToken> Digits(int n) {
  // A digit's token is the digit's own value, so 440 becomes the tokens 4, 4, 0.
  std::vector<CalcToken> out;
  for (char c : std::to_string(n)) out.push_back(static_cast<CalcToken>(c - '0'));
  return out;
}

std::vector<CalcToken> Concat(std::initializer_list<std::vector<CalcToken>> parts) {
  std::vector<CalcToken> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// sin(2 pi hz x)
std::vector<CalcToken> Sine(int hz) {
  // Fn here is the fixture namespace's token builder. Inside the test class a member of the same
  // name hides it, so this has to stay a free function.
  return Concat({{Fn(kCalcFunc_Sin), 2, times_Token, pi_Token, times_Token}, Digits(hz), {times_Token, X, Close}});
}

// Mirrors the device's conversion: clamp, scale, add a half, then cut toward zero. So 0.5 gives
// 16383.5 + 0.5 = 16384, while -1 gives -32766.5 and ends at -32766.
int16_t Expected(double v) { return static_cast<int16_t>(std::trunc(std::clamp(v, -1.0, 1.0) * 32767 + 0.5)); }

class FunctionSoundTest : public ExpressionFixture {
 protected:
  void SetUp() override {
    ExpressionFixture::SetUp();
    // The expected samples come from std::sin, which takes radians, so the sketch must evaluate
    // its sine in the same unit.
    Sketch_SetAngleUnit(0);
  }
  void TearDown() override {
    // A test that ends its own sound sets state to null, which keeps it from being stopped twice.
    // The stop comes before the base class tears down the sketch that owns the playing functions.
    if (state) Sound_Stop(state);
    ExpressionFixture::TearDown();
  }
  GObj Fn(const std::vector<CalcToken>& tokens) { return Function({}, tokens, u"f"); }

  FakeSoundOutputs outputs;
  SoundState* state = nullptr;
};

TEST_F(FunctionSoundTest, A440HzSineReachesTheDeviceAsRoundedSixteenBitSamplesOnBothChannels) {
  const GObj f = Fn(Sine(440));
  ASSERT_NE(f, kNullMemRef);
  // A null second function means that the first one feeds both channels.
  ASSERT_EQ(Sound_StartPlayingFunction(f, kNullMemRef, &state), 0);
  EXPECT_EQ(outputs.sampleRate, 22050);
  const std::vector<uint8_t> played = outputs.Play(2 * kBufferBytes);
  ASSERT_EQ(played.size(), static_cast<size_t>(2 * kBufferBytes)) << "both buffers were queued at the start";
  const std::vector<int16_t> left = FakeSoundOutputs::Channel(played, 0);
  const std::vector<int16_t> right = FakeSoundOutputs::Channel(played, 1);
  EXPECT_EQ(left, right) << "one function plays on both channels";
  for (int k : {0, 1, 12, 25, 3306, 3307, 5000}) {
    SCOPED_TRACE(k);
    // Sample k is the function at x = k / 22050. One step of tolerance covers a last-digit
    // difference that tips the rounding.
    EXPECT_NEAR(left[k], Expected(std::sin(2 * M_PI * 440 * k / 22050.0)), 1);
  }
  EXPECT_EQ(OS_Sound_SampleFromDouble(1.0), 32767);
  EXPECT_EQ(OS_Sound_SampleFromDouble(-1.0), -32766) << "int(v x 32767 + 0.5) truncates toward zero";
  EXPECT_EQ(OS_Sound_SampleFromDouble(0.5), 16384);
  // Played buffers are refilled and queued again: the sound goes on where it left off.
  EXPECT_EQ(Sound_ServicePlayback(state), 0);
  // Two buffers have been played, so the refilled one must start at sample 2 * kN; starting again
  // from x = 0 would be an audible jump.
  const std::vector<int16_t> next = FakeSoundOutputs::Channel(outputs.Play(kBufferBytes), 0);
  ASSERT_EQ(next.size(), static_cast<size_t>(kN));
  EXPECT_NEAR(next[10], Expected(std::sin(2 * M_PI * 440 * (2 * kN + 10) / 22050.0)), 1);
}

TEST_F(FunctionSoundTest, AnEditIsHeardWithinTwoBuffersFadingLinearlyAcrossTheFirstChangedOne) {
  const GObj level = TestParameter(ScalarParameter_Genus, 0.2);
  // The function's whole expression is its parent's value, so every sample is the same constant
  // and the fade can be checked exactly.
  const GObj f = Function({level}, {P(0)}, u"f");
  ASSERT_NE(f, kNullMemRef);
  ASSERT_EQ(Sound_StartPlayingFunction(f, kNullMemRef, &state), 0);
  ASSERT_EQ(Param_SetValueAndUnits(level, 0.6, 0), 1);
  // The first call changes the parameter alone; this one carries the change down to the function
  // that depends on it.
  GObj_reconstrainAndRedrawGObjAndDescendents(level);

  std::vector<int16_t> heard;
  // One buffer is played and one refilled in each round. Rounds 0 and 1 hear what was queued
  // before the edit, round 2 the buffer filled by the first service after it, and round 3 the one
  // after that.
  for (int buffer = 0; buffer < 4; ++buffer) {
    const std::vector<int16_t> left = FakeSoundOutputs::Channel(outputs.Play(kBufferBytes), 0);
    ASSERT_EQ(left.size(), static_cast<size_t>(kN));
    heard.insert(heard.end(), left.begin(), left.end());
    ASSERT_EQ(Sound_ServicePlayback(state), 0);
  }
  // The two buffers queued before the edit keep the old value.
  EXPECT_EQ(heard[0], Expected(0.2));
  EXPECT_EQ(heard[2 * kN - 1], Expected(0.2));
  // The first changed buffer fades from the old to the new value.
  for (int k : {0, 1000, 2000, 3306}) {
    SCOPED_TRACE(k);
    // The weight starts at 0, so the first faded sample equals the last old one and there is no
    // click. It stays below 1 within the buffer; the full new value begins with the next one.
    const double w = static_cast<double>(k) / kN;
    EXPECT_EQ(heard[2 * kN + k], Expected(w * 0.6 + (1 - w) * 0.2));
  }
  EXPECT_EQ(heard[3 * kN], Expected(0.6));
  EXPECT_EQ(heard[4 * kN - 1], Expected(0.6));
}

TEST_F(FunctionSoundTest, ClippedUndefinedAndUnevaluableValuesPlayAsTheClampOrSilence) {
  // 3 sin(2 pi 440 x) clips; 1 / (x - x) is undefined everywhere; an undefined object has no
  // evaluator at all, and its channel is silent while the other still sounds.
  const GObj loud = Fn(Concat({{3, times_Token}, Sine(440)}));
  const GObj never = Fn({1, divide_Token, leftParen_Token, X, infixMinus_Token, X, rightParen_Token});
  ASSERT_TRUE(loud && never);
  // The first function goes to the left channel and the second to the right.
  ASSERT_EQ(Sound_StartPlayingFunction(loud, never, &state), 0);
  std::vector<uint8_t> played = outputs.Play(kBufferBytes);
  std::vector<int16_t> left = FakeSoundOutputs::Channel(played, 0);
  std::vector<int16_t> right = FakeSoundOutputs::Channel(played, 1);
  // Three times the sine passes 1 in both directions, so its peaks sit on the clamp: 32767 above
  // and, through the rounding, -32766 below.
  EXPECT_EQ(*std::max_element(left.begin(), left.end()), 32767);
  EXPECT_EQ(*std::min_element(left.begin(), left.end()), -32766);
  EXPECT_EQ(std::count(right.begin(), right.end(), 0), kN);
  // The sound is stopped before state is reused, since the next start overwrites the pointer.
  Sound_Stop(state);
  state = nullptr;

  // The flag is cleared by hand, without recalculating, so the function keeps its expression and
  // is merely marked as undefined.
  GObj_Deref(loud)->defined = 0;
  const GObj sine = Fn(Sine(440));
  ASSERT_EQ(Sound_StartPlayingFunction(loud, sine, &state), 0);
  played = outputs.Play(kBufferBytes);
  left = FakeSoundOutputs::Channel(played, 0);
  right = FakeSoundOutputs::Channel(played, 1);
  EXPECT_EQ(std::count(left.begin(), left.end(), 0), kN);
  EXPECT_NEAR(right[5], Expected(std::sin(2 * M_PI * 440 * 5 / 22050.0)), 1);
}

TEST_F(FunctionSoundTest, TheDiagnosisJudgesOscillationLoudnessAndClipping) {
  struct Case {
    const char* what;
    std::vector<CalcToken> tokens;
    int32_t code;
  };
  // Each row breaks one condition and the first breaks none. The last swings between 2 and 4,
  // wholly above the limit of 1, and must be reported as clipped even though the clamp would leave
  // a flat line.
  const Case cases[] = {
      {"sin(2 pi 440 x)", Sine(440), 0},
      {"sin(2 pi x): 1 Hz, beneath hearing", Sine(1), kSoundDiag_TooSlow},
      {"the constant 0.5", {0, decimalPoint_Token, 5}, kSoundDiag_NoOscillation},
      {"0.01 sin(2 pi 440 x)", Concat({{0, decimalPoint_Token, 0, 1, times_Token}, Sine(440)}), kSoundDiag_TooQuiet},
      {"3 + sin(2 pi 440 x)", Concat({{3, plus_Token}, Sine(440)}), kSoundDiag_Clipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GObj f = Fn(c.tokens);
    ASSERT_NE(f, kNullMemRef);
    EXPECT_EQ(Sound_DiagnoseAudibility(f), c.code);
  }
}

TEST_F(FunctionSoundTest, WithoutADeviceTheStartFailsAndLeavesNothingBehind) {
  const GObj f = Fn(Sine(440));
  // A first sound leaves the function's evaluator cached in it.
  ASSERT_EQ(Sound_StartPlayingFunction(f, kNullMemRef, &state), 0);
  Sound_Stop(state);
  state = nullptr;
  outputs.noDevice = true;
  // The count is taken after the first sound, so the cached evaluator is in both numbers and a
  // difference could only come from the failed start.
  const int32_t blocks = GMem_GetBlockCount();
  EXPECT_EQ(Sound_StartPlayingFunction(f, kNullMemRef, &state), kSoundErr_Device);
  EXPECT_EQ(state, nullptr);
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
}

TEST_F(FunctionSoundTest, ADeviceFailingWhilePlayingEndsTheSound) {
  const GObj f = Fn(Sine(440));
  ASSERT_EQ(Sound_StartPlayingFunction(f, kNullMemRef, &state), 0);
  // Nothing has been played since the start, so no buffer is free to refill and the service has
  // nothing to do.
  EXPECT_EQ(Sound_ServicePlayback(state), 0) << "both buffers still play";
  outputs.failing = true;
  // An error from the service also ends the sound: the output is stopped once and the state is
  // disposed, so the caller must drop its pointer and not call Sound_Stop.
  EXPECT_EQ(Sound_ServicePlayback(state), kSoundErr_Device);
  EXPECT_EQ(outputs.stopped, 1);
  state = nullptr;  // disposed by the failing service
}

}  // namespace
