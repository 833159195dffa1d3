/*
 * Collects object records and serialises them in the byte order and version fixed at construction.
 * Add, or a shape helper that calls it, stores an object and returns the number later objects use
 * to name it as a parent, so parents normally come first. The data helpers encode at once in this
 * writer's order, and their bytes are later copied unchanged, so data made by a writer of the
 * other order would not fit. Bytes reads the public header fields when it is called, then writes
 * the header and, for each object, the fixed record, its data and its parent numbers.
 */
#include "support/v3_writer.h"

#include <algorithm>
#include <cstring>

namespace {
// Overwrites bytes at a fixed offset. A write past the end grows the buffer with zeros, so an
// offset outside a record's assigned size would lengthen the record and shift all that follows.
void Put(std::vector<uint8_t>* out, size_t at, const std::vector<uint8_t>& bytes) {
  if (out->size() < at + bytes.size()) out->resize(at + bytes.size());
  std::copy(bytes.begin(), bytes.end(), out->begin() + static_cast<std::ptrdiff_t>(at));
}
}  // namespace

void V3Writer::U16(std::vector<uint8_t>* out, uint16_t v) const {
  if (bigEndian_) {
    out->push_back(static_cast<uint8_t>(v >> 8));
    out->push_back(static_cast<uint8_t>(v));
  } else {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
  }
}

void V3Writer::U32(std::vector<uint8_t>* out, uint32_t v) const {
  // For 0x01020304 the big-endian shifts 24, 16, 8, 0 give 01 02 03 04; the little-endian shifts
  // 0, 8, 16, 24 give 04 03 02 01.
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (bigEndian_ ? 24 - 8 * i : 8 * i)));
}

void V3Writer::F32(std::vector<uint8_t>* out, float v) const {
  uint32_t bits = 0;
  // Copies the bit pattern, where a cast would convert the value: 1.0f must become 0x3F800000, not
  // 1.
  std::memcpy(&bits, &v, 4);
  U32(out, bits);
}

void V3Writer::F64(std::vector<uint8_t>* out, double v) const {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<uint8_t>(bits >> (bigEndian_ ? 56 - 8 * i : 8 * i)));
}

uint16_t V3Writer::Add(const Object& object) {
  objects_.push_back(object);
  // The size after the push makes the first number 1. Numbers have 16 bits, so a list must stay
  // below 65535 records to keep clear of the value for no parent.
  return static_cast<uint16_t>(objects_.size());
}

std::vector<uint8_t> V3Writer::PointData(float x, float y, int16_t dx, int16_t dy) const {
  std::vector<uint8_t> out;
  F32(&out, x);
  F32(&out, y);
  // The offset is one 4-byte unit in the older platform's order: vertical first.
  if (bigEndian_) {
    U16(&out, static_cast<uint16_t>(dy));
    U16(&out, static_cast<uint16_t>(dx));
  } else {
    U16(&out, static_cast<uint16_t>(dx));
    U16(&out, static_cast<uint16_t>(dy));
  }
  return out;
}

std::vector<uint8_t> V3Writer::StraightData(uint8_t straightKind) const {
  std::vector<uint8_t> out;
  F64(&out, 0);
  F64(&out, 0);
  F64(&out, 0.5);
  U16(&out, 0);
  U16(&out, 0);
  out.push_back(0);
  out.push_back(straightKind);
  return out;
}

std::vector<uint8_t> V3Writer::CircleData() const {
  std::vector<uint8_t> out;
  for (int i = 0; i < 5; ++i) F32(&out, i == 3 ? 10.0f : 0.0f);
  return out;
}

std::vector<uint8_t> V3Writer::PolygonData(uint16_t vertices) const {
  std::vector<uint8_t> out;
  U16(&out, vertices);
  // From version 11 on, one more pair of reals stands before the vertices: three vertices take 34
  // bytes in version 12 and 26 in version 10.
  if (version_ >= 11) {
    F32(&out, 0);
    F32(&out, 0);
  }
  for (uint16_t i = 0; i < vertices; ++i) {
    F32(&out, 0);
    F32(&out, 0);
  }
  return out;
}

