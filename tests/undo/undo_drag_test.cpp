// Drag undo: roots, path-bound roots and moved parameters come back exactly, their
// descendants follow, and a failure to recompute them changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"
#include "undo/undo_drag.h"

namespace {

class UndoDragTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    a = PointAt(10, 20);
    b = PointAt(30, 40);
    s = Build(Segment_C, {a, b});
    m = Build(Midpoint_C, {s});
    p = Build(OnPath_C, {s}, {0.25});
    param = TestParameter(ScalarParameter_Genus, 3.0);
  }

  // Everything a drag of a and p, and a change of param, can move, bit for bit.
  std::vector<uint64_t> State() const {
    std::vector<double> v{At(a).x, At(a).y, At(b).x, At(b).y, At(p).x, At(p).y, At(m).x, At(m).y,
                          Straight_Data(s)->geom.p1.x, Straight_Data(s)->geom.p2.y, Param_GetValue(param)};
    std::vector<uint64_t> bits(v.size());
    std::memcpy(bits.data(), v.data(), v.size() * sizeof(double));
    WebShortType n = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(p)->data, &n);
    for (WebShortType i = 0; i < n; ++i) bits.push_back(cells[i]);
    return bits;
  }

  // Moves a, slides p along the segment and changes param, as a drag and a motion would.
  void Drag() {
    Move(a, 50.5, -60.25);
    const double along = 0.75;
    const DPoint at = At(p);
    Point_DriveGeometryTo(p, at.x, at.y, 1, &along, 0);
    GObj_reconstrainAndRedrawGObjAndDescendents(p);
    Param_SetValueAndUnits(param, 7.5, 0);
  }

  GObj a = 0, b = 0, s = 0, m = 0, p = 0, param = 0;
};

// Records a drag step of the roots and parameters as they are now, in the order of a drag
// step: roots, geometry cache, a data cache per root on a path, the parameters.
void RecordDrag(std::initializer_list<GObj> roots, std::initializer_list<GObj> params) {
  std::vector<uint8_t> cache;
  for (GObj root : roots) {
    std::vector<uint8_t> image;
    ArchiveRequest size = GeomRequest(root, true, &image, kArchive_Internal, kArchiveOp_SizeDest);
    ASSERT_EQ(GObjKind_Row(GObj_Deref(root)->kind).geomArchive(&size, root), 0);
    image.resize(static_cast<size_t>(size.oDest.size));
    ArchiveRequest copy = GeomRequest(root, true, &image, kArchive_Internal);
    ASSERT_EQ(GObjKind_Row(GObj_Deref(root)->kind).geomArchive(&copy, root), 0);
    cache.insert(cache.end(), image.begin(), image.end());
  }
  std::vector<std::vector<uint32_t>> conflicted;
  for (GObj root : roots) {
    if (!(Constraint_Row(GObj_Deref(root)->relation).flags & kConstraintFlag_SemiFree)) continue;
    std::vector<uint32_t> words{root};
    for (GObj cell : TestCells(GObj_Deref(root)->data)) words.push_back(cell);
    conflicted.push_back(words);
  }
  const uint32_t paramBytes = params.size() ? kUndoParamRecordBytes * static_cast<uint32_t>(params.size() + 1) : 0;
  uint32_t bytes = 4 * static_cast<uint32_t>(roots.size()) + static_cast<uint32_t>(cache.size()) + paramBytes;
  for (const auto& c : conflicted) bytes += 4 * static_cast<uint32_t>(c.size());
  const int32_t atoms = 2 + static_cast<int32_t>(conflicted.size()) + (params.size() ? 1 : 0);
  const UndoStepSpec spec{UndoDragRootsAtom, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, atoms, bytes, &cursor);
  ASSERT_NE(step, kNullMemRef);
  Undo_WriteAtomHeader(&cursor, UndoDragRootsAtom, 4 * static_cast<uint32_t>(roots.size()));
  for (GObj root : roots) Undo_WriteGObj(&cursor, root);
  Undo_WriteAtomHeader(&cursor, UndoDragGeometryCacheAtom, static_cast<uint32_t>(cache.size()));
  std::memcpy(cursor, cache.data(), cache.size());
  cursor += cache.size();
  for (const auto& c : conflicted) {
    Undo_WriteAtomHeader(&cursor, UndoConflictedRootDataCacheAtom, 4 * static_cast<uint32_t>(c.size()));
    for (uint32_t w : c) Undo_WriteGObj(&cursor, w);
  }
  if (params.size()) {
    Undo_WriteAtomHeader(&cursor, UndoParameterValueMotionsAtom, paramBytes);
    std::memset(cursor, 0, paramBytes);
    for (GObj param : params) {
      Undo_PutWord(cursor, param);
      const double value = Param_GetValue(param);
      uint64_t bits;
      std::memcpy(&bits, &value, 8);
      Undo_PutWord(cursor + 8, static_cast<uint32_t>(bits));
      Undo_PutWord(cursor + 12, static_cast<uint32_t>(bits >> 32));
      cursor += kUndoParamRecordBytes;
    }
  }
  UndoRegisterAllocatedStep(step, 0);
}

