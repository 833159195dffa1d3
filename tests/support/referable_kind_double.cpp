/*
 * Puts a test-controlled embedded-text service into one kind's row of the overrides and keeps what
 * each object answers in a map owned by the double. The service entries take no context argument,
 * so they reach the live double through the file-wide pointer gDouble; they may be called only
 * while a double lives. A provider's record comes into being with its defaults on first use, so an
 * object the test never set up still answers. The functions at the end make a caption from markup
 * over such objects and read back what its switch nodes show.
 */
#include "support/referable_kind_double.h"

#include <gtest/gtest.h>

#include "gobjdefs/gobj_create.h"
#include "gobjdefs/meta_text.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_switch_node.h"
#include "mfs/mfs_text_node.h"

namespace {

ReferableKindDouble* gDouble = nullptr;

// Defined further down, after the access struct, which has to stand outside the unnamed namespace
// to be the friend that the class names.
FakeProvider& Provider(GObj gobj);

int32_t GetAppearances(GObj gobj, const EmbeddedTextAppearance** list) {
  FakeProvider& p = Provider(gobj);
  *list = p.appearances.empty() ? nullptr : p.appearances.data();
  return static_cast<int32_t>(p.appearances.size());
}

void GetDependencies(GObj gobj, int32_t, int32_t* follows, int32_t* must, int32_t* unavailable) {
  const FakeProvider& p = Provider(gobj);
  *follows = p.followsChanges;
  *must = p.mustRebuild;
  *unavailable = p.notAvailable;
}

MemRef GetCurrentAppearance(GObj gobj, int32_t selector, int32_t* filter, int32_t* singleLine, int32_t* hasStyle,
                            MFS_Style*, int32_t* callerOwns, int32_t) {
  FakeProvider& p = Provider(gobj);
  // Counted before the refusal is looked at, so refused calls are in the total as well.
  ++p.appearanceCalls;
  *filter = 0;
  *singleLine = 0;
  *hasStyle = 0;
  *callerOwns = 1;
  if (p.refuse) return kNullMemRef;
  const std::string text = ReferableKindDouble::AppearanceText(gobj, selector);
  return MFS_NewTextNodeA(text.c_str(), static_cast<int32_t>(text.size()), kNullMemRef);
}

int32_t Simplify(GObj, int32_t selector) { return selector; }

const EmbeddedTextService* ServiceOf(GObj) { return &ReferableKindDouble::kService; }

void CollectSwitches(MemRef node, void* data) { static_cast<std::vector<MemRef>*>(data)->push_back(node); }

std::vector<MemRef> Switches(MemRef root) {
  std::vector<MemRef> out;
  MFS_ForEachSwitchNode(root, CollectSwitches, &out);
  return out;
}

}  // namespace

struct ReferableKindDoubleAccess {
  static FakeProvider& Of(GObj gobj) { return gDouble->providers_[gobj]; }
};

namespace {
FakeProvider& Provider(GObj gobj) { return ReferableKindDoubleAccess::Of(gobj); }
}  // namespace

const EmbeddedTextService ReferableKindDouble::kService = {GetAppearances, GetDependencies, GetCurrentAppearance,
                                                           Simplify};

ReferableKindDouble::ReferableKindDouble(ProcOverrides& overrides, int32_t kind) {
  EXPECT_EQ(gDouble, nullptr);
  gDouble = this;
  overrides.Kind(kind).embeddedText = ServiceOf;
  overrides.Kind(TextKind).postAllocInit = TextKind_postAllocInit;
}

ReferableKindDouble::~ReferableKindDouble() { gDouble = nullptr; }

std::string ReferableKindDouble::AppearanceText(GObj provider, int32_t selector) {
  // For a provider named "p", selector 2 and a change count of 5, the text is "p2#5"; a further
  // change gives "p2#6", which lets a test tell a stale appearance from a fresh one.
  return Provider(provider).name + std::to_string(selector) + "#" + std::to_string(GObj_Deref(provider)->changeCount);
}

int32_t ReferableKindDouble::TotalAppearanceCalls() const {
  int32_t total = 0;
  for (const auto& [gobj, p] : providers_) total += p.appearanceCalls;
  return total;
}

GObj TestMergedCaption(const std::string& markup, std::initializer_list<GObj> parents, int32_t relation) {
  TextIntrinsic intrinsic{};
  MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
  EXPECT_LE(MFS_StreamIn(&intrinsic.root, markup.c_str(), &options), 1) << markup;
  if (!intrinsic.root) return kNullMemRef;
  uint16_t flags = 0;
  return GObj_CreateFromRelation(relation, &intrinsic, TestThread(parents), kEmptyThread, 1, 0, &flags);
}

std::vector<std::string> TestShownReferences(GObj caption) {
  std::vector<std::string> out;
  for (MemRef sw : Switches(MetaText_Data(caption)->root)) {
    const MemRef shown = SwitchNode_GetVisibleCase(sw, nullptr);
    std::string text;
    if (shown && MFS_Node(shown)->kind == kMFSKind_Text) {
      int32_t length = 0;
      const MemRef units = MetaTextNode_GetText(shown, &length);
      // Each 16-bit unit is cut to one char, so the result is exact for ASCII text; a node without
      // text gives "".
      for (int32_t i = 0; units && i < length; ++i) text += static_cast<char>(GMem_Ptr<char16_t>(units)[i]);
    } else if (shown) {
      // A visible case that is not a text node shows as "?", to keep it apart from the "" of a
      // switch without a case.
      text = "?";
    }
    out.push_back(text);
  }
  return out;
}

std::vector<int32_t> TestReferenceIdentifiers(MemRef root) {
  std::vector<int32_t> out;
  for (MemRef sw : Switches(root)) out.push_back(MFS_Node(sw)->identifier);
  return out;
}
