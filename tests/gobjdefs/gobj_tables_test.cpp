// The kind, genus and relation tables: the genus lattice, the stored-id maps and their
// start-up checks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/porv_init.h"
#include "support/test_reports.h"

namespace {

// Checks the static tables and their lookups against expected rows, then checks that start-up
// refuses damaged ones. The lookup tests read the live tables in this process. The start-up tests
// copy a map through its own lookup, or copy the relation rows, change one entry and install the
// copy in a child process that must exit with code 1 and a given message. The damage therefore
// stays in the child, and later tests still see the real tables.
TEST(GenusTable, IsAClimbsTheTreeAndOpensUnions) {
  struct Case {
    int32_t genus, target;
    bool isA;
  };
  // Direction matters: a midpoint is a point, not the reverse. A union is matched through its
  // members when it is the target, but as the genus asked about it does not climb: Segment_Genus
  // and Ray_Genus share Straight_Genus, yet their union is not one.
  const Case cases[] = {
      {Midpoint_Genus, Point_Genus, true},
      {Point_Genus, Midpoint_Genus, false},
      {Segment_Genus, AbstractRayOrSegment_MultiGenus, true},
      {Ray_Genus, AbstractRayOrSegment_MultiGenus, true},
      {Line_Genus, AbstractRayOrSegment_MultiGenus, false},
      {AbstractRayOrSegment_MultiGenus, Straight_Genus, false},
      {Bisector_Genus, Straight_Genus, true},
      {Triangle_Genus, Object_Genus, true},
      {Point_Genus, No_Genus, true},  // every genus is part of No_Genus
      {Point_Genus, Point_Genus, true},
      {Text_Genus, gObject_Genus, false},
      // unions of unions
      {Circle_Genus, AbstractRadius_MultiGenus, true},
      {SimpleArc_Genus, AbstractRadius_MultiGenus, true},
      {Polygon_Genus, AbstractRadius_MultiGenus, false},
      {ImportedPicture_Genus, AbstractTransformableGeometryAndPictures_Genus, true},
      {Midpoint_Genus, AbstractTransformableGeometryAndPictures_Genus, true},
      {Text_Genus, AbstractTransformableGeometryAndPictures_Genus, false},
      {Line_Genus, AbstractSimpleOrPlottedPath_MultiGenus, true},
      // ids that name no genus
      {kUnknownGenus, Object_Genus, false},
      {-1, No_Genus, false},
      {Point_Genus, 91, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Genus_IsA(c.genus, c.target), c.isA) << c.genus << " is-a " << c.target;
}

// Both genera climb until their paths meet: a segment and a ray meet at Straight_Genus, a circle
// and a segment only higher up, at TransformablePath_Genus.
TEST(GenusTable, CommonGenusIsTheLowestSharedAncestor) {
  struct Case {
    int32_t a, b, common;
  };
  // A union stands outside the tree, so it shares only Object_Genus with another genus, in either
  // argument order; paired with itself it is returned unchanged.
  const Case cases[] = {
      {Segment_Genus, Ray_Genus, Straight_Genus},
      {Circle_Genus, Segment_Genus, TransformablePath_Genus},
      {Point_Genus, No_Genus, Point_Genus},
      {Midpoint_Genus, Intersection_Genus, Point_Genus},
      {Triangle_Genus, Triangle_Genus, Triangle_Genus},
      {Text_Genus, Point_Genus, Object_Genus},
      {AbstractCircle_MultiGenus, AbstractCircle_MultiGenus, AbstractCircle_MultiGenus},
      {AbstractCircle_MultiGenus, Circle_Genus, Object_Genus},
      {Circle_Genus, AbstractCircle_MultiGenus, Object_Genus},
  };
  for (const Case& c : cases) EXPECT_EQ(commonGenus_UTIL(c.a, c.b), c.common) << c.a << ", " << c.b;
  // No_Genus is accepted as the second argument, where the first is handed back, but as the first
  // argument it ends the process, so the call runs in a child.
  EXPECT_EXIT(commonGenus_UTIL(No_Genus, Point_Genus), ::testing::ExitedWithCode(1), "fundamentally incompatible");
}

TEST(GenusTable, ColumnsThatShapeAndPathCodeRead) {
  EXPECT_EQ(gGenusTable[Bisector_Genus].functionalGenus, Ray_Genus);
  EXPECT_EQ(gGenusTable[Perpendicular_Genus].functionalGenus, Line_Genus);
  EXPECT_EQ(gGenusTable[Axis_Genus].functionalGenus, Axis_Genus);  // a genus without a base is its own
  // This column agrees with functionalGenus above: a bisector counts as a ray in both.
  EXPECT_EQ(gGenusTable[Bisector_Genus].pathKind, kPathKind_Ray);
  EXPECT_EQ(gGenusTable[Hexagon_Genus].pathKind, kPathKind_Polygon);
  // Neither a meta arc nor a union can serve as a path, although their names suggest curves.
  EXPECT_EQ(gGenusTable[MetaArc_Genus].pathKind, NOT_A_PATH);
  EXPECT_EQ(gGenusTable[AbstractCircle_MultiGenus].pathKind, NOT_A_PATH);
  EXPECT_EQ(gGenusTable[AbstractDistance_MultiGenus].toolMatchClass, kToolMatch_StraightLike);
  EXPECT_EQ(gGenusTable[Triangle_Genus].toolMatchClass, kToolMatch_Other);
  // The whole flags value is compared, so a further flag on the midpoint row would fail here too.
  EXPECT_EQ(gGenusTable[Midpoint_Genus].flags, kGenusFlag_ConstructionSpecific);
  EXPECT_EQ(gGenusTable[Point_Genus].flags, 0);
}

TEST(UniversalMaps, StoredIdsMapAndUnknownOnesGiveTheSentinels) {
  struct Case {
    int32_t stored, local;
  };
  // Ids 22 and 32 lie inside the map but have no genus, 101 is the sentinel's own slot, and -5
  // must be turned away before it is used as an index.
  for (const Case c : {Case{23, Action_Genus}, Case{58, FunctionPlot_Genus}, Case{100, AbstractMergableCandidate_MultiGenus},
                       Case{22, kUnknownGenus}, Case{32, kUnknownGenus}, Case{101, kUnknownGenus}, Case{-5, kUnknownGenus}})
    EXPECT_EQ(Genus_UniversalToLocal(c.stored), c.local) << c.stored;
  // This lookup takes 16 bits, so 65535 is the largest id it can be given; everything from slot
  // 128 up gives the same sentinel as the gaps at 103 and 105.
  for (const Case c : {Case{76, IterateMap_C}, Case{40, CircumferenceM_C}, Case{127, ParametricPolarCurvePlot_C},
                       Case{103, kUnknownConstraint}, Case{105, kUnknownConstraint}, Case{128, kUnknownConstraint},
                       Case{200, kUnknownConstraint}, Case{65535, kUnknownConstraint}})
    EXPECT_EQ(Constraints_UniversalToLocal(static_cast<uint16_t>(c.stored)), c.local) << c.stored;
  // The valid ids run from 0 to 19; 20 is the sentinel's slot.
  for (const Case c : {Case{0, TextKind}, Case{19, PathMarkerKind}, Case{20, kUnknownGObjKind}, Case{-1, kUnknownGObjKind}})
    EXPECT_EQ(GObjKind_UniversalToLocal(c.stored), c.local) << c.stored;
}

// A broken map in a child process must stop start-up with the given message.
template <size_t N>
void ExpectStartupDies(void (*use)(const uint8_t*), std::array<uint8_t, N> map, const char* message) {
  // The child installs the map and starts up. If start-up returned normally, the statement would
  // end without an exit and the test would fail. The message is matched as a regular expression,
  // which is why callers escape its parentheses.
  EXPECT_EXIT(
      {
        use(map.data());
        Porv_initialize();
      },
      ::testing::ExitedWithCode(1), message);
}

// Rebuilds a stored-id map by asking the lookup for each id. N counts the sentinel too: Copy<102>
// asks for ids 0 to 100 and puts the sentinel in slot 101.
template <size_t N>
std::array<uint8_t, N> Copy(int32_t (*lookup)(int32_t), int32_t sentinel) {
  std::array<uint8_t, N> map{};
  // The maps hold bytes, so each answer is cut to its low 8 bits, as is the sentinel below.
  for (size_t i = 0; i + 1 < N; ++i) map[i] = static_cast<uint8_t>(lookup(static_cast<int32_t>(i)));
  map[N - 1] = static_cast<uint8_t>(sentinel);
  return map;
}

// Adapts the 16-bit parameter of the relation lookup to the function type that Copy expects.
int32_t ConstraintLookup(int32_t id) { return Constraints_UniversalToLocal(static_cast<uint16_t>(id)); }

// Each case damages a fresh copy in one way only, so the message shows which of the start-up
// checks caught it.
TEST(UniversalMaps, ABrokenMapIsCaughtAtStartUp) {
  auto genus = Copy<102>(Genus_UniversalToLocal, kUnknownGenus);
  auto relation = Copy<129>(ConstraintLookup, kUnknownConstraint);
  auto kind = Copy<21>(GObjKind_UniversalToLocal, kUnknownGObjKind);

  auto noSentinel = genus;
  // Slot 101 is the last of the 102 entries; 0 there no longer marks the end.
  noSentinel[101] = 0;
  ExpectStartupDies(Genus_Debug_UseMap, noSentinel, "missing sentinel in gUniversalToLocalGenusMap");
  auto wrongCheck = genus;
  // Stored id 58 belongs to FunctionPlot_Genus, so the lookup's own check finds the wrong answer
  // and reports it in its own words.
  wrongCheck[58] = 54;
  ExpectStartupDies(Genus_Debug_UseMap, wrongCheck, "Genus_UniversalToLocal\\(\\) detects table corruption");
  auto swapped = genus;
  // Both values still name real rows and the sentinel is in place, so only comparing each row with
  // its stored id shows the swap. The message names the lower of the two.
  std::swap(swapped[4], swapped[5]);  // Point_Genus and Path_Genus change places
  ExpectStartupDies(Genus_Debug_UseMap, swapped, "genus 4 \\(Point_Genus\\) out of step");
  auto stale = genus;
  // Point_Genus is stored as 4, so a second id that leads to its row does not match the row's own
  // id.
  stale[20] = Point_Genus;  // a retired id that now names a row
  ExpectStartupDies(Genus_Debug_UseMap, stale, "stored genus id 20 mapped to the wrong row");

  auto relationNoSentinel = relation;
  // The relation map has 129 entries, so its sentinel sits at 128.
  relationNoSentinel[128] = 0;
  ExpectStartupDies(Constraints_Debug_UseMap, relationNoSentinel, "missing sentinel in gUniversalToLocalConstraintMap");
  auto relationWrongCheck = relation;
  // Stored id 40 belongs to CircumferenceM_C.
  relationWrongCheck[40] = 46;
  ExpectStartupDies(Constraints_Debug_UseMap, relationWrongCheck, "Constraints_UniversalToLocal\\(\\) detects table corruption");
  auto relationSwapped = relation;
  // Stored id 76 leads to IterateMap_C, whose local row is 16; the message gives the local number,
  // not the stored one.
  std::swap(relationSwapped[76], relationSwapped[89]);
  ExpectStartupDies(Constraints_Debug_UseMap, relationSwapped, "relation 16 \\(IterateMap_C\\) out of step");

  auto kindNoSentinel = kind;
  // The kind map is the shortest, with 21 entries and its sentinel at 20.
  kindNoSentinel[20] = 0;
  ExpectStartupDies(GObjKind_Debug_UseMap, kindNoSentinel, "missing sentinel in gUniversalToLocalGObjKindMap");
  auto kindSwapped = kind;
  std::swap(kindSwapped[1], kindSwapped[2]);
  ExpectStartupDies(GObjKind_Debug_UseMap, kindSwapped, "kind 1 \\(PointKind\\) out of step");

  // The real maps start up cleanly.
  ASSERT_EQ(Porv_initialize(), 1);
  // This start-up ran in the test process itself, not in a child, so it has to be ended here.
  Porv_terminate();
}

// Every relation whose objects are made with a data thread stores it; a row that lost its
// archiver stops start-up before any document could be saved without the data.
TEST(ConstraintTable, RelationsMadeWithDataHaveArchiversAndALostOneStopsStartUp) {
  for (const int32_t relation : {InternalSquareUnitPoint_C, ExternalSquareUnitPoint_C, PictureCenteredOnOnePoint_C,
                                 PictureFunction_C, OnPath_C, ActionButton_C, CustomTransformedPicture_C}) {
    // Two facts must agree for each of these relations: that it carries a data thread, and that
    // its row has the function that stores it.
    EXPECT_TRUE(Constraint_CarriesDataThread(relation)) << relation;
    EXPECT_NE(gConstraintTable[relation].dataArchiver, nullptr) << relation;
  }
  // The counterexamples show that the answer is not simply yes for every relation.
  EXPECT_FALSE(Constraint_CarriesDataThread(Segment_C));
  EXPECT_FALSE(Constraint_CarriesDataThread(Free_C));
  // Copies all the rows, so that clearing one pointer leaves the real table as it was.
  std::vector<ConstraintRecord> rows(gConstraintTable, gConstraintTable + kConstraintCount);
  rows[PictureFunction_C].dataArchiver = nullptr;
  EXPECT_EXIT(
      {
        Constraints_Debug_UseRows(rows.data());
        Porv_initialize();
      },
      ::testing::ExitedWithCode(1), "relation 101 \\(PictureFunction_C\\) made with a data thread but without its archiver");
}

TEST(KindTable, ConstantColumnsAndTheIntersectableEntry) {
  EXPECT_STREQ(gGObjKindTable[PathMarkerKind].name, "PathMarkerKind");
  EXPECT_EQ(gGObjKindTable[AxisKind].imageKind, StraightKind);  // an axis's image is a straight
  EXPECT_EQ(gGObjKindTable[AxisKind].styleBits, 5);
  EXPECT_EQ(gGObjKindTable[SamplerKind].drawingLayer, kObjectDeterminedDrawingLayer);
  EXPECT_EQ(gGObjKindTable[MapKind].textType, kTextType_None);
  // The column holds a function. It is called with object 0, so the answer for this kind must come
  // without reading an object.
  EXPECT_EQ(gGObjKindTable[MapKind].defaultColorClass(0), kUncolorableObjectColorSentinel);
  EXPECT_EQ(gGObjKindTable[PolygonKind].defaultColorClass(0), 3);
  // Compares the function itself instead of calling it, because its result depends on a
  // preference.
  EXPECT_EQ(gGObjKindTable[PolygonKind].GetDefaultOpacity, GenericKind_InteriorOpacity);  // the interior preference answers
  // 0.25 is exact in binary, so plain equality is enough.
  EXPECT_EQ(gGObjKindTable[AngleMarkerKind].GetDefaultOpacity(0), 0.25f);
  EXPECT_EQ(gGObjKindTable[PointKind].labelAllowed(0), 1);
  EXPECT_EQ(gGObjKindTable[TableKind].labelAllowed(0), 0);

  EXPECT_EQ(GObjKind_IsIntersectable(StraightKind, 0), 1);
  EXPECT_EQ(GObjKind_IsIntersectable(PointKind, 0), 0);
  EXPECT_EQ(GObjKind_IsIntersectable(SamplerKind, 0), 0);  // only a sampler of points is
}

TEST(ConstraintTable, AffectEdgeCodesByModeAndPosition) {
  // The second argument is the mode and the third the position of the parent. Here position 1
  // stays the same and the mode alone changes the code from shaping to centre.
  EXPECT_EQ(Constraint_GetAffectEdgeCode(TranslateVector_C, 0, 1), kAffectEdge_Shaping);
  EXPECT_EQ(Constraint_GetAffectEdgeCode(TranslateVector_C, 1, 1), kAffectEdge_Centre);
  EXPECT_EQ(Constraint_GetAffectEdgeCode(Perpend_C, 1, 1), kAffectEdge_Defining);
  EXPECT_EQ(Constraint_GetAffectEdgeCode(Perpend_C, 2, 1), kAffectEdge_Shaping);
  EXPECT_EQ(Constraint_GetAffectEdgeCode(PeggedText_C, 0, 1), kAffectEdge_Shaping);
  EXPECT_EQ(Constraint_GetAffectEdgeCode(PeggedText_C, 0, 40), kAffectEdge_Measured);  // the fifth code serves the rest
  EXPECT_EQ(Constraint_GetAffectEdgeCode(ActionButton_C, 2, 0), kAffectEdge_NoLink);
  EXPECT_EQ(Constraint_GetAffectEdgeCode(Segment_C, 0, 0), kAffectEdge_Defining);
}

TEST(ConstraintTable, UniquenessRulesOfParents) {
  // Plain numbers that name no created object are enough, because the rules compare handles with
  // each other.
  constexpr GObj A = 11, B = 12, C = 13, D = 14, E = 15;
  struct Case {
    int32_t relation;
    std::vector<GObj> parents;
    int pass;
  };
  // Polygons need three distinct parents: A, A, B, A, C passes with three, while A, A, A, B, B
  // fails with two. In the masks quoted below, bit k + 1 stands for parent k: 0x0e sets bits 1 to
  // 3 and so compares parents 0 to 2, which is why a repeat at parent 3 passes.
  const Case cases[] = {
      {Angle3PointsMeasure_C, {A, B, A}, 1},  // the same arm twice is an angle of 0
      {Angle3PointsMeasure_C, {A, A, C}, 0},  // a vertex equal to an arm point
      {Angle3PointsMeasure_C, {A, C, C}, 0},
      {AngleMarker_Simple_C, {A, B, C}, 1},
      {Polygon_C, {A, B, A}, 0},
      {Polygon_C, {A, B, C, A}, 1},
      {Polygon_C, {A, A, A, B, B}, 0},
      {Polygon_C, {A, A, B, A, C}, 1},
      {Segment_C, {A, A}, 0},
      {Segment_C, {A, B}, 1},
      {ActionButton_C, {A, B, C, D, E, 16, 17, 18, A}, 1},  // only the first eight are compared
      {ActionButton_C, {A, B, C, D, E, 16, 17, A}, 0},
      {TranslatefD3A_C, {A, B, A, D}, 0},  // 0x0e: parents 0, 1, 2
      {TranslatefD3A_C, {A, B, C, A}, 1},
      {Rotate3A_C, {A, A, B, C, D}, 1},    // 0x38: parents 2, 3, 4
      {Rotate3A_C, {A, B, C, D, C}, 0},
      {Dilate2R_C, {A, B, C, C}, 0},       // 0x18: parents 2 and 3
      {Midpoint_C, {A, A}, 1},             // no rule
  };
  for (const Case& c : cases)
    EXPECT_EQ(Constraint_CheckParentUniqueness(c.relation, c.parents.data(), static_cast<int32_t>(c.parents.size())), c.pass)
        << gConstraintTable[c.relation].name << " with " << c.parents.size() << " parents";
}

}  // namespace
