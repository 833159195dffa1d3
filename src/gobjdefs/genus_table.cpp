// The genus table, its universal map, and the is-a and common-genus walks.
//
// Invariant: in the tree (rows 0..76) every parent has a smaller id than its child, and a
// union's members have smaller ids than the union. Genus_IsA and commonGenus_UTIL climb by
// comparing ids and stop because of it; Genus_CheckTable proves it at start-up.
#include "gobjdefs/genus_table.h"

#include <cstdio>

#include "porvane/debug/porv_assert.h"

namespace {

// Slots 0..100 answer lookups and slot 101 holds the sentinel, so a map has 102 bytes. Adding a
// stored id means raising this count and keeping the sentinel last.
constexpr int32_t kUniversalGenusCount = 101;  // stored ids 0..100
// This entry lies beyond the opening run 0..19, where each id maps to itself. Its value, 55,
// differs from its index and from its neighbours 54 and 56, so entries shifted by one place show
// up here.
constexpr int32_t kCheckUniversal = 58;        // one known entry the lookups verify
constexpr int32_t kCheckLocal = FunctionPlot_Genus;

// Stored genus id -> local genus, then the sentinel. Ids that no longer exist give 92.
constexpr uint8_t gUniversalToLocalGenusMap[kUniversalGenusCount + 1] = {
     0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  // 0..
    10, 11, 12, 13, 14, 15, 16, 17, 18, 19,  // 10..
    92, 92, 92, 20, 92, 92, 92, 21, 22, 92,  // 20..
    92, 92, 92, 28, 29, 30, 31, 32, 33, 34,  // 30..
    35, 36, 37, 38, 39, 40, 41, 42, 43, 44,  // 40..
    45, 46, 47, 48, 49, 50, 53, 54, 55, 56,  // 50..
    77, 78, 79, 80, 51, 52, 23, 24, 26, 27,  // 60..
    57, 25, 81, 82, 83, 58, 59, 61, 62, 64,  // 70..
    65, 66, 67, 68, 69, 84, 85, 86, 87, 70,  // 80..
    71, 72, 88, 89, 73, 74, 75, 60, 63, 76,  // 90..
    90,  // 100..
    92,  // sentinel
};

// The lookup and the start-up check both read through this pointer, so a map set by
// Genus_Debug_UseMap meets the same assertions as the built-in one.
const uint8_t* sGenusMap = gUniversalToLocalGenusMap;

inline bool InTable(int32_t genus) { return genus >= 0 && genus < kGenusCount; }
// Narrower than InTable: only rows 0..76 have a parent to climb to. In rows 77..90 the same field
// names a union member, so climbing from a union would give a wrong ancestor.
inline bool InTree(int32_t genus) { return genus >= 0 && genus < kFirstMultiGenus; }

}  // namespace

