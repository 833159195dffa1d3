// libFuzzer target of the calculator editor: keys, typed characters, menu choices and clicks
// are user input, so no sequence of them may crash the editor, trip a fatal check, leak a
// block or leave the session's bookkeeping inconsistent. The first byte chooses the
// expression type and the notation, the second the pane's width; then each operation is an
// opcode byte and its operands. Two parameters are the possible parents; tokens may also
// name a third that does not exist.
#include <algorithm>
#include <cstdint>
#include <string>

#include "calc/calc_edit.h"
#include "calc/parameter.h"
#include "fuzz_support.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "mfs/mfs_node.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_balloons.h"
#include "sketch/sketch.h"
#include "support/mfs_measuring_double.h"

namespace {
Sketch* gPage = nullptr;
// Made once at start-up with two parameters and shared by later inputs, which work on a copy so
// that this thread keeps its length.
WebThread gParents = kEmptyThread;
MFSMeasuringDouble* gFonts = nullptr;

constexpr char16_t kTyped[] = u"0123456789.()\u03C0e+-*/^sincotaArlgqdubxyr\u03B8tpmhe \t#\u00E9";

// Bytes 0 to 31 index the table, so 10 gives the decimal point and 29 gives parentValue_Token + 2.
// Larger bytes become a function token, with the modulo keeping the function number within
// kCalcLastFunction.
CalcToken TokenOf(uint8_t b) {
  static const CalcToken table[] = {
      0, 1, 2, 3, 4, 5, 6, 7, 8, 9, decimalPoint_Token, leftParen_Token, rightParen_Token, pi_Token, e_Token,
      independent_Token, angleUnit_Token, angleUnit_Token + 1, angleUnit_Token + 2, distanceUnit_Token,
      distanceUnit_Token + 1, distanceUnit_Token + 2, plus_Token, infixMinus_Token, times_Token, divide_Token,
      power_Token, parentValue_Token, parentValue_Token + 1, parentValue_Token + 2, parentFunction_Token,
      parentFunction_Token + 1};
  constexpr size_t kTable = sizeof(table) / sizeof(table[0]);
  if (b < kTable) return table[b];
  return static_cast<CalcToken>(function_Token | (b % (kCalcLastFunction + 1)));
}

// The selection must be an ordered range within the tokens, and the tokens must fit their
// capacity. The type-ahead length has to stay strictly below its capacity, while validTokenCount
// may equal the token count.
void CheckBookkeeping() {
  const CalcEditSession& s = gCalcEditSession;
  const bool sound = s.active && 0 <= s.selStart && s.selStart <= s.selEnd && s.selEnd <= s.tokenCount &&
                     s.tokenCount <= s.tokenCapacity && s.validTokenCount >= 0 && s.validTokenCount <= s.tokenCount &&
                     s.typeaheadLength >= 0 && s.typeaheadLength < kCalcTypeaheadCapacity && s.lineHeight >= 1 &&
                     s.firstVisibleLine >= 0 && s.choiceCount >= 0;
  if (!sound) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Warnings go on unseen; a fatal report still ends the program, which the fuzzer catches.
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn, true, true);
  // Static, because gFonts keeps pointing at it after this function returns.
  static MFSMeasuringDouble fonts;
  gFonts = &fonts;
  gPage = Sketch_New(0, nullptr);
  Sketch_activate(gPage, nullptr);
  for (int i = 0; i < 2; i++) {
    const GObj p = Param_CreateParameterByValue_NoUI(0, ScalarParameter_Genus, 1.5 + i);
    if (!p) abort();
    Web_AddCellToThread(&gParents, p);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  gFonts->Clear();
  // The baseline comes before the parents are copied and the session starts, so whatever either
  // allocates must be gone again by the comparison at the end.
  const int32_t blocks = GMem_GetBlockCount();
  CalcPossibleParents parents{kEmptyThread};
  Web_CopyThread(gParents, &parents.parents);
  // The remainder and the bits come from the same byte: 0x18 gives type 4, notation 1 and, through
  // bit 0x10, an accepted session at the end. The expression starts with no tokens and no handle.
  const CalcInfixExpr in{data[0] % 5, 0, kNullMemRef};
  if (!CalcEdit_CommenceSession(&in, &parents, u"f", nullptr, (data[0] >> 3) & 1)) __builtin_trap();
  MFS_Style style{};
  MFSDrawContext context = MFS_MakeDrawContext(nullptr, &style);
  // The width runs from 8 to 263, so narrow panes are tried as well as wide ones.
  const INT_Rect pane{0, 0, static_cast<INT_Coord>(8 + data[1]), 40};
  CalcEdit_DrawExpression(&context, &pane);

  size_t at = 2;
  // Past the end this yields 0, so an operation cut off by the end of the input still gets its
  // operands.
  const auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const uint8_t op = next();
    // The low three bits pick the operation, which leaves the high bits of the same byte free as
    // modifiers such as 0x80 and 0x40.
    switch (op % 8) {
      case 0:
        CalcEdit_InsertTokenAndRedraw(TokenOf(next()), &context);
        break;
      case 1:
        CalcEdit_HandleSpecialKey(2 + next() % 11, op & 0x80, &context);
        break;
      case 2: {
        const uint8_t b = next();
        // Bytes from 0xC0 up form the high half of a UTF-16 unit: 0xD8 then 0x00 gives 0xD800, a
        // surrogate without its partner. Smaller bytes pick from kTyped, where the -1 keeps the
        // terminator out.
        const char16_t ch = b < 0xC0 ? kTyped[b % (sizeof(kTyped) / sizeof(kTyped[0]) - 1)]
                                     : static_cast<char16_t>((b << 8) | next());
        int handled = 0, inserted = 0;
        CalcToken token = 0;
        CalcEdit_HandleTypedChar(ch, &context, &handled, &inserted, &token);
        break;
      }
      case 3: {
        void* menu = OS_BalloonMenu_Create();
        if (CalcEdit_BuildCalculatorMenu(menu, next() % 5, nullptr)) {
          const int32_t count = CalcEdit_GetMenuItemCount();
          // The index runs from 0 to count inclusive, so the count itself is also tried as an
          // index, and an empty menu causes no division by zero.
          const int32_t item = CalcEdit_GetMenuItemData(next() % (count + 1), nullptr, nullptr);
          CalcEdit_GetMenuItemGObj(item);
          CalcEdit_DoCalculatorMenuAction(item);
        }
        CalcEdit_DisposeCalculatorMenu();
        OS_BalloonMenu_Dispose(menu);
        // The menu action was given no drawing context, so the expression is drawn here.
        CalcEdit_DrawExpression(&context, nullptr);
        break;
      }
      case 4:
      case 5: {
        // The signed casts give -128 to 127, so points also fall left of and above the pane: byte
        // 0xF6 becomes -10. Braced initialisation reads x before y.
        const INT_Point p{static_cast<INT_Coord>(static_cast<int8_t>(next())),
                          static_cast<INT_Coord>(static_cast<int8_t>(next()))};
        // Nothing makes a press come before a drag or release, so these also arrive on their own.
        if (op % 8 == 4)
          CalcEdit_HandleMouseDown(p, op & 0x80, &context);
        else if (op & 0x40)
          CalcEdit_HandleMouseUp(p, &context);
        else
          CalcEdit_HandleMouseDrag(p, op & 0x80, &context);
        break;
      }
      case 6: {
        CalcEdit_TimerTick(&context);
        const MemRef preview = CalcEdit_GetPreviewNode();
        // The preview belongs to the caller; keeping it would upset the final block count.
        if (preview) MFS_DisposeSubexpression(preview);
        break;
      }
      default: {
        int32_t flags[9];
        int32_t pick = 0;
        CalcEdit_GetEnablingState(flags, &pick);
        int32_t state = 0;
        CalcEdit_GetPreviewState(&state);
        if (op & 0x80) CalcEdit_ExtendSelectionAtLastClick(&context);
        break;
      }
    }
    CheckBookkeeping();
  }
  CalcInfixExpr out{UniMeasure_ExprType, 0, kNullMemRef};
  const bool ok = (data[0] & 0x10) != 0;
  // Read while the session is still active, since the accepted expression is compared with it
  // afterwards: it may have more tokens than the session, but not fewer.
  const int32_t count = gCalcEditSession.tokenCount;
  // Starts outside the accepted values, so a termination that leaves it unwritten is caught.
  int32_t notation = -1;
  CalcEdit_TerminateSession(ok ? &out : nullptr, &notation);
  if (gCalcEditSession.active || (notation != 0 && notation != 1)) __builtin_trap();
  // A token handle must exist exactly when the token count is above zero.
  if (ok && (out.numInfixTokens < count || (out.numInfixTokens > 0) != (out.infixTokens != kNullMemRef)))
    __builtin_trap();
  if (out.infixTokens) GMem_DisposeHandle(out.infixTokens);
  // Parameters made from the Values menu go again with the input.
  WebShortType made = 0;
  Web_GetThreadLength(parents.parents, &made);
  // Indexes 0 and 1 are the shared parameters, which later inputs still need. With a length of 4,
  // the objects at 2 and 3 are disposed, and this must happen before the thread that lists them
  // goes.
  for (WebShortType i = 2; i < made; i++) GObj_dispose(Web_GetCellFromThread(parents.parents, i), 1, 1);
  Web_DisposeThread(&parents.parents);
  if (GMem_GetBlockCount() != blocks) __builtin_trap();
  return 0;
}
