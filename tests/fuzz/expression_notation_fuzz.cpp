// libFuzzer target of compiled expressions written as notation: expressions come from
// documents, so no array of tokens may crash the writer, trip a fatal check, leak a block
// or read outside its tokens, constants or parents. The first byte chooses the linear
// level (0-3) and whether an independent variable is given; the next byte the number of
// constants (0-7), whose values follow as doubles; the rest are the 16-bit tokens. Three
// parents are named "a", "b" and "c".
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "calc/calc_compile.h"
#include "gobjdefs/constraint_table.h"
#include "fuzz_support.h"
#include "gobjdefs/gobj_create.h"
#include "labels/label.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"

namespace {
Sketch* gPage = nullptr;
WebThread gParents = kEmptyThread;

MemRef Name(GObj gobj, MemRef parent, void*) { return GObjMFS_GetNameAsMFS(gobj, parent, -1, 0); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  gPage = Sketch_New(0, nullptr);
  Sketch_activate(gPage, nullptr);
  for (const char16_t* label : {u"a", u"b", u"c"}) {
    uint16_t flags = 0;
    const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
    if (!p) abort();
    Label_SetUserLabelString(p, label, 0);
    Web_AddCellToThread(&gParents, p);
    // Names keep their label notation once made: make it now, so that an input's blocks
    // are all its own.
    MFS_DisposeSubexpression(Name(p, kNullMemRef, nullptr));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t linear = data[0] & 3;
  const bool variable = (data[0] & 4) != 0;
  const size_t constants = data[1] & 7;
  size_t at = 2;
  if (size < at + constants * sizeof(double)) return 0;
  const int32_t blocks = GMem_GetBlockCount();
  CompiledExpr expr = {};
  if (constants) {
    expr.numFloatConsts = static_cast<int32_t>(constants);
    expr.floatConsts = GMem_NewHandle(static_cast<uint32_t>(constants * sizeof(double)), 0, "fuzz constants", 0);
    std::memcpy(GMem_Ptr<double>(expr.floatConsts), data + at, constants * sizeof(double));
    at += constants * sizeof(double);
  }
  const size_t tokens = (size - at) / 2;
  if (tokens) {
    expr.numEvalTokens = static_cast<int32_t>(tokens);
    expr.evalTokens = GMem_NewHandle(static_cast<uint32_t>(tokens * 2), 0, "fuzz tokens", 0);
    std::memcpy(GMem_Ptr<uint16_t>(expr.evalTokens), data + at, tokens * 2);
  }
  gLinearMfsNestLevel = linear;
  const MemRef tree = GObj_MFS_GetMathExpressionFromParts(nullptr, nullptr, variable ? u"x" : nullptr, gParents, &expr,
                                                          kNullMemRef, Name, nullptr);
  gLinearMfsNestLevel = 0;
  if (tree) MFS_DisposeSubexpression(tree);
  Calc_DisposeCompiledExpr(&expr);
  if (GMem_GetBlockCount() != blocks) __builtin_trap();
  return 0;
}
