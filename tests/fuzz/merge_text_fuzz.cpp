// libFuzzer target of merged text and notation links: captions and balloons come back from
// documents and copies, so their switch nodes may carry any identifier and any cases. The
// markup becomes a merged caption over a few providers; its map is built, refreshed in both
// modes, marked stale and remapped, and the edit's end renumbers its references; then the
// same markup is a balloon text whose links are remapped and searched. References that name
// no provider and switches that name no link are skipped; nothing may crash or leak.
// The first byte is the number of providers (low 3 bits) and the switches; the rest is
// UTF-8 markup.
#include <cstdint>
#include <string>
#include <vector>

#include "books/embedded_text.h"
#include "fuzz_support.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "mfs/hyper_mfs_link.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/memory/gmem.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "support/mfs_measuring_double.h"

namespace {

const EmbeddedTextAppearance kTwo[] = {{0, 27, 0}, {1, 27, 2}};
int32_t Appearances(GObj, const EmbeddedTextAppearance** list) {
  *list = kTwo;
  return 2;
}
void Dependencies(GObj gobj, int32_t selector, int32_t* follows, int32_t* must, int32_t* unavailable) {
  *follows = 1;
  *must = selector & 1;
  *unavailable = (gobj & 0x700) == 0x700 && selector == 7;
}
MemRef Appearance(GObj, int32_t selector, int32_t* filter, int32_t* singleLine, int32_t* hasStyle, MFS_Style* style,
                  int32_t* owns, int32_t) {
  *filter = selector & 1;
  *singleLine = (selector >> 1) & 1;
  *hasStyle = (selector >> 2) & 1;
  *style = MFS_Style{};
  style->attr[kMFSStyle_Slant] = 2;
  *owns = 1;
  return selector == 3 ? kNullMemRef : MFS_NewTextNodeA("v", 1, kNullMemRef);
}
int32_t Same(GObj, int32_t selector) { return selector; }
const EmbeddedTextService kService = {Appearances, Dependencies, Appearance, Same};
const EmbeddedTextService* ServiceOf(GObj) { return &kService; }

std::vector<GObjKindRecord>* gRows = nullptr;
MFSMeasuringDouble* gFonts = nullptr;

void FuzzCaption(const std::string& markup, int32_t providerCount, uint8_t switches) {
  TextIntrinsic intrinsic{};
  MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
  if (MFS_StreamIn(&intrinsic.root, markup.c_str(), &options) > 1 || !intrinsic.root) {
    if (intrinsic.root) MFS_DisposeSubexpression(intrinsic.root);
    return;
  }
  WebThread parents = kEmptyThread;
  for (int32_t i = 0; i < providerCount; ++i) {
    uint16_t flags = 0;
    const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
    if (p) Web_AddCellToThread(&parents, p);
  }
  uint16_t flags = 0;
  const GObj caption = GObj_CreateFromRelation((switches & 8) ? PeggedText_C : CompositeText_C, &intrinsic, parents,
                                               kEmptyThread, 1, 0, &flags);
  if (!caption) return;
  MergeText_RefreshMappedAppearances(caption, 1);
  MergeText_RefreshMappedAppearances(caption, 0);
  MetaTextGObj_ClearMFSMap(caption);
  MergeText_RefreshMappedAppearances(caption, 1);

  // The tree rebuilt from a copy, remapped into the cells.
  MetaTextData* text = MetaText_Data(caption);
  const MemRef copy = MFS_DuplicateFullSubexpression(text->root);
  if (copy) {
    MFS_DisposeSubexpression(text->root);
    MetaText_Data(caption)->root = copy;
    MergeText_RemapCellsSwitchNodes(caption);
    MergeText_RefreshMappedAppearances(caption, 1);
  }
  MFS_Style style{};
  const MFSDrawContext context = MFS_MakeDrawContext(nullptr, &style);
  MetaText_Data(caption)->root = MFS_ReintegrateNode(MetaText_Data(caption)->root, &style);
  MFS_EnsureMeasured(MetaText_Data(caption)->root, &context);
  GObj provider = kNullMemRef;
  int32_t component = 0;
  for (int16_t x = 0; x < 64; x += 7) isInTrackableMergedTextComponent(caption, INT_Point{x, 8}, &provider, &component);

  // The end of an edit of the caption that took one more provider, deleted before the end
  // when asked.
  Assert_Lock(7, "merge_text_fuzz");
  MergeText_PreEdit_PrepareSketchForBackTracking(caption);
  WebThread edited = kEmptyThread;
  Web_CopyThread(GObj_Deref(caption)->parents, &edited);
  const GObj extra = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  if (extra) Web_AddCellToThread(&edited, extra);
  const bool deleted = extra && (switches & 16);
  if (deleted) {
    Role_StatusChanged(extra, 1);
    GObj_removeFromSketch(extra);
  }
  const MemRef tree = MFS_DuplicateFullSubexpression(MetaText_Data(caption)->root);
  WebThread map = kEmptyThread;
  if (tree) {
    MergeText_RemapToNewGlimMap(tree, &edited, &map);
    MFS_DisposeSubexpression(tree);
  }
  Web_DisposeThread(&map);
  Web_DisposeThread(&edited);
  Role_UnmarkAll(kRole_PossibleParents);
  Assert_Unlock(7);
  if (deleted) GObj_dispose(extra, 0, 1);
}

void FuzzLinks(const std::string& markup, uint8_t switches) {
  // A balloon of three links, then rebuilt from the input's markup with one of them inside.
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!run) return;
  HyperMFSLink* links = nullptr;
  for (int i = 0; i < 3; ++i) {
    MemRef piece = MFS_NewTextNodeA("link", 4, kNullMemRef);
    if (piece && HyperMFS_AddNewLinkToList(&links, &piece, 0, i, nullptr)) MFS_AddNewChild(run, piece);
    else if (piece) MFS_DisposeSubexpression(piece);
  }
  MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
  MemRef rebuilt = kNullMemRef;
  if (MFS_StreamIn(&rebuilt, markup.c_str(), &options) <= 1 && rebuilt) {
    if (links && (switches & 32)) {
      MemRef kept = MFS_DuplicateFullSubexpression(links->linkMFS);
      if (kept) {
        const MemRef wrapper = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
        if (wrapper) {
          MFS_AddNewChild(wrapper, rebuilt);
          MFS_AddNewChild(wrapper, kept);
          rebuilt = wrapper;
        } else {
          MFS_DisposeSubexpression(kept);
        }
      }
    }
    MFS_Style style{};
    const MFSDrawContext context = MFS_MakeDrawContext(nullptr, &style);
    rebuilt = MFS_ReintegrateNode(rebuilt, &style);
    HyperMFS_UpdateMappedHyperlinks(rebuilt, &links);
    for (int16_t x = 0; x < 80; x += 5) {
      if (HyperMFSLink* link = FindBalloonUnderMouse(rebuilt, context, INT_Point{x, -4}, links)) {
        HyperMFS_SetLinkMouseStyle(link, 1, nullptr);
        HyperMFS_SetLinkMouseStyle(link, 0, nullptr);
      }
    }
    MFS_DisposeSubexpression(rebuilt);
  } else if (rebuilt) {
    MFS_DisposeSubexpression(rebuilt);
  }
  HyperMFS_DisposeLinkList(&links);
  MFS_DisposeSubexpression(run);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Warnings go on unseen; a fatal report ends the program, which the fuzzer catches.
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  static std::vector<GObjKindRecord> rows(gGObjKindTable, gGObjKindTable + kGObjKindCount);
  rows[PointKind].embeddedText = ServiceOf;
  rows[TextKind].embeddedText = ServiceOf;  // captions that refer to captions
  rows[TextKind].postAllocInit = TextKind_postAllocInit;
  gRows = &rows;
  GObjKind_Debug_UseRows(rows.data());
  static MFSMeasuringDouble fonts;
  gFonts = &fonts;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  gFonts->Clear();
  const std::string markup(reinterpret_cast<const char*>(data + 1), size - 1);
  const int32_t blocks = GMem_GetBlockCount();
  Sketch* sketch = Sketch_New(0, nullptr);
  if (!sketch) return 0;
  Sketch_activate(sketch, nullptr);
  FuzzCaption(markup, data[0] & 7, data[0]);
  FuzzLinks(markup, data[0]);
  Sketch_Dispose(sketch);
  Sketch_activate(nullptr, nullptr);
  if (GMem_GetBlockCount() != blocks) __builtin_trap();
  return 0;
}
