// Captions edited in place: how a session opens and sizes its frame, keys and typing, what
// its end commits (new, edited and emptied captions, references making a composite text),
// styles, refused starts, and the references inserted by pressing objects, their
// animation and the clipboard's map of referenced objects.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <string>
#include <vector>

#include "app/clipboard_commands.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjdefs/caption_editing.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_list.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_kind.h"
#include "gobjdefs/text_styles.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/jobs.h"
#include "porvane/kind_renderers.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "porvane/modal_states.h"
#include "port/render/drawing_window.h"
#include "port/input/port_clipboard.h"
#include "port/render/geometry_renderers.h"
#include "scripts/tools.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_glim.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_render.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"
#include "support/referable_kind_double.h"
#include "support/test_reports.h"
#include "ui/inline_edit_frame.h"
#include "ui/keypress.h"
#include "undo/undo_atoms.h"

namespace {

// Runs in-place text sessions on a live sketch through keys, typed text, mouse presses and
// clipboard calls, and checks the objects, undo steps and listener messages they leave. A session
// edits its own text root, and the object takes the result when the session ends, so tests compare
// the two roots before and after. RecordMessage collects the nonzero messages of a listened object
// into the vector passed as its data. The active sketch, the current tool, the modal state and the
// clipboard's object map are shared globals, so tests that switch sketches or renderers put the
// former ones back.
void RecordMessage(void*, void* data, int32_t message) {
  if (message) static_cast<std::vector<int32_t>*>(data)->push_back(message);
}

class SessionTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    sketch->header.windowFrame = INT_Rect{0, 0, 900, 600};
    // The warning shows once and is then suppressed, so a test that counts it needs the state
    // reset first.
    SketchMFS_Debug_ResetBrokenLinkWarning();
  }
  void TearDown() override {
    // A drag can depend on the open session, so it is cancelled first. The animation can outlive
    // the session and is finished after it, and the clipboard's map is dropped before the base
    // class tears down.
    SketchAbortCurrentMouseTracking();
    if (sketch->editSession) SketchMFS_TerminateSession(1);
    SketchMFS_Debug_FinishAnimation();
    ForgetGlimTextOnClipboard();
    KindsTest::TearDown();
  }

  // Makes a caption straight from markup without a session, so tests get an existing object with
  // no typing behind it. The dimensions are updated last because tests compare the session's frame
  // with the object's bounds.
  GObj Caption(const std::string& markup, int16_t x, int16_t y) {
    TextIntrinsic intrinsic{};
    MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
    EXPECT_LE(MFS_StreamIn(&intrinsic.root, markup.c_str(), &options), 1) << markup;
    TextType_GetStyle(&intrinsic.style, kTextType_Caption, gSketch);
    intrinsic.left = x;
    intrinsic.top = y;
    GObjAllocSpec spec{};
    spec.kind = TextKind;
    spec.genus = Caption_Genus;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    const GObj caption = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    GObj_Deref(caption)->defined = 1;
    GObj_UpdateTextDimensions(caption, 0);
    return caption;
  }
  static MemRef Root(GObj g) { return MetaText_Data(g)->root; }
  // Needs an open session, since the running edit is dereferenced. It reads the current root at
  // each call, so call it again after an edit instead of keeping the old handle.
  static MemRef EditRoot() { return SketchMFS_RunningEdit()->root; }
  static int32_t Margin(MemRef root) {
    int32_t margin = 0;
    StackNode_GetSoftWrapInfo(root, &margin, nullptr, nullptr, nullptr);
    return margin;
  }
  static void Type(const std::u16string& text) {
    SketchMFS_HandleCharacterInput(text.data(), static_cast<int32_t>(text.size()));
  }
  static std::vector<int32_t> References(MemRef root) { return TestReferenceIdentifiers(root); }
  static uint32_t P(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }
  static void Press(int x, int y) {
    SketchMouseAt(0, P(x, y));
    SketchMouseDown(0, P(x, y));
  }
  // Sends no move of its own, so a test that drags away must call SketchMouseAt before releasing.
  static void Release(int x, int y) { SketchMouseUp(0, P(x, y)); }
  // Walks the active sketch rather than the fixture's, so the result follows Sketch_activate. The
  // order is the sketch's own list order, which the composite text test relies on.
  static std::vector<GObj> Listed() {
    std::vector<GObj> out;
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) out.push_back(g);
    return out;
  }

  // Must stay declared before fakes, which is constructed with a reference to it and has to be
  // destroyed first.
  ProcOverrides overrides;
  ReferableKindDouble fakes{overrides};
  MFSMeasuringDouble fonts;
  FakeClock clock;
};

