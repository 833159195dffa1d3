// The relation table: one row per relation (the names end in _C), giving the kind and
// genus of the object it makes, how an identical existing object is found, the rules its
// parents must satisfy, its procedure, its data archiver, its flags and the affect-edge
// codes a drag reads. A relation's universal id is the number stored in documents;
// readers go through Constraints_UniversalToLocal.
//
// The procedure and archiver slots are null where a relation has none, and also where its
// procedure has not been written yet: every caller tests them for null first.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"

// Local relation ids, the rows of gConstraintTable.
enum : int32_t {
  Free_C = 0,
  Midpoint_C = 1,
  Segment_C = 2,
  Circle_C = 3,
  CircleRadius_C = 4,
  Perpend_C = 5,
  Parallel_C = 6,
  Bisector_C = 7,
  Polygon_C = 8,
  InterLL_C = 9,
  CircleInterior_C = 10,
  InterLCA_C = 11,
  InterLCB_C = 12,
  InterCCA_C = 13,
  InterCCB_C = 14,
  OnPath_C = 15,
  IterateMap_C = 16,
  IterateMapByParametricDepth_C = 17,
  IterateImage_C = 18,
  TerminalIterationPoint_C = 19,
  TranslateVector_C = 20,
  TranslatefXfY_C = 21,
  TranslatefXmY_C = 22,
  TranslatemXfY_C = 23,
  TranslatemXmY_C = 24,
  TranslatefDfA_C = 25,
  TranslatefD3A_C = 26,
  TranslateFixedDistanceMarkedAngleMeasure_C = 27,
  TranslateFixedDataMarkedAngleMarker_C = 28,
  TranslatemDfA_C = 29,
  TranslatemD3A_C = 30,
  TranslateMarkedDistanceMarkedAngleMeasure_C = 31,
  TranslateMarkedDistanceMarkedAngleMarker_C = 32,
  RotatefA_C = 33,
  Rotate3A_C = 34,
  RotateByMarkedAngleMeasure_C = 35,
  RotateByMarkedAngleMarker_C = 36,
  DilatefR_C = 37,
  Dilate2R_C = 38,
  Dilate3R_C = 39,
  DilatemR_C = 40,
  Reflect_C = 41,
  GeomLocus_C = 42,
  LengthM_C = 43,
  DistanceM_C = 44,
  gLineDistanceM_C = 45,
  PerimeterM_C = 46,
  CircumferenceM_C = 47,
  Angle3PointsMeasure_C = 48,
  AngleMarkerMeasure_C = 49,
  AreaM_C = 50,
  ArcAngle3PointsMeasure_C = 51,
  ArcLengthM_C = 52,
  GeometricSlopeM_C = 53,
  RadiusM_C = 54,
  RatioM_C = 55,
  CalculationM_C = 56,
  RectCoordinateM_C = 57,
  LinearEquationM_C = 58,
  QuadraticEquationM_C = 59,
  HorizontalUnitPoint_C = 60,
  VerticalUnitPoint_C = 61,
  InternalSquareUnitPoint_C = 62,
  InternalRectangleUnitPoint_C = 63,
  ExternalSquareUnitPoint_C = 64,
  ExternalRectangleUnitPoint_C = 65,
  InternalDistAxis_C = 66,
  ExternalDistAxis_C = 67,
  UnitCircleAxis_C = 68,
  CoordSys_C = 69,
  ActionButton_C = 70,
  Line_C = 71,
  Ray_C = 72,
  AbscissaM_C = 73,
  OrdinateM_C = 74,
  PolarDistanceM_C = 75,
  PolarDirectionM_C = 76,
  PlotFixedXFixedY_C = 77,
  PlotFixedXMarkedY_C = 78,
  PlotMarkedXFixedY_C = 79,
  PlotMarkedXMarkedY_C = 80,
  PlotFixedRhoFixedTheta_C = 81,
  PlotFixedRhoMarkedTheta_C = 82,
  PlotMarkedRhoFixedTheta_C = 83,
  PlotMarkedRhoMarkedTheta_C = 84,
  Function_C = 85,
  FunctionPlot_C = 86,
  CompositeText_C = 87,
  PolarCoordinateM_C = 88,
  Colorization_C = 89,
  Derivative_C = 90,
  ArcOnCircle_C = 91,
  ArcAroundPoint_C = 92,
  Arc3Points_C = 93,
  ArcSector_C = 94,
  ArcSegment_C = 95,
  PictureHungOnOnePoint_C = 96,
  PictureCenteredOnOnePoint_C = 97,
  PictureBetweenTwoPoints_C = 98,
  PictureAcrossThreePoints_C = 99,
  PictureCroppedByInterior_C = 100,
  PictureFunction_C = 101,
  CoordinateDistanceM_C = 102,
  AnalyticSlopeM_C = 103,
  PeggedText_C = 104,
  UserTabulation_C = 105,
  IteratedValuesTable_C = 106,
  InterRayPolgon_C = 107,
  ParametricLocus_C = 108,
  ValueOfPointOnPathM_C = 109,
  PlotMarkedValueOnPath_C = 110,
  PlotFixedValueOnPath_C = 111,
  InterApproxPathStitchedPath_C = 112,
  CustomTransformedPicture_C = 113,
  CustomTransformedPoint_C = 114,
  CustomTransformedPath_C = 115,
  AngleMarker_Simple_C = 116,
  AngleMarker_Reflex_C = 117,
  AngleMarker_CCW_C = 118,
  AngleMarker_CW_C = 119,
  PathMarker_C = 120,
  ParametricCartesianCurvePlot_C = 121,
  ParametricPolarCurvePlot_C = 122,
};
constexpr int32_t kConstraintCount = 123;
constexpr int32_t kUnknownConstraint = 124;  // what the universal map answers for an unknown id

