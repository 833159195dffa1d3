// The version-3 document reader: header, object records, byte order, the id maps, parents
// and the conversions of each kind's data into what the current kinds are made from.
#include "books/v3_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "books/prefs.h"
#include "books/sketch_body.h"
#include "books/v3_tokens.h"
#include "calc/calc_tokens.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjcons/measure_constraints.h"
#include "paths/drive_chain.h"
#include "paths/path_api.h"
#include "paths/sampler_kind.h"
#include "paths/sampler_samples.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/anim_button.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/table_archive.h"
#include "gobjdefs/text_styles.h"
#include "graphing/coord_sys.h"
#include "select/selection.h"
#include "gobjutil/text_size_style.h"
#include "labels/label_placement.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_plain_text.h"
#include "mfs/mfs_soft_wrap.h"
#include "labels/label_data.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/log.h"
#include "porvane/geometry/packed_real.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_delay.h"
#include "porvane/os/os_fonts.h"
#include "porvane/os/os_text.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "transfrm/transform_data.h"

namespace {
constexpr int16_t kTemporarySlot = -1;
constexpr int32_t kBackgroundColorSlot = 7;  // the sketch colour slot of the page background
}  // namespace

const ConvertCode kV3HeaderConvert[] = {
    {0, 4, 2},      {2, 10, 8},     {11, 19, 2},    {15, 21, 1},    {17, 22, 1},    {18, 303, 2},
    {20, kTemporarySlot, 4},        {24, 23, -33},  {58, 56, 3},    {62, 59, 4},    {66, 63, -33},
    {100, 96, 3},   {104, 99, 4},   {108, 103, -33}, {142, 136, 3}, {146, 139, 4},  {150, 143, -33},
    {184, 176, 3},  {188, 179, 4},  {192, 183, -33}, {226, 216, 3}, {230, 219, 4},  {234, 223, -33},
    {268, 256, 3},  {272, 259, 4},  {276, 263, -33}, {310, 296, 3}, {314, 299, 4},  {318, 309, 3},
    {321, 320, 2},  {328, 312, 6},  {334, 318, 2},  {0, 0, 0}};

const ConvertCode kV3RecordConvert[] = {
    {0, 8, 8},   {8, 16, 2},  {10, 18, 4},  {14, 0, 2},   {16, 23, 1},   {18, 24, 4},   {39, 29, 2}, {43, 28, 1},
    {46, 31, 5}, {52, 36, 4}, {56, 40, 1},  {58, 41, -33}, {92, 74, -39}, {132, 113, 2}, {134, 115, 1}, {0, 0, 0}};

const int8_t kV3HeaderFlip[] = {1, 4, 3, 2, 2, 4,
                                5, 1,
                                36, 1, 1, 4, 36, 1, 1, 4, 36, 1, 1, 4, 36, 1, 1, 4, 36, 1, 1, 4, 36, 1, 1, 4, 36, 1, 1, 4,
                                2, 1, 2, 2, 3, 1, 3, 2, 2, 1, 2, 1, 0, 0};

const int8_t kV3RecordFlip[] = {1, 2, 1, 4, 1, 2, 2, 4, 1, 2, 1, 4, 3, 2, 8, 1, 1, 4, 1, 1, 72, 1, 1, 2, 1, 1, 0, 0};

void V3_ConvertRecord(const uint8_t* source, int32_t sourceSize, uint8_t* destination, int32_t destinationSize,
                      const ConvertCode* table, uint8_t temporary[4]) {
  std::memset(destination, 0, static_cast<size_t>(destinationSize));
  for (const ConvertCode* c = table; c->count != 0; ++c) {
    if (c->source < 0 || c->source >= sourceSize) continue;
    const int32_t available = sourceSize - c->source;
    if (c->count > 0) {
      int32_t n = std::min<int32_t>(c->count, available);
      if (c->destination == kTemporarySlot) {
        if (temporary) std::memcpy(temporary, source + c->source, static_cast<size_t>(std::min(n, 4)));
        continue;
      }
      n = std::min(n, destinationSize - c->destination);
      if (n > 0) std::memcpy(destination + c->destination, source + c->source, static_cast<size_t>(n));
      continue;
    }
    if (c->destination < 0) continue;
    // A counted string: its length byte may claim more than its field holds, so the copy and
    // the terminating zero both stay inside the field's -n - 1 characters and the records.
    const int32_t most = -c->count - 1;
    const int32_t length = std::min<int32_t>(std::min<int32_t>(source[c->source], most), available - 1);
    const int32_t room = destinationSize - c->destination;
    const int32_t copied = std::min(1 + most, std::min(available, room));
    if (copied > 0) std::memcpy(destination + c->destination, source + c->source, static_cast<size_t>(copied));
    if (room > 0) destination[c->destination] = static_cast<uint8_t>(std::max(0, std::min(length, room - 1)));
    if (1 + length < room) destination[c->destination + 1 + length] = 0;
  }
}

int32_t V3ReadConvert(StreamID stream, int32_t fileSize, uint8_t* record, const ConvertCode* table, int32_t size,
                      uint8_t temporary[4]) {
  std::vector<uint8_t> bytes(static_cast<size_t>(fileSize));
  const int32_t result = StreamReadBytes(stream, bytes.data(), static_cast<uint32_t>(fileSize));
  if (result) return result;
  V3_ConvertRecord(bytes.data(), fileSize, record, size, table, temporary);
  return 0;
}

void V3FlipInternal(const int8_t* codes, uint8_t* record, int32_t size) {
  int32_t at = 0;
  for (const int8_t* c = codes; c[0] != 0; c += 2) {
    const int32_t n = c[0], width = c[1];
    if (width == 1) {
      at += n;
      continue;
    }
    Porvane_Assert(width > 0 && width % 2 == 0, 2, "V3FlipInternal found an odd number of bytes to flip.");
    for (int32_t i = 0; i < n && at + width <= size; ++i, at += width) std::reverse(record + at, record + at + width);
  }
}

namespace {

const int8_t kKindMap[16] = {0, 1, 2, 3, 17, 4, 20, 10, 20, 20, 12, 13, 8, 9, 6, 6};
constexpr int32_t kUndecidedKind = 20;

const uint8_t kGenusMap[41] = {91, 91, 91, 4,  91, 91, 91, 11, 12, 13, 14, 15, 16, 17, 18, 19, 91, 91, 68, 20, 91,
                               91, 91, 91, 22, 23, 24, 26, 27, 18, 29, 91, 31, 32, 33, 34, 35, 36, 91, 37, 38};

struct RelationEntry {
  uint8_t relation;
  uint8_t rule;
};
const RelationEntry kRelationMap[68] = {
    {0, 0},   {1, 0},  {2, 1},  {41, 0}, {9, 0},   {37, 0},  {5, 1},   {6, 1},   {3, 0},  {15, 0},  {15, 0},  {11, 0},
    {12, 0},  {21, 0}, {33, 0}, {13, 0}, {14, 0},  {123, 0}, {8, 0},   {4, 0},   {7, 0},  {10, 0},  {43, 0},  {123, 0},
    {20, 0},  {34, 0}, {39, 0}, {105, 0}, {70, 1}, {38, 0},  {123, 0}, {123, 0}, {93, 0}, {15, 0},  {91, 0},  {94, 0},
    {95, 0},  {35, 0}, {40, 0}, {27, 0}, {26, 0},  {31, 0},  {30, 3},  {29, 0},  {23, 0}, {22, 0},  {24, 2},  {25, 0},
    {24, 0},  {123, 0}, {69, 0}, {69, 0}, {66, 0}, {66, 0},  {60, 0},  {69, 0},  {69, 0}, {71, 7},  {71, 8},  {80, 6},
    {84, 6},  {124, 0}, {124, 0}, {42, 5}, {15, 0}, {15, 0}, {77, 0}, {81, 0}};

const OS_Color kPalette[29] = {0x000000, 0x404040, 0x808080, 0xC0C0C0, 0x0000C0, 0x0000FF, 0x6060FF, 0xA0A0FF,
                               0xC000C0, 0xFF00FF, 0xFF60FF, 0xFFA0FF, 0xC00000, 0xFF0000, 0xFF6060, 0xFFA0A0,
                               0xC0C000, 0xFFFF00, 0xFFFF60, 0xFFFFA0, 0x00C000, 0x00FF00, 0x60FF60, 0xA0FFA0,
                               0x00C0C0, 0x00FFFF, 0x60FFFF, 0xA0FFFF, 0xFFFFFF};
constexpr int32_t kWhiteIndex = 28;

}  // namespace

int32_t V3_MapKind(int32_t kind) { return kind >= 0 && kind < 16 ? kKindMap[kind] : -1; }

int32_t V3_MapGenus(int32_t genus) { return genus >= 0 && genus <= 40 ? kGenusMap[genus] : kV3NoGenus; }

bool V3_MapRelation(int32_t relation, int32_t* local, int32_t* rule) {
  if (relation < 0 || relation > 67) return false;
  *local = kRelationMap[relation].relation;
  *rule = kRelationMap[relation].rule;
  return true;
}

OS_Color V3_PaletteColor(int32_t index) { return index >= 0 && index <= kWhiteIndex ? kPalette[index] : 0; }

int32_t V3_ColorIndexForKind(int32_t kind, int32_t index) {
  switch (kind) {
    case TextKind:
    case MeasureKind:
    case ExpressionKind:
      return 0;
    case CoordSysKind:
    case AxisKind:
      return 2;
    case PolygonKind:
      return index;
    default:
      return index & 0x1C;
  }
}