std::vector<uint8_t> V3Writer::TextData(const std::string& text) const {
  std::vector<uint8_t> b;
  const auto bytes = static_cast<uint16_t>(text.size());
  if (bigEndian_) {
    // The size of what follows it, five words with the run count at offset 10, the runs and
    // the text's byte count.
    U32(&b, 12u + 2u + bytes);
    // With the text "abc" the size written above is 17: ten bytes for these words, two for the
    // run, two for the byte count and three of text.
    for (uint16_t w : {0, 0, 0, 1, 0}) U16(&b, w);
    U16(&b, 0);
    U16(&b, bytes);
  } else {
    U16(&b, 0);
    U16(&b, 0);
    U16(&b, bytes);
  }
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

std::vector<uint8_t> V3Writer::MeasureData(uint8_t type, const std::string& name, bool calculation,
                                           const std::vector<uint16_t>& words) const {
  // The prefix is one byte longer in big-endian files, but the type sits at offset 4 in both.
  std::vector<uint8_t> out(bigEndian_ ? 8 : 7, 0);
  out[4] = type;
  const std::string strings[3] = {"old", name, ""};
  const size_t fields[3] = {255, 251, 251};
  for (int i = 0; i < 3; ++i) {
    out.push_back(static_cast<uint8_t>(strings[i].size()));
    out.insert(out.end(), strings[i].begin(), strings[i].end());
    // Big-endian strings fill a fixed field: "old" is followed by 252 zeros. The name must
    // therefore be at most 251 bytes, or the unsigned subtraction wraps. Little-endian strings
    // take just their length byte and text.
    if (bigEndian_) out.insert(out.end(), fields[i] - strings[i].size(), 0);
  }
  if (!calculation) return out;
  out.insert(out.end(), 5, 0);
  // Counts 16-bit words rather than tokens, so a real adds 2.
  U16(&out, static_cast<uint16_t>(words.size()));
  for (uint16_t w : words) U16(&out, w);
  return out;
}

uint16_t V3Writer::Point(float x, float y, uint8_t color) {
  Object o;
  o.color = color;
  o.data = PointData(x, y);
  return Add(o);
}

uint16_t V3Writer::Segment(uint16_t a, uint16_t b, uint8_t color) {
  Object o;
  o.kind = 2;
  o.genus = 10;
  o.relation = 2;
  o.color = color;
  o.data = StraightData(2);
  o.parents = {a, b};
  return Add(o);
}

uint16_t V3Writer::Circle(uint16_t centre, uint16_t point) {
  Object o;
  o.kind = 3;
  o.genus = 24;
  o.relation = 8;
  o.data = CircleData();
  o.parents = {centre, point};
  return Add(o);
}

uint16_t V3Writer::Polygon(const std::vector<uint16_t>& vertices, uint8_t color) {
  Object o;
  o.kind = 5;
  o.genus = 11;
  o.relation = 18;
  o.color = color;
  // The count in the data and the parent list come from the same vector, which keeps them in
  // agreement.
  o.data = PolygonData(static_cast<uint16_t>(vertices.size()));
  o.parents = vertices;
  return Add(o);
}

// The end record takes a number and is included in the default object count. Bytes does not stop
// at it, so objects added afterwards are still written.
uint16_t V3Writer::End() {
  Object o;
  o.kind = 255;
  return Add(o);
}

// Builds only the fixed part, 136 bytes big-endian or 116 little-endian; bytes not set here stay
// zero. It holds the number of parents, while Bytes appends the parents themselves.
std::vector<uint8_t> V3Writer::Record(const Object& o) const {
  std::vector<uint8_t> r;
  auto u16 = [this](uint16_t v) {
    std::vector<uint8_t> b;
    U16(&b, v);
    return b;
  };
  auto f32 = [this](float v) {
    std::vector<uint8_t> b;
    F32(&b, v);
    return b;
  };
  auto counted = [](const std::string& s, size_t field) {
    std::vector<uint8_t> b(field + 1, 0);
    // A longer string is cut to the field, and the length byte gives the cut length: a 40-byte
    // label is stored as 32.
    const size_t n = std::min(s.size(), field);
    b[0] = static_cast<uint8_t>(n);
    std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), b.begin() + 1);
    return b;
  };
  if (bigEndian_) {
    r.assign(136, 0);
    // The older platform's rectangle: top, left, bottom, right.
    Put(&r, 0, u16(static_cast<uint16_t>(o.top)));
    Put(&r, 2, u16(static_cast<uint16_t>(o.left)));
    Put(&r, 4, u16(static_cast<uint16_t>(o.bottom)));
    Put(&r, 6, u16(static_cast<uint16_t>(o.right)));
    Put(&r, 8, u16(static_cast<uint16_t>(o.parents.size())));
    Put(&r, 10, f32(o.realA));
    Put(&r, 14, u16(o.genus));
    r[16] = o.face;
    Put(&r, 18, u16(o.font));
    Put(&r, 20, u16(o.size));
    r[39] = o.color;
    r[40] = o.relation;
    r[43] = o.kind;
    r[46] = o.shown;
    r[47] = o.trace;
    r[48] = o.hidden;
    r[49] = o.weight;
    Put(&r, 52, f32(o.realB));
    r[56] = o.option;
    Put(&r, 58, counted(o.label, 32));
    r[134] = o.byte115;
    return r;
  }
  r.assign(116, 0);
  Put(&r, 0, u16(o.genus));
  std::vector<uint8_t> total;
  // The whole length of the object, including what Bytes appends: a segment has 30 bytes of data
  // and two parents, so 116 + 30 + 4 = 150. The big-endian record has no such field.
  U32(&total, static_cast<uint32_t>(116 + o.data.size() + 2 * o.parents.size()));
  Put(&r, 2, total);
  Put(&r, 6, u16(116));
  Put(&r, 8, u16(static_cast<uint16_t>(o.left)));
  Put(&r, 10, u16(static_cast<uint16_t>(o.top)));
  Put(&r, 12, u16(static_cast<uint16_t>(o.right)));
  Put(&r, 14, u16(static_cast<uint16_t>(o.bottom)));
  Put(&r, 16, u16(static_cast<uint16_t>(o.parents.size())));
  Put(&r, 18, f32(o.realA));
  Put(&r, 22, u16(o.face));
  Put(&r, 24, u16(o.font));
  Put(&r, 26, u16(o.size));
  r[28] = o.kind;
  r[29] = o.color;
  r[30] = o.relation;
  r[31] = o.shown;
  r[32] = o.trace;
  r[33] = o.hidden;
  r[34] = o.weight;
  Put(&r, 36, f32(o.realB));
  r[40] = o.option;
  Put(&r, 41, counted(o.label, 32));
  r[115] = o.byte115;
  return r;
}

