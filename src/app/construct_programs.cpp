// The construction program table and its start-up check.
//
// The programs are listed with the offsets that the menu commands' arguments name; they are
// laid back to back at compile time, and the build fails when one does not start where its
// argument says.
#include "app/construct_programs.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"

namespace {

using namespace construct;

// Room for the longest program, with slack: the longest ones listed take six bytes, such as the
// one at 0x5A. A longer list than this makes P write past the array, which stops the build because
// kPrograms is evaluated at compile time.
constexpr int32_t kProgramBytes = 8;
// A continuation names its target in one byte, so 256 covers every offset such a byte can hold.
// The listed programs end at 0xBE, 190 bytes in.
constexpr int32_t kTableCapacity = 256;

// The offset is a claim that Build compares with the real position. Only the first size bytes
// belong to the program; the rest stay zero and are not copied into the table.
struct Program {
  int32_t offset;
  uint8_t bytes[kProgramBytes];
  int32_t size;
};

// Each value is narrowed to a byte by the cast, so a constant above 255 would lose its high bits
// without a build error.
constexpr Program P(int32_t offset, std::initializer_list<int32_t> bytes) {
  Program p{offset, {}, 0};
  for (const int32_t b : bytes) p.bytes[p.size++] = static_cast<uint8_t>(b);
  return p;
}

// Order and length matter: a program inserted or resized in the middle shifts all later ones, and
// their offsets are also held by menu arguments and by the continuations at 0xA7 and 0xAB. Adding
// at the end disturbs nothing. For example, 0x00 holds five bytes, so the next must claim 0x05,
// and its five put the third at 0x0A.
constexpr Program kPrograms[] = {
    P(0x00, {kPromoteKind, PointKind, kEachOfGenus, Straight_Genus, Perpend_C}),
    P(0x05, {kPromoteKind, PointKind, kEachOfKind, PointKind, Perpend_C}),
    P(0x0A, {kEachOfKind, StraightKind, Midpoint_C}),
    P(0x0D, {kRelationEnd, Circle_C}),
    P(0x0F, {kPromoteKind, PointKind, kEachOfGenus, AbstractDistance_MultiGenus, CircleRadius_C}),
    P(0x14, {kPromoteKind, PointKind, kEachOfKind, PointKind, CircleRadius_C}),
    P(0x19, {kPromoteKind, PointKind, kEachOfGenus, Straight_Genus, Parallel_C}),
    P(0x1E, {kPromoteKind, PointKind, kEachOfKind, PointKind, Parallel_C}),
    P(0x23, {kRelationEnd, Bisector_C}),
    P(0x25, {kRelationEnd, Polygon_C}),
    P(0x27, {kRelationEnd, InterLL_C}),
    P(0x29, {kEachOfKind, CircleKind, CircleInterior_C}),
    P(0x2C, {kEachOfKind, StraightKind, LengthM_C}),
    P(0x2F, {kPromoteKind, PointKind, kEachOfKind, StraightKind, gLineDistanceM_C}),
    P(0x34, {kPromoteKind, PointKind, kEachOfKind, PointKind, gLineDistanceM_C}),
    P(0x39, {kEachOfGenus, AbstractPerimeter_MultiGenus, PerimeterM_C}),
    P(0x3C, {kEachOfGenus, Object_Genus, CircumferenceM_C}),
    P(0x3F, {kRelationEnd, Angle3PointsMeasure_C}),
    P(0x41, {kEachOfGenus, Object_Genus, AreaM_C}),
    P(0x44, {kEachOfGenus, Object_Genus, ArcAngle3PointsMeasure_C}),
    P(0x47, {kPromoteKind, CircleKind, kRelationEnd, ArcAngle3PointsMeasure_C}),
    P(0x4B, {kEachOfGenus, Object_Genus, ArcLengthM_C}),
    P(0x4E, {kPromoteKind, CircleKind, kRelationEnd, ArcLengthM_C}),
    P(0x52, {kEachOfGenus, Object_Genus, GeometricSlopeM_C}),
    P(0x55, {kEachOfGenus, Object_Genus, RadiusM_C}),
    P(0x58, {kRelationEnd, RatioM_C}),
    P(0x5A, {kAppendCoordSys, kPromoteKind, PointKind, kEachOfKind, PointKind, AbscissaM_C}),
    P(0x60, {kAppendCoordSys, kPromoteKind, PointKind, kEachOfKind, PointKind, OrdinateM_C}),
    P(0x66, {kRelationEnd, DistanceM_C}),
    P(0x68, {kAppendCoordSys, kEachOfKind, PointKind, RectCoordinateM_C}),
    P(0x6C, {kAppendScaledCoordSys, kRelationEnd, PlotMarkedXMarkedY_C}),
    P(0x6F, {kAppendScaledCoordSys, kRelationEnd, PlotMarkedRhoMarkedTheta_C}),
    P(0x72, {kAppendCoordSys, kEachOfKind, PointKind, PolarCoordinateM_C}),
    P(0x76, {kAppendCoordSys, kEachOfGenus, Function_Genus, FunctionPlot_C}),
    P(0x7A, {kPromoteKind, CircleKind, kRelationEnd, ArcOnCircle_C}),
    P(0x7E, {kRelationEnd, ArcAroundPoint_C}),
    P(0x80, {kRelationEnd, Arc3Points_C}),
    // The arc interiors, which the front end's arc-interior command constructs.
    P(0x82, {kEachOfKind, ArcKind, ArcSector_C}),
    P(0x85, {kEachOfKind, ArcKind, ArcSegment_C}),
    P(0x88, {kAppendCoordSys, kRelationEnd, CoordinateDistanceM_C}),
    P(0x8B, {kAppendCoordSys, kEachOfGenus, Straight_Genus, AnalyticSlopeM_C}),
    P(0x8F, {kEachOfKind, IterateImageKind, TerminalIterationPoint_C}),
    P(0x92, {kRelationEnd, UserTabulation_C}),
    P(0x94, {kPromoteKind, StraightKind, kRelationEnd, InterRayPolgon_C}),
    P(0x98, {kPromoteKind, PointKind, kEachOfKind, PointKind, ValueOfPointOnPathM_C}),
    P(0x9D, {kPromoteGenus, UniMeasure_Genus, kEachOfGenusChecked, UniMeasure_Genus, PlotMarkedValueOnPath_C}),
    P(0xA2, {kPromoteGenus, UniMeasure_Genus, kEachOfGenusChecked, Path_Genus, PlotMarkedValueOnPath_C}),
    P(0xA7, {kDeselectGenus, Point_Genus, kAngleFromStraights, 0x3F}),
    P(0xAB, {kDeselectGenus, Point_Genus, kAngleFromStraights, 0x23}),
    P(0xAF, {kEachOfKind, AngleMarkerKind, AngleMarkerMeasure_C}),
    P(0xB2, {kAppendCoordSys, kPromoteKind, PointKind, kEachOfKind, PointKind, PolarDistanceM_C}),
    P(0xB8, {kAppendCoordSys, kPromoteKind, PointKind, kEachOfKind, PointKind, PolarDirectionM_C}),
};

// The programs without gaps or separators; a program's end is known only from its last operation.
struct Table {
  uint8_t bytes[kTableCapacity]{};
  int32_t size = 0;
  bool placed = true;  // every program starts at its offset
};

constexpr Table Build() {
  Table t;
  for (const Program& p : kPrograms) {
    // Compared before the bytes are appended, while size is still the position where this program
    // will start. A mismatch is recorded rather than corrected, and the static_assert below turns
    // it into a build failure.
    if (p.offset != t.size) t.placed = false;
    for (int32_t i = 0; i < p.size; ++i) t.bytes[t.size++] = p.bytes[i];
  }
  return t;
}

constexpr Table kTable = Build();
static_assert(kTable.placed, "a construction program does not start at the offset its commands name");

// The table in use, the built-in one unless UIC_Debug_UseConstructionTable replaces it. Pointer
// and size must change together, since the check bounds its reads by sSize.
const uint8_t* sTable = kTable.bytes;
int32_t sSize = kTable.size;

[[noreturn]] void Fail(int32_t offset, const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "UIC_CheckConstructionTable() finds %s at byte %d.", what, static_cast<int>(offset));
  Porvane_Assert(0, 2, text);
  std::abort();  // a fatal assertion does not come back
}