bool V3_ApplyParentRule(int32_t rule, std::vector<GObj>* parents) {
  std::vector<GObj>& p = *parents;
  const size_t n = p.size();
  switch (rule) {
    case 0:
      return true;
    case 1:
      std::reverse(p.begin(), p.end());
      return true;
    case 2:
      if (n != 2) return false;
      p.push_back(p[1]);
      return true;
    case 3:
      if (n < 2) return false;
      std::rotate(p.begin() + 1, p.begin() + 2, p.end());
      return true;
    case 4:
      if (n < 2) return false;
      std::swap(p[0], p[1]);
      return true;
    case 5:
      if (n < 1) return false;
      p.insert(p.begin(), p.back());
      return true;
    case 6:
      if (n != 3) return false;
      p = {p[2], p[0], p[1]};
      return true;
    default:
      return false;
  }
}

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
float F32(const uint8_t* p) {
  const uint32_t bits = U32(p);
  float value = 0;
  std::memcpy(&value, &bits, 4);
  return value;
}
double F64(const uint8_t* p) {
  const uint64_t bits = static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
  double value = 0;
  std::memcpy(&value, &bits, 8);
  return value;
}
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// What one load knows beyond the sketch: the byte order, the units, the objects by record.
struct ReadingState {
  bool bigEndian = false;
  int32_t fileVersion = 0;
  int32_t encoding = 0;
  uint8_t header[kV3HeaderBytes]{};
  std::vector<GObj> table;  // by record number, 0 unused; none for a skipped record
  bool logged = false;
  bool coordinateSystemRead = false;
  GObj xAxis = kNullMemRef, yAxis = kNullMemRef, coordSys = kNullMemRef;  // the page's one system
  GObj parameter = kNullMemRef;  // the hidden parameter the plotted lines share
  std::unordered_set<GObj> reversedStraights;  // straights through two points stored the other way
};
ReadingState* gV3 = nullptr;

// Reads n bytes and swaps them by the flip codes in a big-endian file.
int32_t ReadFlipped(StreamID stream, uint8_t* bytes, int32_t n, const int8_t* flip) {
  const int32_t result = StreamReadBytes(stream, bytes, static_cast<uint32_t>(n));
  if (!result && gV3->bigEndian && flip) V3FlipInternal(flip, bytes, n);
  return result;
}

int32_t ReadU16(StreamID stream, uint16_t* value) {
  static const int8_t kFlip[] = {1, 2, 0, 0};
  uint8_t bytes[2];
  const int32_t result = ReadFlipped(stream, bytes, 2, kFlip);
  *value = result ? 0 : U16(bytes);
  return result;
}

int32_t Skip(StreamID stream, uint32_t n) {
  if (n == 0) return 0;
  uint32_t position = 0, length = 0;
  StreamGetPosition(stream, &position);
  StreamGetLength(stream, &length);
  if (length < position || n > length - position) return kFileErr_EndOfStream;
  return StreamSeekByte(stream, position + n, 0);
}

void LogFirstFailure(int32_t result, int line) {
  if (!gV3 || gV3->logged || result == 0) return;
  gV3->logged = true;
  char text[96];
  std::snprintf(text, sizeof text, "FYI: AbortIfErr() at line %d: %d", line, static_cast<int>(result));
  Log_AppendEntry("FILE", "V3", text);
}

}  // namespace

int16_t V3_TextSize(uint16_t stored, bool bigEndian) {
  const int32_t size = bigEndian ? stored : (stored * 96 + 36) / 72;
  return static_cast<int16_t>(size < 8 || size > 127 ? 12 : size);
}

void V3_ConvertLabelStyle(uint16_t face, uint16_t size, bool bigEndian, MFS_Style* style) {
  // The older face bits in the order of the current ones; the outline face (0x10) is gone.
  static const uint16_t kFaces[][2] = {{0x1, 0x1},  {0x2, 0x2},  {0x4, 0x4},  {0x8, 0x20},
                                       {0x20, 0x8}, {0x40, 0x10}, {0x80, 0x40}};
  uint16_t faces = 0;
  for (const auto& f : kFaces)
    if (face & f[0]) faces |= f[1];
  uint8_t external[kExternalTextSizeAndStyleBytes];
  PutU16(external, faces);
  PutU16(external + 2, static_cast<uint16_t>(V3_TextSize(size, bigEndian)));
  // Only the size and the faces change; the label keeps its font and colour.
  MFS_Style sized = *style;
  InternalizeTextSizeAndStyle(external, &sized);
  for (const int32_t a : {kMFSStyle_Size, kMFSStyle_Weight, kMFSStyle_Slant, kMFSStyle_Underline})
    style->attr[a] = sized.attr[a];
}

void V3_ConvertTextStyle(uint16_t face, uint16_t font, uint16_t size, bool bigEndian, MFS_Style* style) {
  MFS_Style_SetAllAttributes(style, 1);
  style->attr[kMFSStyle_Font] = 1;
  style->attr[kMFSStyle_Size] = 0;
  style->attr[kMFSStyle_ScriptLevel] = 0;
  style->attr[kMFSStyle_Size] = V3_TextSize(size, bigEndian);
  if (!bigEndian) style->attr[kMFSStyle_Font] = static_cast<int16_t>(font);
  if (face & 0x1) style->attr[kMFSStyle_Weight] = 2;
  if (face & 0x2) style->attr[kMFSStyle_Slant] = 2;
  if (face & 0x4) style->attr[kMFSStyle_Underline] = 2;
}

int32_t V3_ReadHeader(Book* book, StreamID stream, Sketch* sketch, uint8_t header[kV3HeaderBytes]) {
  uint8_t first[4];
  int32_t result = StreamSeekByte(stream, 0, 0);
  if (!result) result = StreamReadBytes(stream, first, 4);
  if (result) return result;
  const bool bigEndian = std::memcmp(first, "FGXk", 4) != 0;
  if (gV3) gV3->bigEndian = bigEndian;
  uint8_t temporary[4]{};
  if (!bigEndian) {
    if ((result = StreamReadBytes(stream, header, kV3HeaderBytes))) return result;
    if (U16(header + 8) != 326) return kFileErr_UnreadableVersion;
  } else {
    if ((result = V3ReadConvert(stream, kV3HeaderFileBytes, header, kV3HeaderConvert, kV3HeaderBytes, temporary)))
      return result;
    std::memcpy(header, first, 4);
    V3FlipInternal(kV3HeaderFlip, header, kV3HeaderBytes);
    std::reverse(temporary, temporary + 4);
  }
  const uint32_t count = U32(header);
  const uint16_t version = U16(header + 4);
  if (count > kV3MaxObjects || version < 10 || version > 12) return kFileErr_UnreadableVersion;
  int32_t left = I16(header + 10), top = I16(header + 12), width = I16(header + 14), height = I16(header + 16);
  if (bigEndian) {
    // The stored rectangle is the window's frame; the temporary slot is where it stood.
    width = width - left - 16 - (header[304] ? 32 : 0);
    height = height - top - 16;
    left = I16(temporary);
    top = I16(temporary + 2);
    PutU16(header + 10, static_cast<uint16_t>(left));
    PutU16(header + 12, static_cast<uint16_t>(top));
    PutU16(header + 14, static_cast<uint16_t>(width));
    PutU16(header + 16, static_cast<uint16_t>(height));
  }
  width = std::clamp(width, 0, 32000);
  height = std::clamp(height, 0, 32000);
  sketch->header.objectCountAtLastSave = static_cast<int32_t>(count);
  sketch->header.windowFrame = INT_Rect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                                        static_cast<int16_t>(std::clamp(left + width, -32000, 32000)),
                                        static_cast<int16_t>(std::clamp(top + height, -32000, 32000))};
  if (book) book->windowSize = BookWindowSize{static_cast<int16_t>(width), static_cast<int16_t>(height)};
  SketchPrefs& prefs = sketch->header.prefs;
  static const int32_t kAngleUnits[3] = {1, 2, 0};
  static const int32_t kDistanceUnits[3] = {2, 1, 0};
  // Units and precisions outside what this version knows keep the sketch's own.
  if (header[318] < 3) prefs.angleUnit = kAngleUnits[header[318]];
  if (header[319] < 3) prefs.distanceUnit = kDistanceUnits[header[319]];
  const uint16_t precisions[3] = {U16(header + 314), U16(header + 312), U16(header + 316)};
  for (int i = 0; i < 3; ++i)
    if (precisions[i] <= 5) prefs.precision[i] = precisions[i];
  prefs.colors[kBackgroundColorSlot] = V3_PaletteColor(kWhiteIndex);
  OS_UpdateViewColorsAfterChange(1);
  return 0;
}

