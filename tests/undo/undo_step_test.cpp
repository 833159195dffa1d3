// Undo steps: their bytes, naming, registration with the redo list's disposal, the saved
// state, trimming, lightweight owners, the menu texts and the commands' appearance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/os/os_strings.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/test_reports.h"
#include "undo/undo_atoms.h"
#include "undo/undo_command.h"
#include "undo_fixture.h"

namespace {

class UndoStepTest : public UndoTest {};

// Copies the whole block by its handle size, so the end word is included.
std::vector<uint8_t> Bytes(MemRef step) {
  const uint8_t* p = GMem_Ptr<uint8_t>(step);
  return std::vector<uint8_t>(p, p + GMem_GetHandleSize(step));
}

// The menu text of the undo (or redo) head through the template of its text id.
std::u16string MenuText(uint16_t textID, int32_t capacity = kUndoMenuTextCapacity) {
  // The template is loaded at full size whatever the capacity is; capacity limits only the
  // substitution, so a small value tests truncation there.
  char16_t text[kUndoMenuTextCapacity] = {0};
  OS_GetStringAsUTF16(1, textID, text, kUndoMenuTextCapacity);
  Undo_SubstituteMenuParams(text, capacity, textID);
  return text;
}

// An owner that records the messages it receives: {owner data, message}.
std::vector<std::pair<uint32_t, int32_t>> sOwnerLog;
// Only the name message is answered: it points the first parameter at string 33, which the menu
// tests see as "Change Grid Style". The other messages are just logged.
void RecordingOwner(uint32_t data, int32_t message, TemplateParameter* params) {
  sOwnerLog.emplace_back(data, message);
  if (message == kUndoOwner_Name) params[0] = TemplateParameter{kParam_StringTable, kUndoStepTable, 33, nullptr};
}

int32_t sLightweightLast = -1;
std::vector<int32_t> sLightweightCalls;
void Lightweight(void* payload, int32_t undo) {
  // One number holds both payload and direction: payload 5 gives 51 when undone and 50 when
  // redone.
  sLightweightCalls.push_back(*static_cast<int32_t*>(payload) * 10 + undo);
  sLightweightLast = undo;
}

TEST_F(UndoStepTest, EmptyStepIsTwentyBytesAndALabelAddsItsAtom) {
  UndoStepSpec spec{UndoCreatedGObjsAtom, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef empty = UndoAllocateStep(&spec, 0, 0, &cursor);
  ASSERT_NE(empty, kNullMemRef);
  EXPECT_EQ(GMem_GetHandleSize(empty), kUndoEmptyStepBytes);
  // The 20 bytes are a 4-byte header word, 12 bytes of header data and a 4-byte end word. The
  // cursor stands at 16, where a first content atom would begin.
  EXPECT_EQ(cursor, GMem_Ptr<uint8_t>(empty) + 16);
  const std::vector<uint8_t> bytes = Bytes(empty);
  // Header word 32 << 24 | 12, the 16-bit name 1 and genera -2, the end word 31 << 24.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x0C, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0xFE, 0xFF, 0, 0, 0, 0x1F}));
  UndoRegisterAllocatedStep(empty, 0);
  EXPECT_EQ(gSketch->undoHead, empty);
  EXPECT_EQ(ProcessAtom(1, UndoStepLabelAtom, 0, nullptr), 0);

  spec = UndoStepSpec{0, kUndoNoGenera, 0, u"Tidy Up"};
  const MemRef labelled = UndoAllocateStep(&spec, 0, 0, &cursor);
  ASSERT_NE(labelled, kNullMemRef);
  // The label adds a 4-byte atom header to the 20 bytes of an empty step, then seven characters of
  // 2 bytes and a 2-byte terminator: 24 + 14 + 2 = 40.
  EXPECT_EQ(GMem_GetHandleSize(labelled), 24u + 2 * 7 + 2);
  const std::vector<uint8_t> label = Bytes(labelled);
  // An atom's header word is stored low byte first, with the type in the top byte and the data
  // size below it. The label's size is 16, its text and terminator.
  EXPECT_EQ(label[16 + 3], UndoStepLabelAtom);
  EXPECT_EQ(label[16], 16);
  EXPECT_EQ(label[20], 'T');
  EXPECT_EQ(label[21], 0);
  // UndoAllocateStep has written the label itself, so the cursor is already past it at 16 + 4 + 16
  // = 36, leaving only the end word.
  EXPECT_EQ(cursor, GMem_Ptr<uint8_t>(labelled) + 36);
  UndoRegisterAllocatedStep(labelled, 0);
  // The step names no genus, so the blank before that part of the text remains at the end.
  EXPECT_EQ(MenuText(kUndoText_UndoStep), u"&Undo Tidy Up ");
  EXPECT_EQ(UndoRedoStep(1), 0);  // a step of no content atoms is done and undone as nothing
  EXPECT_EQ(MenuText(kUndoText_RedoStep), u"&Redo Tidy Up ");
}

TEST_F(UndoStepTest, GeneraIndexComesFromTheSelectionOrTheChain) {
  const GObj a = Point(), b = Point(), c = Point();
  const GObj s = Seg(a, b), t = Seg(b, c);
  struct Case {
    std::vector<GObj> selected;
    int16_t genera;
  };
  // The index is twice the genus less one, plus one for the plural, so a single object gives an
  // even index and several give an odd one.
  const Case cases[] = {
      {{}, 0},                                    // an empty selection names one "Object"
      {{a}, 2 * (Point_Genus - 1)},               // one point
      {{s, t}, 2 * (Segment_Genus - 1) + 1},      // segments
      {{a, s}, 2 * (gObject_Genus - 1) + 1},      // their common genus
  };
  for (const Case& c : cases) {
    DeselectAll();
    for (GObj g : c.selected) Select(g);
    const UndoStepSpec spec{UndoHiddenGObjsAtom, kUndoGeneraFromSelection, 0, nullptr};
    uint8_t* cursor = nullptr;
    const MemRef step = UndoAllocateStep(&spec, 0, 0, &cursor);
    ASSERT_NE(step, kNullMemRef);
    EXPECT_EQ(Undo_GetStepHeader(step).generaIndex, c.genera) << c.selected.size();
    UndoRegisterAllocatedStep(step, 0);
    if (c.selected.empty()) {
      EXPECT_EQ(MenuText(kUndoText_UndoStep), u"&Undo Hide Object");
    }
  }
  Assert_Lock(0, "test");
  UndoStepSpec chain{UndoCreatedGObjsAtom, kUndoGeneraFromSelection, 0, nullptr};
  // The spec is written to as well as read: a null chain has nothing to name, so its request for
  // genera is replaced by kUndoNoGenera. That is why chain is filled in afresh before the next
  // call.
  EXPECT_EQ(UndoAddStepFromArgList(&chain, kNullMemRef, 0), 0);
  EXPECT_EQ(chain.generaIndex, kUndoNoGenera);
  // The argument list is threaded through the objects' chainLink and ends at null, so t must be
  // cut off explicitly. The atom then holds s and t in that order.
  GObj_Deref(s)->chainLink = t;
  GObj_Deref(t)->chainLink = kNullMemRef;
  chain = UndoStepSpec{UndoCreatedGObjsAtom, kUndoGeneraFromSelection, 0, nullptr};
  EXPECT_EQ(UndoAddStepFromArgList(&chain, s, 0), 0);
  Assert_Unlock(0);
  EXPECT_EQ(chain.generaIndex, 2 * (Segment_Genus - 1) + 1);
  EXPECT_EQ(StepAtoms(gSketch->undoHead).at(0).objects, (std::vector<GObj>{s, t}));
  EXPECT_EQ(MenuText(kUndoText_UndoStep), u"&Undo Construct Segments");
}

TEST_F(UndoStepTest, MenuTextNamesTheStep) {
  struct Case {
    UndoStepSpec spec;
    uint16_t textID;
    int32_t capacity;
    std::u16string text;
  };
  // The third field of the first spec adds the word "Hidden". In the fourth case a capacity of 10
  // leaves room for nine characters and the terminator, which cuts "Delete" to "Del".
  const Case cases[] = {
      {{UndoHiddenGObjsAtom, 2 * (Point_Genus - 1), 1, nullptr}, kUndoText_UndoStep, 256, u"&Undo Hide Hidden Point"},
      {{UndoDeletedGObjsAtom, 2 * (Point_Genus - 1) + 1, 0, nullptr}, kUndoText_UndoStep, 256, u"&Undo Delete Points"},
      {{kUndoName_Paste, kUndoNoGenera, 0, nullptr}, kUndoText_UndoStep, 256, u"&Undo Paste "},
      {{UndoDeletedGObjsAtom, 2 * (Point_Genus - 1) + 1, 0, nullptr}, kUndoText_UndoStep, 10, u"&Undo Del"},
      {{UndoShownGObjsAtom, 2 * 95, 0, nullptr}, kUndoText_UndoStep, 256, u"&Undo Show "},
  };
  for (const Case& c : cases) {
    uint8_t* cursor = nullptr;
    const MemRef step = UndoAllocateStep(&c.spec, 0, 0, &cursor);
    ASSERT_NE(step, kNullMemRef);
    UndoRegisterAllocatedStep(step, 0);
    EXPECT_EQ(MenuText(c.textID, c.capacity), c.text);
  }
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);  // the genus 96 cannot be named

  sOwnerLog.clear();
  EXPECT_EQ(Undo_AddLightweightOwnerStep(7, RecordingOwner, 0), 1);
  EXPECT_EQ(MenuText(kUndoText_UndoStep), u"&Undo Change Grid Style ");
  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(MenuText(kUndoText_RedoStep), u"&Redo Change Grid Style ");
  // The owner is asked for its name each time a menu text is built, once before and once after the
  // undo, so the name is not fixed when the step is recorded.
  EXPECT_EQ(sOwnerLog, (std::vector<std::pair<uint32_t, int32_t>>{{7, 4}, {7, kUndoOwner_Undo}, {7, 4}}));
}

TEST_F(UndoStepTest, RegisteringDisposesTheRedoListNewestFirst) {
  sOwnerLog.clear();
  // After three undos the redo head is step 1, with 2 and 3 behind it as newer steps. Redoing step
  // 1 returns it to the undo list, so only 2 and 3 are left to be disposed of.
  for (uint32_t i = 1; i <= 3; ++i) Undo_AddLightweightOwnerStep(i, RecordingOwner, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_EQ(RedoCount(), 3);
  EXPECT_EQ(UndoRedoStep(0), 0);  // step 1 is done again; 2 and 3 stay undone
  sOwnerLog.clear();
  gFrontmostSketch = gSketch;
  // Clears the stale marks left by the earlier moves, so that the mark checked below can come only
  // from registering step 4.
  UIC_UpdateStaleCommands();
  Undo_AddLightweightOwnerStep(4, RecordingOwner, 0);
  EXPECT_EQ(sOwnerLog, (std::vector<std::pair<uint32_t, int32_t>>{{3, 0}, {2, 0}}));
  EXPECT_EQ(gSketch->redoHead, kNullMemRef);
  EXPECT_EQ(UndoCount(), 2);
  EXPECT_TRUE(UIC_IsFamilyStale(kUndoRedoFamily));
  sOwnerLog.clear();
  EXPECT_GT(Undo_TrimHistory(gSketch, 0), 0);
  // Owners can tell where their step was: message 1 comes for a step freed from the undo list, and
  // message 0 for one freed from the redo list.
  EXPECT_EQ(sOwnerLog, (std::vector<std::pair<uint32_t, int32_t>>{{1, 1}, {4, 1}}));  // oldest first
  EXPECT_EQ(gSketch->undoHead, kNullMemRef);
}

TEST_F(UndoStepTest, SavedStateMarksItsFamilyWhenTheHeadLeavesOrReachesIt) {
  for (uint32_t i = 1; i <= 2; ++i) Undo_AddLightweightOwnerStep(i, RecordingOwner, 0);
  // Step 2 is the saved state. The first undo leaves it and the last redo reaches it, and these
  // two mark the family. The moves between step 1 and the empty list do not touch it.
  gSketch->undoStepAtLastSave = gSketch->undoHead;
  const struct {
    int32_t undo;
    bool marks;
  } moves[] = {{1, true}, {1, false}, {0, false}, {0, true}};
  for (const auto& m : moves) {
    // Marks stay set until they are updated, so they are cleared before each move to test that
    // move alone.
    UIC_UpdateStaleCommands();
    EXPECT_EQ(UndoRedoStep(m.undo), 0);
    EXPECT_EQ(UIC_IsFamilyStale(kUndoSavedStateFamily) != 0, m.marks);
  }
  EXPECT_EQ(gSketch->undoHead, gSketch->undoStepAtLastSave);
}

TEST_F(UndoStepTest, TrimmingFreesTheOldestStepsFirst) {
  for (uint32_t i = 1; i <= 4; ++i) Undo_AddLightweightOwnerStep(i, RecordingOwner, 0);
  UndoRedoStep(1);
  sOwnerLog.clear();
  // The steps are alike in size, so one measured step serves as the unit for the amounts below.
  const int32_t one = static_cast<int32_t>(GMem_GetHandleSize(gSketch->undoHead));
  // The argument is the number of bytes to free, and whole steps go until it is met: one byte more
  // than a step takes two steps. Elsewhere in these tests 0 empties the history.
  EXPECT_EQ(Undo_TrimHistory(gSketch, one + 1), 2 * one);
  EXPECT_EQ(sOwnerLog, (std::vector<std::pair<uint32_t, int32_t>>{{1, 1}, {2, 1}}));
  EXPECT_EQ(UndoCount(), 1);
  EXPECT_EQ(RedoCount(), 1);
  // The oldest survivor must not keep a link to the freed step 2.
  EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).older, kNullMemRef);
  sOwnerLog.clear();
  // Only steps 3 and 4 are left, so a request for three steps' worth frees both and returns the
  // amount really freed.
  EXPECT_EQ(Undo_TrimHistory(gSketch, 3 * one), 2 * one);  // the undo list runs out, then the redo list
  EXPECT_EQ(sOwnerLog, (std::vector<std::pair<uint32_t, int32_t>>{{3, 1}, {4, 0}}));
  EXPECT_EQ(gSketch->undoHead, kNullMemRef);
  EXPECT_EQ(gSketch->redoHead, kNullMemRef);
}

