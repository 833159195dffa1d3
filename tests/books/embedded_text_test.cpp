// How kinds let text embed their objects: the default service that shows a name, and the
// function service with its five appearances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/embedded_text.h"
#include "calc/function_embedded_text.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/measure_appearance.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "mfs/mfs_node.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"

namespace {

// Checks the services through which an object gives text a tree to show: the default one with the
// object's name, and the function one with its list of appearances. A test gets the service from
// the object, Ask gathers the tree, flags and style of one appearance into an Answer, and Taken
// turns the tree into a string and disposes it. Taken therefore suits only trees that the caller
// owns. The flags start at -1, so one that the service leaves unset matches neither 0 nor 1.
struct Answer {
  int32_t filter = -1, singleLine = -1, hasStyle = -1, callerOwns = -1;
  MFS_Style style{};
  MemRef tree = kNullMemRef;
};

Answer Ask(const EmbeddedTextService* service, GObj gobj, int32_t appearance, int32_t applyLabels = 0) {
  Answer a;
  a.tree = service->GetCurrentAppearance(gobj, appearance, &a.filter, &a.singleLine, &a.hasStyle, &a.style,
                                         &a.callerOwns, applyLabels);
  return a;
}

std::string Taken(MemRef tree) {
  if (!tree) return "(none)";
  // The text is copied out first, because the tree is gone after the next call.
  const std::string s = MFS_PlainText(tree);
  MFS_DisposeSubexpression(tree);
  return s;
}

using EmbeddedTextTest = KindsTest;

TEST_F(EmbeddedTextTest, KindsWithoutTheirOwnTextShowTheNameAndOfferNoChoice) {
  const GObj a = PointAt(0, 0), b = PointAt(50, 0);
  Label_SetUserLabelString(a, u"A", 0);
  Label_SetUserLabelString(b, u"B", 0);
  const GObj segment = Build(Segment_C, {a, b});
  // A recognizable value, looked for below in the style that the service hands out.
  GObj_Deref(segment)->textStyle.attr[0] = 7;
  for (GObj g : {a, segment}) {
    const EmbeddedTextService* service = GObj_GetEmbeddedTextService(g);
    ASSERT_EQ(service, &DefaultEmbeddedText);
    // The list starts at a non-null address, so finding null afterwards proves that the service
    // wrote it and did not just return 0.
    static const EmbeddedTextAppearance sentinel{};
    const EmbeddedTextAppearance* list = &sentinel;
    EXPECT_EQ(service->GetAppearances(g, &list), 0);
    EXPECT_EQ(list, nullptr);
    int32_t follows = -1, rebuild = -1, unavailable = -1;
    service->GetAppearanceDependencies(g, 0, &follows, &rebuild, &unavailable);
    EXPECT_EQ((std::vector{follows, rebuild, unavailable}), (std::vector{0, 1, 0}));
    // The default service has no variants to map, so a stored number comes back unchanged.
    EXPECT_EQ(service->SimplifyToKnownVariant(g, 12), 12);
  }
  // Appearance 0 is filtered into the text around it; any other keeps the object's style.
  Answer zero = Ask(&DefaultEmbeddedText, segment, 0);
  EXPECT_EQ((std::vector{zero.filter, zero.singleLine, zero.hasStyle, zero.callerOwns}), (std::vector{1, 0, 0, 1}));
  // The style is filled in from the object even though hasStyle is 0.
  EXPECT_EQ(zero.style.attr[0], 7);
  // The segment was given no label, so its name is built from its parents' labels A and B. The
  // search leaves open what else the text contains.
  EXPECT_NE(Taken(zero.tree).find("AB"), std::string::npos);
  Answer other = Ask(&DefaultEmbeddedText, a, 3);
  EXPECT_EQ((std::vector{other.filter, other.singleLine, other.hasStyle, other.callerOwns}),
            (std::vector{0, 0, 1, 1}));
  EXPECT_NE(Taken(other.tree).find('A'), std::string::npos);
}

// A name newly made from the parents shows their labels only when the caller asks.
TEST_F(EmbeddedTextTest, ANewParentalNameShowsTheParentsLabelsWhenAsked) {
  // Each pass builds new points and a new segment, since the name made and the labels shown in one
  // pass would remain for the next.
  for (int32_t apply : {0, 1}) {
    const GObj a = PointAt(0, 0), b = PointAt(50, 0);
    const GObj segment = Build(Segment_C, {a, b});
    // The segment must not have a name yet: only the making of one, which the request below sets
    // off, is under test.
    ASSERT_LT(GObj_Deref(segment)->label.state, kLabelState_ParentalTemp);
    Taken(Ask(&DefaultEmbeddedText, segment, 0, apply).tree);
    EXPECT_GE(GObj_Deref(segment)->label.state, kLabelState_ParentalTemp);
    // The argument doubles as the expected answer: 0 leaves the parents' labels hidden, 1 shows
    // them.
    EXPECT_EQ(Label_IsLabelShown(a), apply) << apply;
    EXPECT_EQ(Label_IsLabelShown(b), apply) << apply;
  }
}

TEST_F(EmbeddedTextTest, MapsCannotBeReferencedAndCalculationsOfferTheirValues) {
  // Null means that text cannot embed the object, so callers have to check the service before
  // using it.
  EXPECT_EQ(GObj_GetEmbeddedTextService(FreeObject(MapKind, IterateMap_Genus)), nullptr);
  const GObj calculation = FreeObject(ExpressionKind, UniMeasure_Genus);
  // The object is made directly and not by the calculator, so the test sets its expression type
  // itself before asking for the service.
  Expression_Data(calculation)->exprType = UniMeasure_ExprType;
  EXPECT_EQ(GObj_GetEmbeddedTextService(calculation), MeasureKind_GetEmbeddedTextProcs(calculation));
}

TEST_F(EmbeddedTextTest, AFunctionOffersFiveAppearancesAndSimplifiesStoredOnes) {
  const GObj f = FreeObject(ExpressionKind, Function_Genus);
  Label_SetUserLabelString(f, u"f", 0);
  Expression_Data(f)->exprType = YofX_FunctionExprType;
  const EmbeddedTextService* service = GObj_GetEmbeddedTextService(f);
  ASSERT_EQ(service, &FunctionEmbeddedText);
  const EmbeddedTextAppearance* list = nullptr;
  ASSERT_EQ(service->GetAppearances(f, &list), 5);
  // The two arrays run in parallel and the order counts: the third item offered, for instance, is
  // appearance 14 with entry 7.
  const int32_t ids[] = {0, 10, 14, 15, 16}, entries[] = {5, 0, 7, 9, 10};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(list[i].appearance, ids[i]);
    EXPECT_EQ(list[i].table, 27);
    EXPECT_EQ(list[i].entry, entries[i]);
  }
  // Pairs of stored and known numbers: 2 becomes 10, 12 and 13 become 14, and the unknown 7, 3 and
  // -1 fall back to 0. 1 is kept although the list above does not offer it.
  const std::pair<int32_t, int32_t> simplified[] = {{0, 0},   {1, 1},   {2, 10},  {10, 10}, {12, 14}, {13, 14},
                                                    {14, 14}, {15, 15}, {16, 16}, {7, 0},   {3, 0},   {-1, 0}};
  for (auto [stored, known] : simplified) EXPECT_EQ(service->SimplifyToKnownVariant(f, stored), known) << stored;
  int32_t follows = -1, rebuild = -1, unavailable = -1;
  service->GetAppearanceDependencies(f, 14, &follows, &rebuild, &unavailable);
  EXPECT_EQ((std::vector{follows, rebuild, unavailable}), (std::vector{0, 1, 0}));

  // The name and the variables are the caller's; the equation is the function's own tree.
  Answer label = Ask(service, f, 2);
  EXPECT_EQ(label.callerOwns, 1);
  EXPECT_EQ(Taken(label.tree), "f");
  Answer variable = Ask(service, f, 15);
  EXPECT_EQ(variable.callerOwns, 1);
  EXPECT_EQ(Taken(variable.tree), "x");
  EXPECT_EQ(Taken(Ask(service, f, 16).tree), "y");
  Answer equation = Ask(service, f, 1);
  // This tree must not go through Taken, which would dispose the function's own expression.
  EXPECT_EQ(equation.callerOwns, 0);
  EXPECT_EQ(equation.hasStyle, 1);
  // The handles themselves are compared: the service returns the very root that the function
  // holds, not a copy with equal text.
  EXPECT_EQ(equation.tree, Expression_Data(f)->value.text.root);
}

}  // namespace