namespace {

// The fields of an internal object record.
struct V3Record {
  uint8_t bytes[kV3RecordBytes]{};
  uint16_t genus() const { return U16(bytes); }
  uint32_t totalSize() const { return U32(bytes + 2); }
  int16_t left() const { return I16(bytes + 8); }
  int16_t top() const { return I16(bytes + 10); }
  int16_t right() const { return I16(bytes + 12); }
  uint16_t parentCount() const { return U16(bytes + 16); }
  float realA() const { return F32(bytes + 18); }
  float realB() const { return F32(bytes + 36); }
  uint8_t kind() const { return bytes[28]; }
  uint8_t color() const { return bytes[29]; }
  uint8_t relation() const { return bytes[30]; }
  uint8_t shown() const { return bytes[31]; }
  uint8_t trace() const { return bytes[32]; }
  uint8_t hidden() const { return bytes[33]; }
  uint8_t weight() const { return bytes[34]; }
  uint8_t option() const { return bytes[40]; }
  uint16_t face() const { return U16(bytes + 22); }
  uint16_t font() const { return U16(bytes + 24); }
  uint16_t textSize() const { return U16(bytes + 26); }
  // The label's characters, at most 32.
  const uint8_t* labelText(int32_t* length) const {
    *length = std::min<int32_t>(bytes[41], 32);
    return bytes + 42;
  }
};

// One animated object of an animate button: record numbers of the object and its path.
struct V3AnimationEntry {
  uint32_t object, path;
  uint8_t speed, direction;
};
constexpr uint8_t kV3AnimateButton = 3;

// What the kind's data gave the object to be made.
struct KindData {
  bool hasPosition = false;
  double x = 0, y = 0;
  bool hasLabelOffset = false;
  int16_t offsetX = 0, offsetY = 0;
  bool hasLabelPosition = false;
  double labelPosition = 0;
  int32_t straightKind = -1;  // the kind of straight of a straight's data
  bool skip = false;          // the data is read, but no object of it can be made yet
  // Measurements and calculations.
  bool value = false;
  uint8_t measureType = 0;
  std::string text;                // a caption's text in the document's encoding
  std::string name;                // the second string, trimmed
  std::vector<uint8_t> tokenWords;  // a calculation's token words in the file's order
  bool calculation = false;
  bool textValue = false;  // a measurement the current version keeps as a text of its relation
  // Buttons: the type byte, the header's word, an animation's entries.
  uint8_t buttonType = 0;
  uint16_t buttonWord = 0;
  std::vector<V3AnimationEntry> entries;
  // Loci: the stored sample count and whether the samples were joined.
  uint16_t sampleCount = 0;
  uint8_t connected = 0;
  int32_t measureRelation = 0, measureRule = 0;
};

// The local relation and parent rule of each version-3 measure type.
struct MeasureRelation {
  uint8_t relation, rule;
};
const MeasureRelation kMeasureRelations[21] = {{43, 0}, {44, 1}, {46, 0}, {47, 0}, {48, 0}, {50, 0}, {51, 4},
                                               {52, 4}, {53, 0}, {54, 0}, {45, 1}, {55, 0}, {56, 0}, {55, 0},
                                               {51, 0}, {52, 0}, {57, 0}, {58, 0}, {59, 0}, {51, 0}, {52, 0}};
constexpr int32_t kV3CalculationType = 12;

void CirclePlacement(double x, double y, KindData* out) {
  // The stored reals are the label's offset from the circle's rightmost point.
  double angle = std::atan(-y / std::fabs(x));
  if (x < 0) angle = 3.1415926535898 - angle;
  if (angle < 0) angle += 6.2831853071796;
  if (!std::isfinite(angle)) angle = 0;
  out->hasLabelPosition = true;
  out->labelPosition = angle;
  out->hasLabelOffset = true;
  out->offsetX = Label_ClampCoordinate(static_cast<int64_t>(std::trunc(std::clamp(16.0 * x, -1e6, 1e6))));
  out->offsetY = Label_ClampCoordinate(static_cast<int64_t>(std::trunc(std::clamp(10.0 * y, -1e6, 1e6))));
}

bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Reads the kind's data that lies between the record and its parents. 12 leaves the object
// out (its parents are still read); a fatal code stops the load.
int32_t ReadKindData(StreamID stream, const V3Record& rec, int32_t kind, int32_t genus, KindData* out) {
  int32_t result = 0;
  const bool be = gV3->bigEndian;
  switch (kind) {
    case PointKind: {
      static const int8_t kFlip[] = {2, 4, 1, 4, 0, 0};
      uint8_t b[12];
      if ((result = ReadFlipped(stream, b, 12, kFlip))) return result;
      out->x = F32(b);
      out->y = F32(b + 4);
      if (!Finite({out->x, out->y})) return kFileErr_UnknownObject;
      out->hasPosition = true;
      out->hasLabelOffset = true;
      out->offsetX = I16(b + 8);
      out->offsetY = I16(b + 10);
      return 0;
    }
    case StraightKind:
    case AxisKind: {
      static const int8_t kFlip[] = {2, 8, 1, 8, 1, 4, 0, 0};
      uint8_t b[30];
      if ((result = ReadFlipped(stream, b, 30, kFlip))) return result;
      const double position = F64(b + 16);
      if (std::isfinite(position)) {
        out->hasLabelPosition = true;
        out->labelPosition = position;
      }
      out->hasLabelOffset = true;
      out->offsetX = I16(b + 24);
      out->offsetY = I16(b + 26);
      out->straightKind = b[29];
      return 0;
    }
    case CircleKind:
    case CircleInteriorKind:
    {
      static const int8_t kFlip[] = {5, 4, 0, 0};
      uint8_t b[20];
      if ((result = ReadFlipped(stream, b, 20, kFlip))) return result;
      const double x = F32(b + 12), y = F32(b + 16);
      if (Finite({x, y})) CirclePlacement(x, y, out);
      return 0;
    }
    case PolygonKind: {
      uint16_t count = 0;
      if ((result = ReadU16(stream, &count))) return result;
      double a = 0, b = 0;
      if (gV3->fileVersion >= 11) {
        static const int8_t kFlip[] = {2, 4, 0, 0};
        uint8_t reals[8];
        if ((result = ReadFlipped(stream, reals, 8, kFlip))) return result;
        a = F32(reals);
        b = F32(reals + 4);
      }
      if (count == 0) return kFileErr_Malformed;
      if ((result = Skip(stream, 8u * count))) return result;
      if (genus == CircleInt_Genus) {
        if (Finite({a, b})) CirclePlacement(a, b, out);
      } else if (std::isfinite(a / count)) {
        out->hasLabelPosition = true;
        out->labelPosition = a / count;
      }
      return 0;
    }
    case ArcKind:
    case ArcInteriorKind:
      // The arc is recomputed from its parents; nothing here is needed.
      return Skip(stream, be ? 36 + 16 + 4 + 1 + 1 : 36 + 4 + 1);
    case SamplerKind: {
      static const int8_t kFlip[] = {2, 2, 0, 0};
      uint8_t b[6];
      if ((result = ReadFlipped(stream, b, 6, kFlip))) return result;
      out->sampleCount = U16(b + 2);
      out->connected = b[5];
      return 0;
    }
    case CoordSysKind:
      // The system is made afresh from its parents; the block's bytes are not used.
      return Skip(stream, 16);
    case TextKind: {
      uint16_t bytes = 0;
      if (be) {
        uint8_t h[14];
        static const int8_t kFlip[] = {1, 4, 5, 2, 0, 0};
        if ((result = ReadFlipped(stream, h, 14, kFlip))) return result;
        const uint32_t total = U32(h);
        const uint16_t runs = U16(h + 10);
        for (uint32_t i = 0; i <= runs && !result; ++i) result = ReadU16(stream, &bytes);
        if (result) return result;
        const int64_t rest = static_cast<int64_t>(total) - 2 * runs - 12 - bytes;
        if (rest < 0) return kFileErr_Malformed;
        out->text.resize(bytes);
        if (bytes && (result = StreamReadBytes(stream, out->text.data(), bytes))) return result;
        // The run descriptors that follow the text are not used.
        return Skip(stream, static_cast<uint32_t>(rest));
      }
      uint8_t h[6];
      if ((result = StreamReadBytes(stream, h, 6))) return result;
      bytes = U16(h + 4);
      out->text.resize(bytes);
      if (bytes && (result = StreamReadBytes(stream, out->text.data(), bytes))) return result;
      return 0;
    }
    case MeasureKind: {
      uint8_t h[8];
      if ((result = StreamReadBytes(stream, h, be ? 8 : 7))) return result;
      out->value = true;
      out->measureType = h[4];
      static const uint32_t kFields[3] = {255, 251, 251};
      for (int i = 0; i < 3; ++i) {
        uint8_t length = 0;
        if ((result = StreamReadBytes(stream, &length, 1))) return result;
        const uint32_t field = be ? kFields[i] : length;
        if (length > field) return kFileErr_Malformed;
        std::string text(field, '\0');
        if (field && (result = StreamReadBytes(stream, text.data(), field))) return result;
        text.resize(length);
        if (i == 1) out->name = text;
        if (i == 2 && !text.empty()) result = kFileErr_NewerData;
      }
      // Trailing blanks and equals signs are the older version's way of writing "name =".
      while (!out->name.empty() && (out->name.back() == ' ' || out->name.back() == '=')) out->name.pop_back();
      if (rec.relation() != 0) {
        if (out->measureType > 20) return kFileErr_UnknownObject;
        out->measureRelation = kMeasureRelations[out->measureType].relation;
        out->measureRule = kMeasureRelations[out->measureType].rule;
        out->calculation = Constraint_Row(out->measureRelation).measureIndex == kMeasureIndex_Calculation;
      } else if (out->measureType == kV3CalculationType) {
        out->calculation = true;
      } else {
        out->skip = true;
      }
      if (!out->calculation) return result;
      const int32_t strings = result;
      uint8_t block[5];
      uint16_t count = 0;
      if ((result = StreamReadBytes(stream, block, 5)) || (result = ReadU16(stream, &count))) return result;
      if (count > 40) {
        Porvane_Assert(0, 0, "V3:ReadMeasure found too many calculation tokens.");
        return kFileErr_Malformed;
      }
      out->tokenWords.resize(2u * count);
      if (count && (result = StreamReadBytes(stream, out->tokenWords.data(), 2u * count))) return result;
      return strings;
    }
    case ActionKind: {
      static const int8_t kSizeFlip[] = {1, 4, 0, 0};
      static const int8_t kHeaderFlip[] = {2, 1, 1, 2, 0, 0};
      static const int8_t kEntryFlip[] = {2, 4, 3, 2, 0, 0};
      uint8_t b[4], h[10];
      if ((result = ReadFlipped(stream, b, 4, kSizeFlip))) return result;
      const uint32_t total = U32(b);
      if (total < 14) return kFileErr_Malformed;
      if ((result = ReadFlipped(stream, h, 10, kHeaderFlip))) return result;
      out->buttonType = h[0];
      out->buttonWord = U16(h + 2);
      uint32_t read = 14;
      if (out->buttonType == kV3AnimateButton) {
        // The word counts the animated objects, each with its path, speed and direction.
        if (out->buttonWord > (total - read) / 16) return kFileErr_Malformed;
        for (uint16_t i = 0; i < out->buttonWord; ++i) {
          uint8_t e[16];
          if ((result = ReadFlipped(stream, e, 16, kEntryFlip))) return result;
          out->entries.push_back(V3AnimationEntry{U32(e), U32(e + 4), e[14], e[15]});
        }
        read += 16u * out->buttonWord;
      }
      if (total > read) {
        Porvane_Assert(0, 0, "V3: ReadButton didn't read all the button data, and yet is signalling a successful read.");
        return Skip(stream, total - read);
      }
      return 0;
    }
    case TableKind:
      return kFileErr_UnknownObject | 0x10000;  // read by the caller
    default: {
      // A kind this version never settled: its data is only skipped.
      out->skip = true;
      const uint32_t total = rec.totalSize();
      if (total != 0) {
        const uint32_t fixed = kV3RecordBytes + 2u * rec.parentCount();
        if (total <= fixed) return kFileErr_Malformed;
        return Skip(stream, total - fixed);
      }
      uint16_t size = 0, zero = 0;
      if ((result = ReadU16(stream, &size)) || (result = ReadU16(stream, &zero))) return result;
      if (zero != 0) return kFileErr_Malformed;
      return Skip(stream, size);
    }
  }
}

int32_t ParentGenus(GObj parent) { return GObj_Deref(parent)->genus; }

// Sets the label's text from the document's bytes. A label's text never holds a zero
// character, so a damaged string ends at its first zero byte. The number of units set.
int32_t SetLabelTextFromDocument(LabelData* label, const char* bytes, int32_t length) {
  const char* zero = static_cast<const char*>(std::memchr(bytes, 0, static_cast<size_t>(std::max(length, 0))));
  if (zero) length = static_cast<int32_t>(zero - bytes);
  if (length <= 0) return 0;
  char16_t buffer[256];
  char16_t* out = buffer;
  int32_t lossy = 0;
  int32_t units = OS_TextConvert_ConvertToUTF16(bytes, std::min(length, 255), gV3->encoding, &out, 256, &lossy);
  units = static_cast<int32_t>(std::find(buffer, buffer + std::max(units, 0), u'\0') - buffer);
  if (units <= 0 || !LabelData_SetText(label, buffer, units, "V3:Label")) return 0;
  return units;
}

// The label record of the record's text, shown flag and option byte.
void ConvertV3StringToLabelRef(const V3Record& rec, LabelData* label) {
  std::memset(label, 0, sizeof *label);
  int32_t length = 0;
  const uint8_t* text = rec.labelText(&length);
  const int32_t units = SetLabelTextFromDocument(label, reinterpret_cast<const char*>(text), length);
  // A stored text is the document's own name for the object, kept as it stands.
  label->state = units == 0 ? kLabelState_Unassigned : kLabelState_UserAssigned;
  label->shown = rec.shown() ? 1 : 0;
  label->position = kLabelPositionUnplaced;
}

// The data thread of a relation that keeps one: a point's place on its path, a unit length,
// or the record's two reals. 0, 12 when the parents cannot carry it, 100 for memory.
int32_t BuildRelationData(int32_t relation, const std::vector<GObj>& parents, const V3Record& rec,
                          const KindData& data, WebThread* out) {
  *out = kEmptyThread;
  int32_t cells = 4;
  const PathKindProcs* path = nullptr;
  if (relation == OnPath_C) {
    path = parents.empty() ? nullptr : PathAPI_RowOf(parents[0]);
    if (!path || path->characteristicCells == 0 || !path->getNearestPoint || !path->setRandomPosition)
      return kFileErr_UnknownObject;
    cells = path->characteristicCells;
  } else if (relation == 60) {
    cells = 2;
  }
  if (!Web_PreallocateThread(static_cast<WebShortType>(cells), static_cast<WebShortType>(cells), out))
    return kFileErr_Memory;
  WebCell* c = Web_GetThreadCells(*out);
  std::fill(c, c + cells, 0);
  if (relation == OnPath_C) {
    const DPoint stored{data.x, data.y};
    DPoint nearest{};
    double t = 0;
    if (GObj_Deref(parents[0])->defined == 1 && data.hasPosition)
      path->getNearestPoint(parents[0], &stored, &nearest, &t, Web_GetThreadCells(*out));
    else
      path->setRandomPosition(parents[0], 0, nullptr, Web_GetThreadCells(*out), &t, &nearest);
  } else if (relation == 60) {
    const int32_t unit = std::clamp(gSketch->header.prefs.distanceUnit, 0, 2);
    double length = gPrefs.pixelsPerUnit[unit];
    if (!(length > 0) || !std::isfinite(length)) length = 1;
    while (length < 10) length *= 10;
    PathData_Put(c, 0, length);
  } else {
    const double a = rec.realA(), b = rec.realB();
    if (!Finite({a, b})) {
      Web_DisposeThread(out);
      return kFileErr_UnknownObject;
    }
    PathData_Put(c, 0, a);
    PathData_Put(c, 1, b);
  }
  return 0;
}

// The data thread of a transformation with amounts of its own, from the record's two reals a
// and b, drawn in the order of the template's amounts: an angle (a, or the direction of the
// vector (a, b) of a translation by polar amounts, whose length then replaces a), the
// distances, a ratio. 0; 12 for reals that are no numbers; 100 for memory.
int32_t AllocateTransformDataThread(WebThread* out, int32_t relation, const V3Record& rec, int32_t transformIndex) {
  *out = kEmptyThread;
  const TransformDescriptor& d = gTransformDescriptors[transformIndex];
  double reals[2] = {rec.realA(), rec.realB()};
  if (!Finite({reals[0], reals[1]})) return kFileErr_UnknownObject;
  if (!Web_PreallocateThread(d.cells, d.cells, out)) return kFileErr_Memory;
  WebCell* cells = Web_GetThreadCells(*out);
  std::fill(cells, cells + d.cells, 0);
  int32_t next = 0;
  int32_t filled = 0;
  const auto at = [&](uint32_t bit) { return cells + Transform_DataRecordCell(transformIndex, bit); };
  if (d.mask & kTransformParam_DataAngle) {
    double x = 0, y = 1;
    if (relation == TranslatefDfA_C) {
      const double r = std::hypot(reals[0], reals[1]);
      if (r > 0) x = -reals[1] / r, y = reals[0] / r;
      reals[0] = r;
    } else {
      x = -std::sin(reals[0]);
      y = std::cos(reals[0]);
      ++next;
    }
    TransformData_ConvertVector(x, y, reinterpret_cast<uint8_t*>(at(kTransformParam_DataAngle)));
    filled += 8;
  }
  const double filePixelsPerInch = gV3->bigEndian ? 72 : 96;
  for (const uint32_t bit : {kTransformParam_DataFirstDistance, kTransformParam_DataSecondDistance}) {
    if (!(d.mask & bit)) continue;
    // The older version kept the second amount of a rectangular translation with y counting
    // the other way; the stored form of these templates is negated once more.
    const bool second = bit == kTransformParam_DataSecondDistance;
    double value = next < 2 ? reals[next++] : 0;
    if (second && (relation == TranslatefXfY_C || relation == TranslatemXfY_C))
      value = -value;
    uint8_t stored[sizeof(double)];
    std::memcpy(stored, &value, sizeof value);
    uint8_t* cursor = stored;
    WebCell* cell = at(bit);
    TransformData_ConvertAngle(&cursor, &cell, 1, second && (transformIndex == 1 || transformIndex == 3),
                               filePixelsPerInch);
    filled += 6;
  }
  if (d.mask & kTransformParam_DataRatio) {
    PathData_Put(at(kTransformParam_DataRatio), 0, reals[0]);
    filled += 2;
  }
  Porvane_Assert(filled == d.cells, 2, "AllocateTransformDataThread() filled a thread of the wrong size.");
  return 0;
}

// The caption's text as notation: plain text in the document's encoding, one line of the
// stack for each line, wrapped at the width the older version showed it in.
MemRef V3_TextToMFS(const std::string& text, int32_t width) {
  MemRef root = MFS_NewFromPlainText(text.data(), static_cast<int32_t>(text.size()), 1, gV3->encoding);
  if (root && width > 10) StackNode_SetSoftWrap(&root, width, 0);
  return root;
}

// The older version kept the offset of a label's centre from its anchor; the label now hangs
// by its corner, half its size away.
void ConvertLabelOffset(GObj gobj, const KindData& data) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (!data.hasLabelOffset || !rec->label.shown || rec->hidden || !rec->defined) return;
  Label_UpdateLabelDimensions(gobj);
  rec = GObj_Deref(gobj);
  if (rec->labelSize[0] < 0) return;
  rec->label.offsetX = Label_ClampCoordinate(int64_t{data.offsetX} - rec->labelSize[0] / 2);
  rec->label.offsetY = Label_ClampCoordinate(int64_t{data.offsetY} - rec->labelSize[1] / 2);
  rec->labelSize[0] = -1;
  Label_Constrain(gobj);
}