// Universal id, name, parent (or first member), functional genus (or second member), path
// kind, tool-matching class, flags.
const GenusRecord gGenusTable[kGenusCount] = {
    {  0, "No_Genus",                                        0,  0, 9, 6, 0},  // 0
    {  1, "Object_Genus",                                    0,  1, 9, 6, 0},  // 1
    {  2, "gObject_Genus",                                   1,  2, 9, 6, 0},  // 2
    {  3, "TransformableNonPath_Genus",                      2,  3, 9, 6, 0},  // 3
    {  4, "Point_Genus",                                     3,  4, 9, 6, 0},  // 4
    {  5, "Path_Genus",                                      2,  5, 9, 0, 0},  // 5
    {  6, "TransformablePath_Genus",                         5,  6, 9, 0, 0},  // 6
    {  7, "Straight_Genus",                                  6,  7, 9, 0, 0},  // 7
    {  8, "Curved_Genus",                                    6,  8, 9, 3, 0},  // 8
    {  9, "Interior_Genus",                                  6,  9, 9, 6, 0},  // 9
    { 10, "PointOnPath_Genus",                               4, 10, 9, 6, 1},  // 10
    { 11, "Midpoint_Genus",                                  4,  4, 9, 6, 1},  // 11
    { 12, "Line_Genus",                                      7, 12, 2, 2, 0},  // 12
    { 13, "Ray_Genus",                                       7, 13, 1, 1, 0},  // 13
    { 14, "Segment_Genus",                                   7, 14, 0, 0, 0},  // 14
    { 15, "Polygon_Genus",                                   9, 15, 4, 4, 0},  // 15
    { 16, "CircleInt_Genus",                                 9, 16, 5, 6, 0},  // 16
    { 17, "Text_Genus",                                      1, 17, 9, 6, 0},  // 17
    { 18, "Measure_Genus",                                  17, 18, 9, 6, 0},  // 18
    { 19, "Caption_Genus",                                  17, 19, 9, 6, 0},  // 19
    { 23, "Action_Genus",                                    1, 20, 9, 6, 0},  // 20
    { 27, "MultiMeasure_Genus",                             17, 21, 9, 6, 0},  // 21
    { 28, "Circle_Genus",                                    8, 22, 5, 3, 0},  // 22
    { 66, "MetaArc_Genus",                                   8, 23, 9, 6, 0},  // 23
    { 67, "SimpleArc_Genus",                                23, 24, 7, 6, 0},  // 24
    { 71, "ArcInterior_Genus",                              23, 25, 7, 6, 0},  // 25
    { 68, "ArcSector_Genus",                                25, 26, 7, 6, 0},  // 26
    { 69, "ArcSegment_Genus",                               25, 27, 7, 6, 0},  // 27
    { 33, "UniMeasure_Genus",                               18, 28, 9, 6, 0},  // 28
    { 34, "Coordinate_Genus",                               21, 29, 9, 6, 0},  // 29
    { 35, "Equation_Genus",                                 21, 30, 9, 6, 0},  // 30
    { 36, "LinearEquation_Genus",                           30, 31, 9, 6, 0},  // 31
    { 37, "QuadraticEquation_Genus",                        30, 32, 9, 6, 0},  // 32
    { 38, "Axis_Genus",                                     12, 33, 3, 6, 1},  // 33
    { 39, "CoordSys_Genus",                                  2, 34, 9, 6, 0},  // 34
    { 40, "UnitPoint_Genus",                                 4, 35, 9, 6, 1},  // 35
    { 41, "OriginPoint_Genus",                               4,  4, 9, 6, 1},  // 36
    { 42, "PointLocus_Genus",                                5, 37, 6, 6, 0},  // 37
    { 43, "Envelope_Genus",                                  2, 38, 9, 6, 0},  // 38
    { 44, "Bisector_Genus",                                 13, 13, 1, 6, 1},  // 39
    { 45, "Intersection_Genus",                              4,  4, 9, 6, 1},  // 40
    { 46, "Parallel_Genus",                                 12, 12, 2, 6, 1},  // 41
    { 47, "Perpendicular_Genus",                            12, 12, 2, 6, 1},  // 42
    { 48, "DistanceMeasure_Genus",                          28, 43, 9, 6, 0},  // 43
    { 49, "AngleMeasure_Genus",                             28, 44, 9, 6, 0},  // 44
    { 50, "AreaMeasure_Genus",                              28, 45, 9, 6, 0},  // 45
    { 51, "ScalarMeasure_Genus",                            28, 46, 9, 6, 0},  // 46
    { 52, "Triangle_Genus",                                 15, 15, 4, 6, 0},  // 47
    { 53, "Quadrilateral_Genus",                            15, 15, 4, 6, 0},  // 48
    { 54, "Pentagon_Genus",                                 15, 15, 4, 6, 0},  // 49
    { 55, "Hexagon_Genus",                                  15, 15, 4, 6, 0},  // 50
    { 64, "IterateMap_Genus",                                1, 51, 9, 6, 0},  // 51
    { 65, "IterateImage_Genus",                              2, 52, 9, 6, 0},  // 52
    { 56, "PlottedPoint_Genus",                              4,  4, 9, 6, 1},  // 53
    { 57, "Function_Genus",                                 30, 54, 9, 6, 0},  // 54
    { 58, "FunctionPlot_Genus",                              5, 55, 6, 6, 0},  // 55
    { 59, "CompositeText_Genus",                            19, 56, 9, 6, 0},  // 56
    { 70, "MetaDerivative_Genus",                           54, 54, 9, 6, 0},  // 57
    { 75, "ExactDerivative_Genus",                          57, 54, 9, 6, 0},  // 58
    { 76, "ApproximateDerivative_Genus",                    57, 54, 9, 6, 0},  // 59
    { 97, "DataFunction_Genus",                             54, 54, 9, 6, 0},  // 60
    { 77, "ImportedObject_Genus",                            1, 61, 9, 6, 0},  // 61
    { 78, "ImportedPicture_Genus",                          61, 62, 9, 6, 0},  // 62
    { 98, "Drawing_Genus",                                  62, 63, 9, 6, 0},  // 63
    { 79, "ScalarParameter_Genus",                          46, 64, 9, 6, 0},  // 64
    { 80, "DistanceParameter_Genus",                        43, 65, 9, 6, 0},  // 65
    { 81, "AngleParameter_Genus",                           44, 66, 9, 6, 0},  // 66
    { 82, "Table_Genus",                                     1, 67, 9, 6, 1},  // 67
    { 83, "UserEditableTable_Genus",                        67, 68, 9, 6, 1},  // 68
    { 84, "FixedEntryTable_Genus",                          67, 69, 9, 6, 1},  // 69
    { 89, "CustomTransformedPointImage_Genus",               4,  4, 9, 6, 0},  // 70
    { 90, "CustomTransformedPathImage_Genus",               37, 37, 6, 6, 0},  // 71
    { 91, "CustomTransformedPictureImage_Genus",             2, 72, 9, 6, 0},  // 72
    { 94, "OrnamentalMarker_Genus",                          1, 73, 9, 6, 0},  // 73
    { 95, "AngleMarker_Genus",                              73, 74, 9, 6, 0},  // 74
    { 96, "PathMarker_Genus",                               73, 75, 9, 6, 0},  // 75
    { 99, "ParametricPlot_Genus",                           37, 37, 6, 6, 0},  // 76
    { 60, "AbstractDistance_MultiGenus",                    14, 43, 9, 0, 0},  // 77
    { 61, "AbstractCircle_MultiGenus",                      22, 16, 9, 3, 0},  // 78
    { 62, "AbstractArea1_MultiGenus",                       22,  9, 9, 3, 0},  // 79
    { 63, "AbstractTransformableGeometry_MultiGenus",        6,  3, 9, 6, 0},  // 80
    { 72, "AbstractRadius_MultiGenus",                      78, 23, 9, 3, 0},  // 81
    { 73, "AbstractArea2_MultiGenus",                       79, 25, 9, 3, 0},  // 82
    { 74, "AbstractPerimeter_MultiGenus",                   15, 25, 9, 6, 0},  // 83
    { 85, "AbstractPlottedPath_MultiGenus",                 55, 37, 9, 6, 0},  // 84
    { 86, "AbstractCircleOrSimpleArc_MultiGenus",           22, 24, 9, 6, 0},  // 85
    { 87, "AbstractSimplePath_MultiGenus",                  85,  7, 9, 6, 0},  // 86
    { 88, "AbstractSimpleOrPlottedPath_MultiGenus",         84, 86, 9, 6, 0},  // 87
    { 92, "AbstractTransformableGeometryAndPictures_Genus", 80, 62, 9, 6, 0},  // 88
    { 93, "AbstractRayOrSegment_MultiGenus",                13, 14, 9, 1, 0},  // 89
    {100, "AbstractMergableCandidate_MultiGenus",            4,  5, 9, 6, 0},  // 90
};

