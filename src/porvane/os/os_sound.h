// The sound output of functions played as sound: 22050 samples a second, 16 bits, two
// channels, two play buffers per channel that the core refills while the device plays the
// other. The device's own thread only marks a played buffer free, under a lock.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

constexpr int32_t kSoundSampleRate = 22050;
constexpr int32_t kSoundSamplesPerBuffer = 3307;
constexpr int32_t kSoundMaxChannels = 2;
constexpr int32_t kSoundPlayBuffers = 2;

// Results of the output.
constexpr int32_t kSoundErr_BufferBusy = 417;  // never reported: the device still plays it
constexpr int32_t kSoundErr_Device = 418;

struct SoundChannel {
  GObj function;
  int32_t changeCount;  // the function's change counter when mixBuffer was computed
  double* mixBuffer;    // the precomputed values of the next buffer
};

// One playing sound.
struct SoundState {
  int16_t* playBuffers[kSoundMaxChannels][kSoundPlayBuffers];
  int32_t channelCount;
  int32_t playBufferBytes;
  int32_t samplesPerBuffer;
  void* platformState;  // the output's own state, none until started
  SoundChannel channels[kSoundMaxChannels];
  double time;  // seconds: the start of the next buffer to compute
  double sampleStep;
  double bufferDuration;
  int32_t* wellDefined;
  double* remix;
};

// Opens the output for the state's format and prepares its two buffers: 0, 100 (memory) or
// 418 (no device, or the device refused).
int32_t OS_Sound_StartupNewSound(SoundState* state);
// Interleaves the buffer's channels (channel 0 twice for one channel) and hands it to the
// device; it is busy until played (a failing write frees it again).
void OS_Sound_QueueBuffer(SoundState* state, int32_t buffer);
// 417 while the device still plays the buffer, 0 when it is free, 418 when the device failed.
int32_t OS_Sound_BufferBusy(SoundState* state, int32_t buffer);
// int(value x 32767 + 0.5), toward zero.
int16_t OS_Sound_SampleFromDouble(double value);
// Stops and releases the device and its buffers.
void OS_Sound_TerminateSound(SoundState* state);
