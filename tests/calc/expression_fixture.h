// A sketch with two points, their segment and its length for tests of expression objects,
// and the helpers that make calculations, functions and derivatives from token lists.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "calc/calc_tokens.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "labels/label.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"

namespace expression_fixture {

// The index goes into the low bits with a bitwise or, so it must stay below the base token's bits;
// P(0) names the first parent in the thread.
constexpr CalcToken P(int n) { return static_cast<CalcToken>(parentValue_Token | n); }
constexpr CalcToken F(int n) { return static_cast<CalcToken>(parentFunction_Token | n); }
constexpr CalcToken Fn(int32_t f) { return static_cast<CalcToken>(function_Token | f); }
constexpr CalcToken X = independent_Token;
constexpr CalcToken Close = rightParen_Token;

class ExpressionFixture : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // The units are set before anything is built, so the length below and the calculations on it
    // are computed in cm.
    Sketch_SetDistanceUnit(1);  // cm
    Sketch_SetAngleUnit(1);     // degrees
    a = PointAt(0, 0);
    b = PointAt(100, 0);
    ab = Build(Segment_C, {a, b});
    length = Build(LengthM_C, {ab});
  }
  // A creation record for the tokens (which it owns).
  static ExpressionAllocData Record(int32_t exprType, const std::vector<CalcToken>& tokens, uint16_t flags = 0,
                                    int32_t bytes = -1) {
    // The record starts zeroed, so one without tokens keeps a null handle and a count of 0.
    ExpressionAllocData data{};
    MFS_Style style{};
    TextType_GetStyle(&style, 2, gSketch);
    EXPECT_EQ(TextKind_InitEmptyIntrinsic(&data.measure.text, &style, 10, 10), 1);
    data.measure.precision = 2;
    data.measure.nameOrigin = kNameOrigin_Label;
    data.exprType = exprType;
    data.numInfixTokens = static_cast<int32_t>(tokens.size());
    // By default the block takes two bytes per token, 6 for three tokens. A byte count from the
    // caller changes the block but not numInfixTokens: 4 bytes with three tokens gives a record
    // that claims one token more than it holds.
    const uint32_t size = bytes >= 0 ? static_cast<uint32_t>(bytes) : static_cast<uint32_t>(2 * tokens.size());
    if (size > 0) {
      data.infixTokens = GMem_NewHandle(size, kGMemFlag_Clear, "test infix", 0);
      // The smaller size bounds the copy on both sides; a block larger than the tokens keeps its
      // cleared tail.
      std::memcpy(GMem_Ptr<CalcToken>(data.infixTokens), tokens.data(), std::min<size_t>(size, 2 * tokens.size()));
    }
    data.storedFlags = flags;
    return data;
  }
  // An expression object of the relation over the parents (free: of the genus), computed.
  GObj Make(int32_t relation, std::initializer_list<GObj> parents, ExpressionAllocData data,
            int32_t genus = UniMeasure_Genus) {
    GObjAllocSpec spec{};
    spec.relation = relation;
    spec.kind = ExpressionKind;
    spec.genus = genus;
    spec.layerOrder = kLayerOrderUnassigned;
    spec.opacity = 1.0f;
    spec.width = 1;
    spec.stroke = 2;
    uint16_t flags = 0;
    const GObj g = GObj_CreateWithStyle(&spec, &data, TestThread(parents), kEmptyThread, nullptr, &flags, 0);
    // A refused creation is passed on as kNullMemRef without being computed, so callers must check
    // the result before they dereference it.
    if (g) GObj_constrain(g, nullptr, 0);
    return g;
  }
  GObj Calculation(std::initializer_list<GObj> parents, const std::vector<CalcToken>& tokens) {
    // An expression over no parents cannot use the calculation relation, so it is made as a free
    // object.
    return Make(parents.size() ? CalculationM_C : Free_C, parents, Record(UniMeasure_ExprType, tokens));
  }
  GObj Function(std::initializer_list<GObj> parents, const std::vector<CalcToken>& tokens, const char16_t* label) {
    const GObj f = Make(parents.size() ? Function_C : Free_C, parents, Record(YofX_FunctionExprType, tokens),
                        Function_Genus);
    if (f) Label_SetUserLabelString(f, label, 0);
    return f;
  }
  static double ValueOf(GObj g) {
    double v = 0;
    // A failed read marks the test as failed but does not stop it, and the caller then gets 0.
    EXPECT_EQ(Value_GetValue(g, &v), 1);
    return v;
  }
  static WebShortType ParentCount(GObj g) {
    WebShortType n = 0;
    Web_GetThreadLength(GObj_Deref(g)->parents, &n);
    return n;
  }

  // Constructed with the fixture, so it exists before SetUp builds the first objects. It collects
  // the text drawn through it, which a test can clear and read back.
  MFSMeasuringDouble fonts;
  GObj a = 0, b = 0, ab = 0, length = 0;
};

}  // namespace expression_fixture
