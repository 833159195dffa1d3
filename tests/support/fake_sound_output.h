// A sound output for tests: no device is opened; the test says when the "device" plays,
// and how many bytes. It can also stand for a machine without audio (Start fails) or a
// device that fails while playing.
#pragma once

#include <cstdint>
#include <vector>

#include "port/system/sound_output.h"

class FakeSoundOutputs {
 public:
  FakeSoundOutputs();  // installs itself as the output factory for its lifetime
  ~FakeSoundOutputs();
  FakeSoundOutputs(const FakeSoundOutputs&) = delete;
  FakeSoundOutputs& operator=(const FakeSoundOutputs&) = delete;

  // Plays up to bytes of the newest started output; returns what was read.
  std::vector<uint8_t> Play(int64_t bytes);
  // The left (channel 0) and right samples of interleaved bytes.
  static std::vector<int16_t> Channel(const std::vector<uint8_t>& bytes, int32_t channel);

  bool noDevice = false;
  bool failing = false;
  int32_t made = 0;  // outputs the factory made (a stopped one is reused)
  int32_t started = 0;
  int32_t stopped = 0;
  int32_t sampleRate = 0;
  SoundSource* source = nullptr;  // of the newest started output, none once stopped

 private:
  Port_SoundOutputFactory previous_;
};
