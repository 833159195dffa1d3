/*
 * Checks how a shouter calls its listeners and when stopped listeners are freed. Clients log their
 * calls into one shared log, so a test compares a single sequence of messages and goodbyes, and a
 * client's onMessage can stop listeners or shout again from inside a shout. Stopping a listener
 * says goodbye at once but just marks it; the entry stays linked until a sweep. During a shout
 * that sweep waits for the outermost shout to end, which the tests observe through the list length
 * and the memory block count.
 */
#include "porvane/listening.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "porvane/memory/gmem.h"
#include "porvane/porv_init.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// A client whose listener logs every call and may act on a message.
struct Client {
  std::string name;
  std::vector<std::string>* log;
  std::function<void(int32_t message)> onMessage;
  // Filled in by Listen once the client is registered; tests pass it back to stop this client.
  Listener* listener = nullptr;
};

void ClientProc(void* shoutData, void* data, int32_t message) {
  auto* client = static_cast<Client*>(data);
  client->log->push_back(client->name + (message == kListening_Goodbye ? " goodbye" : ":" + std::to_string(message)));
  if (message == kListening_Goodbye) {
    EXPECT_EQ(shoutData, nullptr);
  }
  // A goodbye is logged but does not reach onMessage, so an action that stops a listener is not
  // run again from inside the goodbye it caused.
  if (client->onMessage && message != kListening_Goodbye) client->onMessage(message);
}

class ListeningTest : public CoreTest {
 protected:
  void TearDown() override {
    // Has to come before the base teardown and while the clients still exist: the listeners live
    // in GMem blocks, and their goodbyes write to the clients and to log_.
    Listening_StopAllListeners(&shouter_);
    CoreTest::TearDown();
  }
  Client* Listen(const std::string& name) {
    // The listener keeps a raw pointer to its client. Holding clients by unique_ptr keeps that
    // address fixed when the vector grows.
    clients_.push_back(std::make_unique<Client>());
    Client* c = clients_.back().get();
    c->name = name;
    c->log = &log_;
    c->listener = Listening_ListenToShouter(&shouter_, c, ClientProc);
    EXPECT_NE(c->listener, nullptr);
    return c;
  }
  // Counts linked entries, including listeners that were stopped but not yet swept.
  size_t ListLength() const {
    size_t n = 0;
    for (const Listener* l = shouter_.head; l; l = l->next) ++n;
    return n;
  }

  Shouter shouter_ = {nullptr};
  std::vector<std::string> log_;
  std::vector<std::unique_ptr<Client>> clients_;
};

using Log = std::vector<std::string>;

TEST_F(ListeningTest, ShoutsReachTheNewestListenerFirst) {
  Listen("L1");
  Listen("L2");
  Listen("L3");
  int payload = 0;
  void* seen = nullptr;
  clients_[0]->onMessage = [&](int32_t) { seen = &payload; };
  Listening_Shout(&shouter_, &payload, 4);
  EXPECT_EQ(log_, (Log{"L3:4", "L2:4", "L1:4"}));
  EXPECT_EQ(seen, &payload);
}

TEST_F(ListeningTest, ListenerStoppingItselfIsFreedWhenTheShoutEnds) {
  Client* l1 = Listen("L1");
  Client* l2 = Listen("L2");
  Listen("L3");
  // Taken after all three registrations, so the later drop by one is the block of the stopped
  // listener.
  const int32_t blocks = GMem_GetBlockCount();
  int32_t blocksDuringShout = -1;
  l2->onMessage = [&](int32_t) { Listening_StopListeningToShouter(&shouter_, l2->listener); };
  // L1 comes after L2 in the list, so it samples the count between L2's stop and the end of the
  // shout.
  l1->onMessage = [&](int32_t) { blocksDuringShout = GMem_GetBlockCount(); };
  Listening_Shout(&shouter_, nullptr, 1);
  EXPECT_EQ(log_, (Log{"L3:1", "L2:1", "L2 goodbye", "L1:1"}));
  EXPECT_EQ(blocksDuringShout, blocks) << "not freed while the shout walks the list";
  EXPECT_EQ(GMem_GetBlockCount(), blocks - 1);
  EXPECT_EQ(ListLength(), 2u);
  log_.clear();
  Listening_Shout(&shouter_, nullptr, 2);
  EXPECT_EQ(log_, (Log{"L3:2", "L1:2"}));
}

TEST_F(ListeningTest, ListenerStoppedByAnEarlierOneIsSkipped) {
  Client* l1 = Listen("L1");
  Listen("L2");
  Client* l3 = Listen("L3");
  l3->onMessage = [&](int32_t) { Listening_StopListeningToShouter(&shouter_, l1->listener); };
  Listening_Shout(&shouter_, nullptr, 1);
  // L1 gets its goodbye during L3's call, and when the walk reaches it, it is passed over: there
  // is no "L1:1".
  EXPECT_EQ(log_, (Log{"L3:1", "L1 goodbye", "L2:1"}));
  EXPECT_EQ(ListLength(), 2u);
}

