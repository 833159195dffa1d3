// Shared pieces of the notation tests: the framework started, the measuring double
// installed, and small builders of trees.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfs/mfs_catalog.h"
#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "support/core_fixture.h"
#include "support/mfs_measuring_double.h"

class MFSTest : public CoreTest {
 public:
  static MemRef Text(const char* text, MemRef parent) {
    return MFS_NewTextNodeA(text, static_cast<int32_t>(std::char_traits<char>::length(text)), parent);
  }
  static MemRef Run(MemRef parent) { return MFS_NewNode(kMFSKind_Horizontal, parent, 0); }

 protected:
  void SetUp() override {
    CoreTest::SetUp();
    context = MFS_MakeDrawContext(nullptr, nullptr);
  }
  void TearDown() override {
    for (MemRef r : roots) MFS_DisposeSubexpression(r);
    EXPECT_EQ(fonts.openPasses, 0);
    CoreTest::TearDown();
  }
  // Keeps a root to dispose at the end of the test.
  MemRef Own(MemRef root) {
    roots.push_back(root);
    return root;
  }
  static const MFSMetrics& M(MemRef node) { return MFS_Node(node)->metrics; }
  static int32_t State(MemRef node) { return MFS_Node(node)->metricsState; }
  void Measure(MemRef root) { MFS_RecalculateMetrics(root, &context); }

  // Size-12 fonts of the double: ascent 9, descent 3, 6 pixels a unit.
  static constexpr int32_t kAscent = 9;
  static constexpr int32_t kDescent = 3;
  static constexpr int32_t kAdvance = 6;

  MFSMeasuringDouble fonts;
  MFSDrawContext context{};
  std::vector<MemRef> roots;
};
