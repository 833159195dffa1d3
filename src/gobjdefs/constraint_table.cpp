// The relation table, its universal map, the parent-genera templates and the checks of a
// relation's parents.
//
// The rows are constant data in local-id order; documents store universal ids and go
// through gUniversalToLocalConstraintMap, which Constraints_CheckTable proves against the
// rows at start-up. The parent checks run for every construction and every object read
// from a document: each is one pass over the parents and allocates nothing.
#include "gobjdefs/constraint_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include "books/data_thread_archive.h"
#include "calc/data_function_kind.h"
#include "paths/angle_marker.h"
#include "paths/arc_kind.h"
#include "paths/function_plot.h"
#include "paths/path_pair.h"
#include "paths/point_locus.h"
#include "calc/expression_kind.h"
#include "gobjdefs/action_kind.h"
#include "gobjcons/caption_constraints.h"
#include "gobjcons/circle_constraints.h"
#include "gobjcons/transformed_picture.h"
#include "gobjcons/measure_constraints.h"
#include "gobjcons/point_constraints.h"
#include "gobjcons/polygon_constraints.h"
#include "gobjcons/straight_constraints.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/table_kind.h"
#include "graphing/axis_kind.h"
#include "graphing/multi_measure.h"
#include "iterate/iterate_image.h"
#include "iterate/iterate_run.h"
#include "paths/drive_chain.h"
#include "paths/path_api.h"
#include "paths/path_marker.h"
#include "porvane/debug/porv_assert.h"
#include "transfrm/transform_data.h"
#include "transfrm/transformers.h"

namespace {

// Data threads of fixed reals, the same size in memory and in documents: a distance of a
// unit point, a plotted point's fixed coordinate or value (8 bytes), or both of a plotted
// point's coordinates (16).
int32_t RealsDataArchive8(ArchiveRequest* request, GObj) {
  // The size is passed twice, as equal memory and document sizes, so a relation that gains another
  // real needs both numbers raised together and a converter that still treats the whole thread as
  // reals.
  return DataThreadArchiveUtil(request, 8, 8, 0, ArchiveConvertRealsDataThread);
}
int32_t RealsDataArchive16(ArchiveRequest* request, GObj) {
  return DataThreadArchiveUtil(request, 16, 16, 0, ArchiveConvertRealsDataThread);
}
// A picture centred on a point: its two scales and its angle.
int32_t RealsDataArchive24(ArchiveRequest* request, GObj) {
  // Three reals of 8 bytes make the 24. PictureCenteredOnOnePoint_C is the row that names this
  // archiver.
  return DataThreadArchiveUtil(request, 24, 24, 0, ArchiveConvertRealsDataThread);
}
// Three integer cells: a data function's smoothing level and two spare cells.
int32_t IntegersDataArchive12(ArchiveRequest* request, GObj) {
  // Three cells of 4 bytes make the 12. The thread goes through the cell converter and not the
  // reals one, because its units are 4-byte integers and would be paired up wrongly if taken as
  // 8-byte reals.
  return DataThreadArchiveUtil(request, 12, 12, 0, ArchiveConvertCellContentDataThread);
}

// Typed as nullptr_t so that it converts to the archiver column's function pointer type while
// standing out in the rows as "no data thread to archive".
constexpr std::nullptr_t kNone = nullptr;
// The map array is declared one longer than this, so index 128 is a valid read and holds the
// sentinel. A new stored id means raising this count, adding its entry before the sentinel and
// adding its row.
constexpr int32_t kUniversalConstraintCount = 128;  // stored ids 0..127
// Entry 40 of the map is 47, the row of CircumferenceM_C, and that row stores 40 in return. The
// pair has to be changed here if that relation is ever renumbered, or the lookups will assert.
constexpr uint16_t kCheckUniversal = 40;            // one known entry the lookups verify
constexpr int32_t kCheckLocal = CircumferenceM_C;
// This also sizes the scratch array in GroupDistinct, so the two cannot drift apart. A rule byte
// can name just seven parents, because its lowest bit names none; the all-distinct rule uses the
// full eight.
constexpr int32_t kUniquenessParentLimit = 8;       // the rules look at the first eight parents only
// The codes are single bytes, so the size in bytes is also the number of codes.
constexpr int32_t kTemplateLength = static_cast<int32_t>(sizeof(ParentGeneraTemplate::codes));

// Stored relation id -> local relation, then the sentinel. Ids 103..107 no longer exist.
constexpr uint8_t gUniversalToLocalConstraintMap[kUniversalConstraintCount + 1] = {
      0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  // 0..
     10,  11,  12,  13,  14,  15,  20,  21,  22,  23,  // 10..
     24,  25,  26,  27,  29,  30,  31,  33,  34,  35,  // 20..
     37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  // 30..
     47,  48,  50,  51,  52,  53,  54,  55,  56,  57,  // 40..
     58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  // 50..
     68,  69,  70,  71,  72,  73,  74,  77,  81,  80,  // 60..
     84,  85,  86,  87,  88,  89,  16,  18,  90,  91,  // 70..
     92,  93,  94,  95,  96,  98, 102, 103,  19,  17,  // 80..
    104, 105, 106, 107, 109, 110, 113, 108, 112,  97,  // 90..
     99, 114, 115, 124, 124, 124, 124, 124, 100,  78,  // 100..
     79,  82,  83, 116, 117, 118, 119,  28,  32,  36,  // 110..
     49, 120, 101, 111,  75,  76, 121, 122,  // 120..
    124,  // sentinel
};

// Lookups and the start-up check go through this pointer and not the array, so that
// Constraints_Debug_UseMap can put another map under both of them at once.
const uint8_t* sConstraintMap = gUniversalToLocalConstraintMap;

// The same five codes in all three drag modes.
constexpr AffectEdges AE(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4) {
  // One list is written into the rows of modes 0, 1 and 2. Relations whose codes differ by mode
  // are built with AE3 instead.
  return AffectEdges{{{p0, p1, p2, p3, p4}, {p0, p1, p2, p3, p4}, {p0, p1, p2, p3, p4}}};
}
// Wraps the five codes in a struct because C++ cannot pass an array by value. It lets a table row
// write a plain braced list such as {0,2,0,0,0} as an argument of AE3.
struct Five {
  uint8_t p[kAffectEdgePositions];
};
// Builds codes that depend on the drag mode. Perpend_C, for example, gives its second parent code
// 2 in modes 0 and 2 but code 0 in mode 1, while its first parent has 0 in all three.
constexpr AffectEdges AE3(Five m0, Five m1, Five m2) {
  // The braces set the codes to zero first. Before C++20 a constexpr function may not declare a
  // local without initializing it, and the table rows depend on this function being constexpr.
  AffectEdges edges{};
  for (int32_t i = 0; i < kAffectEdgePositions; ++i) {
    edges.code[0][i] = m0.p[i];
    edges.code[1][i] = m1.p[i];
    edges.code[2][i] = m2.p[i];
  }
  return edges;
}

// An action button computes nothing: what it does happens when it is pressed.
void actionButtonConstraint(GObj, const GObj*) {}

// The relations whose objects are made with a data thread. Each must have a data archiver,
// or saving, copying, duplicating a page and storing a tool would lose the data; object
// creation checks that nothing else is given a thread.
constexpr int32_t kDataThreadRelations[] = {
    OnPath_C, TranslatefXfY_C, TranslatefXmY_C, TranslatemXfY_C, TranslatefDfA_C, TranslatefD3A_C,
    TranslateFixedDistanceMarkedAngleMeasure_C, TranslateFixedDataMarkedAngleMarker_C, TranslatemDfA_C, RotatefA_C,
    DilatefR_C, HorizontalUnitPoint_C, VerticalUnitPoint_C, InternalSquareUnitPoint_C, InternalRectangleUnitPoint_C,
    ExternalSquareUnitPoint_C, ExternalRectangleUnitPoint_C, ActionButton_C, PlotFixedXFixedY_C, PlotFixedXMarkedY_C,
    PlotMarkedXFixedY_C, PlotFixedRhoFixedTheta_C, PlotFixedRhoMarkedTheta_C, PlotMarkedRhoFixedTheta_C, Colorization_C,
    PictureCenteredOnOnePoint_C, PictureFunction_C, PlotFixedValueOnPath_C, InterApproxPathStitchedPath_C,
    CustomTransformedPicture_C,
};

}  // namespace