// A hidden helper object of the relation on the parents, made and computed at once; none
// when its parents do not fit the relation or it cannot be made (the data thread is
// consumed either way).
GObj MakeHiddenHelper(int32_t relation, std::initializer_list<GObj> parents, WebThread data,
                      void* kindData = nullptr) {
  WebThread thread = kEmptyThread;
  bool ok = true;
  for (GObj p : parents) ok = ok && Web_AddCellToThread(&thread, static_cast<WebCell>(p));
  if (!ok || !Constraint_ParentGeneraFit(relation, thread, ParentGenus) ||
      !Constraint_CheckParentUniqueness(relation, std::data(parents), static_cast<int32_t>(parents.size()))) {
    Web_DisposeThread(&thread);
    Web_DisposeThread(&data);
    if (kindData) GObjKind_Row(Constraint_Row(relation).kind).postAllocInit(kNullMemRef, kindData);
    return kNullMemRef;
  }
  GObjAllocSpec spec = GObj_PlainAllocSpec(relation, Constraint_Row(relation).kind, Constraint_Row(relation).genus);
  spec.hidden = 1;
  uint16_t flags = 0;
  const GObj made = GObj_CreateWithStyle(&spec, kindData, thread, data, nullptr, &flags, 0);
  if (made) GObj_constrain(made, nullptr, 1);
  return made;
}

// A measurement's creation record at the given place, as the measurement command makes one:
// the row's precision for its units, named from its template. Every record of the file has
// its own place, so the search for a free default place, which grows with the page, is
// left out. 1, or 0 when memory is refused.
int V3_InitMeasureData(MeasureAllocData* data, int32_t row, const MFS_Style& style, int32_t left, int32_t top) {
  *data = MeasureAllocData{};
  const MeasureRelationRow& r = gMeasureRelations[row >= 0 && row < kMeasureRelationCount ? row : 0];
  data->precision = Measure_GetPrecisionForUnitPowers(r.distancePower, r.anglePower, 0);
  data->nameOrigin = kNameOrigin_Template;
  data->customName = kNullMemRef;
  MFS_Style s = style;
  return TextKind_InitEmptyIntrinsic(&data->text, &s, left, top);
}

// A calculation's coordinate of what one of its parents measures (a point's coordinates on
// the system): the point's existing measurement of that coordinate, or a hidden new one,
// joins the calculation's parents.
struct CoordinateClient {
  std::vector<GObj>* parents;
  bool added = false;
};