// A union target is split into its two members until tree rows remain; this ends because members
// have smaller ids than their union. For genus 24 and target 81, the members are 78 and 23. Target
// 78 splits into 22 and 16, and both fail because 24 climbs through 23 to 8. Target 23 then
// succeeds after one step.
bool Genus_IsA(int32_t genus, int32_t target) {
  if (!InTable(genus) || !InTable(target)) return false;
  if (target >= kFirstMultiGenus)
    return Genus_IsA(genus, gGenusTable[target].parent) || Genus_IsA(genus, gGenusTable[target].functionalGenus);
  // A union passed as the genus gives false for every target: union targets have already been
  // reduced to tree rows, and a union has no place in the tree to climb from.
  if (genus >= kFirstMultiGenus) return false;
  while (genus > target) genus = gGenusTable[genus].parent;
  // Ids shrink at each step, so the climb stops at the first ancestor not above the target, and
  // the two are equal only if the target is on the path. Genus 39 against 5 goes 13, 7, 6, 5 and
  // succeeds; genus 11 against 5 goes to 4, has passed the target, and fails.
  return genus == target;
}

// The larger id steps up each time, since it cannot be an ancestor of the smaller one, and so no
// shared ancestor is skipped. For 14 and 22: 22 becomes 8, 14 becomes 7, 8 becomes 6, 7 becomes 6,
// and the answer is 6.
int32_t commonGenus_UTIL(int32_t a, int32_t b) {
  // This precedes the No_Genus test, so a union folded with a starting No_Genus gives
  // Object_Genus, not the union. Ids outside the table take this path too, which keeps them from
  // being used as row indexes.
  if (!InTree(a) || !InTree(b)) return a == b ? a : Object_Genus;
  // Without this line a fold starting from No_Genus would drag its first genus up to row 0 and
  // trip the assertion below. It also lets two No_Genus arguments return No_Genus.
  if (b == No_Genus) return a;
  while (a != b) {
    if (a > b)
      a = gGenusTable[a].parent;
    else
      b = gGenusTable[b].parent;
  }
  // Row 1 is the only row besides row 0 whose parent is 0, so two non-zero tree genera meet at
  // Object_Genus at the latest. With the table as it stands, row 0 is reached only when a is
  // No_Genus and b is not.
  Porvane_Assert(a != No_Genus, 2,
                 "commonGenus_UTIL() has detected a set of fundamentally incompatible genera. This should be impossible.");
  return a;
}