TEST_F(SessionTest, StartingSizesTheWrapAndTheFrameAndHidesTheCaption) {
  const GObj wide = Caption("<T'abcdefghij'>", 100, 100);
  const GObj tiny = Caption("<T'a'>", 100, 200);
  const GObj wrapped = Caption("<T'one line'>", 100, 300);
  MemRef root = Root(wrapped);
  StackNode_SetSoftWrap(&root, 100, 1);
  // The wrap call takes the root by address, so the handle it leaves is stored back in the
  // caption. The dimensions were measured for the unwrapped text and must be invalidated.
  MetaText_Data(wrapped)->root = root;
  MetaTextKind_InvalidateTextDimensions(wrapped);
  const MFSMetrics& w = MFS_Node(Root(wide))->metrics;
  const struct {
    GObj caption;
    // An unwrapped caption gets its width plus overhang plus 5, except that the one-letter caption
    // gets 20. A caption already wrapped at 100 gets 220 more, which makes 320.
    int32_t margin;
  } cases[] = {{wide, w.width + w.overhang + 5}, {tiny, 20}, {wrapped, 100 + 220}};
  for (const auto& c : cases) {
    ASSERT_EQ(Sketch_MFS_StartGObjSession(c.caption, 0, kSketchMFS_TextSession, 0), 0);
    EXPECT_EQ(Margin(EditRoot()), c.margin);
    // The caption is hidden while the session shows its text, and goes back to 0 when the session
    // ends. The modality bit and lock 7 follow the same span, so each is checked during the
    // session and after Escape.
    EXPECT_EQ(GObj_Deref(c.caption)->hidden, 4);
    EXPECT_NE(gModalStates & MFSEditing_Modality, 0);
    EXPECT_TRUE(Assert_IsLockHeld(7));
    const INT_Rect frame = SketchMFS_Frame();
    EXPECT_EQ(frame.left, GObj_Deref(c.caption)->bounds.left + 4);
    EXPECT_EQ(frame.top, GObj_Deref(c.caption)->bounds.top + 2);
    int inBox = 0;
    // Hit testing reaches beyond the frame: 5 pixels to the left still counts and 6 does not,
    // while a point 4 to the right and 2 below is inside.
    EXPECT_EQ(SketchMFS_PointInSessionFrame({static_cast<INT_Coord>(frame.left - 5), frame.top}, &inBox), 1);
    EXPECT_EQ(SketchMFS_PointInSessionFrame({static_cast<INT_Coord>(frame.right + 4), static_cast<INT_Coord>(frame.bottom + 2)}, &inBox), 1);
    EXPECT_EQ(inBox, 1);
    EXPECT_EQ(SketchMFS_PointInSessionFrame({static_cast<INT_Coord>(frame.left - 6), frame.top}, &inBox), 0);
    SketchMFS_HandleSessionKey(1, 0);  // Escape
    EXPECT_EQ(sketch->editSession, kNullMemRef);
    EXPECT_EQ(GObj_Deref(c.caption)->hidden, 0);
    EXPECT_TRUE(GObj_IsSelected(c.caption));
    EXPECT_EQ(gModalStates & MFSEditing_Modality, 0);
    EXPECT_FALSE(Assert_IsLockHeld(7));
    EXPECT_EQ(Role_GetCount(kRole_PossibleParents), 0);
    // Ending a session selects its caption, so the selection is emptied before the next case
    // starts.
    DeselectAll();
  }
}

TEST_F(SessionTest, EscapeKeepsTheTypedTextAsOneUndoableStep) {
  const GObj caption = Caption("<T'x'>", 100, 100);
  std::vector<int32_t> messages;
  Listener* listener = Listening_ListenToShouter(&GObj_Deref(caption)->listeners, &messages, RecordMessage);
  ASSERT_EQ(Sketch_MFS_StartGObjSession(caption, 0, kSketchMFS_TextSession, 0), 0);
  Type(u"ab");
  EXPECT_EQ(MFS_PlainText(EditRoot()), "abx");
  EXPECT_EQ(MFS_PlainText(Root(caption)), "x");  // the caption keeps its text until the end
  SketchMFS_HandleSessionKey(1, 0);
  EXPECT_EQ(MFS_PlainText(Root(caption)), "abx");
  // The whole session sends one 4 and then one 5, however many characters were typed between them.
  EXPECT_EQ(messages, (std::vector<int32_t>{4, 5}));
  // The listener writes into a local vector, so it must be removed before that vector goes out of
  // scope.
  Listening_StopListeningToShouter(&GObj_Deref(caption)->listeners, listener);
  ASSERT_NE(sketch->undoHead, kNullMemRef);
  // Passing 1 undoes and 0 redoes. Both typed letters leave in one step, since the undo chain sees
  // the session's result and not its keystrokes.
  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(MFS_PlainText(Root(caption)), "x");
  EXPECT_EQ(UndoRedoStep(0), 0);
  EXPECT_EQ(MFS_PlainText(Root(caption)), "abx");
}

TEST_F(SessionTest, TypingPastTheWindowScrollsTheCaretIntoViewWithTenPixelsAround) {
  sketch->header.windowFrame = INT_Rect{0, 0, 300, 200};
  const GObj caption = Caption("<T'a'>", 250, 100);
  ASSERT_EQ(Sketch_MFS_StartGObjSession(caption, 0, kSketchMFS_TextSession, 0), 0);
  SketchMFS_HandleSessionKey(12, 0);  // End
  // At the end of the single letter the caret still fits in the window, so moving it there must
  // not scroll.
  EXPECT_EQ(sketch->header.windowFrame.left, 0);
  Type(u"bcdefghijklmnopqrstuvwxyz");
  const MFS_EditContext* edit = SketchMFS_RunningEdit();
  const INT_Rect& window = sketch->header.windowFrame;
  EXPECT_GT(window.left, 0);
  // The width stays 300, so the window was scrolled and not widened.
  EXPECT_EQ(window.right - window.left, 300);
  EXPECT_EQ(window.right, edit->caretTop.x + 10);  // the caret and its margin just show
}