int32_t CoordinateMeasurement(void* client, int32_t parent, int32_t axis, int32_t* index) {
  auto* c = static_cast<CoordinateClient*>(client);
  const GObj measured = (*c->parents)[static_cast<size_t>(parent)];
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(measured)->parents, &count);
  if (count != 2 || !gV3->coordSys) return kFileErr_Malformed;
  const GObj point = GObj_GetParent(measured, 0), system = gV3->coordSys;
  const int32_t relation = axis == 0 ? AbscissaM_C : OrdinateM_C;
  GObj found = kNullMemRef;
  const WebCell* children = Web_GetThreadCellsAndLength(GObj_Deref(point)->children, &count);
  for (WebShortType i = 0; i < count && !found; ++i) {
    const auto child = static_cast<GObj>(children[i]);
    if (GObj_Deref(child)->relation == relation && GObj_GetParent(child, 0) == point &&
        GObj_GetParent(child, 1) == system)
      found = child;
  }
  if (!found) {
    MeasureAllocData init{};
    MFS_Style style{};
    TextType_GetStyle(&style, kTextType_Measure, gSketch);
    const INT_Rect& frame = gSketch->header.windowFrame;
    if (!V3_InitMeasureData(&init, Constraint_Row(relation).measureIndex, style, frame.left, frame.top))
      return kFileErr_Memory;
    found = MakeHiddenHelper(relation, {point, system}, kEmptyThread, &init);
    if (!found) return kFileErr_UnknownObject;
  }
  c->parents->push_back(found);
  c->added = true;
  *index = static_cast<int32_t>(c->parents->size()) - 1;
  return 0;
}

// A locus's parents as stored end with the traced object and begin with the path and the
// driver; the current locus keeps the traced object, the path and the driver's drive chain.
// 0; 37 for fewer than three parents; 12 when there is no chain; 100 for memory.
int32_t LocusParents(int32_t relation, std::vector<GObj>* parents) {
  if (parents->size() < 3) return kFileErr_Malformed;
  if (relation != GeomLocus_C) return kFileErr_UnknownObject;
  const GObj path = (*parents)[0], driver = (*parents)[1], traced = parents->back();
  if (!PathAPI_RowOf(path) || GObj_Deref(driver)->kind != PointKind) return kFileErr_UnknownObject;
  int failure = 0;
  // The chain is found through the objects' scratch links, which the debug lock guards.
  Assert_Lock(0, "V3:LocusParents()");
  WebThread chain = GetNewLocusParentThread(traced, driver, path, &failure, relation);
  Assert_Unlock(0);
  if (chain == kEmptyThread) return failure ? kFileErr_Memory : kFileErr_UnknownObject;
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(chain, &n);
  parents->assign(cells, cells + n);
  Web_DisposeThread(&chain);
  return 0;
}

// A locus's creation data: the domain its path shows, its domain type, and the stored sample
// count and joining. A joined locus of 40 to 99 samples was the older version's default and
// gets the current one.
SamplerInit V3_LocusInit(GObj path, const KindData& data) {
  SamplerInit init{};
  const PathKindProcs* row = PathAPI_RowOf(path);
  double domain[2] = {0, 1};
  const INT_Rect frame = gSketch->header.windowFrame;
  if (row && row->getVisibleDomain) row->getVisibleDomain(path, &frame, domain);
  init.domainLow = domain[0];
  init.domainHigh = domain[1];
  init.projection = 4;
  init.sampleCount = data.connected && data.sampleCount >= 40 && data.sampleCount <= 99 ? 300 : data.sampleCount;
  init.domainCurvature = row && row->getDomainType ? row->getDomainType(path) : kPathDomain_UnitInterval;
  init.discrete = data.connected ? 0 : 1;
  init.domainArrowheads = 1;
  return init;
}

// Parent rules 7 and 8: a measurement plotted as a vertical (7) or horizontal (8) line on
// the system. The line now passes through a hidden point plotted at the measurement and a
// shared hidden parameter, and a hidden copy of that point moved 100 pixels along the line.
// 0 with the two new parents; 12 when they cannot be made.
int32_t PlotMeasurementAsLine(int32_t rule, std::vector<GObj>* parents) {
  if (parents->size() != 2) return kFileErr_UnknownObject;
  if (!gV3->parameter) gV3->parameter = Param_CreateParameterByValue_NoUI(1, ScalarParameter_Genus, 0);
  if (!gV3->parameter) return kFileErr_UnknownObject;
  const GObj value = (*parents)[0], system = (*parents)[1];
  const GObj plotted = rule == 7 ? MakeHiddenHelper(PlotMarkedXMarkedY_C, {value, gV3->parameter, system}, kEmptyThread)
                                 : MakeHiddenHelper(PlotMarkedXMarkedY_C, {gV3->parameter, value, system}, kEmptyThread);
  if (!plotted) return kFileErr_UnknownObject;
  // Two distance records (pixels, value, unit): 0 and 100 pixels, in that order for a
  // vertical line.
  WebThread data = kEmptyThread;
  if (!Web_PreallocateThread(12, 12, &data)) return kFileErr_Memory;
  WebCell* cells = Web_GetThreadCells(data);
  std::fill(cells, cells + 12, 0);
  const int32_t moved = rule == 7 ? 6 : 0;
  PathData_Put(cells + moved, 0, 100);
  PathData_Put(cells + moved, 1, 100);
  const GObj along = MakeHiddenHelper(TranslatefXfY_C, {plotted}, data);
  if (!along) return kFileErr_UnknownObject;
  *parents = {plotted, along};
  return 0;
}

// The page's coordinate system, made from its parents as the user's command makes it: by
// an origin and a unit point, by a unit circle, or by an origin and a unit distance. Its two
// axes become the page's axes, which later axis records name.
int32_t ReadCoordSys(const V3Record& rec, const std::vector<GObj>& parents, int32_t number, int32_t result) {
  if (rec.parentCount() > 2) return kFileErr_Malformed;
  int32_t type = 0;
  switch (rec.relation()) {
    case 50:
      type = 0x10 | 0x01;  // the origin and the unit point selected
      break;
    case 51:
      type = 0x08;  // the unit circle
      break;
    case 55:
    case 56:
      type = 0x01 | 0x02;  // the origin and a distance
      break;
    default:
      return kFileErr_Malformed;
  }
  // This version's pages have one system; a second one has nothing to be.
  if (gV3->coordSys) return kFileErr_UnknownObject;
  const auto isA = [](GObj g, int32_t genus) { return Genus_IsA(GObj_Deref(g)->genus, genus); };
  const auto isPoint = [](GObj g) { return GObj_Deref(g)->kind == PointKind; };
  bool fits = false;
  if (type == 0x08) {
    fits = parents.size() == 1 && isA(parents[0], Circle_Genus);
  } else if (parents.size() == 2 && isPoint(parents[0])) {
    // A unit point is the origin's own: the grid's second unit is turned from it.
    const auto ownUnitPoint = [&](GObj g) {
      const int32_t r = GObj_Deref(g)->relation;
      return (r == HorizontalUnitPoint_C || r == VerticalUnitPoint_C) && GObj_GetParent(g, 0) == parents[0];
    };
    fits = (type & 0x10) ? ownUnitPoint(parents[1]) : !isPoint(parents[1]);
    if (fits && !(type & 0x10)) {
      WebThread probe = kEmptyThread;
      fits = Web_AddCellToThread(&probe, parents[0]) && Web_AddCellToThread(&probe, parents[1]) &&
             Constraint_ParentGeneraFit(ExternalDistAxis_C, probe, ParentGenus);
      Web_DisposeThread(&probe);
    }
  }
  if (!fits) return kFileErr_UnknownObject;
  DeselectAll();
  // The selection is newest first: the origin is chosen last.
  for (auto p = parents.rbegin(); p != parents.rend(); ++p) Select(*p);
  const int32_t form = gV3->header[321] == 0 ? kGridForm_Square : kGridForm_Polar;
  const GObj before = gSketch->objectListTail;
  const GObj system = CreateNewCoordinateSystem(type, 0, 0, 0, 0, form, nullptr, nullptr);
  DeselectAll();
  if (!system) return kFileErr_UnknownObject;
  // A page being read computes each object as it is read: the system's family too.
  for (GObj g = before ? GObj_Deref(before)->nextInSketch : gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    GObj_constrain(g, nullptr, 1);
  WebShortType axes = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(system)->parents, &axes);
  Porvane_Assert(axes == 2, 2, "V3:ReadCoordSys made a system without its two axes.");
  gV3->xAxis = static_cast<GObj>(cells[0]);
  gV3->yAxis = static_cast<GObj>(cells[1]);
  gV3->coordSys = system;
  gV3->coordinateSystemRead = true;
  CoordSys_Data(system)->gridStyle = kGridStyle_Dotted;
  GObj_Deref(system)->color = V3_PaletteColor(V3_ColorIndexForKind(CoordSysKind, rec.color()));
  if (rec.hidden()) GObj_alterVisibility(system, 1, 0);
  gV3->table[static_cast<size_t>(number)] = system;
  return result;
}

// An axis record makes nothing: it names the page's x or y axis, which takes the record's
// hidden state and label place.
int32_t ReadAxis(const V3Record& rec, const KindData& data, int32_t number, int32_t result) {
  if (rec.relation() != 52 && rec.relation() != 53) return kFileErr_Malformed;
  const bool horizontal = rec.relation() == 52;
  const GObj axis = horizontal ? gV3->xAxis : gV3->yAxis;
  if (!axis) return kFileErr_UnknownObject;
  const int32_t hidden = rec.hidden() ? 1 : 0;
  if ((GObj_Deref(axis)->hidden != 0) != (hidden != 0)) GObj_alterVisibility(axis, hidden, 0);
  if (data.hasLabelPosition) {
    const double p = data.labelPosition;
    GObj_Deref(axis)->label.position = (p - 0.5) * (horizontal ? 2 : -2) + 0.5;
    GObj_constrain(axis, nullptr, 1);
  }
  gV3->table[static_cast<size_t>(number)] = axis;
  return result;
}

// The options of one animated object from its entry: the direction in the top bits of the
// first cell, the speed as a packed real in the second.
bool AnimationCells(const V3AnimationEntry& e, WebCell cells[kRootOptionCells]) {
  static const uint32_t kDirections[3] = {0, 2, 0};
  static const double kSpeeds[4] = {1, 3, 5, 400};
  if (e.speed > 3 || e.direction > 2) return false;
  AnimAction_InitRootOptions(cells);
  cells[kRootCell_Flags] = (kDirections[e.direction] << 28) | (e.direction == 2 ? 0x80000000u : 0);
  cells[kRootCell_Speed] = EncodeDoubleAsLong_UTIL(kSpeeds[e.speed]);
  return true;
}

