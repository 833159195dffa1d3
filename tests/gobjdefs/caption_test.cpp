// Captions: their maps, text dimensions and baselines, the older-format filter of merged
// captions, new captions and their width, resizing by the handle with undo, recording an
// edited text, the tracker of a live reference and texts pegged to points.
#include <gtest/gtest.h>

#include <string>

#include "books/gobj_archive_info.h"
#include "books/page_setup.h"
#include "books/prefs.h"
#include "books/print_scale.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/caption_editing.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/text_baselines.h"
#include "gobjdefs/text_button_commands.h"
#include "gobjdefs/text_kind.h"
#include "gobjdefs/text_samples.h"
#include "gobjdefs/text_styles.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "support/mfs_describe.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stream.h"
#include "paths/vector_server.h"
#include "port/render/drawing_window.h"
#include "porvane/kind_renderers.h"
#include "porvane/memory/gmem.h"
#include "porvane/ui_metrics.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/referable_kind_double.h"
#include "support/test_reports.h"
#include "undo/undo_atoms.h"

namespace {

// The tests make captions from markup and check their trees, bounds and relations as they are
// merged, saved, edited, resized, pegged, sampled and printed. Caption streams the markup into a
// tree, creates a free text object around it and measures it, so bounds can be read at once
// through Bounds, and the tree through Root and WrapWidth. Gestures take two steps: Arm asks a
// caption for a tracker at a point, then Send passes that tracker one verb at a time, with the
// press before drags and release. SetUp empties the records of requests and presses, which are
// kept outside the fixture and would otherwise carry over between tests.
class CaptionTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // The frame is 900 wide, and the widths expected of new captions are worked out from that
    // number.
    sketch->header.windowFrame = INT_Rect{0, 0, 900, 600};
    Caption_Debug_TakeNewCaptionRequests(nullptr);
    ActionButton_Debug_TakePresses(nullptr);
  }

  // A free caption of the markup with its top left at (x, y), measured.
  GObj Caption(const std::string& markup, int16_t x, int16_t y) {
    TextIntrinsic intrinsic{};
    MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
    // The tree has to exist before the object that carries it is created. Results up to 1 count as
    // a successful read.
    EXPECT_LE(MFS_StreamIn(&intrinsic.root, markup.c_str(), &options), 1) << markup;
    // The style is borrowed from a free point made for the purpose, so each caption also leaves a
    // point in the sketch, ahead of it in the object list. The size is then set to 12 so that
    // measurements do not hang on the point's own size.
    intrinsic.style = GObj_Deref(FreePoint())->textStyle;
    intrinsic.style.attr[kMFSStyle_Size] = 12;
    intrinsic.left = x;
    intrinsic.top = y;
    GObjAllocSpec spec{};
    spec.kind = TextKind;
    spec.genus = Caption_Genus;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    const GObj caption = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    EXPECT_NE(caption, kNullMemRef);
    GObj_Deref(caption)->defined = 1;
    GObj_UpdateTextDimensions(caption, 0);
    return caption;
  }
  static MemRef Root(GObj g) { return MetaText_Data(g)->root; }
  static int32_t WrapWidth(GObj g) {
    int32_t margin = 0;
    StackNode_GetSoftWrapInfo(Root(g), &margin, nullptr, nullptr, nullptr);
    return margin;
  }
  static INT_Rect Bounds(GObj g) { return GObj_Deref(g)->bounds; }
  // The gesture the caption arms at the point (in situation 0), or none.
  static Gesture Arm(GObj caption, INT_Point at, int* cursor = nullptr) {
    uint32_t mouse = MousePoint_Make(at.x, at.y);
    Gesture gesture{};
    int c = 0;
    // When nothing is armed the caller gets a zeroed gesture, so a null tracker is the sign to
    // test for. The caller's cursor is written only when a gesture was armed.
    if (!Text_NeedsGestureTracking(caption, 0, &mouse, 0, 0, &c, &gesture)) return Gesture{};
    if (cursor) *cursor = c;
    return gesture;
  }
  static int Send(Gesture& g, INT_Point at, int verb) {
    uint32_t mouse = MousePoint_Make(at.x, at.y);
    int cursor = 0;  // the protocol gives a cursor to the press only
    return g.tracker(&mouse, 0, verb, g.state, verb == MOUSE_DOWN_verb ? &cursor : nullptr);
  }

  MFSMeasuringDouble fonts;
};

TEST_F(CaptionTest, MapCellsFollowTheRelationAndTheTree) {
  const GObj p = FreePoint();
  const GObj text = Caption("<T'a'>", 10, 10);
  struct Row {
    const char* what;
    GObj gobj;
    int32_t cells;
  };
  // The merged caption's 8 cells work out at four for each of its two references, and the pegged
  // text, with its one point, has 4. A free parameter has a map without being merged, while a free
  // caption has none.
  const Row rows[] = {
      {"free caption", text, 0},
      {"free parameter", FreeObject(MeasureKind, UniMeasure_Genus), 8},
      {"merged, two references", TestMergedCaption("<H<?0x1><T' and '><?0x2>>", {p, text}), 8},
      {"pegged", PeggedText_ConstructPeggedImage(text, p), 4},
  };
  for (const Row& r : rows) {
    ASSERT_NE(r.gobj, kNullMemRef) << r.what;
    EXPECT_EQ(MetaText_MapCellCount(r.gobj), r.cells) << r.what;
  }
  // While a tool's body loads, texts get no map and are never rebuilt.
  sketch->newGObjSource = kGObjSource_LoadingScript;
  const GObj loaded = TestMergedCaption("<?0x1>", {p});
  EXPECT_EQ(MetaText_MapCellCount(loaded), 0);
  EXPECT_EQ(MetaTextKind_MustRebuildTextOnStateChange(loaded, 1), 0);
  sketch->newGObjSource = kGObjSource_Interactive;
  EXPECT_EQ(MetaTextKind_MustRebuildTextOnStateChange(loaded, 1), 1);
  EXPECT_EQ(MetaTextKind_MustRebuildTextOnStateChange(text, 1), 0);
}

TEST_F(CaptionTest, DimensionsAndBaselinesFollowTheMeasuredTree) {
  const GObj a = Caption("<T'ab'>", 10, 20), b = Caption("<T'abc'>", 100, 40);
  const MFSMetrics& m = MFS_Node(Root(b))->metrics;
  // The horizontal margin counts on both sides, and the overhang is added to the width, so that
  // the bounds also take in ink that reaches past the last character's advance.
  EXPECT_EQ(Bounds(b).right, 100 + m.width + m.overhang + 2 * gDrawMetricCaptionHMargin);
  EXPECT_EQ(Bounds(b).bottom, 40 + m.ascent + m.descent + 2 * gDrawMetricCaptionVMargin);
  INT_Coord left = 0, right = 0;
  GetTextGObjBaselines(a, b, &left, &right);
  // A baseline lies one ascent below the top of the text, and the text starts 2 below the top of
  // the bounds. The two captions have different tops, 20 and 40, so a mix-up of left and right
  // would show.
  EXPECT_EQ(left, 20 + 2 + MFS_Node(Root(a))->metrics.ascent);
  EXPECT_EQ(right, 40 + 2 + m.ascent);
}

TEST_F(CaptionTest, AMergedCaptionOfAPictureIsSavedFreeInTheOlderFormatAndStaysMerged) {
  const GObj picture = FreeObject(PictureKind, ImportedPicture_Genus);
  const GObj point = FreePoint();
  const GObj ofPicture = TestMergedCaption("<?0x1>", {picture});
  const GObj ofPoint = TestMergedCaption("<?0x1>", {point});
  // The thread itself is remembered, so that the check after saving asks for the very same parents
  // thread and not merely an equal one.
  const WebThread parents = GObj_Deref(ofPicture)->parents;
  GObjArchiveInfo older{4, 1}, current{5, 1};
  WebThread saved = kEmptyThread;

  EXPECT_EQ(TextKind_StreamOutFilter(ofPicture, 0, &current, 0, &saved), 0);
  EXPECT_EQ(TextKind_StreamOutFilter(ofPoint, 0, &older, 0, &saved), 0);  // points stay merged
  EXPECT_EQ(GObj_Deref(ofPoint)->relation, CompositeText_C);

  // The filter is called in pairs around a save. With 0 it turns the caption into a free one for
  // the write and reports a partial save; with 1 it puts relation, genus and parents back. Both
  // calls need the same saved thread, and without the second the caption would stay cut off from
  // its picture.
  ASSERT_EQ(TextKind_StreamOutFilter(ofPicture, 0, &older, 0, &saved), kFileErr_PartlySaved);
  EXPECT_EQ(GObj_Deref(ofPicture)->relation, Free_C);
  EXPECT_EQ(GObj_Deref(ofPicture)->genus, Caption_Genus);
  EXPECT_EQ(GObj_Deref(ofPicture)->parents, kEmptyThread);
  EXPECT_EQ(TextKind_StreamOutFilter(ofPicture, 0, &older, 1, &saved), 0);
  EXPECT_EQ(GObj_Deref(ofPicture)->relation, CompositeText_C);
  EXPECT_EQ(GObj_Deref(ofPicture)->genus, CompositeText_Genus);
  EXPECT_EQ(GObj_Deref(ofPicture)->parents, parents);
  EXPECT_EQ(GObj_GetParent(ofPicture, 0), picture);
}