TEST_F(SessionTest, EmptiedCaptionsLeaveNoObjectNewOnesNoStepExistingOnesADeletion) {
  const MemRef before = sketch->undoHead;
  ASSERT_EQ(Caption_CommenceNewCaptionEditing(200, 200, 0, 0), 0);
  // The new caption is already in the sketch's list while it is being edited, which is why an
  // emptied one has to be taken out again.
  const GObj fresh = sketch->objectListTail;
  Type(u"gone");
  SketchMFS_HandleSessionKey(10, 0);  // select all
  SketchMFS_HandleSessionKey(6, 0);   // and delete it
  SketchMFS_TerminateSession(1);
  EXPECT_TRUE(Listed().empty());
  // Comparing the handle itself shows that no step was added, not even one that would undo to
  // nothing.
  EXPECT_EQ(sketch->undoHead, before);
  (void)fresh;

  const GObj existing = Caption("<T'old'>", 100, 100);
  ASSERT_EQ(Sketch_MFS_StartGObjSession(existing, 0, kSketchMFS_TextSession, 0), 0);
  SketchMFS_HandleSessionKey(10, 0);
  SketchMFS_HandleSessionKey(6, 0);
  SketchMFS_TerminateSession(1);
  // The deleted caption can still be dereferenced because the undo step keeps the object. It is
  // merely no longer listed, and undoing lists it again with its old text.
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(existing)));
  EXPECT_NE(sketch->undoHead, before);
  EXPECT_EQ(UndoRedoStep(1), 0);  // the deletion is one step
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(existing)));
  EXPECT_EQ(MFS_PlainText(Root(existing)), "old");
}

TEST_F(SessionTest, ANewCaptionReferringToTwoObjectsBecomesACompositeTextAfterThem) {
  const GObj p = PointAt(50, 50);
  ASSERT_EQ(Caption_CommenceNewCaptionEditing(200, 200, 0, 0), 0);
  const GObj caption = sketch->objectListTail;
  const GObj q = PointAt(60, 60);  // made during the session: the caption may refer to it too
  // The point did not exist when the session started, so the test gives it the possible-parent
  // role itself.
  Role_MarkObject(kRole_PossibleParents, q, kNullMemRef, 0);
  Type(u"from ");
  EXPECT_EQ(SketchMFS_InsertGlimTextReference(nullptr, p, 0), 1);
  Type(u" to ");
  EXPECT_EQ(SketchMFS_InsertGlimTextReference(nullptr, q, 0), 1);
  EXPECT_EQ(SketchMFS_InsertGlimTextReference(nullptr, p, 0), 1);  // the same object again
  SketchMFS_TerminateSession(1);

  const GObjRecord* rec = GObj_Deref(caption);
  EXPECT_EQ(rec->relation, CompositeText_C);
  EXPECT_EQ(rec->genus, CompositeText_Genus);
  // Each referenced object is a parent once, in order of first mention, however often the text
  // names it.
  EXPECT_EQ(TestCells(rec->parents), (std::vector<GObj>{p, q}));
  // The identifiers count from 1 into the parents, so p, q and p again give 1, 2 and 1.
  EXPECT_EQ(References(Root(caption)), (std::vector<int32_t>{1, 2, 1}));
  EXPECT_EQ(TestShownReferences(caption),
            (std::vector<std::string>{fakes.AppearanceText(p, 0), fakes.AppearanceText(q, 0), fakes.AppearanceText(p, 0)}));
  // The caption was made before q and was listed ahead of it, so the commit has to move it behind
  // its parents.
  EXPECT_EQ(Listed().back(), caption);  // after both parents
  EXPECT_TRUE(GObj_IsSelected(caption));
  EXPECT_EQ(UndoRedoStep(1), 0);  // one step made it
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(caption)));
}

TEST_F(SessionTest, BoldAtACaretBecomesTheCaptionDefaultUnlessShiftIsHeld) {
  const GObj caption = Caption("<T'abc'>", 100, 100);
  MFS_Style bold{};
  bold.attr[kMFSStyle_Weight] = 2;
  const auto defaultWeight = [] {
    MFS_Style style{};
    TextType_GetStyle(&style, kTextType_Caption, gSketch);
    return style.attr[kMFSStyle_Weight];
  };
  ASSERT_EQ(Sketch_MFS_StartGObjSession(caption, 0, kSketchMFS_TextSession, 0), 0);
  ASSERT_NE(defaultWeight(), 2);
  // The last argument stands for Shift. With 1 the style stays in this caption, and with 0 it also
  // becomes the sketch's default for new captions.
  Sketch_MFS_ApplyStyle(&bold, 0, 1);  // Shift: this caption only
  EXPECT_NE(defaultWeight(), 2);
  Sketch_MFS_ApplyStyle(&bold, 0, 0);
  EXPECT_EQ(defaultWeight(), 2);
  MFS_Style common{};
  // There is no selection here, so the common style is the one held at the caret.
  ASSERT_EQ(Sketch_MFS_CommonStyle(&common), 1);
  EXPECT_EQ(common.attr[kMFSStyle_Weight], 2);
  EXPECT_EQ(Sketch_MFS_IsSessionActive(), 1);
}