// A thread of the cells; empty when memory is refused.
WebThread CellThread(const std::vector<WebCell>& cells) {
  WebThread t = kEmptyThread;
  if (cells.empty()) return t;
  if (!Web_PreallocateThread(static_cast<WebShortType>(cells.size()), static_cast<WebShortType>(cells.size()), &t))
    return kEmptyThread;
  std::copy(cells.begin(), cells.end(), Web_GetThreadCells(t));
  return t;
}

// A hidden button of the type on the targets, with its flags and its following word.
GObj MakeHiddenButton(int32_t type, std::initializer_list<GObj> targets, const std::vector<WebCell>& data,
                      uint16_t flags, int16_t param) {
  ActionIntrinsic in{};
  in.buttonType = type;
  in.flags = flags;
  in.param = param;
  WebThread thread = CellThread(data);
  if (!data.empty() && !thread) return kNullMemRef;
  return MakeHiddenHelper(ActionButton_C, targets, thread, &in);
}

// The hidden objects that carry an animated point P along a path Q it does not lie on: a
// point on Q and a copy of it a hair away, moves that bring P to them, an animation of the
// point on Q with P following it, and the presentation that runs it all, which is the
// complex. None when any of them cannot be made: then none of them stays.
GObj CreateV3AnimComplex(GObj point, GObj path, const WebCell entry[kRootOptionCells]) {
  std::vector<GObj> made;
  const auto fail = [&made]() {
    for (auto g = made.rbegin(); g != made.rend(); ++g) GObj_dispose(*g, 1, 1);
    return kNullMemRef;
  };
  const PathKindProcs* row = PathAPI_RowOf(path);
  if (!row || !row->getCharacteristicFromParameter || row->characteristicCells == 0) return kNullMemRef;
  std::vector<WebCell> start(row->characteristicCells, 0);
  row->getCharacteristicFromParameter(path, 0, start.data());
  WebThread onPath = CellThread(start);
  if (!onPath) return kNullMemRef;
  const GObj mover = MakeHiddenHelper(OnPath_C, {path}, onPath);
  if (!mover) return fail();
  made.push_back(mover);
  std::vector<WebCell> hair(12, 0);
  for (int32_t record : {0, 6}) {
    PathData_Put(hair.data() + record, 0, 0.001);
    PathData_Put(hair.data() + record, 1, 0.001);
  }
  const WebThread hairThread = CellThread(hair);
  const GObj beside = hairThread ? MakeHiddenHelper(TranslatefXfY_C, {mover}, hairThread) : kNullMemRef;
  if (!beside) return fail();
  made.push_back(beside);
  const GObj toPoint = MakeHiddenButton(kButton_Move, {mover, point}, {}, 3, 0);
  if (!toPoint) return fail();
  made.push_back(toPoint);
  const GObj toBeside = MakeHiddenButton(kButton_Move, {point, beside}, {}, 3, 0);
  if (!toBeside) return fail();
  made.push_back(toBeside);
  std::vector<WebCell> options(entry, entry + kRootOptionCells);
  // A path with two ends is run back and forth.
  if (row->getDomainType && row->getDomainType(path) == kPathDomain_UnitInterval)
    options[kRootCell_Flags] = (options[kRootCell_Flags] & ~0x70000000u) | (2u << 28);
  const GObj animate = MakeHiddenButton(kButton_Animate, {mover}, options, 0, 0);
  if (!animate) return fail();
  made.push_back(animate);
  const GObj follow = MakeHiddenButton(kButton_Move, {point, mover}, {}, 2, 0);
  if (!follow) return fail();
  made.push_back(follow);
  const GObj together = MakeHiddenButton(kButton_Presentation, {animate, follow}, {}, 0, 0);
  if (!together) return fail();
  made.push_back(together);
  const GObj complex = MakeHiddenButton(kButton_Presentation, {toPoint, toBeside, together}, {}, 1, 0);
  if (!complex) return fail();
  return complex;
}

// A button record: hide, show, move and presentation buttons keep their targets; an animate
// button moves each of its points along its path, on the path itself when the point lies on
// it, else through an animation complex, and then becomes a presentation of those.
int32_t ReadButton(const V3Record& rec, const KindData& data, std::vector<GObj> targets, int32_t number) {
  static const int32_t kTypes[5] = {kButton_Move, kButton_Show, kButton_Hide, kButton_Animate, kButton_Presentation};
  if (data.buttonType > 4) return kFileErr_UnknownObject;
  int32_t type = kTypes[data.buttonType];
  ActionIntrinsic in{};
  in.x = rec.left();
  in.y = rec.top();
  std::vector<WebCell> options;
  if (type == kButton_Animate) {
    std::vector<GObj> points, paths;
    for (const V3AnimationEntry& e : data.entries) {
      if (e.object == 0 || e.object >= static_cast<uint32_t>(number) || e.path == 0 ||
          e.path >= static_cast<uint32_t>(number))
        return kFileErr_Malformed;
      WebCell cells[kRootOptionCells];
      if (!AnimationCells(e, cells)) return kFileErr_Malformed;
      const GObj p = gV3->table[e.object], q = gV3->table[e.path];
      if (!p || !q) return kFileErr_UnknownObject;
      points.push_back(p);
      paths.push_back(q);
      options.insert(options.end(), cells, cells + kRootOptionCells);
    }
    if (points.empty()) return kFileErr_UnknownObject;
    const auto onOwnPath = [&](size_t i) {
      const GObjRecord* r = GObj_Deref(points[i]);
      return r->kind == PointKind && r->relation == OnPath_C && GObj_GetParent(points[i], 0) == paths[i];
    };
    bool own = true;
    for (size_t i = 0; i < points.size(); ++i) own = own && onOwnPath(i);
    if (own) {
      targets = points;
    } else {
      for (GObj q : paths)
        if (!PathAPI_RowOf(q)) return kFileErr_UnknownObject;
      targets.clear();
      for (size_t i = 0; i < points.size(); ++i) {
        const WebCell* cells = options.data() + i * kRootOptionCells;
        GObj each = kNullMemRef;
        if (onOwnPath(i))
          each = MakeHiddenButton(kButton_Animate, {points[i]}, std::vector<WebCell>(cells, cells + kRootOptionCells), 0,
                                  0);
        else if (GObj_Deref(points[i])->kind == PointKind)
          each = CreateV3AnimComplex(points[i], paths[i], cells);
        if (!each) return kFileErr_UnknownObject;
        targets.push_back(each);
      }
      type = kButton_Presentation;
      options.clear();
    }
  } else if (type == kButton_Move) {
    in.flags = static_cast<uint16_t>(data.buttonWord >> 8);
    in.param = 1;
  }
  if (type == kButton_Show || type == kButton_Presentation) in.flags = 1;
  in.buttonType = type;
  if (targets.empty()) return kFileErr_UnknownObject;
  WebThread parents = kEmptyThread;
  for (GObj t : targets)
    if (!Web_AddCellToThread(&parents, static_cast<WebCell>(t))) {
      Web_DisposeThread(&parents);
      return kFileErr_Memory;
    }
  if (!Constraint_ParentGeneraFit(ActionButton_C, parents, ParentGenus)) {
    Web_DisposeThread(&parents);
    return kFileErr_UnknownObject;
  }
  WebThread thread = CellThread(options);
  if (!options.empty() && !thread) {
    Web_DisposeThread(&parents);
    return kFileErr_Memory;
  }
  GObjAllocSpec spec = GObj_PlainAllocSpec(ActionButton_C, ActionKind, Constraint_Row(ActionButton_C).genus);
  spec.hidden = rec.hidden() ? 1 : 0;
  spec.color = V3_PaletteColor(V3_ColorIndexForKind(ActionKind, std::min<int32_t>(rec.color(), kWhiteIndex)));
  LabelData label;
  ConvertV3StringToLabelRef(rec, &label);
  uint16_t flags = 0;
  const GObj button = GObj_CreateWithStyle(&spec, &in, parents, thread, &label, &flags, 0);
  if (!button) return kFileErr_UnknownObject;
  GObj_Deref(button)->color = spec.color;
  GObj_UpdateTextDimensions(button, 0);
  GObj_constrain(button, nullptr, 1);
  gV3->table[static_cast<size_t>(number)] = button;
  return 0;
}

// A table's creation data as the older format's reader made it. Until an object adopts its
// cells, they are released as the kind releases data that no object took.
struct V3TableBlock {
  MemRef block = kNullMemRef;
  bool adopted = false;
  V3TableBlock() = default;
  V3TableBlock(const V3TableBlock&) = delete;
  V3TableBlock& operator=(const V3TableBlock&) = delete;
  ~V3TableBlock() {
    if (!block) return;
    if (!adopted) {
      GMem_LockScope lock(block);
      GObjKind_Row(TableKind).postAllocInit(kNullMemRef, GMem_Deref(block));
    }
    GMem_DisposeHandle(block);
  }
};

