// Typed binary streams: values of 8 to 64 bits read and written in a chosen byte order over
// an abstract byte source and destination (a sink). Unlike the procedural core, this small
// library reports every failure by throwing; its callers catch everything and return a
// result code. A stream only reverses bytes when its swap flag is set (on this
// little-endian machine that makes the values big-endian); it never asks the machine.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "porvane/stream.h"

// What the stream and file sinks throw: the failing operation's result code.
enum FgxErrTag : int32_t {
  kFgxErrTag_None = 0,
  kFgxErrTag_EndOfData = 22,
};

// The abstract sink. Read and Write move exactly count bytes or throw.
class vrn_CSink {
 public:
  virtual ~vrn_CSink() = default;
  virtual bool CanRead() { return GetReadableCount() > 0; }
  virtual bool CanWrite() { return GetWritableCount() > 0; }
  virtual int32_t GetReadableCount() { return 0; }
  virtual int32_t GetWritableCount() { return 0; }
  virtual int32_t GetLength() { return 0; }
  virtual void SetLength(int32_t) {}
  virtual int32_t GetPosition() { return 0; }
  virtual void SetPosition(int32_t) {}
  virtual void Rewind() { Reset(); }
  virtual void Reset() {}
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
};

// A sink that passes counts, length and position on to an inner sink it does not own.
class vrn_CSinkAdapter : public vrn_CSink {
 public:
  explicit vrn_CSinkAdapter(vrn_CSink* inner) : inner_(inner) {}
  int32_t GetReadableCount() override { return inner_->GetReadableCount(); }
  int32_t GetWritableCount() override { return inner_->GetWritableCount(); }
  int32_t GetLength() override { return inner_->GetLength(); }
  void SetLength(int32_t length) override { inner_->SetLength(length); }
  int32_t GetPosition() override { return inner_->GetPosition(); }
  void SetPosition(int32_t position) override { inner_->SetPosition(position); }

 protected:
  int32_t ReadFromInner(void* buffer, int32_t count) { return inner_->Read(buffer, count); }
  int32_t WriteToInner(const void* buffer, int32_t count) { return inner_->Write(buffer, count); }
  vrn_CSink* inner_;
};

// A sink over a stream of the stream table, which it neither closes nor disposes. Its
// counts are a snapshot taken at construction and after each positioning, lowered by every
// transfer; the writable count 0x7FFFFFFF means unlimited. Stream failures are thrown as
// FgxErrTag, the stream keeping its sticky error.
class vrn_porvane_CSink : public vrn_CSink {
 public:
  explicit vrn_porvane_CSink(StreamID stream);
  int32_t GetReadableCount() override { return readable_; }
  int32_t GetWritableCount() override { return writable_; }
  int32_t GetLength() override;
  int32_t GetPosition() override;
  void SetPosition(int32_t position) override;
  void Rewind() override;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;

 private:
  void Refresh();
  int32_t stream_;
  int32_t readable_ = 0;
  int32_t writable_ = 0;
};

// The same over an open file of the file services.
class vrn_COS_FileSink : public vrn_CSink {
 public:
  explicit vrn_COS_FileSink(std::FILE* file);
  int32_t GetReadableCount() override { return readable_; }
  int32_t GetWritableCount() override { return writable_; }
  int32_t GetLength() override;
  int32_t GetPosition() override;
  void SetPosition(int32_t position) override;
  void Rewind() override;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;

 private:
  void Refresh();
  std::FILE* file_;
  int32_t readable_ = 0;
  int32_t writable_ = 0;
};

// A read-only window of limit bytes over an inner sink. Reading past the limit reads what
// is left and throws std::underflow_error; writing throws std::overflow_error. Destruction
// reads away what is left of the window while the inner sink can read, so the inner sink
// ends just behind it; it never throws.
class vrn_CLimitingReadSink : public vrn_CSinkAdapter {
 public:
  vrn_CLimitingReadSink(vrn_CSink* inner, int32_t limit) : vrn_CSinkAdapter(inner), remaining_(limit) {}
  ~vrn_CLimitingReadSink() override;
  int32_t GetReadableCount() override;
  int32_t GetWritableCount() override { return 0; }
  int32_t GetLength() override { return remaining_; }
  void SetLength(int32_t) override {}
  void SetPosition(int32_t) override {}
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;