TEST_F(SessionTest, TogglesAndColoursGoToTheSelectedTextAndTheCaptionTakesTheirCommonStyle) {
  const GObj caption = Caption("<T'abc'>", 100, 100);
  ASSERT_EQ(Sketch_MFS_StartGObjSession(caption, 0, kSketchMFS_TextSession, 0), 0);
  SketchMFS_HandleSessionKey(10, 0);
  MFS_Style common{};
  Sketch_MFS_ToggleAttribute(kMFSStyle_Slant, 2, 1);
  ASSERT_EQ(Sketch_MFS_CommonStyle(&common), 1);
  EXPECT_EQ(common.attr[kMFSStyle_Slant], 2);
  Sketch_MFS_ToggleAttribute(kMFSStyle_Slant, 2, 1);  // on already: off
  Sketch_MFS_CommonStyle(&common);
  // An attribute that is toggled off holds 1 and not 0, so code that tests for off must not
  // compare with zero.
  EXPECT_EQ(common.attr[kMFSStyle_Slant], 1);
  Sketch_MFS_ToggleAttribute(kMFSStyle_Weight, 2, 1);
  Sketch_MFS_ApplyColor(0x0000FF, 0);
  SketchMFS_TerminateSession(1);
  const GObjRecord* rec = GObj_Deref(caption);
  // The committed style is kept twice, in the object's record and in its text data, and the two
  // must agree.
  EXPECT_EQ(rec->textStyle.attr[kMFSStyle_Weight], 2);
  EXPECT_EQ(MetaText_Data(caption)->style.attr[kMFSStyle_Weight], 2);
  EXPECT_EQ(rec->color, 0x0000FFu);

  // Without a session they go to the selection.
  DeselectAll();
  Select(caption);
  Sketch_MFS_ApplyColor(0x00FF00, 0);
  EXPECT_EQ(GObj_Deref(caption)->color, 0x00FF00u);
}

TEST_F(SessionTest, ASecondStartIsRefusedAndAFailedStartSaysItEnded) {
  const GObj a = Caption("<T'a'>", 100, 100), b = Caption("<T'b'>", 100, 200);
  ASSERT_EQ(Sketch_MFS_StartGObjSession(a, 0, kSketchMFS_TextSession, 0), 0);
  const MemRef session = sketch->editSession;
  EXPECT_EQ(Sketch_MFS_StartGObjSession(a, 0, kSketchMFS_TextSession, 0), 0);  // the same object
  EXPECT_EQ(Sketch_MFS_StartGObjSession(b, 0, kSketchMFS_TextSession, 0), kSketchMFS_Refused);
  TestReports_TakeAssertions();
  // An unchanged session handle shows that neither start replaced the session. Starting on the
  // edited object succeeds without effect, and starting on another object is refused.
  EXPECT_EQ(sketch->editSession, session);
  EXPECT_EQ(SketchMFS_EditedGObj(), a);
  EXPECT_EQ(GObj_Deref(b)->hidden, 0);
  SketchMFS_TerminateSession(1);

  std::vector<int32_t> messages;
  Listener* listener = Listening_ListenToShouter(&GObj_Deref(b)->listeners, &messages, RecordMessage);
  // Makes the allocations fail so that the start breaks off partway. The failure is switched off
  // right after the call, before the checks and the clean-up that follow.
  GMem_Debug_FailSystemAllocations(1000);
  const int32_t result = Sketch_MFS_StartGObjSession(b, 0, kSketchMFS_TextSession, 0);
  GMem_Debug_FailSystemAllocations(0);
  TestReports_TakeAssertions();
  EXPECT_EQ(result, 100);
  // The failed start sends 5 after its 4, so a listener that prepared for a session also hears
  // that it is over.
  EXPECT_EQ(messages, (std::vector<int32_t>{4, 5}));
  Listening_StopListeningToShouter(&GObj_Deref(b)->listeners, listener);
  EXPECT_EQ(sketch->editSession, kNullMemRef);
  EXPECT_EQ(gModalStates & MFSEditing_Modality, 0);
}

TEST_F(SessionTest, PressingAnObjectInsertsOnReleaseOverItOnlyAndCancelInsertsNothing) {
  gCurrentToolKind = kTool_Text;
  const GObj p = PointAt(50, 50), q = PointAt(80, 50);
  ASSERT_EQ(Caption_CommenceNewCaptionEditing(200, 200, 0, 0), 0);
  Press(50, 50);
  // The press alone inserts nothing. It starts a gesture, changes the cursor and marks the object
  // as targeted, and the reference comes with the release.
  EXPECT_EQ(SketchMouse_State().action, kMouseAction_Gesture);
  EXPECT_EQ(SketchMouse_GetCursor(), kCursor_InsertReference);
  EXPECT_NE(GObj_Deref(p)->appearance & kGObjAppearance_Targeted, 0);
  Release(50, 50);
  EXPECT_EQ(GObj_Deref(p)->appearance & kGObjAppearance_Targeted, 0);
  EXPECT_EQ(References(EditRoot()).size(), 1u);
  SketchMFS_Debug_FinishAnimation();

  Press(80, 50);  // released away from it
  SketchMouseAt(0, P(300, 400));
  // Moving off the object already clears its mark, before the button is released.
  EXPECT_EQ(GObj_Deref(q)->appearance & kGObjAppearance_Targeted, 0);
  Release(300, 400);
  EXPECT_EQ(References(EditRoot()).size(), 1u);

  Press(80, 50);  // cancelled
  SketchAbortCurrentMouseTracking();
  EXPECT_EQ(References(EditRoot()).size(), 1u);
  EXPECT_EQ(GObj_Deref(q)->appearance & kGObjAppearance_Targeted, 0);

  Press(80, 50);  // the session ends under the drag: the drag is cancelled with it
  SketchMFS_TerminateSession(1);
  // Without this cancellation the later release would act on a session that no longer exists, and
  // the object would stay marked.
  EXPECT_EQ(SketchMouse_State().action, kMouseAction_None);
  EXPECT_EQ(GObj_Deref(q)->appearance & kGObjAppearance_Targeted, 0);
}

TEST_F(SessionTest, TheInsertionAnimationLastsATenthToHalfASecond) {
  const GObj near = PointAt(205, 210), far = PointAt(-2000, 210);
  ASSERT_EQ(Caption_CommenceNewCaptionEditing(200, 200, 0, 0), 0);
  const INT_Point nearAt{205, 210}, farAt{-2000, 210};
  ASSERT_EQ(SketchMFS_InsertGlimTextReference(&farAt, far, 0), 1);
  // The duration grows with the distance between limits: more than 2000 pixels of travel gives the
  // longest time, 0.5, and a few pixels give the shortest, 0.1.
  EXPECT_DOUBLE_EQ(SketchMFS_Debug_AnimationSeconds(), 0.5);
  ASSERT_EQ(SketchMFS_InsertGlimTextReference(&nearAt, near, 0), 1);  // replaces the running one
  EXPECT_DOUBLE_EQ(SketchMFS_Debug_AnimationSeconds(), 0.1);
  // Every 50 ms the rectangle moves a step of 1 / (20 d): for 0.1 s it shows at 0, 0.5 and
  // 1 of the way, and the fourth tick ends it.
  int ticks = 0;
  // The limit of 10 turns an animation that never ends into a failed count instead of an endless
  // loop. The tick runs before the clock advances, so the first one happens at time zero.
  for (; ticks < 10 && SketchMFS_Debug_AnimationSeconds() > 0; ++ticks) {
    Job_ProcessTick();
    clock.AdvanceMilliseconds(50);
  }
  EXPECT_EQ(SketchMFS_Debug_AnimationSeconds(), 0);
  EXPECT_EQ(ticks, 4);

  // A sketch closed while its rectangle travels takes the animation with it.
  SketchMFS_TerminateSession(1);
  Sketch* other = Sketch_New(0, nullptr);
  Sketch_activate(other, nullptr);
  Sketch_RegisterFrontmost();
  other->header.windowFrame = INT_Rect{0, 0, 900, 600};
  const GObj p = PointAt(10, 10);
  ASSERT_EQ(Caption_CommenceNewCaptionEditing(200, 200, 0, 0), 0);
  const INT_Point pAt{10, 10};
  ASSERT_EQ(SketchMFS_InsertGlimTextReference(&pAt, p, 0), 1);
  SketchMFS_TerminateSession(1);
  // Ending the session does not end the animation, so the disposal below is what has to stop it.
  EXPECT_GT(SketchMFS_Debug_AnimationSeconds(), 0);
  Sketch_activate(nullptr, nullptr);
  Sketch_Dispose(other);
  EXPECT_EQ(SketchMFS_Debug_AnimationSeconds(), 0);
  // A tick after the disposal shows that no queued animation job still reaches for the closed
  // sketch.
  Job_ProcessTick();
  Sketch_activate(sketch, nullptr);
  Sketch_RegisterFrontmost();
}

TEST_F(SessionTest, TheClipboardMapFollowsDisposalsAndPastesOnlyLiveReferences) {
  const GObj p = PointAt(50, 50), q = PointAt(80, 50);
  ASSERT_EQ(Caption_CommenceNewCaptionEditing(200, 200, 0, 0), 0);
  MFS_EditContext* edit = SketchMFS_RunningEdit();
  SketchMFS_InsertGlimTextReference(nullptr, p, 0);
  Type(u" and ");
  SketchMFS_InsertGlimTextReference(nullptr, q, 0);
  SketchMFS_HandleSessionKey(10, 0);
  MFS_ClipForms forms{};
  ASSERT_EQ(MFS_Edit_ClipCopy(edit, &forms), 1);
  GObj cells[4] = {};
  Sketch* owner = nullptr;
  // Copying records the referenced objects in order, and the copied markup names them by position
  // in this map.
  ASSERT_EQ(SketchMFS_Debug_ClipboardMap(cells, 4, &owner), 2);
  EXPECT_EQ(owner, sketch);
  EXPECT_EQ(cells[0], p);
  EXPECT_EQ(cells[1], q);

  SketchMFS_HandleSessionKey(6, 0);  // emptied, the new caption goes and q has no child
  SketchMFS_TerminateSession(1);
  GObj_dispose(q, 1, 1);
  // The disposed object's cell is cleared but not removed. The count stays 2, so the positions
  // named in the copied markup still lead to the right cells.
  ASSERT_EQ(SketchMFS_Debug_ClipboardMap(cells, 4, &owner), 2);
  EXPECT_EQ(cells[1], kNullMemRef);

  ASSERT_EQ(Caption_CommenceNewCaptionEditing(200, 200, 0, 0), 0);
  edit = SketchMFS_RunningEdit();
  SketchMFS_InsertGlimTextReference(nullptr, p, 0);
  SketchMFS_HandleSessionKey(12, 0);  // End: paste after the text
  MFS_Edit_ClipPaste(edit, forms.markup, forms.markupSize, 1, kMFSEdit_NoFallbackEncoding);
  // p again (its index in the session), q plain.
  EXPECT_EQ(References(EditRoot()), (std::vector<int32_t>{1, 1, 0}));
  MFS_ClipForms_Dispose(&forms);

  // A reference past the clipboard map is plain text.
  const std::string past = "<?0x9>";
  // The extra byte is cleared with the block and ends the string, while the size passed to the
  // paste leaves it out.
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(past.size() + 1), kGMemFlag_Clear, "test paste", 0);
  std::copy(past.begin(), past.end(), GMem_Ptr<char>(block));
  MFS_Edit_ClipPaste(edit, block, static_cast<int32_t>(past.size()), 1, kMFSEdit_NoFallbackEncoding);
  GMem_DisposeHandle(block);
  EXPECT_EQ(References(EditRoot()).back(), 0);
}