// Result kind and genus codes that are not plain ids.
constexpr int32_t kKindOfTransformedImage = 22;  // the image kind of the first parent's kind
constexpr int32_t kGenusFromRequest = 92;        // the request's genus (PictureCroppedByInterior_C: the first parent's)
constexpr int32_t kGenusOfFirstParentShape = 93; // the first parent's genus above any construction-specific one
constexpr int32_t kGenusLocusOrEnvelope = 94;    // PointLocus_Genus for a point's trace, else Envelope_Genus

constexpr uint16_t kNotATransformation = 27;
constexpr uint16_t kNotAMeasurement = 22;
constexpr int16_t kNoDirectionParent = -1;
constexpr int16_t kNO_MFS_MAP = -1;
constexpr int16_t kMFSMapComputedByObject = -2;
constexpr int32_t kNoShortObjectClass = 4;

// Parent uniqueness rules (word 5, low half); any other value is a pair of byte groups.
constexpr uint16_t kUniqueness_None = 0;
constexpr uint16_t kUniqueness_AtLeastThreeDistinct = 1;
constexpr uint16_t kUniqueness_AllDistinct = 255;

// Relation flags (word 10).
constexpr uint32_t kConstraintFlag_UndefinedWithParent = 0x1;
constexpr uint32_t kConstraintFlag_Free = 0x2;
constexpr uint32_t kConstraintFlag_SemiFree = 0x4;
constexpr uint32_t kConstraintFlag_Splittable = 0x8;
constexpr uint32_t kConstraintFlag_SegmentOrLine = 0x10;
constexpr uint32_t kConstraintFlag_SplitMergeSpecial = 0x20;
constexpr uint32_t kConstraintFlag_DependsOnMeasuredValue = 0x40;
constexpr uint32_t kConstraintFlag_ShowsParentValues = 0x80;
constexpr uint32_t kConstraintFlag_AppearanceFromFirstParent = 0x100;
constexpr uint32_t kConstraintFlag_Function = 0x200;
constexpr uint32_t kConstraintFlag_ArcLabel = 0x2000;
constexpr uint32_t kConstraintFlag_LabelFromParents = 0x4000;
constexpr uint32_t kConstraintFlag_ParentalDeletionMask = 0x38000;
constexpr uint32_t kConstraintFlag_IterationMap = 0x40000;
constexpr uint32_t kConstraintFlag_UsesParentSamples = 0x80000;
constexpr uint32_t kConstraintFlag_Table = 0x100000;
constexpr uint32_t kConstraintFlag_AppearanceFromSecondParent = 0x200000;
constexpr uint32_t kConstraintFlag_ThreadCloneable = 0x400000;
constexpr uint32_t kConstraintFlag_NeverPlacementAnchor = 0x800000;
constexpr uint32_t kConstraintFlag_CustomTransformedImage = 0x1000000;

// Affect-edge codes: what a parent at a position is to its child when a drag spreads.
constexpr uint8_t kAffectEdge_Defining = 0;      // pulled along as a controller
constexpr uint8_t kAffectEdge_PreImage = 1;      // moved through the transformation
constexpr uint8_t kAffectEdge_Shaping = 2;       // shapes the child and may move with it
constexpr uint8_t kAffectEdge_Centre = 3;        // centre, mirror or vector of a transformation
constexpr uint8_t kAffectEdge_MarkedValue = 4;   // a marked value
constexpr uint8_t kAffectEdge_Measured = 5;      // parent of a measurement, calculation or function
constexpr uint8_t kAffectEdge_Colorization = 6;  // further parents of a colourisation
constexpr uint8_t kAffectEdge_NoLink = 7;
constexpr int32_t kAffectEdgeModes = 3;
constexpr int32_t kAffectEdgePositions = 5;  // parents 0..3, then one code for every later parent

struct AffectEdges {
  uint8_t code[kAffectEdgeModes][kAffectEdgePositions];
};

