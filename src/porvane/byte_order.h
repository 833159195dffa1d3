// Values in byte images, at addresses the caller has checked. Stored layouts are written
// field by field through these, never by copying a C++ struct.
//
// Two layouts of a double are in use, and they agree only on a little-endian host: the
// little-endian one (undo atoms, streams) and the host's own (the web's data cells and the
// records that convert to the stored order in one place, the archive conversion). Each
// record keeps the one it has always had.
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t LE_Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LE_Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline void LE_Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void LE_Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint64_t LE_Get64(const uint8_t* p) { return LE_Get32(p) | static_cast<uint64_t>(LE_Get32(p + 4)) << 32; }
inline void LE_Put64(uint8_t* p, uint64_t v) {
  LE_Put32(p, static_cast<uint32_t>(v));
  LE_Put32(p + 4, static_cast<uint32_t>(v >> 32));
}
// A double as its IEEE bits, little-endian: the low half first.
inline double LE_GetDouble(const uint8_t* p) {
  const uint64_t bits = LE_Get64(p);
  double v;
  static_assert(sizeof v == sizeof bits);
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
inline void LE_PutDouble(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  LE_Put64(p, bits);
}

// In the host's own byte order, at any alignment.
inline double Native_GetDouble(const void* p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Native_PutDouble(void* p, double v) { std::memcpy(p, &v, sizeof v); }
inline uint32_t Native_Get32(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Native_Put32(void* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }
