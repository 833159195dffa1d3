/*
 * Gives core tests a book with a current sketch, a second frontmost sketch on request, and
 * editable copies of the relation and kind tables. These all work through globals, so each piece
 * resets at its end what it set, and the order of teardown matters. The free functions turn lists
 * of objects into threads and back, and read a layer's ring.
 */
#include "support/sketch_fixture.h"

#include "gobjdefs/gobj_create.h"

WebThread TestThread(std::initializer_list<GObj> cells) {
  WebThread thread = kEmptyThread;
  for (GObj g : cells) EXPECT_EQ(Web_AddCellToThread(&thread, g), 1);
  return thread;
}

std::vector<GObj> TestCells(WebThread thread) {
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(thread, &n);
  return std::vector<GObj>(cells, cells + n);
}

std::vector<GObj> TestLayerRing(int32_t layer) {
  std::vector<GObj> ring;
  const GObj head = gSketch->layerHeads[layer];
  if (!head) return ring;
  GObj g = head;
  // The ring is circular, so the head is taken before the test and the walk ends on coming back to
  // it.
  do {
    ring.push_back(g);
    g = GObj_Deref(g)->nextInLayer;
  } while (g != head);
  return ring;
}

void SketchTest::SetUp() {
  CoreTest::SetUp();
  ASSERT_EQ(Book_New(&book, nullptr), 0);
  ASSERT_NE(book, nullptr);
  sketch = Sketch_New(0, book);
  ASSERT_NE(sketch, nullptr);
  Sketch_activate(sketch, nullptr);
}

void SketchTest::TearDown() {
  // Null when SetUp stopped at a failed assertion, since TearDown runs even then.
  if (sketch) {
    // Detached first, so the sketch no longer refers to the book, which is disposed separately
    // below.
    sketch->book = nullptr;
    Sketch_Dispose(sketch);
  }
  Sketch_activate(nullptr, nullptr);
  // The globals outlive a test; the next one starts without a frontmost sketch.
  gFrontmostSketch = nullptr;
  gFrontmostBook = nullptr;
  gIdleExtraDelay = 0;
  Book_Dispose(book);
  CoreTest::TearDown();
}

ScopedFrontmostSketch::ScopedFrontmostSketch() : sketch_(Sketch_New(0, nullptr)) {
  EXPECT_NE(sketch_, nullptr);
  Sketch_activate(sketch_, nullptr);
  Sketch_RegisterFrontmost();
}

ScopedFrontmostSketch::~ScopedFrontmostSketch() {
  if (sketch_) Sketch_Dispose(sketch_);
  Sketch_activate(nullptr, nullptr);
  gFrontmostSketch = nullptr;
  gFrontmostBook = nullptr;
}

GObj SketchTest::FreePoint() {
  uint16_t flags = 0;
  const GObj g = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  EXPECT_NE(g, kNullMemRef);
  return g;
}

GObj SketchTest::Make(int32_t relation, std::initializer_list<GObj> parents, uint16_t* flags, int undo) {
  uint16_t ignored = 0;
  // The creation call gets a place for its flags even when the caller passes none.
  return GObj_CreateFromRelation(relation, nullptr, TestThread(parents), kEmptyThread, 1, undo, flags ? flags : &ignored);
}

// Both tables are copied whole, and the lookups are then pointed at the copies, so a test can
// change a row without touching the built-in tables. The copies must keep their size and place
// while installed.
ProcOverrides::ProcOverrides()
    : relations_(gConstraintTable, gConstraintTable + kConstraintCount), kinds_(gGObjKindTable, gGObjKindTable + kGObjKindCount) {
  Constraints_Debug_UseRows(relations_.data());
  GObjKind_Debug_UseRows(kinds_.data());
}

ProcOverrides::~ProcOverrides() {
  // Withdrawn here, while the copies still exist: members are destroyed only after this body has
  // run.
  Constraints_Debug_UseRows(nullptr);
  GObjKind_Debug_UseRows(nullptr);
}
