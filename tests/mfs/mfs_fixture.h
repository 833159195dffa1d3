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
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "support/core_fixture.h"
#include "support/mfs_measuring_double.h"

class MFSTest : public CoreTest {
 public:
  static MemRef Text(const char* text, MemRef parent) {
    return MFS_NewTextNodeA(text, static_cast<int32_t>(std::char_traits<char>::length(text)), parent);
  }
  static MemRef Run(MemRef parent) { return MFS_NewNode(kMFSKind_Horizontal, parent, 0); }
  static std::u16string TextOf(MemRef node) {
    int32_t length = 0;
    const MemRef block = MetaTextNode_GetText(node, &length);
    return block ? std::u16string(GMem_Ptr<char16_t>(block), static_cast<size_t>(length)) : std::u16string();
  }
  static std::vector<MemRef> Children(MemRef node) {
    std::vector<MemRef> out;
    for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) out.push_back(c);
    return out;
  }
  // Reads 8-bit markup (UTF-8 unless told) into a tree owned by the test; null on failure.
  MemRef Read(const std::string& markup, int32_t* result = nullptr, MFS_StreamInOptions* options = nullptr) {
    MFS_StreamInOptions utf8 = {nullptr, nullptr, 9, 0, 0};
    MemRef tree = kNullMemRef;
    const int32_t r = MFS_StreamIn(&tree, markup.c_str(), options ? options : &utf8);
    if (result) *result = r;
    if (tree) Own(tree);
    return tree;
  }
  // Writes the tree as 8-bit markup (UTF-8 unless told), checking that counting agrees.
  static std::string Write(MemRef tree, uint16_t flags = kMFS_QuoteTextWhenPossible, int32_t encoding = 9,
                           MFS_StreamOutOptions* options = nullptr) {
    MFS_StreamOutOptions local = {nullptr, nullptr, flags, encoding};
    if (!options) options = &local;
    const int32_t count = MFS_StreamOut(tree, nullptr, options);
    std::string out(static_cast<size_t>(count), '\0');
    EXPECT_EQ(MFS_StreamOut(tree, out.data(), options), count);
    return out;
  }
  static std::u16string WriteWide(MemRef tree, uint16_t flags = kMFS_QuoteTextWhenPossible) {
    MFS_StreamOutOptions options = {nullptr, nullptr, flags, 8};
    const int32_t count = MFS_StreamOut(tree, nullptr, &options);
    std::u16string out(static_cast<size_t>(count), u'\0');
    EXPECT_EQ(MFS_StreamOut(tree, out.data(), &options), count);
    return out;
  }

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

// Tests of edits that may put another node at the top of the tree: root_ is the tree being
// edited, owned by the test.
class MFSEditTest : public MFSTest {
 protected:
  // Reads and measures the markup as root_.
  void Start(const std::string& markup) {
    root_ = Read(markup);
    ASSERT_NE(root_, kNullMemRef) << markup;
    roots.pop_back();
    MFS_EnsureMeasured(root_, &context);
  }
  // Hands root_ to the disposal at the end of the test.
  void Finish() {
    Own(root_);
    root_ = kNullMemRef;
  }
  // The tree normalised, as markup.
  std::string Tree() {
    root_ = MFS_ReintegrateNode(root_, &context.style);
    return Write(root_);
  }
  void TearDown() override {
    if (root_) Own(root_);
    MFSTest::TearDown();
  }

  MemRef root_ = kNullMemRef;
};