// One record and what follows it. *endOfList is set when the list ends here.
int32_t ReadOneV3GObj(StreamID stream, Sketch* sketch, int32_t number, bool* endOfList) {
  *endOfList = false;
  V3Record rec;
  int32_t result = gV3->bigEndian
                       ? V3ReadConvert(stream, kV3RecordFileBytes, rec.bytes, kV3RecordConvert, kV3RecordBytes, nullptr)
                       : StreamReadBytes(stream, rec.bytes, kV3RecordBytes);
  if (result) return result;
  if (gV3->bigEndian) V3FlipInternal(kV3RecordFlip, rec.bytes, kV3RecordBytes);
  if (rec.kind() == kV3EndOfListKind) {
    *endOfList = true;
    return 0;
  }
  int32_t relation = 0, rule = 0;
  if (rec.kind() > 15 || rec.genus() > 40 || rec.trace() > 3 || !V3_MapRelation(rec.relation(), &relation, &rule)) {
    *endOfList = true;
    return kFileErr_UnknownObject;
  }
  // The weight table has three rows; no older document holds another.
  if (rec.weight() > 2) return kFileErr_Malformed;
  int32_t kind = V3_MapKind(rec.kind());
  int32_t genus = V3_MapGenus(rec.genus());
  if (genus == kV3NoGenus) genus = No_Genus;
  if (genus != No_Genus && (Genus_IsA(genus, Measure_Genus) || Genus_IsA(genus, MultiMeasure_Genus)))
    kind = MeasureKind;
  if (kind == PolygonKind && genus == CircleInt_Genus) kind = CircleInteriorKind;

  KindData data;
  int32_t read = ReadKindData(stream, rec, kind, genus, &data);
  V3TableBlock table;
  if (read == (kFileErr_UnknownObject | 0x10000))
    read = Table_ReadV3Table(stream, &table.block, rec.left(), rec.top(), gV3->bigEndian ? 1 : 0);
  if (File_ErrorIsFatal(read)) return read;
  File_AccumulateError(&result, read);

  // The parents, each the number of an earlier record; 0xFFFF stands for none.
  std::vector<GObj> parents;
  bool parentSkipped = false;
  for (uint16_t i = 0; i < rec.parentCount(); ++i) {
    uint16_t p = 0;
    const int32_t r = ReadU16(stream, &p);
    if (r) return r;
    if (p == 0xFFFF) continue;
    if (p == 0 || p >= number) return kFileErr_Malformed;
    const GObj parent = gV3->table[p];
    if (!parent) parentSkipped = true;
    parents.push_back(parent);
  }
  if (result == kFileErr_UnknownObject || data.skip || parentSkipped) return kFileErr_UnknownObject;
  if (kind == CoordSysKind) return ReadCoordSys(rec, parents, number, result);
  if (kind == AxisKind) return ReadAxis(rec, data, number, result);
  if (kind == ActionKind) {
    const int32_t made = ReadButton(rec, data, parents, number);
    File_AccumulateError(&result, made);
    return made ? made : result;
  }
  if (data.value) {
    kind = data.calculation ? ExpressionKind : MeasureKind;
    if (rec.relation() != 0) {
      relation = data.measureRelation;
      rule = data.measureRule;
    }
    // Coordinates and equations are texts that their relation writes.
    if (!data.calculation && Constraint_Row(relation).kind == TextKind) {
      kind = TextKind;
      data.value = false;
      data.textValue = true;
    }
  }
  if (parents.empty()) {
    if (kind != PointKind && kind != TextKind && kind != ExpressionKind) return kFileErr_UnknownObject;
    relation = Free_C;
    // The older version's genera are not all those the current kinds take: a free point is
    // a point, a free text a caption and a free calculation a plain value.
    if (kind == PointKind && (genus == No_Genus || !Genus_IsA(genus, Point_Genus))) genus = Point_Genus;
    if (kind == TextKind) genus = Caption_Genus;
    if (kind == ExpressionKind && (genus == No_Genus || !Genus_IsA(genus, UniMeasure_Genus))) genus = UniMeasure_Genus;
  } else {
    // A calculation of parents keeps no relation of its own in the older version; any other
    // record that has parents and no relation is damaged.
    if (relation == Free_C && kind == ExpressionKind) relation = kMeasureRelations[kV3CalculationType].relation;
    if (relation == Free_C) return kFileErr_UnknownObject;
    if (kind == SamplerKind) {
      const int32_t chain = LocusParents(relation, &parents);
      if (chain) return chain;
    } else if (rule == 7 || rule == 8) {
      const int32_t plotted = PlotMeasurementAsLine(rule, &parents);
      if (plotted) return plotted;
    } else if (!V3_ApplyParentRule(rule, &parents)) {
      return kFileErr_UnknownObject;
    }
    if (relation == Segment_C && data.straightKind >= 0 && rec.relation() == 2) {
      static const int32_t kStraights[3] = {71, 72, Segment_C};
      if (data.straightKind > 2) return kFileErr_UnknownObject;
      relation = kStraights[data.straightKind];
    }
    // A straight through two points runs the other way from the older version's, so the two
    // meetings of a circle with it trade names.
    if (relation == InterLCA_C || relation == InterLCB_C) {
      const bool reversed = std::any_of(parents.begin(), parents.end(),
                                        [](GObj p) { return gV3->reversedStraights.count(p) != 0; });
      if (reversed) relation = relation == InterLCA_C ? InterLCB_C : InterLCA_C;
    }
    if (relation == ArcOnCircle_C && GObj_Deref(parents[0])->kind == PointKind) relation = ArcAroundPoint_C;
  }
  // A calculation's tokens may name coordinates of its parents' points, which add parents.
  std::vector<uint16_t> tokens;
  if (data.calculation) {
    CoordinateClient client{&parents};
    V3TokenContext context{gV3->bigEndian, sketch->header.prefs.distanceUnit, sketch->header.prefs.angleUnit,
                           static_cast<int32_t>(parents.size()), CoordinateMeasurement, &client};
    int32_t converted = V3_ConvertTokens(data.tokenWords.data(), static_cast<int32_t>(data.tokenWords.size() / 2),
                                         context, &tokens);
    if (!converted && client.added) {
      std::vector<uint32_t> cells(parents.begin(), parents.end());
      converted = V3_PruneRepeatedParents(&cells, &tokens);
      parents.assign(cells.begin(), cells.end());
    }
    if (!converted && tokens.empty()) converted = kFileErr_UnknownObject;
    if (converted) return converted;
  }
  if (relation >= kV3UnreadableRelation || relation >= kConstraintCount) return kFileErr_UnknownObject;
  const ConstraintRecord& row = Constraint_Row(relation);
  // Relations whose data this reader does not build are left out.
  const bool transformData = row.transformIndex != kNotATransformation &&
                             (Transform_ParameterMask(row.transformIndex) & kTransformParam_DataMask) != 0;
  const bool dataBuilt =
      relation == OnPath_C || relation == 60 || relation == 77 || relation == 81 || transformData;
  if (relation != Free_C && row.dataArchiver && !dataBuilt) return kFileErr_UnknownObject;
  // An image takes the image kind of its pre-image's kind.
  const int32_t expectedKind = row.kind != kKindOfTransformedImage ? row.kind
                               : parents.empty()                   ? -1
                                                   : GObjKind_Row(GObj_Deref(parents[0])->kind).imageKind;
  if (relation != Free_C && expectedKind != kind) return kFileErr_UnknownObject;
  if (!Constraint_CheckParentUniqueness(relation, parents.data(), static_cast<int32_t>(parents.size())))
    return kFileErr_UnknownObject;
  WebThread thread = kEmptyThread;
  for (GObj p : parents)
    if (!Web_AddCellToThread(&thread, static_cast<WebCell>(p))) {
      Web_DisposeThread(&thread);
      return kFileErr_Memory;
    }
  if (relation != Free_C && !Constraint_ParentGeneraFit(relation, thread, ParentGenus)) {
    Porvane_Assert(0, 0, "New 0772 VerifyConstructionGeneraTemplate_UTIL() caught an illegal object");
    Web_DisposeThread(&thread);
    return kFileErr_UnknownObject;
  }

  WebThread dataThread = kEmptyThread;
  if (relation != Free_C && dataBuilt) {
    const int32_t made = transformData ? AllocateTransformDataThread(&dataThread, relation, rec, row.transformIndex)
                                       : BuildRelationData(relation, parents, rec, data, &dataThread);
    if (made) {
      Web_DisposeThread(&thread);
      return made;
    }
  }
  // Measurements and calculations are made from a creation record of their kind.
  ExpressionAllocData expression{};
  bool nameIsLabel = false;
  if (data.value) {
    const int32_t row = Constraint_Row(relation).measureIndex;
    MFS_Style style{};
    V3_ConvertTextStyle(rec.face(), rec.font(), rec.textSize(), gV3->bigEndian, &style);
    if (!V3_InitMeasureData(&expression.measure, data.calculation ? kMeasureIndex_Calculation : row, style,
                            rec.left(), rec.top())) {
      Web_DisposeThread(&thread);
      Web_DisposeThread(&dataThread);
      return kFileErr_Memory;
    }
    nameIsLabel = !data.name.empty() && rec.bytes[115] == 0;
    expression.measure.nameOrigin = nameIsLabel ? kNameOrigin_Label : kNameOrigin_Template;
    if (data.calculation) {
      int32_t converted = 0;
      MemRef block = kNullMemRef;
      {
        block = GMem_NewHandle(static_cast<uint32_t>(tokens.size() * sizeof(CalcToken)), 0, "V3:Tokens", 0);
        if (!block) converted = kFileErr_Memory;
      }
      if (converted) {
        GObjKind_Row(MeasureKind).postAllocInit(kNullMemRef, &expression.measure);
        Web_DisposeThread(&thread);
        Web_DisposeThread(&dataThread);
        return converted;
      }
      std::memcpy(GMem_Ptr<CalcToken>(block), tokens.data(), tokens.size() * sizeof(CalcToken));
      expression.exprType = UniMeasure_ExprType;
      expression.numInfixTokens = static_cast<int32_t>(tokens.size());
      expression.infixTokens = block;
    }
  }

  // Captions: the text as notation in the record's style, wrapped at the record's width.
  TextIntrinsic caption{};
  if (kind == TextKind) {
    caption.root = data.textValue ? MFS_NewNode(kMFSKind_Null, kNullMemRef, 0)
                                  : V3_TextToMFS(data.text, rec.right() - rec.left());
    if (!caption.root) {
      Web_DisposeThread(&thread);
      Web_DisposeThread(&dataThread);
      return kFileErr_Memory;
    }
    V3_ConvertTextStyle(rec.face(), rec.font(), rec.textSize(), gV3->bigEndian, &caption.style);
    caption.left = rec.left();
    caption.top = rec.top();
  }
  static const int32_t kWidths[3][2] = {{1, 2}, {2, 2}, {1, 1}};
  GObjAllocSpec spec = GObj_PlainAllocSpec(relation, kind, genus);
  spec.traced = (rec.trace() & 1) ? 1 : 0;
  spec.hidden = rec.hidden() ? 1 : 0;
  spec.width = kWidths[rec.weight()][0];
  spec.stroke = kWidths[rec.weight()][1];
  int32_t colorIndex = V3_ColorIndexForKind(kind, std::min<int32_t>(rec.color(), kWhiteIndex));
  if (kind == PointKind && colorIndex == 0 && !spec.traced) colorIndex = kWhiteIndex;
  spec.color = V3_PaletteColor(colorIndex);
  LabelData label;
  ConvertV3StringToLabelRef(rec, &label);
  if (nameIsLabel) {
    // The measurement's own name stands in for the record's label.
    Label_DisposeLabelData(&label);
    std::memset(&label, 0, sizeof label);
    const int32_t units = SetLabelTextFromDocument(&label, data.name.data(), static_cast<int32_t>(data.name.size()));
    label.state = units > 0 ? kLabelState_UserAssigned : kLabelState_Unassigned;
    label.position = kLabelPositionUnplaced;
  }
  if (data.hasLabelOffset) {
    label.offsetX = data.offsetX;
    label.offsetY = data.offsetY;
  }
  if (data.hasLabelPosition) label.position = data.labelPosition;
  uint16_t flags = 0;
  void* kindData = nullptr;
  if (data.value) kindData = data.calculation ? static_cast<void*>(&expression) : static_cast<void*>(&expression.measure);
  if (kind == TextKind) kindData = &caption;
  // The table's block stays put while the new object adopts its cells (or releases them).
  std::optional<GMem_LockScope> tableLock;
  if (kind == TableKind) {
    if (!table.block) {
      Web_DisposeThread(&thread);
      Web_DisposeThread(&dataThread);
      Label_DisposeLabelData(&label);
      return kFileErr_UnknownObject;
    }
    tableLock.emplace(table.block);
    kindData = GMem_Deref(table.block);
    table.adopted = true;
  }
  SamplerInit locus{};
  if (kind == SamplerKind) {
    locus = V3_LocusInit(parents[1], data);
    kindData = &locus;
  }
  const GObj gobj = GObj_CreateWithStyle(&spec, kindData, thread, dataThread, &label, &flags, 0);
  tableLock.reset();
  if (!gobj) return kFileErr_UnknownObject;
  GObjRecord* made = GObj_Deref(gobj);
  const GObjKindRecord& kindRow = GObjKind_Row(made->kind);
  const int32_t abilities = kindRow.GetFormattingAbilities ? kindRow.GetFormattingAbilities(gobj) : 0;
  if (!(abilities & (isWidthAdjustable_FormatAbility | isStrokeAdjustable_FormatAbility))) {
    made->width = 1;
    made->stroke = 2;
    made->pointStyle = 1;
  }
  if (made->label.shown && !(kindRow.labelAllowed && kindRow.labelAllowed(gobj))) {
    Porvane_Assert(0, 0, "V3:ReadOneGObj found a gobj with its label showing illegally.");
    GObj_Deref(gobj)->label.shown = 0;
  }
  GObj_Deref(gobj)->color = spec.color;
  if (GObj_Deref(gobj)->kind == SamplerKind) Sampler_SetClampedResolution(gobj, Sampler_Data(gobj)->sampleCount);
  if (data.hasPosition && GObj_Deref(gobj)->kind == PointKind &&
      (relation == Free_C || relation == OnPath_C || relation == 60))
    Point_DriveGeometryTo(gobj, data.x, data.y, 1, nullptr, 0);
  if (kindRow.textType == kTextType_Label)
    V3_ConvertLabelStyle(rec.face(), rec.textSize(), gV3->bigEndian, &GObj_Deref(gobj)->textStyle);
  if (gV3->bigEndian) GObj_UpdateTextDimensions(gobj, 0);
  GObj_constrain(gobj, nullptr, 1);
  ConvertLabelOffset(gobj, data);
  if ((abilities & isOpacityAdjustable_FormatAbility) && GObj_Deref(gobj)->kind != PictureKind)
    GObj_SetOpacity(gobj, gPrefs.oldDocumentOpacity);
  gV3->table[static_cast<size_t>(number)] = gobj;
  if (rule == 1 && (relation == Segment_C || relation == Line_C || relation == Ray_C))
    gV3->reversedStraights.insert(gobj);
  (void)sketch;
  return 0;
}

}  // namespace

