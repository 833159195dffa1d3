// Sinks and typed binary streams. Nothing here catches: every failure leaves by exception,
// except in the limiting sink's destructor, which must not throw.
#include "porvane/binary_streams.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "porvane/memory/gmem.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_files.h"

namespace {

// A mark rather than a real count: the sinks compare against it and leave it unchanged when they
// write.
constexpr int32_t kUnlimited = 0x7FFFFFFF;
constexpr int32_t kSkipChunk = 4096;

void Reverse(void* bytes, int32_t size) { std::reverse(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size); }

// Zero means success. The enumeration has a fixed 32-bit base, so result codes without an
// enumerator of their own can be thrown through it too.
void ThrowIf(int32_t result) {
  if (result) throw static_cast<FgxErrTag>(result);
}

}  // namespace

// ---- The stream sink.

vrn_porvane_CSink::vrn_porvane_CSink(StreamID stream) : stream_(stream) { Refresh(); }

// A length of 100 at position 30 leaves 70 bytes readable. This also lifts the zero counts that a
// failed transfer leaves behind.
void vrn_porvane_CSink::Refresh() {
  readable_ = GetLength() - GetPosition();
  writable_ = kUnlimited;
}

int32_t vrn_porvane_CSink::GetLength() {
  uint32_t length = 0;
  ThrowIf(StreamGetLength(static_cast<StreamID>(stream_), &length));
  return static_cast<int32_t>(length);
}

int32_t vrn_porvane_CSink::GetPosition() {
  uint32_t position = 0;
  ThrowIf(StreamGetPosition(static_cast<StreamID>(stream_), &position));
  return static_cast<int32_t>(position);
}

// The seek comes first because the counts are derived from the new position; if it throws, the old
// counts stay.
void vrn_porvane_CSink::SetPosition(int32_t position) {
  ThrowIf(StreamSeekByte(static_cast<StreamID>(stream_), static_cast<uint32_t>(position), 0));
  Refresh();
}

void vrn_porvane_CSink::Rewind() {
  SetPosition(0);
  Refresh();
}

int32_t vrn_porvane_CSink::Read(void* buffer, int32_t count) {
  if (const int32_t result = StreamReadBytes(static_cast<StreamID>(stream_), buffer, static_cast<uint32_t>(count))) {
    // After a failed read CanRead answers false until the sink is positioned again.
    readable_ = 0;
    throw static_cast<FgxErrTag>(result);
  }
  readable_ -= count;
  return count;
}

int32_t vrn_porvane_CSink::Write(const void* buffer, int32_t count) {
  if (const int32_t result = StreamWriteBytes(static_cast<StreamID>(stream_), buffer, static_cast<uint32_t>(count))) {
    writable_ = 0;
    throw static_cast<FgxErrTag>(result);
  }
  // Lowering the unlimited mark would turn it into an ordinary count that shrinks with every
  // write.
  if (writable_ != kUnlimited) writable_ -= count;
  return count;
}

// ---- The file sink.

vrn_COS_FileSink::vrn_COS_FileSink(std::FILE* file) : file_(file) { Refresh(); }

// Follows the same scheme as the stream sink, with the file services supplying length and
// position.
void vrn_COS_FileSink::Refresh() {
  readable_ = GetLength() - GetPosition();
  writable_ = kUnlimited;
}

int32_t vrn_COS_FileSink::GetLength() {
  uint32_t length = 0;
  ThrowIf(OS_FileGetLength(file_, &length));
  return static_cast<int32_t>(length);
}

int32_t vrn_COS_FileSink::GetPosition() {
  uint32_t position = 0;
  ThrowIf(OS_FileGetPosition(file_, &position));
  return static_cast<int32_t>(position);
}

void vrn_COS_FileSink::SetPosition(int32_t position) {
  ThrowIf(OS_FileSeek(file_, position, 0));
  Refresh();
}

void vrn_COS_FileSink::Rewind() {
  SetPosition(0);
  Refresh();
}

int32_t vrn_COS_FileSink::Read(void* buffer, int32_t count) {
  if (const int32_t result = OS_FileRead(file_, buffer, static_cast<uint32_t>(count))) {
    // As in the stream sink, a failure zeroes the count before throwing, so loops that test
    // CanRead stop.
    readable_ = 0;
    throw static_cast<FgxErrTag>(result);
  }
  readable_ -= count;
  return count;
}

int32_t vrn_COS_FileSink::Write(const void* buffer, int32_t count) {
  if (const int32_t result = OS_FileWrite(file_, buffer, static_cast<uint32_t>(count))) {
    writable_ = 0;
    throw static_cast<FgxErrTag>(result);
  }
  if (writable_ != kUnlimited) writable_ -= count;
  return count;
}