TEST_F(SessionTest, APasteIntoAnotherSketchWarnsOnceAndDisposingTheOwnerEmptiesTheMap) {
  const GObj p = PointAt(50, 50);
  ASSERT_EQ(Caption_CommenceNewCaptionEditing(200, 200, 0, 0), 0);
  SketchMFS_InsertGlimTextReference(nullptr, p, 0);
  SketchMFS_HandleSessionKey(10, 0);
  MFS_ClipForms forms{};
  ASSERT_EQ(MFS_Edit_ClipCopy(SketchMFS_RunningEdit(), &forms), 1);
  SketchMFS_TerminateSession(1);
  DeselectAll();

  Sketch* other = Sketch_New(0, nullptr);
  Sketch* previous = nullptr;
  // Keeps the sketch that was active, so that it can be activated again once the other one is
  // disposed.
  Sketch_activate(other, &previous);
  Sketch_RegisterFrontmost();
  other->header.windowFrame = INT_Rect{0, 0, 900, 600};
  // Discards earlier message boxes, so the count after the loop covers these two pastes alone.
  TestReports_TakeMessageBoxes();
  for (int paste = 0; paste < 2; ++paste) {
    ASSERT_EQ(Caption_CommenceNewCaptionEditing(100, 100, 0, 0), 0);
    MFS_Edit_ClipPaste(SketchMFS_RunningEdit(), forms.markup, forms.markupSize, 1, kMFSEdit_NoFallbackEncoding);
    // The map belongs to the first sketch, so the pasted reference gets identifier 0 and stays as
    // plain text.
    EXPECT_EQ(References(EditRoot()), (std::vector<int32_t>{0}));
    SketchMFS_TerminateSession(1);
    EXPECT_EQ(GObj_Deref(other->objectListTail)->relation, Free_C);  // plain text, a free caption
  }
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Broken Link");
  MFS_ClipForms_Dispose(&forms);
  Sketch_activate(nullptr, nullptr);
  Sketch_Dispose(other);
  Sketch_activate(previous, nullptr);
  Sketch_RegisterFrontmost();

  // The owner's disposal forgets the map.
  Sketch* third = Sketch_New(0, nullptr);
  Sketch_activate(third, nullptr);
  Sketch_RegisterFrontmost();
  third->header.windowFrame = INT_Rect{0, 0, 900, 600};
  const GObj r = PointAt(20, 20);
  ASSERT_EQ(Caption_CommenceNewCaptionEditing(100, 100, 0, 0), 0);
  SketchMFS_InsertGlimTextReference(nullptr, r, 0);
  SketchMFS_HandleSessionKey(10, 0);
  ASSERT_EQ(MFS_Edit_ClipCopy(SketchMFS_RunningEdit(), &forms), 1);
  // Disposing of the copied forms leaves the map alone, as the count of 1 below shows. The map
  // goes with the sketch that owns its objects.
  MFS_ClipForms_Dispose(&forms);
  SketchMFS_TerminateSession(1);
  Sketch* owner = nullptr;
  GObj cells[2] = {};
  EXPECT_EQ(SketchMFS_Debug_ClipboardMap(cells, 2, &owner), 1);
  EXPECT_EQ(owner, third);
  Sketch_activate(nullptr, nullptr);
  Sketch_Dispose(third);
  EXPECT_EQ(SketchMFS_Debug_ClipboardMap(cells, 2, &owner), 0);
  EXPECT_EQ(owner, nullptr);
  Sketch_activate(sketch, nullptr);
  Sketch_RegisterFrontmost();
}