TEST_F(CaptionTest, ANewCaptionWrapsAtAThirdOfTheWindowKeptInsideIt) {
  struct Case {
    int32_t x, width;
  };
  // A third of 900 is 300, which fits at x = 100. At 700 there are 200 left to the frame's edge,
  // and 20 of these are kept free, giving 180. At 890 the same sum gives -10, so the width is
  // raised to 20.
  for (const Case& c : {Case{100, 300}, Case{700, 180}, Case{890, 20}}) {
    EXPECT_EQ(Caption_CommenceNewCaptionEditing(c.x, 50, 0, 0), 0);
    const GObj made = sketch->objectListTail;
    EXPECT_EQ(GObj_Deref(made)->kind, TextKind);
    EXPECT_EQ(GObj_Deref(made)->genus, Caption_Genus);
    EXPECT_EQ(GObj_Deref(made)->defined, 1);
    EXPECT_EQ(Bounds(made).left, c.x);
    EXPECT_EQ(WrapWidth(made), c.width) << c.x;
    EXPECT_NE(sketch->editSession, kNullMemRef);  // its editing has begun
    SketchMFS_TerminateSession(1);                // left empty, it goes
    EXPECT_NE(sketch->objectListTail, made);
  }
  // A dragged frame gives its own width.
  Caption_CommenceNewCaptionEditing(40, 50, 77, 30);
  EXPECT_EQ(WrapWidth(sketch->objectListTail), 77);
  SketchMFS_TerminateSession(1);
}

TEST_F(CaptionTest, ResizingPastTheLeftEdgeLeavesTenAndUndoRestoresWidthAndPlace) {
  const GObj caption = Caption("<T'a b c d e f g h'>", 100, 100);
  const INT_Rect before = Bounds(caption);
  const int32_t widthBefore = Caption_GetWrapWidth(caption);
  // Two units in from the lower right corner lies on the resize handle. The handle answers only
  // while the caption is selected, hence the first Arm without a selection and the second with
  // one.
  const INT_Point handle{static_cast<INT_Coord>(before.right - 2), static_cast<INT_Coord>(before.bottom - 2)};
  EXPECT_EQ(Arm(caption, handle).tracker, nullptr) << "an unselected caption has no handle";
  Select(caption);
  int cursor = 0;
  Gesture g = Arm(caption, handle, &cursor);
  ASSERT_NE(g.tracker, nullptr);
  EXPECT_EQ(cursor, 32);
  ASSERT_EQ(Send(g, handle, MOUSE_DOWN_verb), 1);
  // The caption's left edge is at 100, so a drag to x = 40 asks for a width of -60, which is held
  // at 10.
  EXPECT_EQ(Send(g, INT_Point{40, 110}, MOUSE_DRAG_verb), 1);
  EXPECT_EQ(WrapWidth(caption), 10);
  EXPECT_EQ(Send(g, INT_Point{40, 110}, MOUSE_UP_verb), 0);
  EXPECT_EQ(Bounds(caption).top, before.top);
  EXPECT_GT(Bounds(caption).bottom, before.bottom);  // the words now stand one under another

  // The width is read after the release, not assumed to be the 10 seen during the drag, and it is
  // the value that redo has to bring back.
  const int32_t trimmed = Caption_GetWrapWidth(caption);
  const INT_Rect after = Bounds(caption);
  // An argument of 1 undoes and 0 redoes. The wrap width and the place are checked together,
  // because both belong to the one step.
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_EQ(Caption_GetWrapWidth(caption), widthBefore);
  EXPECT_EQ(Bounds(caption).left, before.left);
  EXPECT_EQ(Bounds(caption).top, before.top);
  ASSERT_EQ(UndoRedoStep(0), kUndoResult_OK);
  EXPECT_EQ(Caption_GetWrapWidth(caption), trimmed);
  EXPECT_EQ(Bounds(caption).left, after.left);

  // A press beside the handle ends the gesture and changes nothing.
  Select(caption);
  // The handle is worked out afresh from the present bounds, since the narrowed caption has its
  // corner somewhere else.
  g = Arm(caption, INT_Point{static_cast<INT_Coord>(Bounds(caption).right - 2),
                             static_cast<INT_Coord>(Bounds(caption).bottom - 2)});
  ASSERT_NE(g.tracker, nullptr);
  EXPECT_EQ(Send(g, INT_Point{0, 0}, MOUSE_DOWN_verb), 0);
  EXPECT_EQ(Caption_GetWrapWidth(caption), trimmed);
}