TEST_F(UndoDragTest, UndoAndRedoRestoreExactPositions) {
  const std::vector<uint64_t> before = State();
  RecordDrag({a, p}, {param});
  Drag();
  const std::vector<uint64_t> after = State();
  ASSERT_NE(before, after);
  const int32_t changes = GObj_Deref(a)->changeCount;

  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(State(), before);
  EXPECT_EQ(GObj_Deref(a)->changeCount, changes + 1);
  EXPECT_EQ(UndoRedoStep(0), 0);
  EXPECT_EQ(State(), after);
  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(State(), before);
}

// Every refused allocation of an undo or a redo either is got over (the step is performed
// whole) or fails the step, which then has exchanged nothing and stays in its list.
TEST_F(UndoDragTest, ARefusedAllocationPerformsTheStepWholeOrNotAtAll) {
  const std::vector<uint64_t> before = State();
  RecordDrag({a, p}, {param});
  Drag();
  const std::vector<uint64_t> after = State();
  const MemRef step = gSketch->undoHead;
  // Once, so that the walks' reusable scratch has grown and each run asks the same.
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  ASSERT_EQ(UndoRedoStep(0), kUndoResult_OK);
  for (int32_t undo : {1, 0}) {
    const std::vector<uint64_t>& from = undo ? after : before;
    const std::vector<uint64_t>& to = undo ? before : after;
    int32_t failures = 0;
    for (int32_t n = 1;; ++n) {
      gMemStressCountdown = n;
      const int32_t result = UndoRedoStep(undo);
      const bool refused = gMemStressCountdown == 0;
      gMemStressCountdown = 0;
      if (result == kUndoResult_OK) {
        EXPECT_EQ(State(), to) << n;
        if (!refused) break;
        EXPECT_EQ(UndoRedoStep(!undo), kUndoResult_OK);  // back to try the next failure point
        continue;
      }
      ++failures;
      EXPECT_EQ(result, kUndoResult_Memory) << n;
      EXPECT_EQ(State(), from) << n;
      EXPECT_EQ(undo ? gSketch->undoHead : gSketch->redoHead, step) << n;  // the step stays where it was
    }
    EXPECT_GT(failures, 0);
  }
  TestReports_TakeAssertions();
  // A parameter's new value rebuilds its text, and a text refused its memory is reported.
  for (const Port_MessageBoxRequest& box : TestReports_TakeMessageBoxes())
    EXPECT_NE(box.message.find(u"MFSParameterNode_StreamIn() returned an error"), std::u16string::npos);
}

TEST_F(UndoDragTest, AParameterThatIsNoLongerOneIsLeftAlone) {
  RecordDrag({a}, {param});
  Drag();
  GObj_Deref(param)->genus = UniMeasure_Genus;
  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  EXPECT_EQ(GObj_KindData<ValueKindData>(param)->value, 7.5);
  EXPECT_EQ(At(a).x, 10);
}

TEST_F(UndoDragTest, BrokenDragStepsAreFatal) {
  RecordDrag({p}, {});
  Web_AddCellToThread(&GObj_Deref(p)->data, 0);
  EXPECT_EXIT(UndoRedoStep(1), ::testing::ExitedWithCode(1), "Found a characteristic of changed size");
  Undo_TrimHistory(gSketch, 0);
  const UndoStepSpec spec{UndoDragRootsAtom, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, 1, 4, &cursor);
  Undo_WriteAtomHeader(&cursor, UndoDragRootsAtom, 4);
  Undo_WriteGObj(&cursor, a);
  UndoRegisterAllocatedStep(step, 0);
  EXPECT_EXIT(UndoRedoStep(1), ::testing::ExitedWithCode(1), "couldn't find the geom cache");
}

}  // namespace