TEST_F(SessionTest, TypingACaptionAndClickingAPointDrawsTheCompositeTextAndItsReference) {
  gCurrentToolKind = kTool_Text;
  const GObj p = PointAt(50, 50);
  SketchMouseAt(0, P(300, 300));
  SketchMouseDown(kMouseMod_DoubleClick, P(300, 300));  // a double click on empty space
  Release(300, 300);
  ASSERT_NE(sketch->editSession, kNullMemRef);
  Type(u"see ");
  Press(50, 50);
  Release(50, 50);
  SketchMFS_Debug_FinishAnimation();

  // The renderers are global, so the current set is saved here and installed again after the last
  // drawing. The checks between are EXPECTs, so a failed one does not skip the restoring.
  OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  OS_DrawingWindow window;
  const INT_Rect everywhere{-1000, -1000, 1000, 1000};
  const auto drawn = [&] {
    // Clears the recorded text first, then joins the pieces in drawing order, so a result covers
    // one rendering and a search can match across pieces.
    fonts.Clear();
    Sketch_RenderRect(&window, &everywhere, kRenderMode_Screen, nullptr);
    std::u16string all;
    for (const auto& d : fonts.drawn) all += d.text;
    return all;
  };
  const std::string shown = fakes.AppearanceText(p, 0);
  const std::u16string reference(shown.begin(), shown.end());
  // While editing, the session draws the text over the sketch.
  std::u16string during = drawn();
  EXPECT_NE(during.find(u"see"), std::u16string::npos);
  EXPECT_NE(during.find(reference), std::u16string::npos);

  Press(600, 500);  // a click on nothing ends the session
  Release(600, 500);
  EXPECT_EQ(sketch->editSession, kNullMemRef);
  const GObj caption = sketch->objectListTail;
  EXPECT_EQ(GObj_Deref(caption)->relation, CompositeText_C);
  EXPECT_EQ(TestCells(GObj_Deref(caption)->parents), std::vector<GObj>{p});
  // The session is over, so this time the text must come from the caption object itself.
  std::u16string after = drawn();
  OS_InstallKindRenderers(&previous);
  EXPECT_NE(after.find(u"see"), std::u16string::npos);
  EXPECT_NE(after.find(reference), std::u16string::npos);
}

// Value sessions commit a number to a parameter instead of text to a caption. Keys go through the
// general key handler here, because Return and Tab must also open sessions and not just act inside
// one.
class ValueSessionTest : public SessionTest {
 protected:
  // A parameter whose value is edited in place, its text measured, its top left at (x, y).
  GObj Parameter(double value, int16_t x, int16_t y) {
    const GObj g = Param_CreateParameterByValue_NoUI(0, ScalarParameter_Genus, value);
    EXPECT_NE(g, kNullMemRef);
    Expression_Data(g)->contenteditable = 1;
    // The text is made again after the value becomes editable, so that it contains the inline edit
    // frame. The object is constrained before it is moved, and the move keeps the measured width
    // and height.
    RemanufactureMeasureMFS(g);
    GObj_constrain(g, nullptr, 0);
    GObjRecord* rec = GObj_Deref(g);
    const int32_t w = rec->bounds.right - rec->bounds.left, h = rec->bounds.bottom - rec->bounds.top;
    rec->bounds = INT_Rect{x, y, static_cast<INT_Coord>(x + w), static_cast<INT_Coord>(y + h)};
    GObj_UpdateTextDimensions(g, 0);
    return g;
  }
  static void Key(int32_t key) { Keypress_HandleSpecialKey(key, 0); }
  static MemRef Frame(GObj g) { return MetaText_GetMapCell(g, kUnivalueOptionalInlineEditFrame_MFSMapCell); }
};

TEST_F(ValueSessionTest, ReturnOpensTheValueAllSelectedReturnAppliesAndEscapeRestores) {
  const GObj a = Parameter(3, 100, 100);
  Select(a);
  Key(8);  // Return
  ASSERT_NE(sketch->editSession, kNullMemRef);
  EXPECT_EQ(SketchMFS_Mode(), kSketchMFS_ValueSession);
  EXPECT_EQ(Sketch_MFS_IsSessionActive(), 0);  // not stylable
  const MFS_EditContext* edit = SketchMFS_RunningEdit();
  EXPECT_EQ(edit->selLeft, 0);
  // With every token selected, the first typed character replaces the old value.
  EXPECT_EQ(edit->selRight, MFS_Node(edit->root)->metrics.tokenCount);
  Type(u"7");
  // The frame holds the size of what is typed.
  InlineEditFrameDimensions d{};
  int frozen = 0;
  ASSERT_EQ(InlineEditFrame_GetContentDimensions(Frame(a), &d, &frozen), 1);
  // While the value is edited the frame's size is frozen to the typed text. It must be released
  // when the session ends, as checked after Return.
  EXPECT_EQ(frozen, 1);
  EXPECT_EQ(d.width, MFS_Node(EditRoot())->metrics.width + MFS_Node(EditRoot())->metrics.overhang);
  Key(8);
  EXPECT_EQ(sketch->editSession, kNullMemRef);
  EXPECT_DOUBLE_EQ(Param_GetValue(a), 7);
  EXPECT_TRUE(GObj_IsSelected(a));
  InlineEditFrame_GetContentDimensions(Frame(a), nullptr, &frozen);
  EXPECT_EQ(frozen, 0);

  Key(8);
  Type(u"9");
  Key(1);  // Escape: the old value stays
  EXPECT_DOUBLE_EQ(Param_GetValue(a), 7);

  Key(8);
  Type(u"abc");  // not a number: a beep, the value stays
  Key(8);
  EXPECT_DOUBLE_EQ(Param_GetValue(a), 7);
  // Text that is not a number does not keep the session open; just the value is left alone.
  EXPECT_EQ(sketch->editSession, kNullMemRef);
}