// ---- The limiting sink.

vrn_CLimitingReadSink::~vrn_CLimitingReadSink() {
  try {
    uint8_t byte;
    // Closing a window of 10 bytes after 4 were read consumes the other 6. The CanRead test ends
    // the loop early when the inner sink runs out. The inner sink must still be alive at this
    // point.
    while (remaining_ > 0 && inner_->CanRead()) {
      ReadFromInner(&byte, 1);
      --remaining_;
    }
  } catch (...) {
    // A destructor that throws would end the program; the inner sink keeps its own error.
  }
}

int32_t vrn_CLimitingReadSink::GetReadableCount() { return std::min(remaining_, inner_->GetReadableCount()); }

// With 3 bytes left and 8 asked for, the first 3 reach the buffer and the window is then empty
// before the exception leaves. The remainder is lowered only after the inner read has succeeded.
int32_t vrn_CLimitingReadSink::Read(void* buffer, int32_t count) {
  const int32_t n = std::min(count, remaining_);
  if (n > 0) {
    ReadFromInner(buffer, n);
    remaining_ -= n;
  }
  if (n < count) throw std::underflow_error("vrn_CLimitingReadSink - underflow");
  return n;
}

int32_t vrn_CLimitingReadSink::Write(const void*, int32_t) { throw std::overflow_error("vrn_CLimitingReadSink - overflow"); }

// ---- Typed reading.

void vrn_CReadStream::ReadSwapped(void* value, int32_t size) {
  // The bytes land in memory order and are then reversed in place: 12 34 (hex) reads as 0x3412 on
  // a little-endian machine without the swap and as 0x1234 with it.
  sink_->Read(value, size);
  if (swap_) Reverse(value, size);
}

uint8_t vrn_CReadStream::ReadU8() {
  uint8_t v = 0;
  sink_->Read(&v, 1);
  return v;
}

uint16_t vrn_CReadStream::ReadU16() {
  uint16_t v = 0;
  ReadSwapped(&v, 2);
  return v;
}

uint32_t vrn_CReadStream::ReadU32() {
  uint32_t v = 0;
  ReadSwapped(&v, 4);
  return v;
}

float vrn_CReadStream::ReadFloat() {
  float v = 0;
  ReadSwapped(&v, 4);
  return v;
}

double vrn_CReadStream::ReadDouble() {
  double v = 0;
  ReadSwapped(&v, 8);
  return v;
}

void vrn_CReadStream::ReadBytes(void* buffer, int32_t count) { sink_->Read(buffer, count); }

void vrn_CReadStream::Skip(int32_t n) {
  // In chunks rather than byte by byte: the bytes consumed are the same, large blocks skip
  // in time.
  uint8_t discard[kSkipChunk];
  // Skipping 10000 bytes reads 4096, 4096 and 1808. A zero or negative n reads nothing, and a
  // failure midway leaves the earlier chunks consumed.
  while (n > 0) {
    const int32_t chunk = std::min(n, kSkipChunk);
    sink_->Read(discard, chunk);
    n -= chunk;
  }
}

void vrn_CReadStream::ReadArray(void* values, int32_t count, int32_t size) {
  if (count <= 0) return;
  // The whole array is fetched in one read and reversed element by element afterwards. The byte
  // total is a 32-bit product, so for 8-byte values count must not exceed 268435455.
  sink_->Read(values, count * size);
  if (!swap_) return;
  for (int32_t i = 0; i < count; ++i) Reverse(static_cast<uint8_t*>(values) + i * size, size);
}

void vrn_CReadStream::ReadU16Array(uint16_t* values, int32_t count) { ReadArray(values, count, 2); }
void vrn_CReadStream::ReadU32Array(uint32_t* values, int32_t count) { ReadArray(values, count, 4); }
void vrn_CReadStream::ReadDoubleArray(double* values, int32_t count) { ReadArray(values, count, 8); }

// ---- Typed writing.

void vrn_CWriteStream::WriteSwapped(const void* value, int32_t size) {
  // The reversal works on a copy, which leaves the caller's value untouched. Eight bytes hold the
  // widest type written, a double; size must not be larger.
  uint8_t bytes[8];
  std::memcpy(bytes, value, static_cast<size_t>(size));
  if (swap_) Reverse(bytes, size);
  sink_->Write(bytes, size);
}

// A single byte has no order, so it goes straight to the sink.
void vrn_CWriteStream::WriteU8(uint8_t value) { sink_->Write(&value, 1); }
void vrn_CWriteStream::WriteU16(uint16_t value) { WriteSwapped(&value, 2); }
void vrn_CWriteStream::WriteU32(uint32_t value) { WriteSwapped(&value, 4); }
void vrn_CWriteStream::WriteFloat(float value) { WriteSwapped(&value, 4); }
void vrn_CWriteStream::WriteDouble(double value) { WriteSwapped(&value, 8); }
void vrn_CWriteStream::WriteBytes(const void* buffer, int32_t count) { sink_->Write(buffer, count); }

