// Functions heard as sound; see the header.
#include "gobjdefs/function_sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "calc/expression_kind.h"
#include "calc/function_bulk.h"
#include "calc/value_kinds.h"
#include "dialogs/trig_angle_check.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/user_errors.h"

namespace {

// Plays one or two functions of time as sound and judges beforehand how well they would be heard.
// Each channel stays one buffer ahead: Sound_PrecomputeNextBuffer puts the values for state->time
// into its mix buffer, and Sound_FillPlayBuffer turns them into 16-bit samples, advances the time
// and precomputes again. The time therefore marks the buffer to be filled next, and the stored
// change count tells whether the values waiting for it are still current. Sound_ServicePlayback
// must be called repeatedly to keep the two play buffers cycling; Sound_Stop or a failed service
// call ends the state's life.
constexpr int32_t kN = kSoundSamplesPerBuffer;
// The arithmetic below depends on this length: ten blocks make a second, so 20 seconds are 200
// blocks, and the limit for slow functions counts turns per block. It has to change together with
// kSoundSampleRate.
constexpr int32_t kDiagnosisBlock = 2205;  // a tenth of a second
constexpr int32_t kDiagnosisSeconds = 20;

double Clamped(double v) { return v < -1.0 ? -1.0 : v > 1.0 ? 1.0 : v; }

// The function's values at start + k x step for k below n into values (0 where it is
// undefined, clamped to [-1, 1]). defined is scratch of n flags. False, with zeros, when the
// function object is undefined or has no evaluator.
bool Evaluate(GObj function, double start, double step, int32_t n, double* values, int32_t* defined) {
  // The zeros go in first, so the callers here, which ignore the result, get silence when the
  // function cannot be evaluated.
  std::fill(values, values + n, 0.0);
  if (!function || !GObj_Deref(function)->defined || GObj_Deref(function)->kind != ExpressionKind) return false;
  int32_t undefined = 0;
  BulkExpr* program = Function_GetCurrentBulkEvaluator(function, &undefined);
  if (!program) return false;
  // Time is the one input, so a program with another number of variables cannot be fed here. The
  // evaluator is already held at this point and has to be released on this path too.
  if (undefined || !program->everywhereDefined || program->numVars != 1) {
    BulkExpr_Release(program);
    return false;
  }
  const double inputs[2] = {start, step};
  BulkExpr_Evaluate(program, n, inputs, 1, values, defined);
  BulkExpr_Release(program);
  // The finite test must come before the clamp: a NaN fails both comparisons in Clamped and would
  // pass through unchanged. A value of 3.5 becomes 1, an infinite one 0.
  for (int32_t k = 0; k < n; ++k) values[k] = defined[k] && std::isfinite(values[k]) ? Clamped(values[k]) : 0.0;
  return true;
}

// A missing function counts as version 0, so a channel without one never looks edited.
int32_t ChangeCount(GObj function) { return function ? GObj_Deref(function)->changeCount : 0; }

}  // namespace

int allocateChannel(SoundState* state, int32_t channel, GObj function) {
  SoundChannel& c = state->channels[channel];
  for (int32_t b = 0; b < kSoundPlayBuffers; ++b)
    state->playBuffers[channel][b] =
        static_cast<int16_t*>(Porv_malloc(static_cast<size_t>(state->playBufferBytes), "allocateChannel():playBuffer"));
  c.mixBuffer = static_cast<double*>(Porv_malloc(sizeof(double) * kN, "allocateChannel():mixBuffer"));
  // A channel is set up whole or not at all: if one of the three blocks is refused, the others are
  // given back.
  if (!state->playBuffers[channel][0] || !state->playBuffers[channel][1] || !c.mixBuffer) {
    Sound_FreeChannel(state, channel);
    return 0;
  }
  std::memset(state->playBuffers[channel][0], 0, static_cast<size_t>(state->playBufferBytes));
  std::memset(state->playBuffers[channel][1], 0, static_cast<size_t>(state->playBufferBytes));
  std::fill(c.mixBuffer, c.mixBuffer + kN, 0.0);
  c.function = function;
  c.changeCount = ChangeCount(function);
  return 1;
}

void Sound_FreeChannel(SoundState* state, int32_t channel) {
  SoundChannel& c = state->channels[channel];
  for (int32_t b = 0; b < kSoundPlayBuffers; ++b) {
    Porv_free(state->playBuffers[channel][b]);
    // The pointers are nulled because a channel can come through here twice: allocateChannel
    // cleans up after itself, and Sound_StartPlayingFunction then disposes the whole state.
    state->playBuffers[channel][b] = nullptr;
  }
  Porv_free(c.mixBuffer);
  c.mixBuffer = nullptr;
  c.function = kNullMemRef;
}

void Sound_DisposeState(SoundState* state) {
  if (!state) return;
  // Walks kSoundMaxChannels rather than channelCount, since the count is still 0 when the first
  // channel's allocation fails.
  for (int32_t channel = 0; channel < kSoundMaxChannels; ++channel) Sound_FreeChannel(state, channel);
  Porv_free(state->wellDefined);
  Porv_free(state->remix);
  Porv_free(state);
}