// This reads the row itself, not the map, so Genus_Debug_UseMap does not affect it. The fallback
// 102 lies outside the stored range and would come back from Genus_UniversalToLocal as
// kUnknownGenus.
int32_t Genus_LocalToUniversal(int32_t genus) {
  return genus >= 0 && genus < kGenusCount ? gGenusTable[genus].universalId : kUnuniversalizableGenus;
}

int32_t Genus_UniversalToLocal(int32_t universalGenus) {
  // If an entry is dropped from the initializer, the rest move down and the last slot is filled
  // with 0, so the sentinel is no longer found at index 101.
  Porvane_Assert(sGenusMap[kUniversalGenusCount] == kUnknownGenus, 2,
                 "Genus_UniversalToLocal() detects a missing sentinel in gUniversalToLocalGenusMap[] -- your local "
                 "mapping table is out of date");
  // This catches what the sentinel cannot: a map of the right length whose entries are out of
  // place around the middle.
  Porvane_Assert(sGenusMap[kCheckUniversal] == kCheckLocal, 2, "Genus_UniversalToLocal() detects table corruption");
  // Both map assertions run before this test, so even an out-of-range id checks the map. The
  // answer 92 is not a row: test for it before indexing gGenusTable. Genus_IsA accepts it and
  // returns false.
  if (universalGenus < 0 || universalGenus >= kUniversalGenusCount) return kUnknownGenus;
  return sGenusMap[universalGenus];
}

// The two loops check opposite directions and both are needed. The first shows that every row's
// stored id leads back to that row, so no two rows share an id. The second catches extra entries:
// if the retired id 20 were mapped to row 19, the first loop would still pass, since row 19 is
// reached through id 19.
void Genus_CheckTable() {
  for (int32_t genus = 0; genus < kGenusCount; ++genus) {
    const GenusRecord& row = gGenusTable[genus];
    char text[160];
    std::snprintf(text, sizeof text, "Genus_CheckTable() finds genus %ld (%s) out of step with its stored id %ld.",
                  static_cast<long>(genus), row.name, static_cast<long>(row.universalId));
    Porvane_Assert(Genus_UniversalToLocal(row.universalId) == genus, 2, text);
    // Row 0 is its own parent, hence its exemption. A tree row's functional genus only has to lie
    // in the tree, as neither walk climbs through it. A union needs both members below it, because
    // Genus_IsA recurses into both; row 81 passes with 78 and 23.
    const bool ordered = genus < kFirstMultiGenus
                             ? (row.parent < genus || genus == No_Genus) && InTree(row.functionalGenus)
                             : row.parent < genus && row.functionalGenus < genus && row.parent >= 0 &&
                                   row.functionalGenus >= 0;
    std::snprintf(text, sizeof text, "Genus_CheckTable() finds genus %ld (%s) above one of its parents.",
                  static_cast<long>(genus), row.name);
    Porvane_Assert(ordered, 2, text);
  }
  for (int32_t universal = 0; universal < kUniversalGenusCount; ++universal) {
    // The map is read directly so that each slot is judged by itself. The loop stops at 100,
    // leaving the sentinel to the assertion in the lookup.
    const int32_t genus = sGenusMap[universal];
    // InTable must come before the row access: a map byte can hold up to 255, far beyond the last
    // row, 90.
    Porvane_AssertFormatted(genus == kUnknownGenus || (InTable(genus) && gGenusTable[genus].universalId == universal), 2,
                            universal, "Genus_CheckTable() finds stored genus id %ld mapped to the wrong row.");
  }
}

// Only the pointer is kept, so the caller's array must stay alive until the map is restored, and
// it needs all 102 entries because each lookup reads the sentinel slot.
void Genus_Debug_UseMap(const uint8_t* map) { sGenusMap = map ? map : gUniversalToLocalGenusMap; }