TEST_F(CaptionTest, RecordingAnEditedTextIsOneStepThatUndoesAndRedoes) {
  const GObj p = FreePoint();
  const GObj caption = Caption("<T'old'>", 50, 60);
  MemRef edited = kNullMemRef;
  MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
  ASSERT_LE(MFS_StreamIn(&edited, "<H<T'new '><?0x1>>", &options), 1);
  WebThread providers = kEmptyThread, map = kEmptyThread;
  ASSERT_TRUE(Web_AddCellToThread(&providers, p));
  // The reference in the markup names the first provider. The remapping builds the map that fits
  // this tree and these providers, so it must run before the three are handed over together.
  MergeText_RemapToNewGlimMap(edited, &providers, &map);
  // The last argument moves the caption sideways by 5, from 50 to 55. The edited tree becomes the
  // caption's own root without being copied, so the test must not free it.
  Caption_RecordTextChange(caption, edited, providers, map, 5);
  EXPECT_EQ(Root(caption), edited);
  EXPECT_EQ(GObj_Deref(caption)->relation, CompositeText_C);
  EXPECT_EQ(GObj_GetParent(caption, 0), p);
  EXPECT_EQ(Bounds(caption).left, 55);

  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_EQ(MFS_PlainText(Root(caption)), "old");
  EXPECT_EQ(GObj_Deref(caption)->relation, Free_C);
  EXPECT_EQ(GObj_Deref(caption)->genus, Caption_Genus);
  EXPECT_EQ(GObj_Deref(caption)->parents, kEmptyThread);
  // Undo has to cut the link at both ends: the caption loses its parents, and the point loses the
  // caption from its children.
  WebShortType children = 0;
  Web_GetThreadLength(GObj_Deref(p)->children, &children);
  EXPECT_EQ(children, 0);
  EXPECT_EQ(Bounds(caption).left, 50);
  ASSERT_EQ(UndoRedoStep(0), kUndoResult_OK);
  // The same tree comes back, not a copy, so the undo step has to keep it alive while it is not in
  // the caption.
  EXPECT_EQ(Root(caption), edited);
  EXPECT_EQ(GObj_GetParent(caption, 0), p);
  EXPECT_EQ(Bounds(caption).left, 55);
}

