// The sound output on the system's audio device: one audio sink per playing sound, reused
// for every buffer, pulling 16-bit stereo at 22050 samples a second from the sound's two
// queued play buffers. The sink reads on its own schedule; it only takes bytes and marks
// the buffers it finished free, under the source's lock.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "port/system/sound_output.h"
#include "porvane/listening.h"
#include "porvane/os/os_sound.h"

SoundSource::SoundSource(int32_t buffers, int32_t bufferBytes)
    : data_(static_cast<size_t>(buffers), std::vector<uint8_t>(static_cast<size_t>(bufferBytes))),
      size_(static_cast<size_t>(buffers), 0),
      busy_(static_cast<size_t>(buffers), false) {}

bool SoundSource::Queue(int32_t buffer, const uint8_t* bytes, int32_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (buffer < 0 || buffer >= static_cast<int32_t>(data_.size()) || busy_[buffer] || count < 0 ||
      count > static_cast<int32_t>(data_[buffer].size()))
    return false;
  std::memcpy(data_[buffer].data(), bytes, static_cast<size_t>(count));
  size_[buffer] = count;
  busy_[buffer] = count > 0;
  if (count > 0) order_.push_back(buffer);
  return true;
}

void SoundSource::Unqueue(int32_t buffer) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto at = std::find(order_.begin(), order_.end(), buffer);
  if (at == order_.end()) return;
  if (at == order_.begin()) offset_ = 0;
  order_.erase(at);
  busy_[buffer] = false;
}

bool SoundSource::Busy(int32_t buffer) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return buffer >= 0 && buffer < static_cast<int32_t>(busy_.size()) && busy_[buffer];
}

int64_t SoundSource::Read(char* data, int64_t maxBytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t done = 0;
  while (done < maxBytes && !order_.empty()) {
    const int32_t b = order_.front();
    const int64_t left = size_[b] - offset_;
    const int64_t n = std::min(left, maxBytes - done);
    std::memcpy(data + done, data_[b].data() + offset_, static_cast<size_t>(n));
    done += n;
    offset_ += n;
    if (offset_ == size_[b]) {
      busy_[b] = false;
      order_.erase(order_.begin());
      offset_ = 0;
    }
  }
  return done;
}

int64_t SoundSource::QueuedBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t n = -offset_;
  for (int32_t b : order_) n += size_[b];
  return n;
}

namespace {

// The sound's result for an audio error: 0 while it plays (a late buffer is only silence),
// else 418.
int32_t Sound_ConvertAudioError(QAudio::Error error) {
  switch (error) {
    case QAudio::NoError:
    case QAudio::UnderrunError:  // the core was late with a buffer: silence, not a failure
      return 0;
    default:
      return kSoundErr_Device;
  }
}

// What the sink pulls from.
class SourceDevice : public QIODevice {
 public:
  explicit SourceDevice(SoundSource* source) : source_(source) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return source_->QueuedBytes() + QIODevice::bytesAvailable(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override { return source_->Read(data, maxSize); }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  SoundSource* source_;
};

// The sink is opened once and kept across sounds: a stopped output waits on the free list
// with its sink for the next sound.
class SystemSoundOutput : public SoundOutput {
 public:
  ~SystemSoundOutput() override {
    Stop();
    sink_.reset();
  }
  bool Start(SoundSource* source, int32_t sampleRate) override {
    if (!sink_ || sink_->format().sampleRate() != sampleRate) {
      const QAudioDevice device = QMediaDevices::defaultAudioOutput();
      if (device.isNull()) return false;
      QAudioFormat format;
      format.setSampleRate(sampleRate);
      format.setChannelCount(2);
      format.setSampleFormat(QAudioFormat::Int16);
      if (!device.isFormatSupported(format)) return false;
      sink_ = std::make_unique<QAudioSink>(device, format);
    }
    device_ = std::make_unique<SourceDevice>(source);
    device_->open(QIODevice::ReadOnly);
    sink_->start(device_.get());
    if (Sound_ConvertAudioError(sink_->error()) != 0) {
      Stop();
      sink_.reset();
      return false;
    }
    return true;
  }
  void Stop() override {
    if (sink_) sink_->stop();
    device_.reset();
  }
  bool Failed() const override { return sink_ && device_ && Sound_ConvertAudioError(sink_->error()) != 0; }

