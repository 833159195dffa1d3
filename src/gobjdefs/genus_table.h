// The genus table: the type lattice of objects that selection, tools, templates and
// descriptions test against. Genera 0..76 form a single-inheritance tree in which every
// parent has a smaller local id than its children; genera 77..90 are unions of two genera
// (a member may itself be a union) and are never the genus of a sketch object. A genus's
// universal id is the number stored in documents; readers go through
// Genus_UniversalToLocal.
#pragma once

#include <cstdint>

// Local genus ids, the rows of gGenusTable.
enum : int32_t {
  No_Genus = 0,
  Object_Genus = 1,
  gObject_Genus = 2,
  TransformableNonPath_Genus = 3,
  Point_Genus = 4,
  Path_Genus = 5,
  TransformablePath_Genus = 6,
  Straight_Genus = 7,
  Curved_Genus = 8,
  Interior_Genus = 9,
  PointOnPath_Genus = 10,
  Midpoint_Genus = 11,
  Line_Genus = 12,
  Ray_Genus = 13,
  Segment_Genus = 14,
  Polygon_Genus = 15,
  CircleInt_Genus = 16,
  Text_Genus = 17,
  Measure_Genus = 18,
  Caption_Genus = 19,
  Action_Genus = 20,
  MultiMeasure_Genus = 21,
  Circle_Genus = 22,
  MetaArc_Genus = 23,
  SimpleArc_Genus = 24,
  ArcInterior_Genus = 25,
  ArcSector_Genus = 26,
  ArcSegment_Genus = 27,
  UniMeasure_Genus = 28,
  Coordinate_Genus = 29,
  Equation_Genus = 30,
  LinearEquation_Genus = 31,
  QuadraticEquation_Genus = 32,
  Axis_Genus = 33,
  CoordSys_Genus = 34,
  UnitPoint_Genus = 35,
  OriginPoint_Genus = 36,
  PointLocus_Genus = 37,
  Envelope_Genus = 38,
  Bisector_Genus = 39,
  Intersection_Genus = 40,
  Parallel_Genus = 41,
  Perpendicular_Genus = 42,
  DistanceMeasure_Genus = 43,
  AngleMeasure_Genus = 44,
  AreaMeasure_Genus = 45,
  ScalarMeasure_Genus = 46,
  Triangle_Genus = 47,
  Quadrilateral_Genus = 48,
  Pentagon_Genus = 49,
  Hexagon_Genus = 50,
  IterateMap_Genus = 51,
  IterateImage_Genus = 52,
  PlottedPoint_Genus = 53,
  Function_Genus = 54,
  FunctionPlot_Genus = 55,
  CompositeText_Genus = 56,
  MetaDerivative_Genus = 57,
  ExactDerivative_Genus = 58,
  ApproximateDerivative_Genus = 59,
  DataFunction_Genus = 60,
  ImportedObject_Genus = 61,
  ImportedPicture_Genus = 62,
  Drawing_Genus = 63,
  ScalarParameter_Genus = 64,
  DistanceParameter_Genus = 65,
  AngleParameter_Genus = 66,
  Table_Genus = 67,
  UserEditableTable_Genus = 68,
  FixedEntryTable_Genus = 69,
  CustomTransformedPointImage_Genus = 70,
  CustomTransformedPathImage_Genus = 71,
  CustomTransformedPictureImage_Genus = 72,
  OrnamentalMarker_Genus = 73,
  AngleMarker_Genus = 74,
  PathMarker_Genus = 75,
  ParametricPlot_Genus = 76,
  AbstractDistance_MultiGenus = 77,
  AbstractCircle_MultiGenus = 78,
  AbstractArea1_MultiGenus = 79,
  AbstractTransformableGeometry_MultiGenus = 80,
  AbstractRadius_MultiGenus = 81,
  AbstractArea2_MultiGenus = 82,
  AbstractPerimeter_MultiGenus = 83,
  AbstractPlottedPath_MultiGenus = 84,
  AbstractCircleOrSimpleArc_MultiGenus = 85,
  AbstractSimplePath_MultiGenus = 86,
  AbstractSimpleOrPlottedPath_MultiGenus = 87,
  AbstractTransformableGeometryAndPictures_Genus = 88,
  AbstractRayOrSegment_MultiGenus = 89,
  AbstractMergableCandidate_MultiGenus = 90,
};
constexpr int32_t kGenusCount = 91;
constexpr int32_t kFirstMultiGenus = 77;  // rows from here on are unions
constexpr int32_t kUnknownGenus = 92;     // what the universal map answers for an unknown id

// Path classes (pathKind): which row of the path interface serves objects of a genus.
constexpr int32_t kPathKind_Segment = 0;
constexpr int32_t kPathKind_Ray = 1;
constexpr int32_t kPathKind_Line = 2;
constexpr int32_t kPathKind_Axis = 3;
constexpr int32_t kPathKind_Polygon = 4;
constexpr int32_t kPathKind_Circle = 5;  // circles and circle interiors
constexpr int32_t kPathKind_PointLocus = 6;  // loci and plots
constexpr int32_t kPathKind_Arc = 7;
constexpr int32_t NOT_A_PATH = 9;

// Tool-matching classes: how a custom tool builds a given of the genus from clicked points.
constexpr int32_t kToolMatch_StraightLike = 0;  // built as a segment
constexpr int32_t kToolMatch_Ray = 1;
constexpr int32_t kToolMatch_Line = 2;
constexpr int32_t kToolMatch_Curved = 3;  // built as a circle
constexpr int32_t kToolMatch_Polygon = 4;
constexpr int32_t kToolMatch_Other = 6;  // must be matched to an existing object

// Genus flags.
constexpr int32_t kGenusFlag_ConstructionSpecific = 0x1;  // says how it was made, not its shape

// One row of 7 words.
struct GenusRecord {
  int32_t universalId;
  const char* name;
  int32_t parent;           // rows 77..90: the first member
  int32_t functionalGenus;  // the genus shape code treats this one as; rows 77..90: the second member
  int32_t pathKind;
  int32_t toolMatchClass;
  int32_t flags;
};

extern const GenusRecord gGenusTable[kGenusCount];

// True when the genus is the target or lies below it; for a union target, when it is-a
// either member. False for any id outside the table.
bool Genus_IsA(int32_t genus, int32_t target);
// The lowest genus above both; a union gives itself when both are equal, else
// Object_Genus. b No_Genus gives a, so a fold over a list passes the running result second,
// starting from No_Genus. Fatal when the two have only No_Genus in common.
int32_t commonGenus_UTIL(int32_t a, int32_t b);
// The local genus of a stored genus id; kUnknownGenus for an id outside 0..100 or one that
// no longer exists. Fatal when the map's sentinel or its known entry is wrong.
int32_t Genus_UniversalToLocal(int32_t universalGenus);
// What stands for a genus that has no universal id: such an object cannot be stored.
constexpr int32_t kUnuniversalizableGenus = 102;
// The universal id of a local genus; kUnuniversalizableGenus outside the table.
int32_t Genus_LocalToUniversal(int32_t genus);
// Start-up check of the table against its universal map and of the tree's order; fatal
// when anything disagrees.
void Genus_CheckTable();

// Tests only: the map read by the lookups and the check (null restores the real one).
void Genus_Debug_UseMap(const uint8_t* map);
