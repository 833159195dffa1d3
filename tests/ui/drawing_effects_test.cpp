// The drawing-effect queue: drawn oldest first after the objects, only in their own sketch
// (or in every sketch), which of two is on top, and the queue's contract.
#include <gtest/gtest.h>

#include <vector>

#include "porvane/geometry/int_rect.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"
#include "ui/drawing_effects.h"

namespace {

// The header has to stay the first member: the queue hands RecordTag a DrawingEffect*, which is
// cast back to the whole TaggedEffect to read the tag.
struct TaggedEffect {
  DrawingEffect header;
  int tag;
};
std::vector<int> gDrawn;

void RecordTag(DrawingEffect* effect, const INT_Rect*, OS_DrawingWindow*) {
  gDrawn.push_back(reinterpret_cast<TaggedEffect*>(effect)->tag);
}

class DrawingEffectsTest : public SketchTest {
 protected:
  // The effects are members of the test object, so one left queued would leave the queue pointing
  // at freed memory. The check comes first because dequeuing an effect that isn't queued ends the
  // process.
  void TearDown() override {
    for (TaggedEffect* e : {&a, &b, &c})
      if (DrawingEffect_IsQueued(&e->header)) DrawingEffect_Dequeue(&e->header);
    SketchTest::TearDown();
  }
  std::vector<int> Draw() {
    // Cleared before each pass, so the result holds the tags of one rendering in drawing order.
    gDrawn.clear();
    const INT_Rect rect{0, 0, 100, 100};
    DrawingEffect_RenderAll(&rect, nullptr);
    return gDrawn;
  }
  TaggedEffect a{{}, 1}, b{{}, 2}, c{{}, 3};
};

TEST_F(DrawingEffectsTest, EffectsAreDrawnOldestFirstAndOnlyInTheirOwnSketch) {
  Sketch* other = Sketch_New(64, nullptr);
  ASSERT_NE(other, nullptr);
  Sketch_activate(sketch, nullptr);
  DrawingEffect_Queue(&a.header, RecordTag, sketch);
  DrawingEffect_Queue(&b.header, RecordTag, nullptr);
  DrawingEffect_Queue(&c.header, RecordTag, other);
  EXPECT_EQ(Draw(), (std::vector<int>{1, 2}));
  Sketch_activate(other, nullptr);
  EXPECT_EQ(Draw(), (std::vector<int>{2, 3}));
  Sketch_activate(sketch, nullptr);
  // c leaves the queue before its sketch is disposed, so no queued effect names a sketch that is
  // gone.
  DrawingEffect_Dequeue(&c.header);
  Sketch_Dispose(other);
  Sketch_activate(sketch, nullptr);

  EXPECT_EQ(DrawingEffects_WhichEffectIsOnTop(&a.header, &b.header), &b.header);
  // c is no longer queued here, so b wins as the only queued one of the two.
  EXPECT_EQ(DrawingEffects_WhichEffectIsOnTop(&b.header, &c.header), &b.header);
  DrawingEffect_Dequeue(&a.header);
  DrawingEffect_Queue(&a.header, RecordTag, sketch);  // queued again, now the newest
  EXPECT_EQ(Draw(), (std::vector<int>{2, 1}));
  EXPECT_EQ(DrawingEffects_WhichEffectIsOnTop(&a.header, &b.header), &a.header);
}

TEST_F(DrawingEffectsTest, NeitherEffectQueuedWarnsAndAnswersNone) {
  EXPECT_EQ(DrawingEffects_WhichEffectIsOnTop(&a.header, &b.header), nullptr);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

TEST_F(DrawingEffectsTest, TheQueuesContractIsFatal) {
  // EXPECT_EXIT runs its statement in a child process, so the parent's queue is untouched. The
  // queue is empty here but holds a at the last check, hence the two different messages for
  // Dequeue.
  EXPECT_EXIT(DrawingEffect_Dequeue(&a.header), ::testing::ExitedWithCode(1), "not in empty queue");
  DrawingEffect_Queue(&a.header, RecordTag, sketch);
  EXPECT_EXIT(DrawingEffect_Queue(&a.header, RecordTag, sketch), ::testing::ExitedWithCode(1), "already in queue");
  EXPECT_EXIT(DrawingEffect_Dequeue(&b.header), ::testing::ExitedWithCode(1), "not in queue!");
}

}  // namespace
