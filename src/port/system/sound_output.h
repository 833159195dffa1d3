// The device side of the sound of functions: a source of queued play buffers that the
// device pulls from on its own thread, and the output that plays it. The output is chosen
// by a factory, so tests play through an output that consumes bytes when they say so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The play buffers in the order they were queued. The user-interface thread queues and
// polls; the device reads. A buffer is busy from its queueing until its last byte was read.
class SoundSource {
 public:
  SoundSource(int32_t buffers, int32_t bufferBytes);
  // Copies the bytes into the buffer and queues it; false when it is busy or too small.
  bool Queue(int32_t buffer, const uint8_t* bytes, int32_t count);
  // Frees a queued buffer that the device never took.
  void Unqueue(int32_t buffer);
  bool Busy(int32_t buffer) const;
  // The device's read: the queued bytes in order, at most maxBytes; 0 when none are queued.
  int64_t Read(char* data, int64_t maxBytes);
  int64_t QueuedBytes() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::vector<uint8_t>> data_;
  std::vector<int32_t> size_;
  std::vector<bool> busy_;
  std::vector<int32_t> order_;  // queued buffers, the one being read first
  int64_t offset_ = 0;          // bytes of the first queued buffer already read
};

// One playing device.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Starts pulling 16-bit stereo at the rate from the source; false when no device can.
  virtual bool Start(SoundSource* source, int32_t sampleRate) = 0;
  virtual void Stop() = 0;
  // Whether the device failed while playing.
  virtual bool Failed() const = 0;
};

using Port_SoundOutputFactory = std::function<std::unique_ptr<SoundOutput>()>;
// Replaces the factory of new outputs and returns the one it replaces; an empty factory
// restores the system's audio output.
Port_SoundOutputFactory Port_SetSoundOutputFactory(Port_SoundOutputFactory factory);
// The system's default audio output, played through one audio sink in pull mode.
std::unique_ptr<SoundOutput> Port_MakeSystemSoundOutput();
// Outputs of finished sounds waiting open for the next one (closed at shutdown).
int32_t Port_SoundFreeOutputCount();
