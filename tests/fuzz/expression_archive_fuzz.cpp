// libFuzzer target of the expression archive: document bytes read as an external archive of
// an expression object (text, measurement and expression parts; the expression part in the
// current partitioned form or the oldest one), sized and copied into an internal image, read
// into a creation record, and made into an object over two value parents and a function
// parent, computed and disposed. Only result codes may come out: no report, no read outside
// the bytes, no leak. The first byte chooses the version (bit 0: the oldest form, else the
// current one) and the relation (bit 1: a function, else a calculation).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "books/archive_request.h"
#include "calc/calc_tokens.h"
#include "calc/expression_archive.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "fuzz_support.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "porvane/memory/gmem.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "support/archive_requests.h"
#include "support/mfs_measuring_double.h"

namespace {

GObj gParents[3] = {};

ArchiveSpec Image(int32_t form, std::vector<uint8_t>* bytes, int32_t version) {
  ArchiveSpec side{};
  side.archiveType = form;
  side.size = static_cast<int32_t>(bytes->size());
  side.data.address = bytes->data();
  side.info.version = ArchiveVersionInfo{1, 9, version, 5};
  return side;
}

GObj Make(int32_t relation, int32_t genus, ExpressionAllocData* data, WebThread parents) {
  GObjAllocSpec spec{};
  spec.relation = relation;
  spec.kind = ExpressionKind;
  spec.genus = genus;
  spec.layerOrder = kLayerOrderUnassigned;
  spec.opacity = 1.0f;
  spec.width = 1;
  spec.stroke = 2;
  uint16_t flags = 0;
  const GObj g = GObj_CreateWithStyle(&spec, data, parents, kEmptyThread, nullptr, &flags, 0);
  if (g) GObj_constrain(g, nullptr, 0);
  return g;
}

// A free expression of the type whose expression is the single token.
GObj FreeExpression(int32_t exprType, CalcToken token, int32_t genus) {
  MemRef zero = kNullMemRef;
  if (!Calculation_CreateNewZeroConstantExpressionGObjNGArchive(&zero, exprType)) abort();
  ExpressionAllocData data = *GMem_Ptr<ExpressionAllocData>(zero);
  GMem_DisposeHandle(zero);
  *GMem_Ptr<CalcToken>(data.infixTokens) = token;
  const GObj g = Make(Free_C, genus, &data, kEmptyThread);
  if (!g) abort();
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); }, true);
  static MFSMeasuringDouble fonts;
  Sketch* page = Sketch_New(0, nullptr);
  if (!page) abort();
  Sketch_activate(page, nullptr);
  gParents[0] = FreeExpression(UniMeasure_ExprType, 3, UniMeasure_Genus);
  gParents[1] = FreeExpression(UniMeasure_ExprType, 5, UniMeasure_Genus);
  gParents[2] = FreeExpression(YofX_FunctionExprType, independent_Token, Function_Genus);
  // A first calculation and function over the parents make the blocks every later one
  // shares (label classes, the parents' names as notation).
  const CalcToken calculation[] = {parentValue_Token, plus_Token, parentValue_Token | 1, times_Token,
                                   parentFunction_Token | 2, 3, rightParen_Token};
  const CalcToken function[] = {independent_Token, plus_Token, parentValue_Token, times_Token,
                                parentFunction_Token | 2, independent_Token, rightParen_Token,
                                infixMinus_Token, parentValue_Token | 1};
  for (bool isFunction : {false, true}) {
    const int32_t type = isFunction ? YofX_FunctionExprType : UniMeasure_ExprType;
    MemRef zero = kNullMemRef;
    if (!Calculation_CreateNewZeroConstantExpressionGObjNGArchive(&zero, type)) abort();
    ExpressionAllocData record = *GMem_Ptr<ExpressionAllocData>(zero);
    GMem_DisposeHandle(zero);
    GMem_DisposeHandle(record.infixTokens);
    const CalcToken* tokens = isFunction ? function : calculation;
    record.numInfixTokens = isFunction ? 9 : 7;
    record.infixTokens = GMem_NewHandle(2u * record.numInfixTokens, 0, "fuzz tokens", 0);
    for (int32_t i = 0; i < record.numInfixTokens; ++i) GMem_Ptr<CalcToken>(record.infixTokens)[i] = tokens[i];
    WebThread parents = kEmptyThread;
    for (GObj p : gParents) Web_AddCellToThread(&parents, p);
    const GObj first = Make(isFunction ? Function_C : CalculationM_C, isFunction ? Function_Genus : UniMeasure_Genus,
                            &record, parents);
    if (!first) abort();
    GObj_dispose(first, 1, 1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x10000) return 0;
  const int32_t version = (data[0] & 1) ? 1 : 9;
  const bool function = (data[0] & 2) != 0;
  const int32_t blocks = GMem_GetBlockCount();
  std::vector<uint8_t> bytes(data + 1, data + size);
  std::vector<uint8_t> internal;
  {
    const ArchiveSpec external = Image(kArchive_External, &bytes, version);
    ArchiveSpec sized = Image(kArchive_Internal, &internal, version);
    sized.size = -1;
    ArchiveRequest sizing = Test_ArchiveRequest(kArchiveOp_SizeDest, external, sized);
    const int32_t result = ExpressionKind_NGArchive(&sizing, kNullMemRef);
    Fuzz_CheckArchiveResult(result);
    if (File_ErrorIsFatal(result) || sizing.oDest.size <= 0 || sizing.oDest.size > 0x40000) return 0;
    internal.assign(static_cast<size_t>(sizing.oDest.size), 0);
    ArchiveRequest convert =
        Test_ArchiveRequest(kArchiveOp_Convert, external, Image(kArchive_Internal, &internal, version));
    const int32_t converted = ExpressionKind_NGArchive(&convert, kNullMemRef);
    Fuzz_CheckArchiveResult(converted);
    if (File_ErrorIsFatal(converted)) return 0;
  }
  ExpressionAllocData record{};
  ArchiveSpec into{};
  into.archiveType = kArchive_Intrinsic;
  into.size = sizeof record;
  into.data.intrinsicType = kIntrinsic_Address;
  into.info.reference = reinterpret_cast<uintptr_t>(&record);
  ArchiveRequest read = Test_ArchiveRequest(kArchiveOp_Convert, Image(kArchive_Internal, &internal, version), into);
  const int32_t result = ExpressionKind_NGArchive(&read, kNullMemRef);
  Fuzz_CheckArchiveResult(result);
  if (File_ErrorIsFatal(result)) {
    if (record.measure.text.root || record.measure.customName || record.infixTokens) __builtin_trap();
  } else {
    WebThread parents = kEmptyThread;
    for (GObj p : gParents) Web_AddCellToThread(&parents, p);
    const GObj made = Make(function ? Function_C : CalculationM_C, function ? Function_Genus : UniMeasure_Genus,
                           &record, parents);
    if (made) GObj_dispose(made, 1, 1);
  }
  if (GMem_GetBlockCount() != blocks) __builtin_trap();
  return 0;
}
