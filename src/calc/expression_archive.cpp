// The expression part of an expression object's archive. Archived sides come from documents:
// every field is read through a layout checked against the bytes the side holds.
#include "calc/expression_archive.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "calc/calc_tokens.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "gobjdefs/measure_archive.h"
#include "gobjdefs/measure_kind.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"

namespace {

// Sizes, reads and writes the part of an archive that follows the measurement part and holds an
// expression's type, settings and infix tokens. ExpressionPart is the common middle form: ReadPart
// fills it from stored bytes and PartOf from a live object, and from it come either stored bytes,
// through WritePart, or a creation record. In each path MeasureKind_NGArchive goes first where a
// measurement part is involved, because this part starts where that one ends. Results are
// accumulated along the way, and a fatal one ends the work.
constexpr int32_t kHeaderBytes = 12;
// Four 16-bit fields and five doubles: 8 + 40 bytes.
constexpr int32_t kFixedBytes = 48;
constexpr int32_t kVersion1HeadBytes = 4;
// The token count is stored in 16 bits, so no archive can hold more tokens than this.
constexpr int32_t kTokenLimit = 0xFFFF;
constexpr int32_t kDoubleCount = 5;
constexpr int32_t kFirstUnknownType = 5;

// A negative size means that the side's size is not known, and the bounds checks then have no real
// limit to work with.
int32_t Available(const ArchiveSpec& side) { return side.size >= 0 ? side.size : INT32_MAX; }
bool IsVersion1(const ArchiveSpec& side) {
  return side.archiveType == kArchive_External && side.info.version.componentVersion <= 1;
}

// The expression part as it is stored: the fixed fields in the order of the current form
// (zero where a shorter fixed part has none), and where the tokens are.
struct ExpressionPart {
  uint16_t count = 0;
  uint16_t exprType = 0;
  uint16_t animationFlags = 0;
  uint16_t storedFlags = 0;
  // Kept in stored form rather than as native doubles. Archive_ConvertDoubles translates them when
  // a live object or a creation record is involved, and a conversion between stored forms copies
  // them as they are.
  uint8_t doubles[8 * kDoubleCount] = {};  // keyboard increment, lower, upper, rate, interval
  // Borrowed, not owned: it points into the archive side or a caller's buffer, which must outlive
  // the part. Null makes WritePart store zero tokens.
  const uint8_t* tokens = nullptr;
};

// Reads the part at offset start of the side; 0, 4 (a longer fixed part) or 37.
int32_t ReadPart(const ArchiveSpec& side, int32_t start, ExpressionPart* part) {
  const uint8_t* p = side.data.address + start;
  const int32_t room = Available(side) - start;
  if (start < 0 || room < 0) return kArchiveErr_Malformed;
  if (IsVersion1(side)) {
    if (room < kVersion1HeadBytes) return kArchiveErr_Malformed;
    // Version 1 has the type before the count, the reverse of the current form, and has none of
    // the other fields.
    part->exprType = LE_Get16(p);
    part->count = LE_Get16(p + 2);
    if (room - kVersion1HeadBytes < 2 * part->count) return kArchiveErr_Malformed;
    part->tokens = p + kVersion1HeadBytes;
    return 0;
  }
  if (room < kHeaderBytes) return kArchiveErr_Malformed;
  const uint32_t tag = LE_Get32(p), total = LE_Get32(p + 4), fixed = LE_Get32(p + 8);
  // Compared without sums, so that no stored size can wrap around.
  if (tag != kExpressionArchiveTag || fixed < 4 || total > static_cast<uint32_t>(room) || total < kHeaderBytes ||
      fixed > total - kHeaderBytes)
    return kArchiveErr_Malformed;
  // The check above requires a fixed part of at least 4 bytes that lies within the total, which is
  // what makes these two reads fall inside the side.
  part->count = LE_Get16(p + 12);
  part->exprType = LE_Get16(p + 14);
  // Neither subtraction can go below zero after the earlier checks. With 3 tokens and the current
  // fixed part the total is 66, and 66 - 12 - 48 leaves exactly the 6 bytes needed.
  if (total - kHeaderBytes - fixed < 2u * part->count) return kArchiveErr_Malformed;
  // The stored length decides where the tokens begin, not kFixedBytes, so they are found behind
  // shorter and longer fixed parts alike.
  part->tokens = p + kHeaderBytes + fixed;
  if (fixed < kFixedBytes) return 0;  // an older part: the count and the type only
  part->animationFlags = LE_Get16(p + 16);
  part->storedFlags = LE_Get16(p + 18);
  std::memcpy(part->doubles, p + 20, sizeof part->doubles);
  return fixed > kFixedBytes ? kArchiveErr_NewerData : 0;
}

int32_t PartBytes(const ArchiveSpec& destination, int32_t count) {
  // Three tokens take 4 + 6 = 10 bytes in version 1 and 12 + 48 + 6 = 66 in the current form.
  // SizeRequest and WritePart both rely on this sum, so a change of layout has to be made here
  // too.
  return (IsVersion1(destination) ? kVersion1HeadBytes : kHeaderBytes + kFixedBytes) + 2 * count;
}

// Writes the part for the destination at offset start; 0 or 37 when it does not fit.
int32_t WritePart(const ArchiveSpec& destination, int32_t start, const ExpressionPart& part, bool fromExternal) {
  const int32_t bytes = PartBytes(destination, part.count);
  if (start < 0 || Available(destination) - start < bytes) return kArchiveErr_Malformed;
  uint8_t* p = destination.data.address + start;
  uint8_t* tokens = p + kVersion1HeadBytes;
  if (IsVersion1(destination)) {
    // Only type, count and tokens fit this form; the flags and the doubles are dropped.
    LE_Put16(p, part.exprType);
    LE_Put16(p + 2, part.count);
  } else {
    LE_Put32(p, kExpressionArchiveTag);
    LE_Put32(p + 4, static_cast<uint32_t>(bytes));
    LE_Put32(p + 8, kFixedBytes);
    LE_Put16(p + 12, part.count);
    LE_Put16(p + 14, part.exprType);
    LE_Put16(p + 16, part.animationFlags);
    LE_Put16(p + 18, part.storedFlags);
    std::memcpy(p + 20, part.doubles, sizeof part.doubles);
    tokens = p + kHeaderBytes + kFixedBytes;
  }
  for (int32_t i = 0; i < part.count; ++i) {
    uint16_t token = part.tokens ? LE_Get16(part.tokens + 2 * i) : 0;
    // Typed expressions never hold the evaluator's negation; older documents may.
    if (fromExternal && token == postfixUnaryNegation_Token) token = infixMinus_Token;
    // Every token keeps its two bytes, replaced or not, so the count and size written above remain
    // right.
    LE_Put16(tokens + 2 * i, token);
  }
  return 0;
}

// The expression part of a live object.
ExpressionPart PartOf(GObj gobj, uint8_t* tokenBytes, int32_t* result) {
  const ExpressionKindData* e = Expression_Data(gobj);
  ExpressionPart part;
  int32_t count = std::max(e->numInfixTokens, 0);
  if (count > kTokenLimit) {
    // An expression of 70000 tokens is saved as its first 65535, and the result says that it was
    // saved in part.
    count = kTokenLimit;
    File_AccumulateError(result, kArchiveErr_PartlySaved);
  }
  part.count = static_cast<uint16_t>(count);
  part.exprType = static_cast<uint16_t>(e->exprType);
  part.animationFlags = e->params.animationFlags;
  // The notation flag is stored inverted, so the zero flags of an older part stand for function
  // notation. The editable flag is stored only when there are tokens.
  part.storedFlags = static_cast<uint16_t>((e->functionNotation ? 0 : kExprFlag_NotFunctionNotation) |
                                           (count && e->contenteditable ? kExprFlag_ContentEditable : 0));
  const double doubles[kDoubleCount] = {e->params.keyboardIncrement, e->params.lowerParamBound,
                                        e->params.upperParamBound, e->params.rate, e->params.timeInterval};
  Archive_ConvertDoubles(part.doubles, doubles, kDoubleCount, 0);
  if (tokenBytes && e->infixTokens) {
    const CalcToken* tokens = GMem_Ptr<CalcToken>(e->infixTokens);
    const int32_t held = static_cast<int32_t>(GMem_GetHandleSize(e->infixTokens) / 2);
    // The count and the handle's size are separate facts; where the handle is shorter, zeros are
    // stored instead of reading past it. The caller's buffer must hold two bytes for each counted
    // token.
    for (int32_t i = 0; i < count; ++i) LE_Put16(tokenBytes + 2 * i, i < held ? tokens[i] : 0);
    part.tokens = tokenBytes;
  }
  return part;
}

int32_t SizeRequest(ArchiveRequest* request, GObj gobj) {
  ArchiveSpec& dst = request->oDest;
  const ArchiveSpec& src = request->iSource;
  if (dst.archiveType == kArchive_Intrinsic) {
    Porvane_Assert(src.archiveType == kArchive_Internal, 2, "ExpressionKind_NGArchive() expecting intrinsic<-internal");
    dst.size = sizeof(ExpressionAllocData);
    return 0;
  }
  int32_t result = MeasureKind_NGArchive(request, gobj);
  if (File_ErrorIsFatal(result)) return result;
  int32_t count = 0;
  if (src.archiveType == kArchive_Intrinsic) {
    Porvane_Assert(src.data.intrinsicType == kIntrinsic_GObj, 2, "ExpressionKind_NGArchive() expecting an intrinsic iGObj.");
    // The same limits as in PartOf, so the size asked for here is the size written later.
    count = std::min(std::max(Expression_Data(static_cast<GObj>(src.info.reference))->numInfixTokens, 0), kTokenLimit);
  } else {
    int32_t start = 0;
    ExpressionPart part;
    if (File_AccumulateError(&result, MeasureKind_AdvancePastNGExternalInternalArchive(&src, &start)) ||
        File_AccumulateError(&result, ReadPart(src, start, &part)))
      return result;
    count = part.count;
  }
  // Added to the size already there, since the measurement part's bytes come first in the same
  // archive.
  dst.size += PartBytes(dst, count);
  return result;
}

int32_t ToCreationRecord(ArchiveRequest* request, GObj gobj) {
  const ArchiveSpec& src = request->iSource;
  const ArchiveSpec& dst = request->oDest;
  Porvane_Assert(src.archiveType == kArchive_Internal, 2,
                 "ExpressionKind_NGArchive() expecting default case of intrinsic <- internal");
  Porvane_Assert(dst.data.intrinsicType == kIntrinsic_NGArchive || dst.data.intrinsicType == kIntrinsic_Address, 2,
                 "ExpressionKind_NGArchive() expecting intrinsic NGARCHIVE <- internal");
  auto* data = reinterpret_cast<ExpressionAllocData*>(IntrinsicArchiveOffset_UTIL(&dst, 0));
  *data = ExpressionAllocData{};
  int32_t result = MeasureKind_NGArchive(request, gobj);
  if (File_ErrorIsFatal(result)) return result;  // the measurement part released its own
  int32_t start = 0;
  ExpressionPart part;
  if (!File_AccumulateError(&result, MeasureKind_AdvancePastNGExternalInternalArchive(&src, &start)))
    File_AccumulateError(&result, ReadPart(src, start, &part));
  if (!File_ErrorIsFatal(result)) {
    data->exprType = part.exprType;
    data->numInfixTokens = part.count;
    data->params.animationFlags = part.animationFlags;
    double doubles[kDoubleCount];
    // The last argument is 1 here and 0 in PartOf, which converts the other way, from live values
    // to stored ones. The order of the five must match in both places.
    Archive_ConvertDoubles(doubles, part.doubles, kDoubleCount, 1);
    data->params.keyboardIncrement = doubles[0];
    data->params.lowerParamBound = doubles[1];
    data->params.upperParamBound = doubles[2];
    data->params.rate = doubles[3];
    data->params.timeInterval = doubles[4];
    data->storedFlags = part.storedFlags;
    if (part.count) {
      // Made only for a count above zero, so an empty expression keeps the null handle of the
      // cleared record.
      data->infixTokens = GMem_NewHandle(2u * part.count, 0, "CalcNGArchive:InfixTokens", 0);
      if (!data->infixTokens) {
        File_AccumulateError(&result, kFileErr_Memory);
      } else {
        CalcToken* tokens = GMem_Ptr<CalcToken>(data->infixTokens);
        for (int32_t i = 0; i < part.count; ++i) tokens[i] = LE_Get16(part.tokens + 2 * i);
      }
    }
  }
  // Fatal errors after the measurement part all arrive here, including a failed token allocation,
  // so the partly filled record is dealt with in one place.
  if (File_ErrorIsFatal(result)) ExpressionKind_postAllocInit(kNullMemRef, data);
  return result;
}

// Internal from live, and between the internal and external forms.
int32_t ConvertPart(ArchiveRequest* request, GObj gobj) {
  const ArchiveSpec& src = request->iSource;
  const ArchiveSpec& dst = request->oDest;
  int32_t result = MeasureKind_NGArchive(request, gobj);
  if (File_ErrorIsFatal(result)) return result;
  int32_t out = 0;
  // Finds the offset by stepping over the measurement part in the destination, so that part must
  // already have been written by the call above.
  if (File_AccumulateError(&result, MeasureKind_AdvancePastNGExternalInternalArchive(&dst, &out))) return result;
  if (src.archiveType == kArchive_Intrinsic) {
    Porvane_Assert(dst.archiveType == kArchive_Internal, 2, "ExpressionKind_NGArchive() expecting internal <- intrinsic");
    Porvane_Assert(src.data.intrinsicType == kIntrinsic_GObj, 2,
                   "ExpressionKind_NGArchive() expecting internal <- intrinsic GOBJREF");
    const GObj live = static_cast<GObj>(src.info.reference);
    // Sized with PartOf's own limits and declared before the part, whose token pointer refers to
    // this buffer until WritePart is done.
    std::vector<uint8_t> tokens(2u * static_cast<size_t>(std::min(std::max(Expression_Data(live)->numInfixTokens, 0), kTokenLimit)));
    const ExpressionPart part = PartOf(live, tokens.data(), &result);
    File_AccumulateError(&result, WritePart(dst, out, part, false));
    return result;
  }
  int32_t start = 0;
  ExpressionPart part;
  if (File_AccumulateError(&result, MeasureKind_AdvancePastNGExternalInternalArchive(&src, &start)) ||
      File_AccumulateError(&result, ReadPart(src, start, &part)))
    return result;
  const bool fromExternal = src.archiveType == kArchive_External;
  // Type 5 and above is reported for external sources only, and the part is still passed on to
  // WritePart with its type number unchanged.
  if (fromExternal && part.exprType >= kFirstUnknownType) File_AccumulateError(&result, kFileErr_UnknownObject);
  File_AccumulateError(&result, WritePart(dst, out, part, fromExternal));
  return result;
}

}  // namespace

int32_t ExpressionKind_NGArchive(ArchiveRequest* request, GObj gobj) {
  DEBUG_ValidateArchiveRequest(request, 0, 0, 0, 1);
  // A size request is answered first because SizeRequest handles every kind of destination itself.
  // For a conversion the destination decides: an intrinsic one gets a creation record, any other
  // gets stored bytes.
  if (request->iRequest == kArchiveOp_SizeDest) return SizeRequest(request, gobj);
  Porvane_Assert(request->iRequest == kArchiveOp_Convert, 2, "ExpressionKind_NGArchive() called with unrecognized iRequest.");
  if (request->oDest.archiveType == kArchive_Intrinsic) return ToCreationRecord(request, gobj);
  return ConvertPart(request, gobj);
}
