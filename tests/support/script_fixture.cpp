/*
 * Builds script sketches in code and plays them into the fixture's sketch. The builder creates
 * each object with the script made current, then restores the earlier sketch, and keeps the givens
 * in a vector of its own until Finish writes them into the script's records. Play then relies on
 * the order that Finish left: givens at the front of the object table, productions after them.
 */
#include "support/script_fixture.h"

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"

ScriptBuilder::ScriptBuilder(const char16_t* name) : script_(Sketch_New(0, nullptr)) {
  EXPECT_NE(script_, nullptr);
  Sketch_SetName(script_, name);
  // Objects arrive as from a document: a given's genus may be a union.
  script_->newGObjSource = kGObjSource_LoadingScript;
}

ScriptBuilder::~ScriptBuilder() {
  if (script_) Sketch_Dispose(script_);
}

GObj ScriptBuilder::Given(int32_t genus, const char16_t* label, int assumed) {
  GObj given = kNullMemRef;
  InScript([&] {
    given = TestFreeObject(PointKind, genus);
    // A failed ASSERT returns from the lambda alone, so InScript still restores the earlier
    // sketch.
    ASSERT_NE(given, kNullMemRef);
    // A union genus stays undefined even if it admits points: the first test keeps Genus_IsA from
    // being asked about it.
    GObj_Deref(given)->defined = genus < kFirstMultiGenus && Genus_IsA(genus, Point_Genus) ? 1 : 0;
  });
  if (label) Label(given, label);
  Assume(given, assumed);
  givens_.push_back(GivenInfo{given, genus});
  return given;
}

GObj ScriptBuilder::Production(int32_t relation, std::initializer_list<GObj> parents, std::initializer_list<double> data) {
  GObj made = kNullMemRef;
  InScript([&] {
    uint16_t flags = 0;
    made = GObj_CreateFromRelation(relation, nullptr, TestThread(parents), TestDataThread(data), 1, 0, &flags);
    ASSERT_NE(made, kNullMemRef);
  });
  return made;
}

void ScriptBuilder::Label(GObj sobj, const char16_t* text, int shown) {
  InScript([&] {
    EXPECT_EQ(Label_SetUserLabelString(sobj, text, 0), 0);
    GObj_Deref(sobj)->label.shown = shown;
  });
}

Sketch* ScriptBuilder::Release() {
  Sketch* script = Finish();
  // Finish has just closed the script to new objects; its new owner gets it open again. The
  // cleared pointer keeps the destructor from disposing it, and the builder must not be used
  // afterwards.
  script->newGObjSource = kGObjSource_Interactive;
  script_ = nullptr;
  return script;
}

void ScriptBuilder::Assume(GObj sobj, int assumed) { GObj_SetAssumedFlag(sobj, assumed); }

Sketch* ScriptBuilder::Finish() {
  // Finish may run more than once, as when Release follows it, so the earlier record is dropped
  // first.
  if (script_->givensInfo) GMem_DisposeHandle(script_->givensInfo);
  // The extra byte keeps the size from being zero when there are no givens.
  script_->givensInfo = GMem_NewHandle(static_cast<uint32_t>(givens_.size() * sizeof(GivenInfo)) + 1, 0, "test", 0);
  for (size_t i = 0; i < givens_.size(); ++i) GMem_Ptr<GivenInfo>(script_->givensInfo)[i] = givens_[i];
  script_->numGivens = static_cast<int32_t>(givens_.size());
  // The sort has to come before the table is built from the givens, so that the table takes their
  // final order.
  Script_SortAssumedGivensFirst(script_);
  if (script_->numGivens > 0) {
    EXPECT_EQ(NuScript_BuildSObjTableFromGivens(script_), 1);
  }
  script_->newGObjSource = NoNewObjectsAllowed_GObjSource;
  return script_;
}

void PlaybackTest::SetUp() {
  KindsTest::SetUp();
  Sketch_RegisterFrontmost();
}

void PlaybackTest::TearDown() {
  Playback_Dispose(&state, 0);
  KindsTest::TearDown();
}

int32_t PlaybackTest::Play(Sketch* script, std::initializer_list<GObj> givens, int rerandomize) {
  Playback_Dispose(&state, 0);
  EXPECT_EQ(Playback_InitializeScriptPlay(&state, script, 0, 1), 1);
  const GivenInfo* info = Script_GetGivens(script);
  int32_t i = 0;
  for (GObj g : givens) {
    // The objects follow the sorted order, not the order of adding: for A and then an assumed B,
    // pass B's object first. There must be no more objects than givens.
    PlaybackMatch* cell = Playback_GetMatch(&state, GObj_Deref(info[i++].gobj)->SObjIndex);
    cell->object = g;
    cell->flags = kMatchFlag_Existed;
  }
  PlaybackSourceScope playing(kGObjSource_PlayingTool);
  // With 2 givens and 5 script objects, the steps run for 2, 3 and 4.
  for (int32_t at = script->numGivens; at < script->sobjCount; ++at) {
    GObj made = kNullMemRef;
    const int32_t result = Playback_ProduceOneStep(&state, Script_GetSObj(script, at), &made, rerandomize);
    if (result) return result;
  }
  return 0;
}

GObj PlaybackTest::Produced(GObj sobj) { return Playback_GetMatch(&state, GObj_Deref(sobj)->SObjIndex)->object; }