TEST_F(CaptionTest, AReferenceToAShowHideButtonBlinksItsTargetsAndPressesOnReleaseOverIt) {
  const GObj shown = FreePoint(), other = FreePoint();
  const GObj button = FreeObject(ActionKind, Action_Genus);
  Action_Data(button)->buttonType = kButton_Hide;
  WebThread targets = kEmptyThread;
  // One point is listed twice, so the blink has to run over targets that contain a duplicate.
  ASSERT_TRUE(Web_AddCellToThread(&targets, shown) && Web_AddCellToThread(&targets, other) &&
              Web_AddCellToThread(&targets, shown));
  ASSERT_TRUE(GObj_AttachToParents(button, targets));
  const GObj point = FreePoint();

  struct Case {
    const char* what;
    GObj target;
    bool releaseOver;
    int32_t presses;
  };
  const Case cases[] = {
      {"button, released over it", button, true, 1},
      {"button, released elsewhere", button, false, 0},
      {"a point", point, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GObj caption = TestMergedCaption("<H<T'see '><?0x1>>", {c.target});
    ASSERT_NE(caption, kNullMemRef);
    // The merged caption has to be constrained first, so that its layout is up to date when the
    // component's rectangle is asked for.
    GObj_constrain(caption, nullptr, 0);
    INT_Rect rect{};
    ASSERT_EQ(MetaTextGObj_GetComponentRect(caption, 2, &rect), 1);
    // The middle of the reference's rectangle is used, so that the pointer is surely over the
    // reference and not over the words before it.
    const INT_Point on{static_cast<INT_Coord>((rect.left + rect.right) / 2),
                       static_cast<INT_Coord>((rect.top + rect.bottom) / 2)};
    int cursor = 0;
    Gesture g = Arm(caption, on, &cursor);
    ASSERT_NE(g.tracker, nullptr);
    EXPECT_EQ(cursor, c.target == button ? 3 : 31);
    EXPECT_EQ(Send(g, on, HOVER_verb), 1);
    WebShortType framed = 0;
    // Hovering alone frames the target: one entry goes into the caption's targeted thread, and the
    // lowest appearance bit is set on the object. Both have to be gone after the release, or the
    // next case would start with the button already framed.
    Web_GetThreadLength(MetaText_Data(caption)->targeted, &framed);
    EXPECT_EQ(framed, 1);
    EXPECT_NE(GObj_Deref(c.target)->appearance & 0x1, 0);

    ASSERT_EQ(Send(g, on, MOUSE_DOWN_verb), 1);
    EXPECT_NE(sketch->blinkFadeState, kNullMemRef);
    EXPECT_EQ(Send(g, on, MOUSE_DRAG_verb), 1);
    // The blink ends on release wherever the pointer is, but the button is pressed only if the
    // release falls on the reference. A reference to a point goes through the same steps and
    // presses nothing.
    EXPECT_EQ(Send(g, c.releaseOver ? on : INT_Point{0, 0}, MOUSE_UP_verb), 0);
    EXPECT_EQ(sketch->blinkFadeState, kNullMemRef);
    GObj pressed = kNullMemRef;
    // Taking the presses also empties the record, so each case counts its own: the press of the
    // first case is not seen again in the second.
    EXPECT_EQ(ActionButton_Debug_TakePresses(&pressed), c.presses);
    if (c.presses) {
      EXPECT_EQ(pressed, button);
    }
    Web_GetThreadLength(MetaText_Data(caption)->targeted, &framed);
    EXPECT_EQ(framed, 0);
    EXPECT_EQ(GObj_Deref(c.target)->appearance & 0x1, 0);
  }
}

TEST_F(CaptionTest, APeggedTextCentresOnItsPointClampedToThePixelRange) {
  const GObj text = Caption("<T'label'>", 10, 10);
  const GObj point = PointAt(200, 120);
  Select(text);
  Select(point);
  // The command works on the selection, which is why both the text and the point are selected
  // before it. It makes a new object at the tail of the list and leaves that one alone selected.
  UIC_MergeTextToPoint_actionProc(0);
  const GObj pegged = sketch->objectListTail;
  ASSERT_EQ(GObj_Deref(pegged)->relation, PeggedText_C);
  EXPECT_TRUE(GObj_IsSelected(pegged));
  EXPECT_EQ(Selection_Count(), 1);
  EXPECT_EQ(MFS_PlainText(Root(pegged)), "label");
  // The bounds are read anew on each call, so the same helper serves before and after the point
  // moves.
  const auto centre = [&] {
    const INT_Rect b = Bounds(pegged);
    return INT_Point{static_cast<INT_Coord>(b.left + (b.right - b.left) / 2),
                     static_cast<INT_Coord>(b.top + (b.bottom - b.top) / 2)};
  };
  const int32_t width = Bounds(pegged).right - Bounds(pegged).left;
  EXPECT_GT(width, 0);
  EXPECT_EQ(centre().x, 200);
  EXPECT_EQ(centre().y, 120);
  // The centre is held at -30000 when the point goes to -40000, and 60.4 becomes 60. The limit
  // applies to the centre and not to each edge, so the box keeps its width.
  Move(point, -40000, 60.4);
  EXPECT_EQ(centre().x, -30000);
  EXPECT_EQ(centre().y, 60);
  EXPECT_EQ(Bounds(pegged).right - Bounds(pegged).left, width);

  // The text edited again: the pegged copy shows the new text.
  MemRef edited = kNullMemRef;
  MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
  ASSERT_LE(MFS_StreamIn(&edited, "<T'longer label'>", &options), 1);
  // The change is recorded on the original text alone; the pegged copy is brought up to date
  // through its link to that text.
  Caption_RecordTextChange(text, edited, kEmptyThread, kEmptyThread, 0);
  EXPECT_EQ(MFS_PlainText(Root(pegged)), "longer label");
  EXPECT_GT(Bounds(pegged).right - Bounds(pegged).left, width);
}

TEST_F(CaptionTest, TextSamplesKeepTheirOwnCopiesAndAreHitInTheirBounds) {
  const GObj caption = Caption("<T'abc'>", 10, 10);
  // Counted after the caption exists and before the owner does, so that the equal count at the end
  // shows that the owner and its sample trees were all released.
  const int32_t blocks = GMem_GetBlockCount();
  const GObj owner = FreeObject(IterateImageKind, IterateImage_Genus);
  ASSERT_TRUE(VectorOwner_AllocateSamples(owner, caption, kVectorForm_Iteration, 3));
  const INT_Rect at[3] = {{10, 10, 40, 30}, {100, 10, 130, 30}, {200, 10, 230, 30}};
  for (int32_t i = 0; i < 3; ++i) {
    // A sample takes the caption's bounds and defined state at the moment of recording, so one
    // caption, moved between recordings, gives three samples. The third is recorded as undefined.
    GObj_Deref(caption)->bounds = at[i];
    GObj_Deref(caption)->defined = i < 2;
    VectorOwner_RecordSample(owner, i, nullptr);
  }
  GObj_Deref(caption)->bounds = at[0];
  GObj_Deref(caption)->defined = 1;
  VectorOwner_RecordSample(owner, 0, nullptr);  // the copy it held is freed first
  const auto* samples = GMem_Ptr<TextSample>(VectorOwner_Samples(owner).buffer);
  // Each sample has a tree of its own. If it shared the caption's root, disposing of the samples
  // would free a tree that the caption still uses.
  EXPECT_NE(samples[0].mfs, Root(caption));
  EXPECT_EQ(MFS_PlainText(samples[1].mfs), "abc");
  const VectorServerRow& row = gVectorServers[kVectorType_Text];
  struct Case {
    INT_Point point;
    int hit;
  };
  // The first two points lie inside samples 0 and 1, the second just above the bottom edge at 30.
  // The third falls in the gap between them. The fourth is within the bounds of sample 2, which is
  // undefined and so cannot be hit.
  for (const Case& c : {Case{{20, 20}, 1}, Case{{120, 29}, 1}, Case{{60, 20}, 0}, Case{{210, 20}, 0}})
    EXPECT_EQ(row.isHit(c.point, owner, 0, VectorOwner_EnumerateSamples, nullptr), c.hit) << c.point.x;
  // The gap between the first two samples runs from 40 to 100. The first rectangle, 50 to 90,
  // stays inside it; the second reaches 110 and so overlaps sample 1.
  const INT_Rect between{50, 0, 90, 50}, across{50, 0, 110, 50};
  EXPECT_EQ(row.isRectHit(&between, owner, 0, VectorOwner_EnumerateSamples, nullptr), 0);
  EXPECT_EQ(row.isRectHit(&across, owner, 0, VectorOwner_EnumerateSamples, nullptr), 1);
  VectorOwner_DisposeSamples(owner);
  GObj_dispose(owner, 1, 1);
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
}

TEST_F(CaptionTest, APeggedTextOffersToGoBackToTheTextThatWasPegged) {
  const GObj text = Caption("<T'label'>", 10, 10);
  const GObj point = PointAt(200, 120);
  const GObj pegged = PeggedText_ConstructPeggedImage(text, point);
  ASSERT_NE(pegged, kNullMemRef);
  GObj_alterVisibility(text, 1, 0);
  // Empties the record of message boxes, so that the counts below belong to the offers alone. The
  // answer has to be set before each offer, because the box is answered while the call runs.
  TestReports_TakeMessageBoxes();

  TestReports_SetMessageBoxAnswer(0);  // No: nothing changes
  Caption_OfferToUnmergePeggedText(pegged);
  auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Merged Text");
  EXPECT_TRUE(GObj_IsSelected(pegged));
  EXPECT_NE(GObj_Deref(text)->hidden, 0);

  TestReports_SetMessageBoxAnswer(1);  // Yes: the original text, shown, alone selected
  Caption_OfferToUnmergePeggedText(pegged);
  EXPECT_EQ(GObj_Deref(text)->hidden, 0);
  EXPECT_TRUE(GObj_IsSelected(text));
  EXPECT_EQ(Selection_Count(), 1);
  Caption_OfferToUnmergePeggedText(text);  // not pegged: nothing asked
  // The count covers the last two offers together: one box for the pegged text and none for the
  // text that is not pegged.
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
}

INT_Rect gPrintedBounds{};
int32_t gPrintedWrapping = -1;
// The renderer table takes a plain function, which cannot capture, so the results go into globals.
// Bounds and wrapping must be noted during the draw, since the bounds are put back once it is
// over.
void RecordPrintedText(OS_DrawingWindow*, uint32_t gobj) {
  gPrintedBounds = GObj_Deref(gobj)->bounds;
  gPrintedWrapping = gSoftWrappingEnabled;
}

TEST_F(CaptionTest, PrintingMapsTheBoundsToThePageKeepingTheLinesAndRestoresThem) {
  const GObj near = Caption("<T'one two three four'>", 100, 50);
  MemRef root = Root(near);
  StackNode_SetSoftWrap(&root, 40, 1);
  // Setting the wrap goes through a pointer to the root and may change it, so the root is stored
  // back before the dimensions are invalidated.
  MetaText_Data(near)->root = root;
  MetaTextKind_InvalidateTextDimensions(near);
  int32_t lines = 0;
  StackNode_GetSoftWrapInfo(Root(near), nullptr, &lines, nullptr, nullptr);
  // With a single line, the later check that the lines are kept would prove nothing.
  ASSERT_GT(lines, 1);
  const GObj far = Caption("<T'x'>", 20000, 50);
  const INT_Rect screen = Bounds(near);

  OS_KindRenderers renderers = OS_GetKindRenderers();
  const OS_KindRenderers previous = renderers;
  renderers.measure = RecordPrintedText;
  OS_InstallKindRenderers(&renderers);
  PageSetup setup;
  PageSetup_InitDefaults(&setup);
  setup.resolution = 2 * gPrefs.screenResolution;  // scale 2
  Print_BeginPrinting(gSketch, 1, &setup);
  // The origin packs x into the low half and y into the high half. Without the cast to 16 bits,
  // the sign bits of -50 would fill the high half and overwrite the -20.
  Print_SetPageOrigin(static_cast<int32_t>(static_cast<uint16_t>(-50)) | (-20 << 16));
  OS_DrawingWindow window;
  GObjKind_Row(TextKind).coreRender(&window, near, nullptr);
  // Copied at once, because the next render writes to the same global.
  const INT_Rect printed = gPrintedBounds;
  GObjKind_Row(TextKind).coreRender(&window, far, nullptr);
  const INT_Rect clamped = gPrintedBounds;
  Print_EndPrinting(gSketch);
  // The renderers are shared by the whole program, so the earlier ones go back before the checks,
  // where a failure could not leave the recorder installed.
  OS_InstallKindRenderers(&previous);

  // The origin is added first and the sum is then scaled: left is (100 - 50) * 2 = 100 and top is
  // (50 - 20) * 2 = 60. The far caption would land at (20000 - 50) * 2 = 39900 and is held at
  // 30000.
  EXPECT_EQ(printed.left, (screen.left - 50) * 2);
  EXPECT_EQ(printed.top, (screen.top - 20) * 2);
  EXPECT_EQ(printed.right, (screen.right - 50) * 2);
  EXPECT_EQ(clamped.left, 30000);
  EXPECT_EQ(gPrintedWrapping, 1);  // wrapping is on again when the renderer draws
  EXPECT_EQ(Bounds(near).left, screen.left);
  EXPECT_EQ(Bounds(near).bottom, screen.bottom);
  int32_t after = 0;
  StackNode_GetSoftWrapInfo(Root(near), nullptr, &after, nullptr, nullptr);
  EXPECT_EQ(after, lines);
  // Measured again for the screen, so that the screen draws it at once without a warning.
  EXPECT_EQ(MFS_Node(Root(near))->metricsState, kMFSMetricsClean);
  EXPECT_EQ(Bounds(near).right, screen.right);
  // Measurements and calculations print the same way.
  EXPECT_EQ(GObjKind_Row(MeasureKind).coreRender, GObjKind_Row(TextKind).coreRender);
  EXPECT_EQ(GObjKind_Row(ExpressionKind).coreRender, GObjKind_Row(TextKind).coreRender);
}

}  // namespace