 private:
  std::unique_ptr<SourceDevice> device_;
  std::unique_ptr<QAudioSink> sink_;
};

Port_SoundOutputFactory& Factory() {
  static Port_SoundOutputFactory factory;
  return factory;
}

// Outputs of finished sounds, idle and open, for the next sound.
std::vector<std::unique_ptr<SoundOutput>>& FreeOutputs() {
  static std::vector<std::unique_ptr<SoundOutput>> outputs;
  return outputs;
}

Listener* gShutdownListener = nullptr;

// At shutdown the application's shouter says goodbye: the idle outputs close.
void ReleaseFreeOutputs(void*, void*, int32_t message) {
  if (message != kListening_Goodbye) return;
  FreeOutputs().clear();
  gShutdownListener = nullptr;
}

std::unique_ptr<SoundOutput> TakeOutput() {
  std::vector<std::unique_ptr<SoundOutput>>& free = FreeOutputs();
  if (!free.empty()) {
    std::unique_ptr<SoundOutput> output = std::move(free.back());
    free.pop_back();
    return output;
  }
  return Factory() ? Factory()() : Port_MakeSystemSoundOutput();
}

// The platform's part of a sound state.
struct PlatformSound {
  std::unique_ptr<SoundOutput> output;
  SoundSource source;
  std::vector<uint8_t> interleaved;
  explicit PlatformSound(int32_t samples)
      : source(kSoundPlayBuffers, samples * 4), interleaved(static_cast<size_t>(samples) * 4) {}
};

PlatformSound* Platform(SoundState* state) { return static_cast<PlatformSound*>(state->platformState); }

}  // namespace

Port_SoundOutputFactory Port_SetSoundOutputFactory(Port_SoundOutputFactory factory) {
  // Outputs made by the old factory are not handed out again.
  FreeOutputs().clear();
  return std::exchange(Factory(), std::move(factory));
}

int32_t Port_SoundFreeOutputCount() { return static_cast<int32_t>(FreeOutputs().size()); }

std::unique_ptr<SoundOutput> Port_MakeSystemSoundOutput() { return std::make_unique<SystemSoundOutput>(); }

int32_t OS_Sound_StartupNewSound(SoundState* state) {
  if (!gShutdownListener)
    gShutdownListener = Listening_ListenToShouter(&gApplicationShouter, nullptr, ReleaseFreeOutputs);
  std::unique_ptr<PlatformSound> sound;
  try {
    sound = std::make_unique<PlatformSound>(state->samplesPerBuffer);
    sound->output = TakeOutput();
  } catch (const std::bad_alloc&) {
    return 100;
  }
  // An output that cannot start is closed, not kept.
  if (!sound->output || !sound->output->Start(&sound->source, kSoundSampleRate)) return kSoundErr_Device;
  state->platformState = sound.release();
  return 0;
}

void OS_Sound_QueueBuffer(SoundState* state, int32_t buffer) {
  PlatformSound* sound = Platform(state);
  if (!sound || buffer < 0 || buffer >= kSoundPlayBuffers) return;
  const int32_t n = state->samplesPerBuffer;
  const int16_t* left = state->playBuffers[0][buffer];
  const int16_t* right = state->channelCount > 1 ? state->playBuffers[1][buffer] : left;
  if (!left || !right) return;
  uint8_t* out = sound->interleaved.data();
  for (int32_t k = 0; k < n; ++k) {
    const auto l = static_cast<uint16_t>(left[k]);
    const auto r = static_cast<uint16_t>(right[k]);
    out[4 * k] = static_cast<uint8_t>(l);
    out[4 * k + 1] = static_cast<uint8_t>(l >> 8);
    out[4 * k + 2] = static_cast<uint8_t>(r);
    out[4 * k + 3] = static_cast<uint8_t>(r >> 8);
  }
  sound->source.Queue(buffer, out, n * 4);
}

int32_t OS_Sound_BufferBusy(SoundState* state, int32_t buffer) {
  PlatformSound* sound = Platform(state);
  if (!sound || sound->output->Failed()) return kSoundErr_Device;
  return sound->source.Busy(buffer) ? kSoundErr_BufferBusy : 0;
}

int16_t OS_Sound_SampleFromDouble(double value) {
  // Outside -1..1 the conversion would leave 16 bits; NaN is silence.
  if (std::isnan(value)) return 0;
  value = std::clamp(value, -1.0, 1.0);
  return static_cast<int16_t>(std::trunc(value * 32767.0 + 0.5));
}

void OS_Sound_TerminateSound(SoundState* state) {
  std::unique_ptr<PlatformSound> sound(Platform(state));
  state->platformState = nullptr;
  if (!sound) return;
  sound->output->Stop();
  // Every queued buffer comes back with the stop.
  for (int32_t b = 0; b < kSoundPlayBuffers; ++b) sound->source.Unqueue(b);
  if (!sound->output->Failed()) FreeOutputs().push_back(std::move(sound->output));
}