TEST_F(ValueSessionTest, TabMovesToTheNextParameterInSpatialOrderAndEndsOnTheOnlyOne) {
  const GObj a = Parameter(1, 100, 100), b = Parameter(2, 300, 100);
  Select(a);
  Key(8);
  Type(u"5");
  Key(9);  // Tab
  // Tab applies the value just as Return does, and then opens the next parameter with its text all
  // selected.
  EXPECT_DOUBLE_EQ(Param_GetValue(a), 5);
  ASSERT_NE(sketch->editSession, kNullMemRef);
  EXPECT_EQ(SketchMFS_EditedGObj(), b);
  const MFS_EditContext* edit = SketchMFS_RunningEdit();
  EXPECT_EQ(edit->selRight - edit->selLeft, MFS_Node(edit->root)->metrics.tokenCount);
  Key(1);

  // Hiding the second parameter takes it out of the Tab order. With nowhere else to go, Tab ends
  // the session and leaves the first one selected.
  GObj_alterVisibility(b, 1, 0);  // a alone
  DeselectAll();
  Select(a);
  Key(8);
  Key(9);
  EXPECT_EQ(sketch->editSession, kNullMemRef);
  EXPECT_TRUE(GObj_IsSelected(a));
}

TEST_F(ValueSessionTest, ATextToolClickInTheFrameOpensTheValueWithTheCaretThere) {
  gCurrentToolKind = kTool_Text;
  const GObj a = Parameter(12, 100, 100);
  INT_Rect frame{};
  ASSERT_EQ(MetaTextGObj_GetComponentRect(a, kUnivalueOptionalInlineEditFrame_MFSMapCell, &frame), 1);
  // The press is 6 pixels inside the right edge, so the caret lands after at least one digit. A
  // click gives a bare caret, where Return selects everything.
  Press(frame.right - 6, (frame.top + frame.bottom) / 2);
  Release(frame.right - 6, (frame.top + frame.bottom) / 2);
  ASSERT_NE(sketch->editSession, kNullMemRef);
  EXPECT_EQ(SketchMFS_Mode(), kSketchMFS_ValueSession);
  const MFS_EditContext* edit = SketchMFS_RunningEdit();
  EXPECT_EQ(edit->selLeft, edit->selRight);
  EXPECT_GT(edit->selLeft, 0);
  Press(frame.left - 40, frame.top);  // outside, on nothing: the value is applied
  Release(frame.left - 40, frame.top);
  EXPECT_EQ(sketch->editSession, kNullMemRef);
  EXPECT_DOUBLE_EQ(Param_GetValue(a), 12);
}

TEST_F(ValueSessionTest, AStyleChangesNothingAndPBecomesPi) {
  const GObj a = Parameter(1, 100, 100);
  Select(a);
  Key(8);
  TestReports_TakeAssertions();
  MFS_Style bold{};
  bold.attr[kMFSStyle_Weight] = 2;
  const MemRef root = EditRoot();
  Sketch_MFS_ApplyStyle(&bold, 0, 0);  // a log line, once
  Sketch_MFS_ApplyStyle(&bold, 0, 0);
  // The same root handle after both calls shows that the edited text was not rebuilt, and the
  // caption default stays unbolded as well.
  EXPECT_EQ(EditRoot(), root);
  MFS_Style caption{};
  TextType_GetStyle(&caption, kTextType_Caption, gSketch);
  EXPECT_NE(caption.attr[kMFSStyle_Weight], 2);
  MFS_Style common{};
  EXPECT_EQ(Sketch_MFS_CommonStyle(&common), 0);
  Type(u"2");
  Type(u"p");
  // The typed p arrives as the two UTF-8 bytes of the Greek letter, while the 2 before it is
  // unchanged.
  EXPECT_EQ(MFS_PlainText(EditRoot()), "2\xCF\x80");
}

}  // namespace

// The Edit menu's clipboard commands act on the open session's text, never on the objects.
TEST_F(SessionTest, ClipboardCommandsInASessionTakeOnlyItsText) {
  // The clipboard is shared with the whole process, so it is emptied and the paste state refreshed
  // both here and at the end.
  QGuiApplication::clipboard()->clear();
  MainFrm_RefreshPasteAvailability();
  const GObj caption = Caption("<T'abc'>", 100, 100);
  const GObj point = PointAt(300, 300);
  // A selected object is what the same commands could act on without a session, so its survival
  // shows that they went to the text.
  Select(point);
  const std::vector<GObj> objects = Listed();
  ASSERT_EQ(Sketch_MFS_StartGObjSession(caption, 0, kSketchMFS_TextSession, 0), 0);
  SketchMFS_HandleSessionKey(10, 0);  // select all
  UIC_ClipboardCut_actionProc(0);
  EXPECT_EQ(MFS_PlainText(EditRoot()), "");
  EXPECT_EQ(Listed(), objects) << "the selected point stays";
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
  EXPECT_EQ(Clipboard_GetAvailability().notation, 1);
  UIC_ClipboardPaste_actionProc(0);
  UIC_ClipboardPaste_actionProc(0);
  // The caret stands after the first pasted text, so the second paste continues from there.
  EXPECT_EQ(MFS_PlainText(EditRoot()), "abcabc");
  SketchMFS_HandleSessionKey(10, 0);
  UIC_ClipboardClear_actionProc(0);
  EXPECT_EQ(MFS_PlainText(EditRoot()), "");
  EXPECT_EQ(Listed(), objects);
  QGuiApplication::clipboard()->clear();
  MainFrm_RefreshPasteAvailability();
}