TEST_F(UndoStepTest, LightweightActionIsUndoneRedoneAndFreedOnce) {
  sLightweightCalls.clear();
  const int32_t payload = 5;
  // Taken before the first step exists, this count is what both the trim and the refused runs
  // below must return to.
  const int32_t blocks = GMem_GetBlockCount();
  EXPECT_EQ(Undo_LetUndo_OwnerLightweightAction(&payload, sizeof payload, Lightweight, 33, 1), 1);
  EXPECT_EQ(sLightweightCalls, std::vector<int32_t>{50});  // performed by redoing it
  EXPECT_EQ(MenuText(kUndoText_UndoStep), u"&Undo Change Grid Style ");
  UndoRedoStep(1);
  UndoRedoStep(0);
  EXPECT_EQ(sLightweightCalls, (std::vector<int32_t>{50, 51, 50}));
  Undo_TrimHistory(gSketch, 0);
  EXPECT_EQ(GMem_GetBlockCount(), blocks);

  // Every refused allocation records nothing, tells the owner once and leaks nothing.
  for (int32_t n = 1;; ++n) {
    // Run n has the nth allocation refused, and a countdown that has reached 0 shows that the
    // refusal took place. The loop ends at the first n beyond the allocations made, so each
    // failure point has had its turn. Resetting the countdown keeps it from hitting later calls.
    sOwnerLog.clear();
    gMemStressCountdown = n;
    const int32_t made = Undo_AddLightweightOwnerStep(9, RecordingOwner, 1);
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    if (!refused) {
      EXPECT_EQ(made, 1);
      break;
    }
    EXPECT_EQ(made, 0);
    // Although the step was to be performed by redoing it, the owner gets no redo message, only
    // the one disposal that lets it release its data.
    EXPECT_EQ(sOwnerLog, (std::vector<std::pair<uint32_t, int32_t>>{{9, kUndoOwner_DisposeInRedoList}}));
    EXPECT_EQ(gSketch->undoHead, kNullMemRef);
  }
  // Frees the step that the last, unrefused run recorded; otherwise its blocks would upset the
  // count compared below.
  Undo_TrimHistory(gSketch, 0);
  for (int32_t n = 1;; ++n) {
    sLightweightCalls.clear();
    gMemStressCountdown = n;
    const int32_t made = Undo_LetUndo_OwnerLightweightAction(&payload, sizeof payload, Lightweight, 33, 1);
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    if (!refused) break;
    EXPECT_EQ(made, 0) << n;
    EXPECT_TRUE(sLightweightCalls.empty()) << n;
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << n;
  }
}