// Universal id, name, result kind, result genus, search rule, uniqueness rule, template,
// transformation index, measurement index, description id, unmatched parent, procedure,
// data archiver, flags, direction parent, notation map size, existence id, incidence mask,
// short-object class, affect-edge codes.
const ConstraintRecord gConstraintTable[kConstraintCount] = {
    {  0, "Free_C",                                        1,  4,  0,     0,  0, 27, 23, 156, 0, freeConstraint, kNone,  0x400002, -1, -2,  0,  0x0, 4, AE(0,0,0,0,0)},  // 0
    {  1, "Midpoint_C",                                    1, 11,  1,     0,  1, 27, 22,   1, 0, midpointConstraint, kNone,  0x400009, -1, -1,  1,  0x1, 4, AE(0,0,0,0,0)},  // 1
    {  2, "Segment_C",                                     2, 14,  4,   255,  2, 27, 22,   2, 0, straightConstraint, kNone,  0x404011, -1, -1,  6, 0x30, 0, AE(0,0,0,0,0)},  // 2
    {  3, "Circle_C",                                      3, 22,  1,   255,  2, 27, 22,   5, 0, circleConstraint, kNone,  0x404001, -1, -1,  6, 0x20, 4, AE(0,0,0,0,0)},  // 3
    {  4, "CircleRadius_C",                                3, 22,  1,     0,  3, 27, 22,   6, 0, circleRadiusConstraint, kNone,      0x41, -1, -1,  4,  0x0, 4, AE3({0,2,0,0,0}, {0,2,0,0,0}, {0,0,0,0,0})},  // 4
    {  5, "Perpend_C",                                     2, 42,  1,     0,  4, 27, 22,   7, 0, perpendicularConstraint, kNone,  0x400001,  1, -1,  1, 0x10, 4, AE3({0,2,0,0,0}, {0,0,0,0,0}, {0,2,0,0,0})},  // 5
    {  6, "Parallel_C",                                    2, 41,  1,     0,  4, 27, 22,   8, 0, parallelConstraint, kNone,  0x400001,  1, -1,  1, 0x10, 4, AE3({0,2,0,0,0}, {0,0,0,0,0}, {0,2,0,0,0})},  // 6
    {  7, "Bisector_C",                                    2, 39,  1, 0x60c,  2, 27, 22,   9, 0, bisectorConstraint, kNone,       0x1, -1, -1, 11, 0x20, 4, AE(0,0,0,0,0)},  // 7
    {  8, "Polygon_C",                                     4, 15,  1,     1,  2, 27, 22,  10, 0, polygonConstraint, kNone,       0x1, -1, -1,  1, 0x70, 4, AE(0,0,0,0,0)},  // 8
    {  9, "InterLL_C",                                     1, 40,  5,   255,  5, 27, 22,  11, 0, interLLConstraint, kNone,  0x400009, -1, -1,  5,  0x3, 4, AE(0,0,0,0,0)},  // 9
    { 10, "CircleInterior_C",                              5, 16,  1,     0,  6, 27, 22,  12, 0, circleInteriorConstraint, kNone,    0x4001, -1, -1,  1,  0x0, 4, AE(0,0,0,0,0)},  // 10
    { 11, "InterLCA_C",                                    1, 40,  6,     0,  7, 27, 22,  11, 0, interLCConstraint, kNone,  0x400009, -1, -1,  5,  0x3, 4, AE(0,0,0,0,0)},  // 11
    { 12, "InterLCB_C",                                    1, 40,  6,     0,  7, 27, 22,  11, 0, interLCConstraint, kNone,  0x400009, -1, -1,  5,  0x3, 4, AE(0,0,0,0,0)},  // 12
    { 13, "InterCCA_C",                                    1, 40,  7,   255,  8, 27, 22,  11, 0, interCCConstraint, kNone,       0x9, -1, -1,  5,  0x3, 4, AE(0,0,0,0,0)},  // 13
    { 14, "InterCCB_C",                                    1, 40,  7,   255,  8, 27, 22,  11, 0, interCCConstraint, kNone,       0x9, -1, -1,  5,  0x3, 4, AE(0,0,0,0,0)},  // 14
    { 15, "OnPath_C",                                      1, 10,  0,     0,  9, 27, 22,  13, 0, onPathConstraint, PathArchiveDataProc,  0x40000d, -1, -1,  7,  0x1, 4, AE(2,0,0,0,0)},  // 15
    { 76, "IterateMap_C",                                 14, 51,  0,     0, 62, 27, 22, 159, 0, iterateMapConstraint, kNone,   0x40020, -1, -1,  1,  0x0, 4, AE(5,5,5,5,5)},  // 16
    { 89, "IterateMapByParametricDepth_C",                14, 51,  0,     0, 62, 27, 22, 159, 0, iterateMapByParametricDepthConstraint, kNone,   0x40020, -1, -1,  1,  0x0, 4, AE(5,5,5,5,5)},  // 17
    { 77, "IterateImage_C",                               15, 52,  1,     0, 26, 27, 22,  18, 0, IterateImageConstraint, kNone,   0x18100, -1, -1,  1,  0x0, 4, AE(0,0,0,0,0)},  // 18
    { 88, "TerminalIterationPoint_C",                      1,  4,  1,     0, 26, 27, 22,  19, 0, terminalIterationPointConstraint, kNone,     0x108, -1, -1,  1,  0x1, 4, AE(0,0,0,0,0)},  // 19
    { 16, "TranslateVector_C",                            22, 93, 10,     0, 11,  0, 22,  20, 0, transformedImageConstraint, kNone,  0x400101,  0, -1,  1,  0x0, 4, AE3({1,2,2,0,0}, {1,3,3,0,0}, {1,3,3,0,0})},  // 20
    { 17, "TranslatefXfY_C",                              22, 93,  2,     0, 12,  1, 22,  21, 0, transformedImageConstraint, TransformDataThreadArchiver<1>,  0x400101,  0, -1,  1,  0x0, 4, AE(1,0,0,0,0)},  // 21
    { 18, "TranslatefXmY_C",                              22, 93,  2,     0, 13,  2, 22,  22, 0, transformedImageConstraint, TransformDataThreadArchiver<2>,  0x400141,  0, -1,  4,  0x0, 4, AE(1,4,0,0,0)},  // 22
    { 19, "TranslatemXfY_C",                              22, 93,  2,     0, 13,  3, 22,  23, 0, transformedImageConstraint, TransformDataThreadArchiver<3>,  0x400141,  0, -1,  4,  0x0, 4, AE(1,4,0,0,0)},  // 23
    { 20, "TranslatemXmY_C",                              22, 93,  1,     0, 13,  4, 22,  24, 0, transformedImageConstraint, kNone,  0x400141,  0, -1,  4,  0x0, 4, AE(1,4,4,0,0)},  // 24
    { 21, "TranslatefDfA_C",                              22, 93,  2,     0, 12,  5, 22,  25, 0, transformedImageConstraint, TransformDataThreadArchiver<5>,  0x400101,  0, -1,  1,  0x0, 4, AE(1,0,0,0,0)},  // 25
    { 22, "TranslatefD3A_C",                              22, 93,  2,   0xe, 11,  6, 22,  26, 0, transformedImageConstraint, TransformDataThreadArchiver<6>,  0x400101,  0, -1, 14,  0x0, 4, AE(1,2,2,2,0)},  // 26
    { 23, "TranslateFixedDistanceMarkedAngleMeasure_C",   22, 93,  2,     0, 14,  8, 22,  27, 0, transformedImageConstraint, TransformDataThreadArchiver<8>,  0x400141,  0, -1,  4,  0x0, 4, AE(1,4,0,0,0)},  // 27
    {117, "TranslateFixedDataMarkedAngleMarker_C",        22, 93,  2,     0, 15,  9, 22,  28, 0, transformedImageConstraint, TransformDataThreadArchiver<9>,  0x400141,  0, -1,  4,  0x0, 4, AE(1,4,0,0,0)},  // 28
    { 24, "TranslatemDfA_C",                              22, 93,  2,     0, 13, 10, 22,  29, 0, transformedImageConstraint, TransformDataThreadArchiver<10>,  0x400141,  0, -1,  4,  0x0, 4, AE(1,4,0,0,0)},  // 29
    { 25, "TranslatemD3A_C",                              22, 93,  1,  0x1c, 16, 11, 22,  30, 0, transformedImageConstraint, kNone,  0x400141,  0, -1, 13,  0x0, 4, AE(1,2,2,2,4)},  // 30
    { 26, "TranslateMarkedDistanceMarkedAngleMeasure_C",  22, 93,  1,     0, 17, 13, 22,  31, 0, transformedImageConstraint, kNone,  0x400141,  0, -1,  4,  0x0, 4, AE(1,4,4,0,0)},  // 31
    {118, "TranslateMarkedDistanceMarkedAngleMarker_C",   22, 93,  1,     0, 18, 14, 22,  32, 0, transformedImageConstraint, kNone,  0x400141,  0, -1,  4,  0x0, 4, AE(1,4,4,0,0)},  // 32
    { 27, "RotatefA_C",                                   22, 93,  8,     0, 11, 15, 22,  33, 0, transformedImageConstraint, TransformDataThreadArchiver<15>,     0x101,  0, -1,  1,  0x0, 4, AE(1,3,0,0,0)},  // 33
    { 28, "Rotate3A_C",                                   22, 93,  1,  0x38, 11, 16, 22,  34, 0, transformedImageConstraint, kNone,     0x101,  0, -1, 14,  0x0, 4, AE(1,3,2,2,2)},  // 34
    { 29, "RotateByMarkedAngleMeasure_C",                 22, 93,  1,     0, 19, 18, 22,  35, 0, transformedImageConstraint, kNone,  0x400141,  0, -1,  4,  0x0, 4, AE(1,3,4,0,0)},  // 35
    {119, "RotateByMarkedAngleMarker_C",                  22, 93,  1,     0, 20, 19, 22,  36, 0, transformedImageConstraint, kNone,  0x400101,  0, -1,  4,  0x0, 4, AE(1,3,4,0,0)},  // 36
    { 30, "DilatefR_C",                                   22, 93,  2,     0, 11, 20, 22,  37, 0, transformedImageConstraint, TransformDataThreadArchiver<20>,  0x400101,  0, -1,  1,  0x0, 4, AE(1,3,0,0,0)},  // 37
    { 31, "Dilate2R_C",                                   22, 93,  1,  0x18, 22, 21, 22,  38, 0, transformedImageConstraint, kNone,  0x400101,  0, -1,  1,  0x0, 4, AE(1,3,4,4,0)},  // 38
    { 32, "Dilate3R_C",                                   22, 93,  1,  0x38, 11, 22, 22,  39, 0, transformedImageConstraint, kNone,  0x400101,  0, -1, 15,  0x0, 4, AE(1,3,2,2,2)},  // 39
    { 33, "DilatemR_C",                                   22, 93,  1,     0, 23, 23, 22,  40, 0, transformedImageConstraint, kNone,  0x400141,  0, -1,  4,  0x0, 4, AE(1,3,4,0,0)},  // 40
    { 34, "Reflect_C",                                    22, 93,  9,     0, 24, 24, 22,  41, 0, transformedImageConstraint, kNone,  0x400101,  0, -1,  1,  0x0, 4, AE(1,3,0,0,0)},  // 41
    { 35, "GeomLocus_C",                                   6, 94,  1,     0, 25, 27, 22,  42, 0, locusConstraint, kNone,       0x0, -1, -1,  1,  0x0, 4, AE(0,2,2,2,2)},  // 42
    { 36, "LengthM_C",                                     7, 43, 13,     0,  1, 27,  0,  43, 0, measureConstraint, kNone,       0x0, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 43
    { 37, "DistanceM_C",                                   7, 43, 13,     0,  2, 27,  1,  44, 0, measureConstraint, kNone,  0x400001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 44
    { 38, "gLineDistanceM_C",                              7, 43, 13,     0,  4, 27,  2,  83, 0, measureConstraint, kNone,       0x1, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 45
    { 39, "PerimeterM_C",                                  7, 43, 13,     0, 47, 27,  3,  45, 0, measureConstraint, kNone,       0x1, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 46
    { 40, "CircumferenceM_C",                              7, 43, 13,     0, 36, 27,  4,  46, 0, measureConstraint, kNone,       0x1, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 47
    { 41, "Angle3PointsMeasure_C",                         7, 44, 13, 0x60c,  2, 27,  5,  47, 0, measureConstraint, kNone,  0x400001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 48
    {120, "AngleMarkerMeasure_C",                          7, 44, 13,     0, 10, 27, 21,  48, 0, measureConstraint, kNone,  0x400001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 49
    { 42, "AreaM_C",                                       7, 45, 13,     0, 48, 27,  6,  49, 0, measureConstraint, kNone,       0x1, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 50
    { 43, "ArcAngle3PointsMeasure_C",                      7, 44, 13,     0, 28, 27,  7, 154, 0, measureConstraint, kNone,       0x1, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 51
    { 44, "ArcLengthM_C",                                  7, 43, 13,     0, 28, 27,  8, 153, 0, measureConstraint, kNone,       0x1, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 52
    { 45, "GeometricSlopeM_C",                             7, 46, 13,     0, 29, 27,  9,  54, 0, measureConstraint, kNone,  0x400001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 53
    { 46, "RadiusM_C",                                     7, 43, 13,     0, 46, 27, 10,  55, 0, measureConstraint, kNone,  0x400001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 54
    { 47, "RatioM_C",                                      7, 46, 13,     0, 35, 27, 11, 152, 0, measureConstraint, kNone,  0x400001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 55
    { 48, "CalculationM_C",                               11, 28, 14,     0, 30, 27, 12, 157, 0, measureConstraint, kNone,  0x400041, -1,  8,  1,  0x0, 4, AE(5,5,5,5,5)},  // 56
    { 49, "RectCoordinateM_C",                             0, 29,  0,     0, 31, 27, 22,  59, 2, multimeasureConstraint, kNone, 0x1, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 57
    { 50, "LinearEquationM_C",                             0, 31,  0,     0, 32, 27, 22,  60, 2, multimeasureConstraint, kNone, 0x1, -1, 13,  1,  0x0, 4, AE(5,5,5,5,5)},  // 58
    { 51, "QuadraticEquationM_C",                          0, 32,  0,     0, 33, 27, 22,  60, 2, multimeasureConstraint, kNone, 0x1, -1, 37,  1,  0x0, 4, AE(5,5,5,5,5)},  // 59
    { 52, "HorizontalUnitPoint_C",                         1, 35,  1,     0,  2, 27, 22,  61, 0, unitPointConstraint, RealsDataArchive8, 0x10005, -1, -1,  1,  0x0, 4, AE(2,4,4,4,4)},  // 60
    { 53, "VerticalUnitPoint_C",                           1, 35,  1,     0,  2, 27, 22,  62, 0, unitPointConstraint, RealsDataArchive8, 0x10005, -1, -1,  1,  0x0, 4, AE(2,4,4,4,4)},  // 61
    { 54, "InternalSquareUnitPoint_C",                     1, 35,  1,     0,  2, 25, 22,  62, 0, InternalUnitPointConstraints, RealsDataArchive8, 0x8001, -1, -1,  1,  0x0, 4, AE(1,4,4,4,4)},  // 62
    { 55, "InternalRectangleUnitPoint_C",                  1, 35,  1,     0,  2, 27, 22,  62, 0, InternalUnitPointConstraints, RealsDataArchive8, 0x8005, -1, -1,  1,  0x0, 4, AE(2,4,4,4,4)},  // 63
    { 56, "ExternalSquareUnitPoint_C",                     1, 35,  1,     0, 34, 27, 22,  62, 0, InternalUnitPointConstraints, RealsDataArchive8, 0x8001, -1, -1,  1,  0x0, 4, AE(0,4,4,4,4)},  // 64
    { 57, "ExternalRectangleUnitPoint_C",                  1, 35,  1,     0, 34, 27, 22,  62, 0, InternalUnitPointConstraints, RealsDataArchive8, 0x8005, -1, -1,  1,  0x0, 4, AE(2,4,4,4,4)},  // 65
    { 58, "InternalDistAxis_C",                            9, 33,  0,     0,  2, 27, 22,  63, 0, internalDistAxisConstraint, kNone,   0x20021, -1, -1,  1, 0x30, 4, AE(0,0,0,0,0)},  // 66
    { 59, "ExternalDistAxis_C",                            9, 33,  0,     0,  3, 27, 22,  63, 0, externalAxisConstraint, kNone,      0x61, -1, -1,  9, 0x10, 4, AE3({0,4,0,0,0}, {0,0,0,0,0}, {0,0,0,0,0})},  // 67
    { 60, "UnitCircleAxis_C",                              9, 33,  0,     0,  6, 27, 22,  64, 0, unitCircleAxisConstraint, kNone,      0x21, -1, -1, 10,  0x0, 4, AE(0,0,0,0,0)},  // 68
    { 61, "CoordSys_C",                                    8, 34,  1,     0, 34, 27, 22,  65, 0, coordSysConstraint, kNone,    0x8020, -1, -1,  1,  0x0, 4, AE(0,0,0,0,0)},  // 69
    { 62, "ActionButton_C",                               10, 20,  0,   255, 62, 27, 22, 155, 0, actionButtonConstraint, ActionButtonArchiveDataThreadProc, 0x0, -1, -1,  0,  0x0, 4, AE(7,7,7,7,7)},  // 70
    { 63, "Line_C",                                        2, 12,  4,   255,  2, 27, 22,   4, 0, straightConstraint, kNone,  0x404011, -1, -1,  6, 0x30, 4, AE(0,0,0,0,0)},  // 71
    { 64, "Ray_C",                                         2, 13,  1,   255,  2, 27, 22,   3, 0, straightConstraint, kNone,  0x404001, -1, -1,  6, 0x30, 1, AE(0,0,0,0,0)},  // 72
    { 65, "AbscissaM_C",                                   7, 46, 13,     0, 31, 27, 13,  66, 2, measureConstraint, kNone,  0x400001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 73
    { 66, "OrdinateM_C",                                   7, 46, 13,     0, 31, 27, 14,  67, 2, measureConstraint, kNone,  0x400001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 74
    {124, "PolarDistanceM_C",                              7, 46, 13,     0, 31, 27, 15,  68, 2, measureConstraint, kNone,  0x400001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 75
    {125, "PolarDirectionM_C",                             7, 44, 13,     0, 31, 27, 16,  69, 2, measureConstraint, kNone,  0x400001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 76
    { 67, "PlotFixedXFixedY_C",                            1, 53,  3,     0, 38, 27, 22,  70, 0, plottedPointConstraint, RealsDataArchive16, 0x400009, -1, -1,  1,  0x0, 4, AE(0,0,0,0,0)},  // 77
    {109, "PlotFixedXMarkedY_C",                           1, 53,  3,     0, 39, 27, 22,  71, 2, plottedPointConstraint, RealsDataArchive8, 0x400009, -1, -1,  4,  0x0, 4, AE(4,0,0,0,0)},  // 78
    {110, "PlotMarkedXFixedY_C",                           1, 53,  3,     0, 39, 27, 22,  72, 2, plottedPointConstraint, RealsDataArchive8, 0x400009, -1, -1,  4,  0x0, 4, AE(4,0,0,0,0)},  // 79
    { 69, "PlotMarkedXMarkedY_C",                          1, 53,  1,     0, 40, 27, 22,  73, 3, plottedPointConstraint, kNone,  0x400009, -1, -1,  4,  0x0, 4, AE(4,4,0,0,0)},  // 80
    { 68, "PlotFixedRhoFixedTheta_C",                      1, 53,  3,     0, 38, 27, 22,  74, 0, plottedPointConstraint, RealsDataArchive16, 0x400009, -1, -1,  4,  0x0, 4, AE(0,0,0,0,0)},  // 81
    {111, "PlotFixedRhoMarkedTheta_C",                     1, 53,  3,     0, 39, 27, 22,  75, 2, plottedPointConstraint, RealsDataArchive8, 0x400049, -1, -1,  4,  0x0, 4, AE(4,0,0,0,0)},  // 82
    {112, "PlotMarkedRhoFixedTheta_C",                     1, 53,  3,     0, 39, 27, 22,  76, 2, plottedPointConstraint, RealsDataArchive8, 0x400009, -1, -1,  4,  0x0, 4, AE(4,0,0,0,0)},  // 83
    { 70, "PlotMarkedRhoMarkedTheta_C",                    1, 53,  1,     0, 40, 27, 22,  77, 3, plottedPointConstraint, kNone,  0x400049, -1, -1,  4,  0x0, 4, AE(4,4,0,0,0)},  // 84
    { 71, "Function_C",                                   11, 54, 14,     0, 30, 27, 17,  78, 0, functionEvaluationConstraint, kNone,     0x201, -1,  1,  1,  0x0, 4, AE(5,5,5,5,5)},  // 85
    { 72, "FunctionPlot_C",                                6, 55,  1,     0, 41, 27, 22, 158, 2, functionPlotConstraint, kNone,       0x1, -1, -1,  1,  0x0, 4, AE(4,0,0,0,0)},  // 86
    { 73, "CompositeText_C",                               0, 56,  0,     0, 42, 27, 22,  80, 0, compositeTextConstraint, kNone,      0x80, -1, -2,  1,  0x0, 4, AE(5,5,5,5,5)},  // 87
    { 74, "PolarCoordinateM_C",                            0, 29,  0,     0, 31, 27, 22,  82, 0, multimeasureConstraint, kNone, 0x1, -1,  8,  1,  0x0, 4, AE(5,5,5,5,5)},  // 88
    { 75, "Colorization_C",                               22, 93,  1,     0, 43, 26, 22, 160, 0, colorizedImageConstraint, ColorizationDataArchive,  0x400101,  0, -1,  4,  0x0, 4, AE(0,6,6,6,6)},  // 89
    { 78, "Derivative_C",                                 11, 59, 12,     0, 44, 27, 17, 112, 0, functionEvaluationConstraint, kNone,     0x201, -1,  1,  1,  0x0, 4, AE(5,5,5,5,5)},  // 90
    { 79, "ArcOnCircle_C",                                12, 24,  1,   0x6, 45, 27, 22, 104, 0, ArcOnCircleConstraint, kNone,    0x6001, -1, -1, 10, 0x60, 3, AE(0,0,0,0,0)},  // 91
    { 80, "ArcAroundPoint_C",                             12, 24,  1,   0xe,  2, 27, 22, 105, 0, ArcOnCircleConstraint, kNone,    0x6001, -1, -1,  1, 0x60, 3, AE(0,0,0,0,0)},  // 92
    { 81, "Arc3Points_C",                                 12, 24,  1,   0xe,  2, 27, 22, 106, 0, Arc3PointsConstraint, kNone,    0x4001, -1, -1, 12, 0x70, 2, AE(0,0,0,0,0)},  // 93
    { 82, "ArcSector_C",                                  13, 26,  1,     0, 49, 27, 22, 107, 0, ArcInteriorConstraint, kNone,    0x4001, -1, -1,  8,  0x0, 4, AE(0,0,0,0,0)},  // 94
    { 83, "ArcSegment_C",                                 13, 27,  1,     0, 49, 27, 22, 108, 0, ArcInteriorConstraint, kNone,    0x4001, -1, -1,  8,  0x0, 4, AE(0,0,0,0,0)},  // 95
    { 84, "PictureHungOnOnePoint_C",                      16, 92,  0,     0,  2, 27, 22, 161, 0, pictureHungOnOnePointConstraint, kNone,       0x1, -1, -1,  1, 0x10, 4, AE(0,0,0,0,0)},  // 96
    { 99, "PictureCenteredOnOnePoint_C",                  16, 92,  0,     0,  2, 27, 22, 161, 0, pictureCenteredOnOnePointConstraint, RealsDataArchive24, 0x9, -1, -1,  1, 0x10, 4, AE(0,0,0,0,0)},  // 97
    { 85, "PictureBetweenTwoPoints_C",                    16, 92,  0,   0x6,  2, 27, 22, 161, 0, pictureBetweenTwoPointsConstraint, kNone,       0x1, -1, -1,  6, 0x30, 4, AE(0,0,0,0,0)},  // 98
    {100, "PictureAcrossThreePoints_C",                   16, 92,  0,   0xe,  2, 27, 22, 161, 0, pictureAcrossThreePointsConstraint, kNone,       0x1, -1, -1,  6, 0x70, 4, AE(0,0,0,0,0)},  // 99
    {108, "PictureCroppedByInterior_C",                   16, 92,  1,   0x6, 59, 27, 22, 161, 0, PictureCroppedByInteriorConstraint, kNone,     0x101, -1, -1,  1,  0x0, 4, AE(0,0,0,0,0)},  // 100
    {122, "PictureFunction_C",                            11, 60,  0,     0, 60, 27, 17, 125, 2, pictureFunctionConstraint, IntegersDataArchive12, 0x400201, -1,  1,  1,  0x0, 4, AE(5,5,5,5,5)},  // 101
    { 86, "CoordinateDistanceM_C",                         7, 46, 13,     0, 50, 27, 18, 129, 3, measureConstraint, kNone,  0x400001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 102
    { 87, "AnalyticSlopeM_C",                              7, 46, 13,     0, 51, 27, 19, 130, 2, measureConstraint, kNone,  0x400001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 103
    { 90, "PeggedText_C",                                  0, 56,  0,     0, 52, 27, 22,  81, 0, peggedTextConstraint, kNone,  0x800081, -1,  4,  1, 0x10, 4, AE(0,2,5,5,5)},  // 104
    { 91, "UserTabulation_C",                             17, 68,  1,     0, 26, 27, 22, 131, 0, UserStorageTableConstraint, kNone,  0x100000, -1, -1,  0,  0x0, 4, AE(5,5,5,5,5)},  // 105
    { 92, "IteratedValuesTable_C",                        17, 69,  1,     0, 26, 27, 22, 132, 0, IteratedValuesTableConstraint, kNone,  0x100000, -1, -1,  0,  0x0, 4, AE(5,5,5,5,5)},  // 106
    { 93, "InterRayPolgon_C",                              1, 40,  1,   255, 53, 27, 22, 133, 0, interRayPolygonConstraint, kNone,  0x400009, -1, -1,  5,  0x3, 4, AE(0,0,0,0,0)},  // 107
    { 97, "ParametricLocus_C",                             6, 94,  1,     0, 26, 27, 22, 134, 0, locusConstraint, kNone,       0x0, -1, -1,  1,  0x0, 4, AE(0,2,2,2,2)},  // 108
    { 94, "ValueOfPointOnPathM_C",                         7, 46, 13,     0, 54, 27, 20, 137, 0, measureConstraint, kNone,  0x480001, -1,  7,  1,  0x0, 4, AE(5,5,5,5,5)},  // 109
    { 95, "PlotMarkedValueOnPath_C",                       1, 53,  1,     0, 55, 27, 22, 138, 0, plottedValueOnPathConstraint, kNone,       0x9, -1, -1, 21,  0x2, 4, AE(4,0,0,0,0)},  // 110
    {123, "PlotFixedValueOnPath_C",                        1, 53,  3,     0,  9, 27, 22, 139, 0, plottedValueOnPathConstraint, RealsDataArchive8, 0x9, -1, -1, 21,  0x1, 4, AE(0,0,0,0,0)},  // 111
    { 98, "InterApproxPathStitchedPath_C",                 1, 40,  3,     0, 56, 27, 22,  11, 0, interPathPathConstraint, interPathPath_ArchiveData,   0x80009, -1, -1,  5,  0x3, 4, AE(0,0,0,0,0)},  // 112
    { 96, "CustomTransformedPicture_C",                    6, 72,  1,     0, 57, 27, 22, 140, 0, customTransformedPictureConstraint, RealsDataArchive8, 0x1000000, -1, -1,  1,  0x0, 4, AE(2,0,2,2,2)},  // 113
    {101, "CustomTransformedPoint_C",                      1, 70, 11,     0, 58, 27, 22, 140, 0, customTransformedPointConstraint, kNone, 0x1200000, -1, -1,  1,  0x0, 4, AE(2,0,2,2,2)},  // 114
    {102, "CustomTransformedPath_C",                       6, 71,  1,     0, 25, 27, 22, 140, 0, locusConstraint, kNone, 0x1000000, -1, -1,  1,  0x0, 4, AE(2,0,2,2,2)},  // 115
    {113, "AngleMarker_Simple_C",                         18, 74,  1, 0x60c,  2, 27, 22, 146, 0, angleMarkerBy3PointsConstraints, kNone,  0x404001, -1, -1,  1,  0x0, 4, AE(0,0,0,0,0)},  // 116
    {114, "AngleMarker_Reflex_C",                         18, 74,  1, 0x60c,  2, 27, 22, 147, 0, angleMarkerBy3PointsConstraints, kNone,  0x404001, -1, -1,  1,  0x0, 4, AE(0,0,0,0,0)},  // 117
    {115, "AngleMarker_CCW_C",                            18, 74,  1, 0x60c,  2, 27, 22, 148, 0, angleMarkerBy3PointsConstraints, kNone,  0x404001, -1, -1,  1,  0x0, 4, AE(0,0,0,0,0)},  // 118
    {116, "AngleMarker_CW_C",                             18, 74,  1, 0x60c,  2, 27, 22, 149, 0, angleMarkerBy3PointsConstraints, kNone,  0x404001, -1, -1,  1,  0x0, 4, AE(0,0,0,0,0)},  // 119
    {121, "PathMarker_C",                                 19, 75, 15,     0,  9, 27, 22, 150, 0, pathMarkerConstraint, kNone,  0x400001, -1, -1,  7,  0x0, 4, AE(0,0,0,0,0)},  // 120
    {126, "ParametricCartesianCurvePlot_C",                6, 76,  1,     0, 61, 27, 22, 135, 3, functionPlotConstraint, kNone,  0x400001, -1, -1,  1,  0x0, 4, AE(4,4,0,0,0)},  // 121
    {127, "ParametricPolarCurvePlot_C",                    6, 76,  1,     0, 61, 27, 22, 136, 3, functionPlotConstraint, kNone,  0x400001, -1, -1,  1,  0x0, 4, AE(4,4,0,0,0)},  // 122
};

// Rows refer to these entries by position, so an entry may be appended or edited but not moved
// without renumbering the rows and the named indices. Codes are read left to right, one per
// parent. A repeat code applies the code after it to all remaining parents. An either code is
// followed by its two choices. A count choice is followed by a parent count and a jump: in entry
// 28 one parent starts at position 3 (MetaArc_Genus), and another count starts at 3 + 2 = 5
// (Circle_Genus, then points).
const ParentGeneraTemplate gParentGeneraTemplateTable[kParentGeneraTemplateCount] = {
    {"Unscriptable_GeneraTemplate",                           {kGenera_End}},  // 0
    {"Segment_GeneraTemplate",                                {Segment_Genus, kGenera_End}},  // 1
    {"PointsN_GeneraTemplate",                                {kGenera_Repeat, Point_Genus, kGenera_End}},  // 2
    {"PointAbstractDistance_GeneraTemplate",                  {Point_Genus, AbstractDistance_MultiGenus, kGenera_End}},  // 3
    {"PointStraight_GeneraTemplate",                          {Point_Genus, Straight_Genus, kGenera_End}},  // 4
    {"StraightStraight_GeneraTemplate",                       {Straight_Genus, Straight_Genus, kGenera_End}},  // 5
    {"Circle_GeneraTemplate",                                 {Circle_Genus, kGenera_End}},  // 6
    {"StraightCurved_GeneraTemplate",                         {Straight_Genus, Curved_Genus, kGenera_End}},  // 7
    {"CurvedCurved_GeneraTemplate",                           {Curved_Genus, Curved_Genus, kGenera_End}},  // 8
    {"Path_GeneraTemplate",                                   {Path_Genus, kGenera_End}},  // 9
    {"AngleMarker_GeneraTemplate",                            {AngleMarker_Genus, kGenera_End}},  // 10
    {"PreimagePointsN_GeneraTemplate",                        {AbstractTransformableGeometryAndPictures_Genus, kGenera_Repeat, Point_Genus, kGenera_End}},  // 11
    {"Preimage_GeneraTemplate",                               {AbstractTransformableGeometryAndPictures_Genus, kGenera_End}},  // 12
    {"PreimageMeasuredDistancesN_GeneraTemplate",             {AbstractTransformableGeometryAndPictures_Genus, kGenera_Repeat, DistanceMeasure_Genus, kGenera_End}},  // 13
    {"PreimageMeasuredAngle_GeneraTemplate",                  {AbstractTransformableGeometryAndPictures_Genus, AngleMeasure_Genus, kGenera_End}},  // 14
    {"PreimageAngleMarker_GeneraTemplate",                    {AbstractTransformableGeometryAndPictures_Genus, AngleMarker_Genus, kGenera_End}},  // 15
    {"Preimage3PointMeasuredDistance_GeneraTemplate",         {AbstractTransformableGeometryAndPictures_Genus, Point_Genus, Point_Genus, Point_Genus, DistanceMeasure_Genus, kGenera_End}},  // 16
    {"PreimageMeasuredAngleMeasuredDistance_GeneraTemplate",  {AbstractTransformableGeometryAndPictures_Genus, AngleMeasure_Genus, DistanceMeasure_Genus, kGenera_End}},  // 17
    {"PreimageAngleMarkerMeasuredDistance_GeneraTemplate",    {AbstractTransformableGeometryAndPictures_Genus, AngleMarker_Genus, DistanceMeasure_Genus, kGenera_End}},  // 18
    {"PreimagePointMeasuredAngle_GeneraTemplate",             {AbstractTransformableGeometryAndPictures_Genus, Point_Genus, AngleMeasure_Genus, kGenera_End}},  // 19
    {"PreimagePointAngleMarker_GeneraTemplate",               {AbstractTransformableGeometryAndPictures_Genus, Point_Genus, AngleMarker_Genus, kGenera_End}},  // 20
    {"PreimageMeasuredDistance2RayOrSegAngle_GeneraTemplate", {AbstractTransformableGeometryAndPictures_Genus, AbstractRayOrSegment_MultiGenus, AbstractRayOrSegment_MultiGenus, DistanceMeasure_Genus, kGenera_End}},  // 21
    {"PreimagePointSegmentSegment_GeneraTemplate",            {AbstractTransformableGeometryAndPictures_Genus, Point_Genus, Segment_Genus, Segment_Genus, kGenera_End}},  // 22
    {"PreimagePointScalar_GeneraTemplate",                    {AbstractTransformableGeometryAndPictures_Genus, Point_Genus, ScalarMeasure_Genus, kGenera_End}},  // 23
    {"PreimageStraight_GeneraTemplate",                       {AbstractTransformableGeometryAndPictures_Genus, Straight_Genus, kGenera_End}},  // 24
    {"GeomLocus_GeneraTemplate",                              {kGenera_Any, Path_Genus, Point_Genus, kGenera_Repeat, kGenera_Any, kGenera_End}},  // 25
    {"ExactParents_GeneraTemplate",                           {kGenera_Repeat, kGenera_Any, kGenera_End}},  // 26
    {"Polygon_GeneraTemplate",                                {Polygon_Genus, kGenera_End}},  // 27
    {"ArcOrCircleAndPoints_GeneraTemplate",                   {kGenera_ForCount, 1, 2, MetaArc_Genus, kGenera_End, Circle_Genus, kGenera_Repeat, Point_Genus, kGenera_End}},  // 28
    {"Straight_GeneraTemplate",                               {Straight_Genus, kGenera_End}},  // 29
    {"UniMeasureOrFunctionN_GeneraTemplate",                  {kGenera_Repeat, kGenera_Either, UniMeasure_Genus, Function_Genus, kGenera_End}},  // 30
    {"PointCoordSys_GeneraTemplate",                          {Point_Genus, CoordSys_Genus, kGenera_End}},  // 31
    {"LineCoordSys_GeneraTemplate",                           {Line_Genus, CoordSys_Genus, kGenera_End}},  // 32
    {"CircleCoordSys_GeneraTemplate",                         {Circle_Genus, CoordSys_Genus, kGenera_End}},  // 33
    {"AxisN_GeneraTemplate",                                  {kGenera_Repeat, Axis_Genus, kGenera_End}},  // 34
    {"TwoSegsOrThreePoints_GeneraTemplate",                   {kGenera_ForCount, 2, 3, Segment_Genus, Segment_Genus, kGenera_End, kGenera_Repeat, Point_Genus, kGenera_End}},  // 35
    {"AbstractCircle_GeneraTemplate",                         {AbstractCircle_MultiGenus, kGenera_End}},  // 36
    {"AbstractArea_GeneraTemplate",                           {AbstractArea2_MultiGenus, kGenera_End}},  // 37
    {"CoordSys_GenusTemplate",                                {CoordSys_Genus, kGenera_End}},  // 38
    {"MeasureCoordSys_GeneraTemplate",                        {UniMeasure_Genus, CoordSys_Genus, kGenera_End}},  // 39
    {"MeasureMeasureCoordSys_GeneraTemplate",                 {UniMeasure_Genus, UniMeasure_Genus, CoordSys_Genus, kGenera_End}},  // 40
    {"FunctionCoordSys_GeneraTemplate",                       {Function_Genus, CoordSys_Genus, kGenera_End}},  // 41
    {"CompositeText_GeneraTemplate",                          {kGenera_Repeat, Object_Genus, kGenera_End}},  // 42
    {"ColorationPreimageUnimeasuresN_GeneraTemplate",         {AbstractTransformableGeometry_MultiGenus, kGenera_Repeat, UniMeasure_Genus, kGenera_End}},  // 43
    {"Function1IgnoreRest_GeneraTemplate",                    {Function_Genus, kGenera_Rest}},  // 44
    {"CirclePoints2_GeneraTemplate",                          {Circle_Genus, Point_Genus, Point_Genus, kGenera_End}},  // 45
    {"AbstractRadius_GeneraTemplate",                         {AbstractRadius_MultiGenus, kGenera_End}},  // 46
    {"AbstractPerimeter_GeneraTemplate",                      {AbstractPerimeter_MultiGenus, kGenera_End}},  // 47
    {"AbstractArea2_GeneraTemplate",                          {AbstractArea2_MultiGenus, kGenera_End}},  // 48
    {"Arc_GeneraTemplate",                                    {SimpleArc_Genus, kGenera_End}},  // 49
    {"PointPointCoordSys_GeneraTemplate",                     {Point_Genus, Point_Genus, CoordSys_Genus, kGenera_End}},  // 50
    {"StraightCoordSys_GeneraTemplate",                       {Straight_Genus, CoordSys_Genus, kGenera_End}},  // 51
    {"PeggedText_GeneraTemplate",                             {Point_Genus, Text_Genus, kGenera_End}},  // 52
    {"RayPolygon_GeneraTemplate",                             {Ray_Genus, Polygon_Genus, kGenera_End}},  // 53
    {"PointPath_GeneraTemplate",                              {Point_Genus, Path_Genus, kGenera_End}},  // 54
    {"ValuePath_GeneraTemplate",                              {UniMeasure_Genus, Path_Genus, kGenera_End}},  // 55
    {"PathStitchedPath_GeneraTemplate",                       {AbstractSimpleOrPlottedPath_MultiGenus, AbstractPlottedPath_MultiGenus, kGenera_End}},  // 56
    {"CustomPictureTransform_GeneraTemplate",                 {Point_Genus, ImportedPicture_Genus, Point_Genus, kGenera_Repeat, kGenera_Any, kGenera_End}},  // 57
    {"CustomPointTransform_GeneraTemplate",                   {Point_Genus, Point_Genus, Point_Genus, kGenera_Repeat, kGenera_Any, kGenera_End}},  // 58
    {"CroppedPicture_GeneraTemplate",                         {ImportedPicture_Genus, kGenera_Any, kGenera_End}},  // 59
    {"PictureFunction_GeneraTemplate",                        {ImportedPicture_Genus, CoordSys_Genus, kGenera_End}},  // 60
    {"FuncFuncCoordSys_GeneraTemplate",                       {Function_Genus, Function_Genus, CoordSys_Genus, kGenera_End}},  // 61
    {"DynamicallyDetermined_ParentGeneraTemplate",            {kGenera_End}},  // 62
};

// Constraints_CheckTable walks the rows through this pointer. The affect-edge lookup and both
// parent checks below index gConstraintTable directly, so replacing the rows for a debug run does
// not change their answers.
const ConstraintRecord* gConstraintRows = gConstraintTable;

// Turns a stored id into a row number by one array read. Id 76 gives 16, the row of IterateMap_C.
// Ids 103 to 107, and ids of 128 or more, give kUnknownConstraint, so a caller reading a document
// must test for that value before using the result as a row index.
int32_t Constraints_UniversalToLocal(uint16_t universalId) {
  // The clamp below sends an out-of-range id to the last entry. If that entry were an ordinary row
  // number, an unknown relation would silently be taken for that row.
  Porvane_Assert(sConstraintMap[kUniversalConstraintCount] == kUnknownConstraint, 2,
                 "Constraints_UniversalToLocal() detects a missing sentinel in gUniversalToLocalConstraintMap[] -- your "
                 "local mapping table is out of date");
  // Entry 40 must read 47. This single comparison notices a map that was overwritten or shifted
  // after the full start-up check had passed.
  Porvane_Assert(sConstraintMap[kCheckUniversal] == kCheckLocal, 2,
                 "Constraints_UniversalToLocal() detects table corruption");
  // The parameter is unsigned, so an upper clamp is enough to keep the read inside the array. Id
  // 500, for example, becomes index 128 and reads the sentinel.
  return sConstraintMap[std::min<int32_t>(universalId, kUniversalConstraintCount)];
}

// A plain search of the list above. A relation that is out of range, or the unknown one, is simply
// not found and gives false, so callers need no range check first.
bool Constraint_CarriesDataThread(int32_t relation) {
  return std::find(std::begin(kDataThreadRelations), std::end(kDataThreadRelations), relation) !=
         std::end(kDataThreadRelations);
}

// The reverse of Constraints_UniversalToLocal for relations that have a row: 16 gives 76 again. A
// negative number or one past the rows, which includes kUnknownConstraint, gives
// kUnuniversalizableConstraint instead of reading outside the table.
int32_t Constraints_LocalToUniversal(int32_t relation) {
  return relation >= 0 && relation < kConstraintCount ? Constraint_Row(relation).universalId
                                                      : kUnuniversalizableConstraint;
}

// Rows hold five codes per mode, but a relation may have more parents than that. The fifth code
// therefore stands for the fifth parent and all later ones, which is why the rows for repeated
// parents fill their tail with one code.
uint8_t Constraint_GetAffectEdgeCode(int32_t relation, int32_t mode, int32_t parentIndex) {
  // The parent index is checked only from below, since a large one is legal and is clamped in the
  // lookup.
  Porvane_Assert(relation >= 0 && relation < kConstraintCount && mode >= 0 && mode < kAffectEdgeModes &&
                     parentIndex >= 0,
                 2, "Constraint_GetAffectEdgeCode() called with a bad relation, mode or parent.");
  // For GeomLocus_C, whose codes are 0,2,2,2,2, parent 0 reads code 0 and parent 9 is clamped to
  // position 4 and reads 2.
  return gConstraintTable[relation].affectEdges.code[mode][std::min(parentIndex, kAffectEdgePositions - 1)];
}

namespace {

// Compares the handles themselves, so two separate objects that happen to lie at the same place
// count as distinct, while the same object listed twice does not. A list of none or one is
// distinct. The pairwise loops stay cheap because both callers pass at most eight entries, which
// is 28 comparisons.
bool Distinct(const GObj* parents, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    for (int32_t j = i + 1; j < count; ++j)
      if (parents[i] == parents[j]) return false;
  return true;
}

// The members of one byte group (bit k + 1 names parent k) that the list has, pairwise distinct.
bool GroupDistinct(uint32_t group, const GObj* parents, int32_t count) {
  // Collects the named parents into a small local array so that Distinct can compare just these
  // with each other. The array lives on the stack, which keeps the promise that the parent checks
  // allocate nothing.
  GObj members[kUniquenessParentLimit];
  int32_t n = 0;
  // The loop stops at parent 6, because its bit, number 7, is the highest in a byte. It also stops
  // at the end of the list, so a rule that names a parent the list does not have ignores that
  // parent instead of reading past it.
  for (int32_t k = 0; k < kUniquenessParentLimit - 1 && k < count; ++k)
    if (group & (1u << (k + 1))) members[n++] = parents[k];
  // An empty group collects nothing and passes. That is how a rule with only one byte in use, such
  // as 0x0e, gets through the test of its other byte.
  return Distinct(members, n);
}

// Finds three different parents in one pass by remembering the first two different values it
// meets. The list A,B,A,B fails and A,A,B,C passes. Repeats are allowed as long as three different
// parents exist. It is given the full list, not just the first eight.
bool AtLeastThreeDistinct(const GObj* parents, int32_t count) {
  // Fewer than three entries can never hold three different ones, and the test also keeps an empty
  // list from being read at position 0 below.
  if (count < 3) return false;
  const GObj first = parents[0];
  int32_t i = 1;
  while (i < count && parents[i] == first) ++i;
  // All entries equal the first one, so there is no second value to compare with.
  if (i == count) return false;
  const GObj second = parents[i];
  // The scan goes on after the second value. Entries before it are all equal to the first, so they
  // need no second look.
  for (++i; i < count; ++i)
    if (parents[i] != first && parents[i] != second) return true;
  return false;
}

// Tells whether a template asks for a measure of one particular unit kind. It is applied to the
// genus the template expects, not to the one found. UniMeasure_Genus itself is not listed, because
// a template that asks for it takes any unit already and has nothing to relax.
bool IsMeasureOfAUnit(int32_t genus) {
  switch (genus) {
    case ScalarMeasure_Genus:
    case DistanceMeasure_Genus:
    case AngleMeasure_Genus:
    case ScalarParameter_Genus:
    case DistanceParameter_Genus:
    case AngleParameter_Genus:
      return true;
    default:
      return false;
  }
}

void ReportTemplateError(int32_t relation, const char* suffix) {
  // snprintf cuts a text that is too long and still ends it, so the fixed buffer cannot overflow
  // whatever the suffix is.
  char text[160];
  std::snprintf(text, sizeof text, "Constraint Parent GeneraTemplate error (constraint %i)%s", static_cast<int>(relation),
                suffix);
  // The condition is the constant 0, so reaching this line reports without exception. Callers
  // therefore decide beforehand whether a report is wanted.
  Porvane_Assert(0, 1, text);
}

}  // namespace

// Returns 1 when the parents obey the row's uniqueness rule and 0 when a forbidden repeat is
// found. The rule is either one of three named values or a pair of byte masks, and the named
// values must be tested first, since they would otherwise be read as masks.
int Constraint_CheckParentUniqueness(int32_t relation, const GObj* parents, int32_t count) {
  Porvane_Assert(relation >= 0 && relation < kConstraintCount, 2,
                 "Constraint_CheckParentUniqueness() called with a relation out of range.");
  const uint16_t rule = gConstraintTable[relation].uniquenessRule;
  if (rule == kUniqueness_None) return 1;
  // This rule is decided before the list is cut to eight, so a polygon with many vertices may have
  // its third different vertex anywhere in the list.
  if (rule == kUniqueness_AtLeastThreeDistinct) return AtLeastThreeDistinct(parents, count);
  // The rules from here on see eight parents at most. For a longer list, a repeat that involves
  // the ninth parent or a later one is not counted.
  const int32_t considered = std::min(count, kUniquenessParentLimit);
  if (rule == kUniqueness_AllDistinct) return Distinct(parents, considered);
  // Each byte is a separate group and both must pass. For 0x60c the low byte 0x0c has bits 2 and
  // 3, so parents 1 and 2 must differ, and the high byte 0x06 has bits 1 and 2, so parents 0 and 1
  // must differ. Parents 0 and 2 are in no common group and may be the same object. Arc3Points_C
  // uses 0x0e instead, bits 1 to 3, which makes all three parents differ.
  return GroupDistinct(rule & 0xFFu, parents, considered) && GroupDistinct(rule >> 8, parents, considered);
}

namespace {

// Walks the parents and the template codes side by side. Each parent must fit the code at pos, and
// afterwards no code that needs a parent may be left over. Genera come from genusOf, so the caller
// decides how the genus of a parent cell is found. The report flag governs only the messages about
// a mismatch; the return value is the same either way.
int CheckGeneraTemplate(int32_t relation, WebThread parents, ParentGenusProc genusOf, bool report) {
  Porvane_Assert(relation >= 0 && relation < kConstraintCount, 2,
                 "Constraint_CheckParentGeneraTemplate() called with a relation out of range.");
  const uint16_t index = gConstraintTable[relation].generaTemplate;
  // Relations with this entry, such as the two iterate maps and the action button, have parents
  // that no fixed template describes. Its code list holds just the end code and is never walked
  // here.
  if (index == DynamicallyDetermined_ParentGeneraTemplate) return 1;
  // Entry 0 also accepts the parents without looking at them, but the assertion expects Free_C to
  // be the one relation that uses it. A new row left with template 0 is noticed here the first
  // time its parents are checked.
  if (index == Unscriptable_GeneraTemplate) {
    Porvane_AssertFormatted(relation == Free_C, 0, relation,
                            "Constructing a gobj with constraint (%ld) unimplemented in parentGeneraPrototype table.");
    return 1;
  }
  const uint8_t* codes = gParentGeneraTemplateTable[index].codes;
  // Positions past the array read as the end code, so a damaged template cannot run off it.
  const auto at = [codes](int32_t pos) -> int32_t { return pos < kTemplateLength ? codes[pos] : kGenera_End; };
  // Starts at zero so that the walk has a defined count whatever the call stores.
  WebShortType count = 0;
  Web_GetThreadLength(parents, &count);

  int32_t pos = 0;
  // The choice depends on the number of parents alone. In entry 35 two parents start at position 3
  // and must be segments, while any other number starts at 3 + 3 = 6, the repeated point. Without
  // a count choice the walk starts at position 0.
  if (at(0) == kGenera_ForCount) pos = count == at(1) ? 3 : 3 + at(2);
  // Set once and never cleared. From then on pos stays on the repeated code, so whatever follows
  // that code in a template is not reached by later parents.
  bool repeating = false;
  for (int32_t i = 0; i < count; ++i) {
    // The repeat code takes no parent of its own. It is stepped over, and the same parent is then
    // matched with the code behind it. With the codes repeat, point, end and three parents, pos
    // goes from 0 to 1 at the first parent and stays at 1 for all three.
    if (!repeating && at(pos) == kGenera_Repeat) {
      repeating = true;
      ++pos;
    }
    const int32_t code = at(pos);
    // Accepts this parent and all later ones unseen. Derivative_C uses it: its first parent must
    // be a function, and the others are not examined.
    if (code == kGenera_Rest) return 1;
    const int32_t genus = genusOf(static_cast<GObj>(Web_GetCellFromThread(parents, static_cast<WebShortType>(i))));
    // Kept apart from code because for an either code the genus to report, and to test for the
    // unit exception, is one of the choices and not the either code itself.
    int32_t expected = code;
    bool fits;
    if (code == kGenera_Any) {
      fits = true;
    } else if (code == kGenera_Either) {
      // A repeated either-code is read one code late: against b and then the end code,
      // which every genus is-a. Stored documents rely on the leniency this gives.
      const int32_t first = repeating ? pos + 2 : pos + 1;
      // In entry 30 the repeat code is at 0, the either code at 1, and the choices at 2 and 3.
      // Since repeating is set, first is 1 + 2 = 3, so the parent is compared with position 3
      // (Function_Genus) and position 4 (the end code). Moving first back by one would make the
      // check stricter and could refuse documents that now load.
      expected = at(first);
      fits = Genus_IsA(genus, at(first)) || Genus_IsA(genus, at(first + 1));
    } else {
      // The test is "is a", not equality, so a template may name a broad genus and accept the
      // narrower ones below it.
      fits = Genus_IsA(genus, code);
    }
    // A relation that wants a length, an angle or a plain number also takes a measure of another
    // unit, as long as the parent is some UniMeasure_Genus. A point offered where a distance is
    // expected still fails, because only the unit is forgiven, not the nature of the object.
    if (!fits && IsMeasureOfAUnit(expected) && Genus_IsA(genus, UniMeasure_Genus)) {
      // This notice does not depend on report, so the quiet variant of the check can raise it too.
      Porvane_Assert(0, 0, "Constraint Parent GeneraTemplate quietly accepting a bad-unit measurement.");
      fits = true;
    }
    if (!fits) {
      // The quiet check leaves at the first parent that does not fit, before anything is written.
      if (!report) return 0;
      // The details go to stderr because the assertion text that follows names only the relation.
      // The position is printed from 1, so i = 0 shows as parent 1.
      std::fprintf(stderr,
                   "Constrained GObj (constraint=%i) mismatches parent genera template. Template expected %i, found %i, "
                   "in (1-based) parent position %i.\n",
                   static_cast<int>(relation), static_cast<int>(expected), static_cast<int>(genus), static_cast<int>(i + 1));
      ReportTemplateError(relation, "");
      return 0;
    }
    // An either code fills three places, itself and its two choices, and other codes fill one. On
    // the end code pos stays where it is: in a template with a count choice, the codes after the
    // first end belong to the other alternative and must not be applied to surplus parents.
    if (!repeating && code != kGenera_End) pos += code == kGenera_Either ? 3 : 1;
  }
  // Every further parent of a repeated code may be none at all.
  if (!repeating && at(pos) != kGenera_End && at(pos) != kGenera_Rest && at(pos) != kGenera_Repeat) {
    // Reached when the parents ran out too early. One straight object for InterLL_C leaves pos at
    // 1, on the second Straight_Genus, so the list is refused. A preimage alone for entry 11
    // leaves pos on the repeat code and is accepted, since a repeat may match nothing.
    if (report) ReportTemplateError(relation, " -- template longer than parentList");
    return 0;
  }
  return 1;
}

}  // namespace

// The reporting form: a mismatch is written to stderr and asserted before 0 is returned. Use it
// where parents that do not fit are an error and not just one of several possibilities.
int Constraint_CheckParentGeneraTemplate(int32_t relation, WebThread parents, ParentGenusProc genusOf) {
  return CheckGeneraTemplate(relation, parents, genusOf, true);
}

// Gives the same verdict as Constraint_CheckParentGeneraTemplate without the mismatch messages, so
// a caller can try whether a list of parents suits a relation and go on if it does not.
int Constraint_ParentGeneraFit(int32_t relation, WebThread parents, ParentGenusProc genusOf) {
  return CheckGeneraTemplate(relation, parents, genusOf, false);
}

namespace {

// Codes 6 and 7 only fill the end of a row: once one appears, every later code repeats it.
bool AffectEdgesWellFormed(const AffectEdges& edges) {
  // Comparing each code with its neighbour is enough, because equality then carries on to the end
  // of the row. The codes 0,6,6,6,6 of Colorization_C pass, while 6,0,0,0,0 would fail at the
  // second position. Each drag mode is tested by itself.
  for (const auto& mode : edges.code)
    for (int32_t i = 1; i < kAffectEdgePositions; ++i)
      if ((mode[i - 1] == kAffectEdge_Colorization || mode[i - 1] == kAffectEdge_NoLink) && mode[i] != mode[i - 1])
        return false;
  return true;
}

// The template ends inside its array, and a count choice jumps to a place inside it.
bool TemplateWellFormed(const ParentGeneraTemplate& tmpl) {
  // Proves at start-up what CheckGeneraTemplate takes for granted while walking. The scan works on
  // the raw array and bounds itself, because it runs on templates not yet known to be sound.
  const uint8_t* codes = tmpl.codes;
  int32_t pos = 0;
  if (codes[0] == kGenera_ForCount) {
    // The jump is relative to position 3, the first place after the three header codes. Entry 35
    // has a jump of 3 and so lands on position 6, which must still be inside the array.
    if (3 + codes[2] >= kTemplateLength) return false;
    // The scan must begin behind the header. The count and the jump are plain numbers there, and
    // one that equals the end or rest code would otherwise be mistaken for it.
    pos = 3;
  }
  for (; pos < kTemplateLength; ++pos)
    if (codes[pos] == kGenera_End || codes[pos] == kGenera_Rest) return true;
  // No end or rest code was found before the array ran out.
  return false;
}

}  // namespace

// Checks the tables against each other in three passes: rows against the map, the map against the
// rows, and the templates alone. It relies on the map and row pointers being set beforehand, so a
// debug run must exchange them before calling it. It returns nothing; a problem shows itself only
// through an assertion.
void Constraints_CheckTable() {
  for (int32_t relation = 0; relation < kConstraintCount; ++relation) {
    const ConstraintRecord& row = gConstraintRows[relation];
    char text[200];
    // The assertion macro takes a finished text, so the message is built for each row whether or
    // not it is needed. The same buffer serves three messages in a row, so each assertion has to
    // come before the next snprintf overwrites its text.
    std::snprintf(text, sizeof text,
                  "Constraints_CheckTable() finds relation %ld (%s) out of step with its stored id %ld.",
                  static_cast<long>(relation), row.name, static_cast<long>(row.universalId));
    // The range is tested before the cast to 16 bits, as a negative id would otherwise wrap round
    // to a large one. The lookup then has to lead back to this very row, which also catches two
    // rows that claim the same stored id, because the map can point to just one of them.
    Porvane_Assert(row.universalId >= 0 && row.universalId < kUniversalConstraintCount &&
                       Constraints_UniversalToLocal(static_cast<uint16_t>(row.universalId)) == relation,
                   2, text);
    // A row's result kind must be a real kind or the special value used by transformed images. Its
    // result genus must be an ordinary one or lie in the band from kGenusFromRequest to
    // kGenusLocusOrEnvelope. Other multi-genera are good only for matching parents in templates,
    // so a row that names one as its result is refused.
    const bool sound = row.generaTemplate < kParentGeneraTemplateCount &&
                       (row.kind < kGObjKindCount || row.kind == kKindOfTransformedImage) &&
                       (row.genus < kFirstMultiGenus || (row.genus >= kGenusFromRequest && row.genus <= kGenusLocusOrEnvelope));
    std::snprintf(text, sizeof text, "Constraints_CheckTable() finds a bad kind, genus or template in relation %ld (%s).",
                  static_cast<long>(relation), row.name);
    Porvane_Assert(sound, 2, text);
    // Tested for each row even though AE and AE3 built the codes, because neither of them looks at
    // the order of the codes it is given.
    Porvane_Assert(AffectEdgesWellFormed(row.affectEdges), 2, "bap: DebugEdgeCheck failed");
    std::snprintf(text, sizeof text,
                  "Constraints_CheckTable() finds relation %ld (%s) made with a data thread but without its archiver.",
                  static_cast<long>(relation), row.name);
    // The test runs one way: a listed relation must have an archiver. Adding a relation to
    // kDataThreadRelations without filling the archiver column in its row therefore stops here,
    // before any document is saved without the data.
    Porvane_Assert(!Constraint_CarriesDataThread(relation) || row.dataArchiver != nullptr, 2, text);
  }
  // The second pass is needed because the first sees only ids that some row stores. If entry 103
  // were set to 99, every row would still find its way back, but row 99 stores id 100, and this
  // pass would report 103.
  for (int32_t universal = 0; universal < kUniversalConstraintCount; ++universal) {
    const int32_t relation = sConstraintMap[universal];
    // The order of the conditions matters: an entry that is neither unknown nor below the row
    // count fails before it is used as an index into the rows.
    Porvane_AssertFormatted(
        relation == kUnknownConstraint || (relation < kConstraintCount && gConstraintRows[relation].universalId == universal),
        2, universal, "Constraints_CheckTable() finds stored relation id %ld mapped to the wrong row.");
  }
  // Templates have no debug pointer, so this pass reads the built-in table even when the map or
  // the rows have been exchanged.
  for (int32_t index = 0; index < kParentGeneraTemplateCount; ++index)
    Porvane_AssertFormatted(TemplateWellFormed(gParentGeneraTemplateTable[index]), 2, index,
                            "Constraints_CheckTable() finds parent-genera template %ld without its end.");
}

// A null pointer puts the built-in map back. The pointer is kept and nothing is copied, so the
// caller's map must stay alive until it is replaced. It needs 129 entries, because the lookup
// reads index 128 on each call, and its entries 40 and 128 must hold the expected values or the
// next lookup asserts.
void Constraints_Debug_UseMap(const uint8_t* map) { sConstraintMap = map ? map : gUniversalToLocalConstraintMap; }

// A null pointer restores gConstraintTable. The replacement must have kConstraintCount rows, since
// Constraints_CheckTable walks them all, and it must outlive its use because only its address is
// stored.
void Constraints_Debug_UseRows(const ConstraintRecord* rows) { gConstraintRows = rows ? rows : gConstraintTable; }
