// Builds documents of the third major version for tests and fuzz seeds: big-endian files of
// the older platform or little-endian "FGXk" files, one header and a list of object records,
// each with its kind's data and its parent numbers. Field places are written out here from
// the file layout, independently of the reader's conversion tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class V3Writer {
 public:
  struct Object {
    uint8_t kind = 1;      // version-3 kind id
    uint8_t genus = 3;     // version-3 genus id
    uint8_t relation = 0;  // version-3 relation id
    uint8_t color = 0;
    uint8_t trace = 0;
    uint8_t hidden = 0;
    uint8_t weight = 0;
    uint8_t shown = 0;
    uint8_t option = 0;
    std::string label;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    float realA = 0, realB = 0;
    std::vector<uint8_t> data;      // the kind's data, in the file's byte order
    std::vector<uint16_t> parents;  // record numbers, 1-based; 0xFFFF none
    uint8_t byte115 = 0;
    uint8_t face = 0;  // the label's and text's face bits
    uint16_t font = 1, size = 12;
  };

  explicit V3Writer(bool bigEndian, uint16_t version = 12) : bigEndian_(bigEndian), version_(version) {}

  // Adds the object and answers its record number.
  uint16_t Add(const Object& object);
  // A free point, a segment, a circle (centre, point) and a polygon of version-3 ids.
  uint16_t Point(float x, float y, uint8_t color = 0);
  uint16_t Segment(uint16_t a, uint16_t b, uint8_t color = 0);
  uint16_t Circle(uint16_t centre, uint16_t point);
  uint16_t Polygon(const std::vector<uint16_t>& vertices, uint8_t color = 0);
  // The end of the object list.
  uint16_t End();

  // Kind data in the file's byte order.
  std::vector<uint8_t> PointData(float x, float y, int16_t dx = 0, int16_t dy = 0) const;
  std::vector<uint8_t> StraightData(uint8_t straightKind) const;
  std::vector<uint8_t> CircleData() const;
  std::vector<uint8_t> PolygonData(uint16_t vertices) const;
  // A caption's text (one run of it in big-endian files).
  std::vector<uint8_t> TextData(const std::string& text) const;
  // A measurement of the type with its name string; for a calculation (calculation set) the
  // token words follow, each a 16-bit word in the file's order (a real is two words).
  std::vector<uint8_t> MeasureData(uint8_t type, const std::string& name, bool calculation = false,
                                   const std::vector<uint16_t>& words = {}) const;

  // Header fields: distance and angle unit bytes (0 inches, 1 cm, 2 pixels; 0 degrees,
  // 1 directed degrees, 2 radians) and the "FGXk" size word.
  uint8_t distanceUnit = 2;
  uint8_t angleUnit = 0;
  uint16_t fgxkSize = 326;
  int16_t windowLeft = 20, windowTop = 40, windowWidth = 600, windowHeight = 400;

  // The whole file; count is the header's object count (the records added when negative).
  std::vector<uint8_t> Bytes(int64_t count = -1) const;

  // Little helpers for writing fields in the file's order.
  void U16(std::vector<uint8_t>* out, uint16_t v) const;
  void U32(std::vector<uint8_t>* out, uint32_t v) const;
  void F32(std::vector<uint8_t>* out, float v) const;
  void F64(std::vector<uint8_t>* out, double v) const;

 private:
  std::vector<uint8_t> Record(const Object& o) const;
  bool bigEndian_;
  uint16_t version_;
  std::vector<Object> objects_;
};