TEST_F(UndoStepTest, OversizedAtomRefusesItsStep) {
  // The limit itself is already too large. The size comes back unchanged and the excess is
  // reported as an assertion.
  EXPECT_EQ(Undo_Checksize(kUndoMaxAtomData), kUndoMaxAtomData);
  EXPECT_EQ(TestReports_TakeAssertions().at(0).message, "Undo_Checksize found an atom data size which is too large.");
  const UndoStepSpec spec{UndoCreatedGObjsAtom, kUndoNoGenera, 0, nullptr};
  // Starts as a non-null value, so that the null found after the refusal must have been written by
  // the call.
  uint8_t* cursor = reinterpret_cast<uint8_t*>(1);
  EXPECT_EQ(UndoAllocateStep(&spec, 1, kUndoMaxAtomData, &cursor), kNullMemRef);
  EXPECT_EQ(cursor, nullptr);
  const MemRef next = UndoAllocateStep(&spec, 0, 0, &cursor);  // the refusal does not linger
  EXPECT_NE(next, kNullMemRef);
  // The step comes back locked, because the cursor points into it. It is never registered, so no
  // history owns it and the test has to unlock and free it.
  GMem_Unlock(next, 0);
  GMem_DisposeHandle(next);
}

TEST_F(UndoStepTest, AppearanceOfTheUndoAndRedoCommands) {
  struct Look {
    int32_t enabled;
    uint16_t text;
    uint16_t embellishment;
    int32_t argument;
  };
  // Parameter 0 asks for Undo and 1 for Redo. The action is the same for both, so it is checked
  // here and left out of Look.
  const auto look = [](int16_t param) {
    Look l{};
    uint16_t action = 0;
    l.enabled = UIC_UndoRedo_appProc(0, param, &l.text, &l.embellishment, &action, &l.argument);
    EXPECT_EQ(action, 14);
    return l;
  };
  const auto same = [](const Look& a, const Look& b) {
    return a.enabled == b.enabled && a.text == b.text && a.embellishment == b.embellishment && a.argument == b.argument;
  };
  EXPECT_TRUE(same(look(0), Look{0, kUndoText_Undo, 0, 0}));
  Undo_AddLightweightOwnerStep(1, RecordingOwner, 0);
  EXPECT_TRUE(same(look(0), Look{1, kUndoText_UndoStep, 5, 0}));
  EXPECT_TRUE(same(look(1), Look{0, kUndoText_Redo, 0, 1}));
  // In this menu context the commands become Undo All and Redo All, and 0x200 is added to the
  // argument: 1 for Redo becomes 0x201. Setting the context back to 0 restores the single-step
  // commands for the checks that follow.
  UIC_SetMenuContext(1);
  EXPECT_TRUE(same(look(0), Look{1, kUndoText_UndoAll, 0, 0x200}));
  EXPECT_TRUE(same(look(1), Look{0, kUndoText_RedoAll, 0, 0x201}));
  UIC_SetMenuContext(0);
  UndoRedoStep(1);
  EXPECT_TRUE(same(look(1), Look{1, kUndoText_RedoStep, 5, 1}));
  // With no active sketch Redo is disabled and loses its step name, even though the undone step is
  // still in the sketch's redo list.
  Sketch_activate(nullptr, nullptr);
  EXPECT_TRUE(same(look(1), Look{0, kUndoText_Redo, 0, 1}));
  Sketch_activate(sketch, nullptr);
}