void Sound_PrecomputeNextBuffer(SoundState* state) {
  for (int32_t channel = 0; channel < state->channelCount; ++channel) {
    SoundChannel& c = state->channels[channel];
    if (!c.mixBuffer) break;
    // A channel whose function has no evaluator plays silence; the other channel still
    // gets its values.
    Evaluate(c.function, state->time, state->sampleStep, kN, c.mixBuffer, state->wellDefined);
    // Records which version of the function the mix buffer holds; Sound_FillPlayBuffer compares it
    // with the current one to notice an edit.
    c.changeCount = ChangeCount(c.function);
  }
}

void Sound_FillPlayBuffer(SoundState* state, int32_t buffer) {
  for (int32_t channel = 0; channel < state->channelCount; ++channel) {
    SoundChannel& c = state->channels[channel];
    int16_t* out = state->playBuffers[channel][buffer];
    if (!out) continue;
    if (c.mixBuffer && c.changeCount == ChangeCount(c.function)) {
      for (int32_t k = 0; k < kN; ++k) out[k] = OS_Sound_SampleFromDouble(c.mixBuffer[k]);
      continue;
    }
    // The function changed since its values were precomputed: fade from those to the new.
    Evaluate(c.function, state->time, state->sampleStep, kN, state->remix, state->wellDefined);
    for (int32_t k = 0; k < kN; ++k) {
      // The weight runs from 0 to just under 1, so the next buffer can carry on with the new
      // values alone. With an old value of 0.2 and a new one of 0.6, the middle sample gets 0.5 x
      // 0.6 + 0.5 x 0.2 = 0.4. If the edited function cannot be evaluated, remix holds zeros and
      // the sound fades out.
      const double w = static_cast<double>(k) / kN;
      const double v = c.mixBuffer ? w * state->remix[k] + (1.0 - w) * c.mixBuffer[k] : state->remix[k];
      out[k] = OS_Sound_SampleFromDouble(v);
    }
  }
  // The time moves once, after the loop, so that both channels are sampled at the same instants.
  // Precomputing must follow it, or the mix buffers would repeat the buffer just filled.
  state->time += state->bufferDuration;
  Sound_PrecomputeNextBuffer(state);
}

int32_t Sound_StartPlayingFunction(GObj function, GObj second, SoundState** out) {
  *out = nullptr;
  auto* state = static_cast<SoundState*>(Porv_malloc(sizeof(SoundState), "Sound_StartPlayingFunction()"));
  if (!state) return kUserError_Memory;
  // The zeroed pointers let Sound_DisposeState run on a half-built state, whichever allocation
  // fails.
  std::memset(state, 0, sizeof *state);
  state->samplesPerBuffer = kN;
  state->playBufferBytes = kN * 2;
  state->wellDefined = static_cast<int32_t*>(
      Porv_malloc(sizeof(int32_t) * kN, "Sound_StartPlayingFunction():wellDefined buffer"));
  state->remix = static_cast<double*>(Porv_malloc(sizeof(double) * kN, "Sound_StartPlayingFunction():remix buffer"));
  if (!state->wellDefined || !state->remix || !allocateChannel(state, 0, function)) {
    Sound_DisposeState(state);
    return kUserError_Memory;
  }
  if (second) {
    state->channelCount = 2;
    if (!allocateChannel(state, 1, second)) {
      Sound_DisposeState(state);
      return kUserError_Memory;
    }
  } else {
    state->channelCount = 1;
  }
  state->time = 0;
  state->sampleStep = 1.0 / kSoundSampleRate;
  state->bufferDuration = static_cast<double>(kN) / kSoundSampleRate;
  // Without this the mix buffers would still hold the zeros from allocateChannel under a matching
  // change count, and the first buffer would be silent. The two fills then cover the first two
  // buffer durations and leave the third precomputed.
  Sound_PrecomputeNextBuffer(state);
  Sound_FillPlayBuffer(state, 0);
  Sound_FillPlayBuffer(state, 1);
  // The output has not started when this fails, so the state is disposed directly, without
  // OS_Sound_TerminateSound.
  if (const int32_t result = OS_Sound_StartupNewSound(state)) {
    Sound_DisposeState(state);
    return result;
  }
  OS_Sound_QueueBuffer(state, 0);
  OS_Sound_QueueBuffer(state, 1);
  *out = state;
  return 0;
}

int32_t Sound_ServicePlayback(SoundState* state) {
  for (int32_t b = 0; b < kSoundPlayBuffers; ++b) {
    const int32_t busy = OS_Sound_BufferBusy(state, b);
    if (busy == kSoundErr_BufferBusy) continue;
    if (busy != 0) {
      // The state is freed here, so the caller must drop its pointer after a nonzero result.
      Sound_Stop(state);
      return busy;
    }
    Sound_FillPlayBuffer(state, b);
    OS_Sound_QueueBuffer(state, b);
  }
  return 0;
}

void Sound_Stop(SoundState* state) {
  if (!state) return;
  OS_Sound_TerminateSound(state);
  Sound_DisposeState(state);
}

