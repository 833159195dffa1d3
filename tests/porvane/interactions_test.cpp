/*
 * Exercises a queue of deferred requests, each a procedure paired with a datum, that is offered
 * one entry at a time on idle calls. The test procedure records its calls in gCalls and answers 1
 * when done or 0 to be offered again, so the tests can compare the exact order of offers.
 * Cancelling drops a request without a call, whereas flushing and shutting down call the procedure
 * with the cancel flag set.
 */
#include "porvane/interactions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "porvane/memory/gmem.h"
#include "porvane/porv_init.h"
#include "support/core_fixture.h"

namespace {

std::vector<std::string> gCalls;

// A request's datum: its name, how many offers it declines before it runs, and an action.
struct Pending {
  // Pending objects are locals of the tests and the queue is handed their addresses. Each test
  // therefore has to empty the queue before it ends, as the flush in TearDown would call Interact
  // on objects that no longer exist.
  std::string name;
  int32_t declines = 0;
  void (*during)(Pending*) = nullptr;
};

// Logs before running the action, so a nested call would appear after its outer one. When
// cancelled it answers 1 without looking at declines.
int32_t Interact(void* data, int32_t cancel) {
  auto* p = static_cast<Pending*>(data);
  gCalls.push_back(p->name + (cancel ? " cancelled" : ""));
  if (p->during) p->during(p);
  if (cancel) return 1;
  if (p->declines > 0) {
    --p->declines;
    return 0;
  }
  return 1;
}

// Behaves like Interact but has its own address, which makes the same datum a different request.
int32_t OtherInteract(void* data, int32_t cancel) { return Interact(data, cancel); }

class InteractionsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    gCalls.clear();
  }
  void TearDown() override {
    Porvane_FlushInteractions();
    CoreTest::TearDown();
  }
  // Clears the log first, so the returned copy holds only what this one idle call caused.
  static std::vector<std::string> Idle() {
    gCalls.clear();
    Porvane_ProcessNextInteraction();
    return gCalls;
  }
};

using Calls = std::vector<std::string>;

TEST_F(InteractionsTest, RequestsRunOnePerIdleCallInOrderAndOnlyOnce) {
  Pending a{"a"}, b{"b"};
  EXPECT_EQ(Porvane_RequestInteraction(Interact, &a), 1);
  EXPECT_EQ(Porvane_RequestInteraction(Interact, &b), 1);
  EXPECT_EQ(Porvane_RequestInteraction(Interact, &a), 1);  // already queued: nothing happens
  EXPECT_EQ(Porvane_RequestInteraction(OtherInteract, &a), 1);  // another pair
  EXPECT_EQ(Idle(), (Calls{"a"}));
  EXPECT_EQ(Idle(), (Calls{"b"}));
  // This is OtherInteract's request, which logs the same name; the repeated Interact request added
  // nothing.
  EXPECT_EQ(Idle(), (Calls{"a"}));
  EXPECT_EQ(Porvane_AnyInteractionPending(), 0);
  EXPECT_EQ(Idle(), (Calls{}));
}

TEST_F(InteractionsTest, DeclinedRequestIsOfferedAgainAtTheNextIdleCall) {
  Pending busy{"busy"}, later{"later"};
  // Two refusals make three offers. The declined request keeps its place at the front, so "later"
  // waits until it is done.
  busy.declines = 2;
  Porvane_RequestInteraction(Interact, &busy);
  Porvane_RequestInteraction(Interact, &later);
  EXPECT_EQ(Idle(), (Calls{"busy"}));
  EXPECT_EQ(Idle(), (Calls{"busy"}));
  EXPECT_EQ(Porvane_IsInteractionRequested(Interact, &busy), 1);
  EXPECT_EQ(Idle(), (Calls{"busy"}));
  EXPECT_EQ(Porvane_IsInteractionRequested(Interact, &busy), 0);
  EXPECT_EQ(Idle(), (Calls{"later"}));
}

TEST_F(InteractionsTest, CancelRemovesWithoutCallingAndFlushPassesTheCancelFlag) {
  Pending a{"a"}, b{"b"}, c{"c"};
  for (Pending* p : {&a, &b, &c}) Porvane_RequestInteraction(Interact, p);
  InteractionRequest* found = Porvane_FindInteraction(Interact, &b);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->data, &b);
  EXPECT_EQ(Porvane_FindInteraction(OtherInteract, &b), nullptr);
  EXPECT_EQ(Porvane_CancelInteraction(Interact, &b), 1);
  EXPECT_EQ(Porvane_CancelInteraction(Interact, &b), 0);
  EXPECT_TRUE(gCalls.empty());

  // Counted after b has been cancelled, so only a and c remain, and the flush has to release one
  // block for each.
  const int32_t blocks = GMem_GetBlockCount();
  Porvane_FlushInteractions();
  EXPECT_EQ(gCalls, (Calls{"a cancelled", "c cancelled"}));
  EXPECT_EQ(GMem_GetBlockCount(), blocks - 2);
  EXPECT_EQ(Porvane_AnyInteractionPending(), 0);
}

TEST_F(InteractionsTest, ShutdownFlushesPendingRequests) {
  Pending a{"a"};
  Porvane_RequestInteraction(Interact, &a);
  Porv_terminate();  // the leak report would fail the test if the request stayed
  EXPECT_EQ(gCalls, (Calls{"a cancelled"}));
  // Starts the library again so that TearDown has something to shut down.
  ASSERT_EQ(Porv_initialize(), 1);
}

TEST_F(InteractionsTest, RequestCancellingItselfOrIdlingWhileOfferedIsSafe) {
  Pending self{"self"}, nested{"nested"}, next{"next"};
  // The request disappears while its procedure is still running, and the answer 1 that follows
  // must not remove it or another one a second time.
  self.during = [](Pending* p) { Porvane_CancelInteraction(Interact, p); };
  nested.during = [](Pending*) { Porvane_ProcessNextInteraction(); };  // e.g. idle under a dialog
  // The single refusal keeps the request queued after the nested idle call, so a second offer is
  // expected. Had the nested call offered anything, the first log would hold more than one entry.
  nested.declines = 1;
  Porvane_RequestInteraction(Interact, &self);
  Porvane_RequestInteraction(Interact, &nested);
  Porvane_RequestInteraction(Interact, &next);
  EXPECT_EQ(Idle(), (Calls{"self"}));
  EXPECT_EQ(Idle(), (Calls{"nested"})) << "the nested idle call offers nothing";
  EXPECT_EQ(Idle(), (Calls{"nested"}));
  EXPECT_EQ(Idle(), (Calls{"next"}));
  EXPECT_EQ(Porvane_AnyInteractionPending(), 0);
}

TEST_F(InteractionsTest, RefusedMemoryQueuesNothing) {
  Pending a{"a"};
  GMem_Debug_FailSystemAllocations(100);
  EXPECT_EQ(Porvane_RequestInteraction(Interact, &a), 0);
  // Ends the forced failures before the remaining checks and TearDown run.
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(Porvane_AnyInteractionPending(), 0);
}

using InteractionsDeathTest = InteractionsTest;

// The process exits with code 1, so the call is made in a child process and its message matched
// there.
TEST_F(InteractionsDeathTest, NullProcedureIsFatal) {
  EXPECT_EXIT(Porvane_RequestInteraction(nullptr, nullptr), ::testing::ExitedWithCode(1),
              "Porvane_RequestInteraction received NULL interactionFunc!");
}

}  // namespace
