/*
 * Replaces the output factory with one whose outputs report to a shared owner. Start stores the
 * source in both the output and the owner, and Play pulls bytes from the owner's, standing in for
 * the device.
 */
#include "support/fake_sound_output.h"

#include <memory>

namespace {

class FakeOutput : public SoundOutput {
 public:
  explicit FakeOutput(FakeSoundOutputs* owner) : owner_(owner) {}
  bool Start(SoundSource* source, int32_t sampleRate) override {
    if (owner_->noDevice) return false;
    ++owner_->started;
    owner_->sampleRate = sampleRate;
    owner_->source = source;
    source_ = source;
    return true;
  }
  void Stop() override {
    // A second Stop, or one without a successful Start, is not counted.
    if (!source_) return;
    ++owner_->stopped;
    // An older output that stops late must not clear the source of a newer one.
    if (owner_->source == source_) owner_->source = nullptr;
    source_ = nullptr;
  }
  bool Failed() const override { return owner_->failing; }

 private:
  FakeSoundOutputs* owner_;
  SoundSource* source_ = nullptr;
};

}  // namespace

FakeSoundOutputs::FakeSoundOutputs() {
  previous_ = Port_SetSoundOutputFactory([this]() -> std::unique_ptr<SoundOutput> {
    ++made;
    return std::make_unique<FakeOutput>(this);
  });
}

FakeSoundOutputs::~FakeSoundOutputs() { Port_SetSoundOutputFactory(previous_); }

std::vector<uint8_t> FakeSoundOutputs::Play(int64_t bytes) {
  std::vector<uint8_t> out(static_cast<size_t>(bytes));
  if (!source) return {};
  out.resize(static_cast<size_t>(source->Read(reinterpret_cast<char*>(out.data()), bytes)));
  return out;
}

std::vector<int16_t> FakeSoundOutputs::Channel(const std::vector<uint8_t>& bytes, int32_t channel) {
  std::vector<int16_t> samples;
  // A stereo frame takes 4 bytes, low byte first: channel 1 of 8 bytes reads bytes 2-3 and 6-7.
  for (size_t i = static_cast<size_t>(channel) * 2; i + 1 < bytes.size(); i += 4)
    samples.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return samples;
}