// The remaining operations are prefixes that need another operation after them.
// kAngleFromStraights counts as an end because its operand sends control to another program
// instead of to the next byte.
bool EndsProgram(uint8_t operation) {
  return operation == kRelationEnd || operation == kEachOfKind || operation == kEachOfGenus ||
         operation == kEachOfGenusChecked || operation == kAngleFromStraights;
}

}  // namespace

const uint8_t* UIC_ConstructionTable() { return sTable; }
int32_t UIC_ConstructionTableSize() { return sSize; }

// Counts the bytes after the operation byte, so the next operation lies 1 + count further on. The
// check steps by this, so a new operation needs its count here, and an entry in EndsProgram if it
// closes a program. Unknown bytes give -1.
int32_t UIC_ConstructionOperandCount(uint8_t operation) {
  switch (operation) {
    case kAppendCoordSys:
    case kAppendScaledCoordSys:
      return 0;
    case kRelationEnd:
    case kPromoteKind:
    case kPromoteGenus:
    case kDeselectGenus:
    case kAngleFromStraights:
      return 1;
    case kEachOfKind:
    case kEachOfGenus:
    case kEachOfGenusChecked:
      return 2;
    default:
      return -1;
  }
}

// Walks the table once, operation by operation, validating operands and noting program starts,
// then resolves the continuations. The first fault found is fatal.
void UIC_CheckConstructionTable() {
  // Per byte: 1 where a program starts, 2 where a program that continues elsewhere starts.
  uint8_t starts[kTableCapacity] = {};
  // Cannot overflow: each continuation takes two bytes of a table of at most kTableCapacity.
  int32_t continuations[kTableCapacity];
  int32_t continuationCount = 0;
  if (sSize <= 0 || sSize > kTableCapacity) Fail(0, "a table of no programs or beyond its capacity");
  bool atStart = true;
  int32_t programStart = 0;
  for (int32_t at = 0; at < sSize;) {
    if (atStart) {
      starts[at] = 1;
      programStart = at;
    }
    const uint8_t operation = sTable[at];
    const int32_t operands = UIC_ConstructionOperandCount(operation);
    if (operands < 0) Fail(at, "an unknown operation");
    // Must precede the operand reads below. With a size of 190, a two-operand operation at 187
    // just fits, while one at 188 would need byte 190 and fails.
    if (at + 1 + operands > sSize) Fail(at, "an operation that runs past the table");
    const uint8_t* op = sTable + at + 1;
    switch (operation) {
      case kRelationEnd:
        if (op[0] >= kConstraintCount) Fail(at, "a relation outside the relation table");
        break;
      case kPromoteKind:
        if (op[0] >= kGObjKindCount) Fail(at, "a promotion of an unknown kind");
        break;
      case kPromoteGenus:
      case kDeselectGenus:
        if (op[0] == No_Genus || op[0] >= kGenusCount) Fail(at, "an unknown genus");
        break;
      case kEachOfKind:
        if (op[0] >= kGObjKindCount) Fail(at, "a per-object end of an unknown kind");
        if (op[1] >= kConstraintCount) Fail(at, "a relation outside the relation table");
        break;
      case kEachOfGenus:
      case kEachOfGenusChecked:
        if (op[0] == No_Genus || op[0] >= kGenusCount) Fail(at, "a per-object end of an unknown genus");
        if (op[1] >= kConstraintCount) Fail(at, "a relation outside the relation table");
        break;
      case kAngleFromStraights:
        // Kept for after the walk, because the target may lie further on, where starts is not yet
        // filled in. The program at 0xA7 stores 0x3F here, which passes since a program starts
        // there and ends with kRelationEnd.
        continuations[continuationCount++] = op[0];
        // Marks the program's first byte, not this operation's: for the program at 0xA7 the
        // operation sits at 0xA9, but 0xA7 is what another continuation would name.
        starts[programStart] = 2;
        break;
      default:
        break;
    }
    atStart = EndsProgram(operation);
    at += 1 + operands;
  }
  // Catches a table whose last operation is a prefix, such as a promotion with nothing after it.
  if (!atStart) Fail(sSize, "a program that runs off the end of the table");
  // A continuation goes to a program that ends there, so no program can run for ever.
  for (int32_t i = 0; i < continuationCount; ++i)
    if (continuations[i] >= sSize || starts[continuations[i]] != 1)
      Fail(continuations[i], "a continuation into no program or into one that continues again");
}

// Keeps the pointer without copying, so the caller's bytes must outlive their use. A null table
// restores the built-in one and ignores size. Nothing is validated here;
// UIC_CheckConstructionTable examines whichever table is current when it runs.
void UIC_Debug_UseConstructionTable(const uint8_t* table, int32_t size) {
  sTable = table ? table : kTable.bytes;
  sSize = table ? size : kTable.size;
}