TEST_F(ListeningTest, NestedShoutFreesNothingAnOuterShoutStillHolds) {
  // The list is outer, inner: the outer shout is at `outer` when the nested shout stops
  // `inner`, and reads `inner` next.
  Client* inner = Listen("inner");
  Client* outer = Listen("outer");
  const int32_t blocks = GMem_GetBlockCount();
  int32_t blocksAfterNested = -1;
  outer->onMessage = [&](int32_t message) {
    // The nested shout reaches this client too; without the check, message 2 would start another
    // shout, and so on without end.
    if (message != 1) return;
    Listening_Shout(&shouter_, nullptr, 2);
    blocksAfterNested = GMem_GetBlockCount();
  };
  inner->onMessage = [&](int32_t message) {
    if (message == 2) Listening_StopListeningToShouter(&shouter_, inner->listener);
  };
  Listening_Shout(&shouter_, nullptr, 1);
  EXPECT_EQ(log_, (Log{"outer:1", "outer:2", "inner:2", "inner goodbye"}));
  // The end of the nested shout frees nothing, because the outer one has yet to step onto `inner`.
  // The block goes when the outer shout ends.
  EXPECT_EQ(blocksAfterNested, blocks);
  EXPECT_EQ(GMem_GetBlockCount(), blocks - 1);
}

TEST_F(ListeningTest, StoppingAllListenersDuringAShoutWaitsForItsEnd) {
  Client* a = Listen("A");
  Listen("B");
  Client* c = Listen("C");
  size_t lengthInside = 0;
  c->onMessage = [&](int32_t) {
    Listening_StopAllListeners(&shouter_);
    lengthInside = ListLength();
  };
  a->onMessage = [&](int32_t) { ADD_FAILURE() << "A was stopped before its turn"; };
  Listening_Shout(&shouter_, nullptr, 1);
  EXPECT_EQ(log_, (Log{"C:1", "C goodbye", "B goodbye", "A goodbye"}));
  // All three are marked and have had their goodbyes, yet they are still linked because C's call
  // is part of a running shout.
  EXPECT_EQ(lengthInside, 3u);
  EXPECT_EQ(shouter_.head, nullptr);
}

TEST_F(ListeningTest, StopAllSaysGoodbyeOnceToEachAndEmptiesTheList) {
  Client* l1 = Listen("L1");
  Listen("L2");
  Listening_StopListeningToShouter(&shouter_, l1->listener);
  // The second stop is reported as an assertion but is not fatal, and it causes no second goodbye.
  Listening_StopListeningToShouter(&shouter_, l1->listener);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Listening_StopListeningToShouter() passed a listener already marked as deleted.");
  Listening_StopAllListeners(&shouter_);
  // L1's goodbye dates from the first stop; stopping all passes over the entry already marked and
  // adds just L2's.
  EXPECT_EQ(log_, (Log{"L1 goodbye", "L2 goodbye"}));
  EXPECT_EQ(shouter_.head, nullptr);
}

TEST_F(ListeningTest, SweepRelinksTheLiveListenersInOrder) {
  Listen("L1");
  Client* l2 = Listen("L2");
  Listen("L3");
  Listening_StopListeningToShouter(&shouter_, l2->listener);
  // No shout is running here, and still the stop alone unlinks nothing.
  EXPECT_EQ(ListLength(), 3u);
  Listening_SweepDeletedListeners(&shouter_);
  EXPECT_EQ(ListLength(), 2u);
  log_.clear();
  Listening_Shout(&shouter_, nullptr, 7);
  EXPECT_EQ(log_, (Log{"L3:7", "L1:7"}));
}

TEST_F(ListeningTest, RefusedMemoryAddsNoListener) {
  GMem_Debug_FailSystemAllocations(100);
  // The null client is harmless because registration fails. Had it succeeded, ClientProc would
  // dereference null at the goodbye.
  EXPECT_EQ(Listening_ListenToShouter(&shouter_, nullptr, ClientProc), nullptr);
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(shouter_.head, nullptr);
}

TEST_F(ListeningTest, ShutdownSaysGoodbyeToTheApplicationsListeners) {
  Client client;
  client.name = "pool";
  client.log = &log_;
  ASSERT_NE(Listening_ListenToShouter(&gApplicationShouter, &client, ClientProc), nullptr);
  // Called while the local client is still alive, since its listener holds a pointer to it.
  Porv_terminate();
  EXPECT_EQ(log_, (Log{"pool goodbye"}));
  EXPECT_EQ(gApplicationShouter.head, nullptr);
  // Brings back the started state in which the fixture handed over the test, as its teardown is
  // still to run.
  ASSERT_EQ(Porv_initialize(), 1);
}

using ListeningDeathTest = ListeningTest;

TEST_F(ListeningDeathTest, MisuseIsFatal) {
  Listen("mine");
  Shouter other = {nullptr};
  Listener* foreign = Listening_ListenToShouter(&other, nullptr, [](void*, void*, int32_t) {});
  EXPECT_EXIT(Listening_StopListeningToShouter(&shouter_, nullptr), ::testing::ExitedWithCode(1),
              "passed a NULL listener");
  EXPECT_EXIT(Listening_StopListeningToShouter(&shouter_, foreign), ::testing::ExitedWithCode(1),
              "called with a listener not in queue");
  // A goodbye call that adds a listener leaves one behind.
  EXPECT_EXIT(
      {
        Shouter s = {nullptr};
        Listening_ListenToShouter(&s, &s, [](void*, void* data, int32_t message) {
          // The data pointer is the shouter itself, so the goodbye puts a new listener on the very
          // list being emptied, and the final check finds it not empty.
          if (message == kListening_Goodbye)
            Listening_ListenToShouter(static_cast<Shouter*>(data), nullptr, [](void*, void*, int32_t) {});
        });
        Listening_StopAllListeners(&s);
      },
      ::testing::ExitedWithCode(1), "failed to delete all listeners; logic error");
  // The fixture's teardown empties shouter_ alone, so this local one has to be emptied here.
  Listening_StopAllListeners(&other);
}

}  // namespace