bool DiagnoseAcousticCharacteristics(GObj function, int32_t seconds, int32_t* oscillations, int32_t* mostChanges,
                                     double* largest, double* smallest) {
  *oscillations = *mostChanges = 0;
  *largest = *smallest = 0;
  const GObjRecord* rec = GObj_Deref(function);
  Porvane_Assert(rec->kind == ExpressionKind && Expression_Data(function)->exprType != UniMeasure_ExprType, 2,
                 "DiagnoseAcousticCharacteristics() passed something other than a function.");
  if (rec->kind != ExpressionKind || !rec->defined) return false;
  int32_t undefined = 0;
  BulkExpr* program = Function_GetCurrentBulkEvaluator(function, &undefined);
  if (!program) return false;
  // One working block: the values and their defined flags.
  void* work = Porv_malloc(static_cast<size_t>(kDiagnosisBlock) * 12, "CollectAcousticStatistics()");
  if (!work || undefined || !program->everywhereDefined || program->numVars != 1) {
    Porv_free(work);
    BulkExpr_Release(program);
    return false;
  }
  auto* values = static_cast<double*>(work);
  auto* defined = reinterpret_cast<int32_t*>(values + kDiagnosisBlock);
  const double step = 1.0 / kSoundSampleRate;
  bool any = false;
  bool havePrevious = false;
  double previous = 0;
  int sign = 0;
  int64_t turns = 0;
  for (int32_t block = 0; block < seconds * 10; ++block) {
    // The start is computed from the block number rather than by adding up steps, so rounding
    // errors do not pile up over the run.
    const double inputs[2] = {static_cast<double>(block) * kDiagnosisBlock * step, step};
    BulkExpr_Evaluate(program, kDiagnosisBlock, inputs, 1, values, defined);
    int32_t blockTurns = 0;
    for (int32_t k = 0; k < kDiagnosisBlock; ++k) {
      // Values are not clamped here, unlike in Evaluate, since the diagnosis has to see magnitudes
      // above 1. Once a defined sample has been met, an undefined one counts as 0 and pulls the
      // smallest magnitude down to 0.
      const bool ok = defined[k] && std::isfinite(values[k]);
      const double v = ok ? values[k] : 0.0;
      if (ok || any) {
        const double magnitude = std::fabs(v);
        if (!any) {
          *largest = *smallest = magnitude;
        } else {
          *largest = std::max(*largest, magnitude);
          *smallest = std::min(*smallest, magnitude);
        }
        any = true;
      }
      if (havePrevious) {
        const double d = v - previous;
        const int s = d > 0 ? 1 : d < 0 ? -1 : 0;
        // Flat stretches leave the last direction standing: 0, 1, 1, 0 goes up, flat and down and
        // counts as one turn. The direction also carries over from block to block.
        if (s != 0) {
          if (sign != 0 && s != sign) ++blockTurns;
          sign = s;
        }
      }
      previous = v;
      havePrevious = true;
    }
    *mostChanges = std::max(*mostChanges, blockTurns);
    // A crest and a trough make one oscillation, hence the halving below: 5 turns are reported as
    // 2 oscillations.
    turns += blockTurns;
  }
  *oscillations = static_cast<int32_t>(turns / 2);
  Porv_free(work);
  BulkExpr_Release(program);
  return any;
}

int32_t Sound_DiagnoseAudibility(GObj function) {
  int32_t oscillations = 0, most = 0;
  double largest = 0, smallest = 0;
  // A function that cannot be sampled gets the same 0 as one without complaints, so
  // Sound_ConfirmSoundButtonFunction goes ahead without asking.
  if (!DiagnoseAcousticCharacteristics(function, kDiagnosisSeconds, &oscillations, &most, &largest, &smallest))
    return 0;
  if (largest < 0.05) return kSoundDiag_TooQuiet;
  if (oscillations <= 2) return kSoundDiag_NoOscillation;
  // Turns in the busiest tenth of a second, times 5, are oscillations a second: 4 turns make 20
  // and are too slow, 5 make 25 and pass.
  if (most * 5 < 25) return kSoundDiag_TooSlow;
  if (smallest > 1.0 && largest > smallest) return kSoundDiag_Clipped;
  return 0;
}

bool Sound_ConfirmSoundButtonFunction(GObj function) {
  if (GObj_Deref(function)->kind == ExpressionKind) {
    const ExpressionKindData* e = Expression_Data(function);
    const CalcInfixExpr typed{e->exprType, e->numInfixTokens, e->infixTokens};
    PlotFunction_VerifyUserAngleUnitsForTrigFunctions(&typed, nullptr, nullptr, kTrigQuestion_Plot);
  }
  const int32_t code = Sound_DiagnoseAudibility(function);
  // For three of the diagnoses the user decides; clipping is reported and the button is made
  // regardless.
  switch (code) {
    case kSoundDiag_NoOscillation:
    case kSoundDiag_TooSlow:
    case kSoundDiag_TooQuiet:
      return SoftError_QueryUserError(code, 0, 0) != 0;
    case kSoundDiag_Clipped:
      SoftError_ReportUserError(code, 0);
      return true;
    default:
      return true;
  }
}