// (object, the cells of its parents thread): computes the object from its parents.
using ConstraintProc = void (*)(GObj gobj, const GObj* parents);
struct ArchiveRequest;
using DataThreadArchiveProc = int32_t (*)(ArchiveRequest* request, GObj gobj);

// One row: the 29 words in their order, each half of a split word in its own member.
struct ConstraintRecord {
  int32_t universalId;                 // 0
  const char* name;                    // 1
  int32_t kind;                        // 2
  int32_t genus;                       // 3
  int32_t searchRule;                  // 4  predefined-object search, 0..15
  uint16_t uniquenessRule;             // 5 low
  uint16_t generaTemplate;             // 5 high
  uint16_t transformIndex;             // 6 low
  uint16_t measureIndex;               // 6 high
  uint16_t descriptionId;              // 7 low
  uint16_t unmatchedParent;            // 7 high: 1-based parent a custom tool may leave unmatched
  ConstraintProc proc;                 // 8
  DataThreadArchiveProc dataArchiver;  // 9
  uint32_t flags;                      // 10
  int16_t directionParent;             // 11 low
  int16_t textMapSize;                 // 11 high
  uint16_t existenceId;                // 12 low
  uint16_t incidenceMask;              // 12 high
  int32_t shortObjectClass;            // 13
  AffectEdges affectEdges;             // 14..28
};

extern const ConstraintRecord gConstraintTable[kConstraintCount];

// The rows the object layer reads: gConstraintTable, unless a test installed a copy.
extern const ConstraintRecord* gConstraintRows;
inline const ConstraintRecord& Constraint_Row(int32_t relation) { return gConstraintRows[relation]; }

// Parent-genera template codes besides genus ids.
constexpr uint8_t kGenera_End = 0;       // also No_Genus, which every genus is-a
constexpr uint8_t kGenera_Repeat = 96;   // the next code applies to every further parent
constexpr uint8_t kGenera_Any = 97;
constexpr uint8_t kGenera_ForCount = 98; // 98 n len: with exactly n parents go on, else skip len codes
constexpr uint8_t kGenera_Either = 100;  // 100 a b: genus a or genus b
constexpr uint8_t kGenera_Rest = 101;    // further parents are not checked
constexpr int32_t kParentGeneraTemplateCount = 63;
constexpr uint16_t Unscriptable_GeneraTemplate = 0;
constexpr uint16_t DynamicallyDetermined_ParentGeneraTemplate = 62;

struct ParentGeneraTemplate {
  const char* name;
  uint8_t codes[10];
};

extern const ParentGeneraTemplate gParentGeneraTemplateTable[kParentGeneraTemplateCount];

// The local relation of a stored relation id; kUnknownConstraint for an id of 128 or more
// or one that no longer exists. Fatal when the map's sentinel or its known entry is wrong.
int32_t Constraints_UniversalToLocal(uint16_t universalId);
// What stands for a relation that has no universal id: such an object cannot be stored.
constexpr int32_t kUnuniversalizableConstraint = 129;
// The universal id of a local relation; kUnuniversalizableConstraint outside the table.
int32_t Constraints_LocalToUniversal(int32_t relation);
// The affect-edge code of the parent at the index (0-based) for the drag mode (0..2).
uint8_t Constraint_GetAffectEdgeCode(int32_t relation, int32_t mode, int32_t parentIndex);
// 1 when the parents satisfy the relation's uniqueness rule. Linear in the parents; reads
// only the handles, so it may be called before the objects are built.
int Constraint_CheckParentUniqueness(int32_t relation, const GObj* parents, int32_t count);

// The genus of a parent object, as the template check reads it.
using ParentGenusProc = int32_t (*)(GObj parent);
// 1 when the parents (a thread of the active web) fit the relation's template, also when
// the template gives nothing to check; 0 after reporting the mismatch. Linear in the
// parents, allocates nothing. A template that lets any parent through is accepted as it
// stands (documents rely on it), so a relation procedure that reads a parent's value checks
// the parent's kind itself.
int Constraint_CheckParentGeneraTemplate(int32_t relation, WebThread parents, ParentGenusProc genusOf);
// The same check without the report: for readers of outside input, whose mismatch is a
// result code of their own.
int Constraint_ParentGeneraFit(int32_t relation, WebThread parents, ParentGenusProc genusOf);

// Whether objects of the relation are made with a data thread (unit distances, fixed
// coordinates, a picture's placement, a data function's smoothing ...).
bool Constraint_CarriesDataThread(int32_t relation);

// Start-up check of the rows (gConstraintRows) against the universal map, the templates and
// the affect-edge rules, and of every relation made with a data thread for its archiver;
// fatal when anything disagrees.
void Constraints_CheckTable();

// Tests only: the map read by the lookups and the check (null restores the real one).
void Constraints_Debug_UseMap(const uint8_t* map);
// Tests only: the rows Constraint_Row reads (a copy of the table with some procedures
// replaced); null restores the real table.
void Constraints_Debug_UseRows(const ConstraintRecord* rows);