TEST_F(UndoStepTest, ContractBreachesAreFatal) {
  const GObj a = Point();
  struct Case {
    const char* regex;
    void (*breach)(GObj);
  };
  // The breaches are captureless lambdas, so that they convert to plain function pointers; the
  // point they need is therefore passed as an argument.
  const Case cases[] = {
      {"faulty generaIndex", [](GObj) {
         // The accepted negative values, such as kUndoNoGenera, have meanings of their own; -5 is
         // not one of them.
         const UndoStepSpec spec{UndoCreatedGObjsAtom, -5, 0, nullptr};
         uint8_t* cursor;
         UndoAllocateStep(&spec, 0, 0, &cursor);
       }},
      {"found no history to get", [](GObj) { UndoRedoStep(1); }},
      {"found no redo history to move", [](GObj) { UndoMoveStep(0); }},
      {"can't figure out if call is for undo or redo", [](GObj) {
         char16_t text[8] = u"x";
         Undo_SubstituteMenuParams(text, 8, 68);
       }},
      {"found an illegal atom", [](GObj g) { RegisterStep(0, {{40, {g}}}); }},
      {"doesn't know how to dispose", [](GObj) {
         uint8_t atom[4] = {0, 0, 0, 0};
         DisposeAtom(atom, 0);
       }},
      {"didn't find a self-naming atom", [](GObj g) {
         // Name 0 leaves the naming to an atom of the step, such as a label. A hidden-objects atom
         // cannot do that, so building the menu text fails, not registering the step.
         RegisterStep(0, {{UndoHiddenGObjsAtom, {g}}});
         char16_t text[32] = u"&Undo ^A^B ^C";
         Undo_SubstituteMenuParams(text, 32, kUndoText_UndoStep);
       }},
  };
  // Each breach runs in a child process that must exit with code 1, so the history it spoils does
  // not reach the next case.
  for (const Case& c : cases) EXPECT_EXIT(c.breach(a), ::testing::ExitedWithCode(1), c.regex);
}

}  // namespace