 private:
  int32_t remaining_;
};

// The root of the typed streams: a sink it does not own and the swap flag.
class vrn_CStream {
 public:
  vrn_CStream(vrn_CSink* sink, int swap) : sink_(sink), swap_(static_cast<uint8_t>(swap)) {}
  virtual ~vrn_CStream() = default;
  virtual uint8_t GetByteSwap() const { return swap_; }

 protected:
  vrn_CSink* sink_;
  uint8_t swap_;
};

class vrn_CReadStream : public vrn_CStream {
 public:
  using vrn_CStream::vrn_CStream;
  uint8_t ReadU8();
  void ReadU8(uint8_t& value) { value = ReadU8(); }
  void ReadU8(int8_t& value) { value = static_cast<int8_t>(ReadU8()); }
  void ReadU8(char& value) { value = static_cast<char>(ReadU8()); }
  uint16_t ReadU16();
  void ReadU16(int16_t& value) { value = static_cast<int16_t>(ReadU16()); }
  uint32_t ReadU32();
  void ReadU32(int32_t& value) { value = static_cast<int32_t>(ReadU32()); }
  float ReadFloat();
  double ReadDouble();
  void ReadBytes(void* buffer, int32_t count);
  void ReadBytes(char* buffer, int32_t count) { ReadBytes(static_cast<void*>(buffer), count); }
  // Reads and discards n bytes.
  void Skip(int32_t n);
  void ReadU16Array(uint16_t* values, int32_t count);
  void ReadU32Array(uint32_t* values, int32_t count);
  void ReadU32Array(int32_t* values, int32_t count) { ReadU32Array(reinterpret_cast<uint32_t*>(values), count); }
  void ReadDoubleArray(double* values, int32_t count);

 private:
  void ReadSwapped(void* value, int32_t size);
  void ReadArray(void* values, int32_t count, int32_t size);
};

class vrn_CWriteStream : public vrn_CStream {
 public:
  using vrn_CStream::vrn_CStream;
  void WriteU8(uint8_t value);
  void WriteU8(int8_t value) { WriteU8(static_cast<uint8_t>(value)); }
  void WriteU8(char value) { WriteU8(static_cast<uint8_t>(value)); }
  void WriteU8(bool value) { WriteU8(static_cast<uint8_t>(value ? 1 : 0)); }
  void WriteU16(uint16_t value);
  void WriteU32(uint32_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);
  void WriteBytes(const void* buffer, int32_t count);
  void WriteBytes(const char* buffer, int32_t count) { WriteBytes(static_cast<const void*>(buffer), count); }
  void WriteU16Array(const uint16_t* values, int32_t count);
  void WriteU32Array(const uint32_t* values, int32_t count);
  void WriteFloatArray(const float* values, int32_t count);
  void WriteDoubleArray(const double* values, int32_t count);

 private:
  void WriteSwapped(const void* value, int32_t size);
};

// A failure of the platform with its error code; the message is empty.
class vrn_XPlatformError : public std::runtime_error {
 public:
  explicit vrn_XPlatformError(int32_t code) : std::runtime_error(""), code_(code) {}
  int32_t GetCode() const { return code_; }

 private:
  int32_t code_;
};
[[noreturn]] void vrn_ThrowPlatformError(int32_t code);

// Memory helpers: a buffer of the wanted size, halved after each refusal while at least the
// minimum, with the size obtained (0 and null when none); free it with vrn_FreeBuffer.
void* vrn_AllocateBuffer(int32_t wanted, int32_t minimum, int32_t* obtained);
void vrn_FreeBuffer(void* buffer);
void vrn_CopyBytes(void* destination, const void* source, int32_t count);
void vrn_FillBytes(void* destination, uint8_t value, int32_t count);
bool vrn_EqualBytes(const void* a, const void* b, int32_t count);

// Report boxes with Abort, Retry and Ignore: Abort ends the process, Retry stops in a
// debugger when one is attached, Ignore goes on.
void vrn_ReportAssertionFailure(const char* text);
void vrn_ReportDebugMessage(const char* text);