namespace {
// The element writer is passed as a member pointer because only the swapped path needs it; T ties
// its parameter type to that of the array.
template <typename T>
void WriteArray(vrn_CWriteStream* stream, vrn_CSink* sink, const T* values, int32_t count, bool swap,
                void (vrn_CWriteStream::*one)(T)) {
  if (count <= 0) return;
  // Without a swap the memory already has the wanted layout and goes out in one write. Otherwise
  // the values go singly, and a failure midway leaves the earlier ones written.
  if (!swap) {
    sink->Write(values, count * static_cast<int32_t>(sizeof(T)));
    return;
  }
  for (int32_t i = 0; i < count; ++i) (stream->*one)(values[i]);
}
}  // namespace

void vrn_CWriteStream::WriteU16Array(const uint16_t* values, int32_t count) {
  WriteArray(this, sink_, values, count, swap_, &vrn_CWriteStream::WriteU16);
}
void vrn_CWriteStream::WriteU32Array(const uint32_t* values, int32_t count) {
  WriteArray(this, sink_, values, count, swap_, &vrn_CWriteStream::WriteU32);
}
void vrn_CWriteStream::WriteFloatArray(const float* values, int32_t count) {
  WriteArray(this, sink_, values, count, swap_, &vrn_CWriteStream::WriteFloat);
}
void vrn_CWriteStream::WriteDoubleArray(const double* values, int32_t count) {
  WriteArray(this, sink_, values, count, swap_, &vrn_CWriteStream::WriteDouble);
}

// ---- Errors, memory and reports.

void vrn_ThrowPlatformError(int32_t code) { throw vrn_XPlatformError(code); }

void* vrn_AllocateBuffer(int32_t wanted, int32_t minimum, int32_t* obtained) {
  // Wanted 1000 with a minimum of 200 tries 1000, 500 and 250, then stops at 125. The test for a
  // positive size ends the halving when the minimum is zero or negative.
  for (int32_t size = wanted; size > 0 && size >= minimum; size /= 2) {
    if (void* buffer = Porv_malloc(static_cast<size_t>(size), "vrn_AllocateBuffer")) {
      *obtained = size;
      return buffer;
    }
  }
  *obtained = 0;
  return nullptr;
}

// Pairs with the Porv_malloc in vrn_AllocateBuffer; null is accepted, so a refused allocation can
// be passed on unchecked.
void vrn_FreeBuffer(void* buffer) {
  if (buffer) Porv_free(buffer);
}

void vrn_CopyBytes(void* destination, const void* source, int32_t count) {
  // memmove allows the two ranges to overlap. A zero or negative count does nothing, and would
  // become a huge size if it reached the cast.
  if (count > 0) std::memmove(destination, source, static_cast<size_t>(count));
}

void vrn_FillBytes(void* destination, uint8_t value, int32_t count) {
  if (count > 0) std::memset(destination, value, static_cast<size_t>(count));
}

// A zero or negative count makes the ranges equal without touching either pointer.
bool vrn_EqualBytes(const void* a, const void* b, int32_t count) {
  return count <= 0 || std::memcmp(a, b, static_cast<size_t>(count)) == 0;
}

namespace {

bool DebuggerAttached() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // Linux reports the tracing process here, 0 when there is none. The label is 10 characters long,
  // and atoi skips the blank space after it. If the file cannot be opened, the loop does not run
  // and the answer is false.
  while (std::getline(status, line))
    if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
  return false;
}

void Report(const char16_t* title, const char* text) {
  std::u16string message;
  // Each byte becomes one UTF-16 unit, as in Latin-1. The unsigned cast keeps byte 0xE9 at U+00E9,
  // where a signed char would extend to 0xFFE9. Null text shows as an empty message.
  for (const char* c = text ? text : ""; *c; ++c) message.push_back(static_cast<unsigned char>(*c));
  const int32_t choice = OS_AbortRetryIgnoreBox(title, message.c_str());
  if (choice == kOSButton_Abort) std::abort();
  // SIGTRAP ends a process by default when no debugger takes it, hence the test; Retry without a
  // debugger simply continues, as Ignore does.
  if (choice == kOSButton_Retry && DebuggerAttached()) std::raise(SIGTRAP);
}

}  // namespace

void vrn_ReportAssertionFailure(const char* text) { Report(u"Assertion Failure", text); }
void vrn_ReportDebugMessage(const char* text) { Report(u"Debug Message", text); }