int32_t ValidateSketch() {
  int32_t bad = 0;
  if (!gSketch) return 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    WebShortType n = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(rec->parents, &n);
    bool ok = rec->relation == Free_C || n > 0;
    for (WebShortType i = 0; i < n && ok; ++i) ok = cells[i] != 0;
    if (!ok) {
      Porvane_Assert(0, 0, "ValidateSketch found an invalid parent thread.");
      ++bad;
    }
    const WebCell* children = Web_GetThreadCellsAndLength(rec->children, &n);
    ok = true;
    for (WebShortType i = 0; i < n && ok; ++i) ok = children[i] != 0;
    if (!ok) {
      Porvane_Assert(0, 0, "ValidateSketch found an invalid child thread.");
      ++bad;
    }
    // The data a relation computes from must be all there: a point's place on its path, a
    // transformation's amounts.
    Web_GetThreadLength(rec->data, &n);
    int32_t expected = -1;
    const ConstraintRecord& row = Constraint_Row(rec->relation);
    if (rec->relation == OnPath_C) {
      const GObj path = GObj_GetParent(g, 0);
      const PathKindProcs* procs = path ? PathAPI_RowOf(path) : nullptr;
      expected = procs ? procs->characteristicCells : -1;
    } else if (row.transformIndex != kNotATransformation &&
               (Transform_ParameterMask(row.transformIndex) & kTransformParam_DataMask)) {
      expected = gTransformDescriptors[row.transformIndex].cells;
    }
    if (expected >= 0 && n != expected) {
      Porvane_Assert(0, 0, "ValidateSketch found an invalid data thread.");
      ++bad;
    }
  }
  return bad;
}

namespace {

constexpr uint16_t kV3FontListKey = 2001;
constexpr int32_t kV3FontEntryBytes = 34;
constexpr int32_t kV3FontNameBytes = 32;

// The platform font of a 32-byte name of the file's font list.
int32_t V3_PlatformFont(const uint8_t* name, const ArchiveVersionInfo* info) {
  const auto* end = static_cast<const uint8_t*>(std::memchr(name, 0, kV3FontNameBytes));
  const int32_t length = end ? static_cast<int32_t>(end - name) : kV3FontNameBytes;
  char16_t wide[kV3FontNameBytes];
  char16_t* w = wide;
  const int32_t units =
      length ? OS_TextConvert_ConvertToUTF16(reinterpret_cast<const char*>(name), length,
                                             gV3 ? gV3->encoding : kTextEncoding_WindowsLatin1, &w,
                                             kV3FontNameBytes, nullptr)
             : 0;
  // The platform's font record: two bytes of flags, then the face in UTF-8 and its zero.
  uint8_t record[2 + 4 * kV3FontNameBytes + 1]{};
  char* face = reinterpret_cast<char*>(record + 2);
  const int32_t bytes = units > 0 ? OS_TextConvert_ConvertTo8BitText(wide, units, &face, 4 * kV3FontNameBytes,
                                                                      kTextEncoding_UTF8, nullptr)
                                  : 0;
  record[2 + std::clamp(bytes, 0, 4 * kV3FontNameBytes)] = 0;
  int32_t font = 1;
  const OS_FontRecordContext context{info, static_cast<uint32_t>(sizeof record)};
  OS_InternalizeFontData(&font, record, &context);
  return font;
}

// The trailer's font list: (old number, platform font) pairs. False when the trailer cannot
// be read (a stream error or its end before the closing key).
bool V3_ReadFontList(StreamID stream, const ArchiveVersionInfo* info, std::vector<std::pair<uint16_t, int32_t>>* out) {
  for (;;) {
    uint8_t head[6];
    if (StreamReadBytes(stream, head, 2)) return false;
    const uint16_t key = U16(head);
    if (key == 0) return true;
    if (StreamReadBytes(stream, head + 2, 4)) return false;
    const uint32_t size = U32(head + 2);
    if (key != kV3FontListKey) {
      if (Skip(stream, size)) return false;
      continue;
    }
    for (uint32_t i = 0; i < size / kV3FontEntryBytes; ++i) {
      uint8_t entry[kV3FontEntryBytes];
      if (StreamReadBytes(stream, entry, kV3FontEntryBytes)) return false;
      out->emplace_back(U16(entry), V3_PlatformFont(entry + 2, info));
    }
    if (Skip(stream, size % kV3FontEntryBytes)) return false;
  }
}

}  // namespace

int32_t FixWindowsFonts(StreamID stream, Sketch* sketch, const ArchiveVersionInfo* info) {
  std::vector<std::pair<uint16_t, int32_t>> fonts;
  // Without the list the stored numbers name nothing: every text takes the default font.
  const bool listed = V3_ReadFontList(stream, info, &fonts);
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    MetaTextData* text = MetaText_Data(g);
    if (!text) continue;
    MFS_Style style = text->style;
    int32_t font = 1;
    if (listed)
      for (const auto& [old, platform] : fonts)
        if (old == static_cast<uint16_t>(style.attr[kMFSStyle_Font])) font = platform;
    style.attr[kMFSStyle_Font] = static_cast<int16_t>(font);
    GObj_Deref(g)->textStyle = style;
    MetaText_Data(g)->style = style;
  }
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) GObj_UpdateTextDimensions(g, 0);
  return listed ? 0 : kFileErr_EndOfStream;
}

int32_t V3_LoadFile(StreamID stream, Sketch* sketch, Book* book, MemRef tracker, const ArchiveVersionInfo* info) {
  Porvane_Assert(gSketch == sketch, 2, "V3_LoadFile found gSketch not set to its sketch.");
  ReadingState state;
  gV3 = &state;
  state.encoding = info->characterEncoding;
  int32_t result = V3_ReadHeader(book, stream, sketch, state.header);
  if (result) {
    LogFirstFailure(result, __LINE__);
    gV3 = nullptr;
    return result;
  }
  state.fileVersion = U16(state.header + 4);
  const int32_t count = static_cast<int32_t>(U32(state.header));
  state.table.assign(static_cast<size_t>(count) + 1, kNullMemRef);
  int32_t made = 0;
  for (int32_t number = 1; number <= count; ++number) {
    uint32_t position = 0;
    StreamGetPosition(stream, &position);
    OS_UpdateUserDelayTracking(static_cast<int32_t>(position / 16), tracker);
    bool end = false;
    const int32_t one = ReadOneV3GObj(stream, sketch, number, &end);
    if (one) LogFirstFailure(one, __LINE__);
    File_AccumulateError(&result, one);
    if (File_ErrorIsFatal(one)) break;
    if (end) {
      sketch->header.objectCountAtLastSave = number - 1;
      break;
    }
    if (state.table[static_cast<size_t>(number)]) ++made;
  }
  if (!File_ErrorIsFatal(result)) {
    ValidateSketch();
    // The load goes on whatever the font list gives.
    if (!state.bigEndian) FixWindowsFonts(stream, sketch, info);
    if (state.coordinateSystemRead) sketch->header.snapToGrid = state.header[320] ? 1 : 0;
  }
  (void)made;
  gV3 = nullptr;
  return result;
}