std::vector<uint8_t> V3Writer::Bytes(int64_t count) const {
  std::vector<uint8_t> out;
  // An explicit count changes only the header; every added record is still written, so the two can
  // be made to differ.
  const uint32_t n = count < 0 ? static_cast<uint32_t>(objects_.size()) : static_cast<uint32_t>(count);
  std::vector<uint8_t> h;
  auto u16 = [this](uint16_t v) {
    std::vector<uint8_t> b;
    U16(&b, v);
    return b;
  };
  if (bigEndian_) {
    // The count comes before the 356-byte header here, so records begin at offset 360. In the
    // other format it is the header's first field, after the four signature bytes, and records
    // begin at 326.
    U32(&out, n);
    h.assign(356, 0);
    Put(&h, 0, u16(version_));
    // The frame (top, left, bottom, right) holds the window's size; offset 20 its place.
    Put(&h, 2, u16(0));
    Put(&h, 4, u16(0));
    Put(&h, 6, u16(static_cast<uint16_t>(windowHeight + 16)));
    Put(&h, 8, u16(static_cast<uint16_t>(windowWidth + 16)));
    Put(&h, 20, u16(static_cast<uint16_t>(windowTop)));
    Put(&h, 22, u16(static_cast<uint16_t>(windowLeft)));
    Put(&h, 328, u16(2));
    Put(&h, 330, u16(1));
    Put(&h, 332, u16(3));
    h[334] = angleUnit;
    h[335] = distanceUnit;
  } else {
    out = {'F', 'G', 'X', 'k'};
    h.assign(322, 0);
    std::vector<uint8_t> c;
    U32(&c, n);
    Put(&h, 0, c);
    Put(&h, 4, u16(version_));
    Put(&h, 8, u16(fgxkSize));
    Put(&h, 10, u16(static_cast<uint16_t>(windowLeft)));
    Put(&h, 12, u16(static_cast<uint16_t>(windowTop)));
    Put(&h, 14, u16(static_cast<uint16_t>(windowWidth)));
    Put(&h, 16, u16(static_cast<uint16_t>(windowHeight)));
    Put(&h, 312, u16(1));
    Put(&h, 314, u16(2));
    Put(&h, 316, u16(3));
    h[318] = angleUnit;
    h[319] = distanceUnit;
  }
  out.insert(out.end(), h.begin(), h.end());
  for (const Object& o : objects_) {
    const std::vector<uint8_t> r = Record(o);
    out.insert(out.end(), r.begin(), r.end());
    // Nothing follows an end record, even if its object was given data or parents.
    if (o.kind == 255) continue;
    out.insert(out.end(), o.data.begin(), o.data.end());
    for (uint16_t p : o.parents) U16(&out, p);
  }
  return out;
}
