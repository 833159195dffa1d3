// The calculator editor's session and its token editing: insertion and deletion at the
// caret or over the selection with the automatic handling of parentheses, the enabling
// words that tell the dialog which keys may be used next, and handing the tokens back.
#include "calc/calc_edit.h"

#include <algorithm>
#include <cstring>

#include "calc/calc_compile.h"
#include "calc/calc_edit_internal.h"
#include "dialogs/calc_create_param.h"
#include "mfs/mfs_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/user_errors.h"

// The one session that every function below shares. Entries 0 to tokenCount - 1 of the array are
// live, and selStart == selEnd means a plain caret. A change to the tokens or the caret leaves the
// enabling words as they were until CalcEdit_CheckControlEnabling runs again.
CalcEditSession gCalcEditSession;

namespace {

constexpr int32_t kGrowthTokens = 20;

CalcEditSession& S() { return gCalcEditSession; }

// A function token opens its own group without a separate "(", so one ")" balances it just as it
// balances a parenthesis.
bool OpensGroup(CalcToken token) {
  const CalcToken family = Calc_TokenFamily(token);
  return token == leftParen_Token || family == function_Token || family == parentFunction_Token;
}

// Grows the array to tokenCount + 20 entries; 0 when memory is refused (nothing changed).
int GrowTokenArray() {
  CalcEditSession& s = S();
  const int32_t capacity = s.tokenCount + kGrowthTokens;
  // The new block is allocated before the old one is touched, so a refusal leaves the session
  // usable. The capacity follows the live count: 20 tokens in a full array give 40 entries.
  const MemRef grown = GMem_NewHandle(static_cast<uint32_t>(capacity) * sizeof(CalcEditToken), kGMemFlag_Clear,
                                      "CCalcDialog::GrowTokenArray", 0);
  if (!grown) return 0;
  if (s.tokens) {
    // The bytewise copy hands the node references to the new array. That is why only the old
    // handle is disposed and not its nodes, and why pointers from CalcEdit_Tokens must be fetched
    // again after a growth.
    std::memcpy(GMem_Ptr<CalcEditToken>(grown), GMem_Ptr<CalcEditToken>(s.tokens),
                static_cast<size_t>(s.tokenCount) * sizeof(CalcEditToken));
    GMem_DisposeHandle(s.tokens);
  }
  s.tokens = grown;
  s.tokenCapacity = capacity;
  return 1;
}

// Raises the Changed word only on a real difference, and it stays raised until
// CalcEdit_GetEnablingState reads it.
void SetWord(int32_t index, int32_t value) {
  CalcEditSession& s = S();
  if (s.enabling[index] == value) return;
  s.enabling[index] = value;
  s.enabling[kCalcEnable_Changed] = 1;
}

// Raises Changed even when all the words were already 0, unlike SetWord.
void ClearKeyFlags() {
  for (int32_t i = 0; i <= kCalcEnable_Valid; i++) S().enabling[i] = 0;
  S().enabling[kCalcEnable_Changed] = 1;
}

// Replaces the selection by the one token and puts the caret after it; 0 when the array
// had to grow and could not.
int ReplaceSelection(CalcToken token) {
  CalcEditSession& s = S();
  // Only an insertion at a caret lengthens the array. Replacing one or more selected tokens by one
  // never needs more room.
  if (s.tokenCount >= s.tokenCapacity && s.selStart == s.selEnd && !GrowTokenArray()) return 0;
  CalcEditToken* t = CalcEdit_Tokens();
  for (int32_t i = s.selStart; i < s.selEnd; i++) CalcEdit_DisposeTokenNode(&t[i]);
  const int32_t removed = s.selEnd - s.selStart;
  // With 5 tokens and 1 to 3 selected, removed is 2: the two tail tokens move from index 3 to 2,
  // the count becomes 4 and the caret 2. With one token selected the tail is already in place;
  // with none it shifts right by one.
  if (removed != 1) {
    std::memmove(&t[s.selStart + 1], &t[s.selEnd], static_cast<size_t>(s.tokenCount - s.selEnd) * sizeof(CalcEditToken));
  }
  // Overwriting the slot loses no node: a replaced token's node was disposed above, and at a caret
  // the former entry has moved right with its own.
  t[s.selStart] = CalcEditToken{kNullMemRef, token, 0, 0, 0};
  s.tokenCount += 1 - removed;
  s.selStart = s.selEnd = s.selStart + 1;
  return 1;
}

// Also true when index equals tokenCount, as no token follows.
bool OnlyCloseParensFrom(int32_t index) {
  const CalcEditToken* t = CalcEdit_Tokens();
  for (int32_t i = index; i < S().tokenCount; i++)
    if (t[i].token != rightParen_Token) return false;
  return true;
}

// Removes tokens [from, to) and puts the caret at from.
void RemoveRange(int32_t from, int32_t to) {
  CalcEditSession& s = S();
  CalcEditToken* t = CalcEdit_Tokens();
  for (int32_t i = from; i < to; i++) CalcEdit_DisposeTokenNode(&t[i]);
  // Entries beyond the new count can still hold copies of node references that moved down, so
  // loops over the array must stop at tokenCount.
  std::memmove(&t[from], &t[to], static_cast<size_t>(s.tokenCount - to) * sizeof(CalcEditToken));
  s.tokenCount -= to - from;
  s.selStart = s.selEnd = from;
}

// Compiles tokens as a syntax check; the result and the error position.
int32_t Probe(int32_t count, int32_t* errorPos, MemRef handle) {
  // Count may be smaller than the handle's contents, which lets ProbeAllows compile just a prefix.
  // The null result pointers select the syntax check.
  CalcInfixExpr infix{S().exprType, count, handle};
  return CalcExpr_CompileInfixTokens(&infix, S().possibleParents ? S().possibleParents->parents : kEmptyThread,
                                     kNullMemRef, nullptr, nullptr, errorPos);
}

// Tries the token at selStart and compiles only up to it, so what follows the caret has no say.
// Unclosed and MissingOperand count as allowed because later tokens can still complete the
// expression: after "2", a plus ends where an operand is expected, yet it may be typed.
bool ProbeAllows(MemRef handle, CalcToken token) {
  CalcToken* probe = GMem_Ptr<CalcToken>(handle);
  probe[S().selStart] = token;
  int32_t errorPos = 0;
  const int32_t result = Probe(S().selStart + 1, &errorPos, handle);
  return result == kCalcCompile_OK || result == kCalcCompile_Unclosed || result == kCalcCompile_MissingOperand;
}

}  // namespace

CalcEditToken* CalcEdit_Tokens() { return S().tokens ? GMem_Ptr<CalcEditToken>(S().tokens) : nullptr; }

// Clearing the reference makes a second call on the same entry harmless.
void CalcEdit_DisposeTokenNode(CalcEditToken* token) {
  if (token->node) MFS_DisposeSubexpression(token->node);
  token->node = kNullMemRef;
}

int CalcEdit_CommenceSession(const CalcInfixExpr* expr, CalcPossibleParents* possibleParents,
                             const char16_t* functionName, CalcEditTrackingProc trackingCallback,
                             int32_t useFunctionNotation) {
  CalcEditSession& s = S();
  Porvane_Assert(!s.active, 1, "CalcEdit_CommenceSession() found a session still open.");
  // A session still open is ended without a target, so its tokens are dropped.
  if (s.active) CalcEdit_TerminateSession(nullptr, nullptr);
  const int32_t count = expr && expr->infixTokens ? std::max(expr->numInfixTokens, 0) : 0;
  const int32_t capacity = count + kGrowthTokens;
  // Allocated before the session is filled in, so a refusal returns 0 with no session active.
  const MemRef tokens = GMem_NewHandle(static_cast<uint32_t>(capacity) * sizeof(CalcEditToken), kGMemFlag_Clear,
                                       "CalcEdit_CommenceSession", 0);
  if (!tokens) return 0;
  s = CalcEditSession{};
  s.exprType = expr ? expr->exprType : UniMeasure_ExprType;
  s.functionName = functionName;
  s.useFunctionNotation = useFunctionNotation;
  s.tokenCount = count;
  s.tokens = tokens;
  // Only the pointer is kept, and ending the session does not free it, so the object must outlive
  // the session. The same holds for functionName.
  s.possibleParents = possibleParents;
  s.tokenCapacity = capacity;
  s.lineHeight = 12;
  s.validTokenCount = -1;
  s.movingEndIsEnd = 1;
  s.selStart = s.selEnd = count;
  s.enabling[kCalcEnable_CompileResult] = kCalcCompile_Empty;
  s.trackingCallback = trackingCallback;
  s.active = 1;
  if (count > 0) {
    const CalcToken* in = GMem_Ptr<CalcToken>(expr->infixTokens);
    CalcEditToken* t = CalcEdit_Tokens();
    for (int32_t i = 0; i < count; i++) t[i].token = in[i];
  }
  // Must come after active, the tokens and the caret are set, since it refuses an inactive session
  // and probes at selStart.
  CalcEdit_CheckControlEnabling(1);
  // Forces the first CalcEdit_GetEnablingState to report a change, whatever the words turned out
  // to be.
  s.enabling[kCalcEnable_Changed] = 1;
  s.enabling[kCalcEnable_PreviewStale] = 1;
  return 1;
}

// Appends one ")" per pass and compiles again until the result is no longer Unclosed: "( ( 2"
// takes two passes and grows from 3 to 5 tokens. Any other result ends the loop with the tokens
// kept as they are.
int32_t AddClosingParensIfNeeded(CalcInfixExpr* expr) {
  int32_t errorPos = 0;
  int32_t result = CalcExpr_CompileInfixTokens(expr, kEmptyThread, kNullMemRef, nullptr, nullptr, &errorPos);
  while (result == kCalcCompile_Unclosed && expr->numInfixTokens > 0) {
    MemRef grown = GMem_NewHandle(static_cast<uint32_t>(expr->numInfixTokens + 1) * sizeof(CalcToken), 0,
                                  "Calc_Edit : AddClosingParensIfNeeded", 0);
    if (!grown) {
      // On a refusal the whole infix is dropped, so the caller gets an empty expression and an
      // error code, not a half-closed one.
      GMem_DisposeHandle(expr->infixTokens);
      expr->infixTokens = kNullMemRef;
      expr->numInfixTokens = 0;
      return kUserError_Memory;
    }
    std::memcpy(GMem_Ptr<CalcToken>(grown), GMem_Ptr<CalcToken>(expr->infixTokens),
                static_cast<size_t>(expr->numInfixTokens) * sizeof(CalcToken));
    GMem_Ptr<CalcToken>(grown)[expr->numInfixTokens] = rightParen_Token;
    GMem_DisposeHandle(expr->infixTokens);
    expr->infixTokens = grown;
    expr->numInfixTokens++;
    result = CalcExpr_CompileInfixTokens(expr, kEmptyThread, kNullMemRef, nullptr, nullptr, &errorPos);
  }
  Porvane_Assert(result != kCalcCompile_Unclosed, 1, "AddClosingParensIfNeeded is terminating incorrectly.");
  return 0;
}

int32_t CalcEdit_TerminateSession(CalcInfixExpr* expr, int32_t* useFunctionNotation) {
  CalcEditSession& s = S();
  if (!s.active) return 0;
  int32_t code = 0;
  CalcEditToken* t = CalcEdit_Tokens();
  // The nodes belong to the entries and must go before the array that holds their references.
  for (int32_t i = 0; i < s.tokenCount; i++) CalcEdit_DisposeTokenNode(&t[i]);
  if (s.previewParents) Web_DisposeThread(&s.previewParents);
  if (useFunctionNotation) *useFunctionNotation = s.useFunctionNotation;
  // A null expr discards the edit. Otherwise the old tokens are freed first, so expr ends up with
  // the new tokens or empty, never with the old ones.
  if (expr) {
    if (expr->infixTokens) GMem_DisposeHandle(expr->infixTokens);
    expr->infixTokens = kNullMemRef;
    expr->numInfixTokens = 0;
    expr->exprType = s.exprType;
    MemRef copy = kNullMemRef;
    // No tokens is not a failure: expr stays empty and the code stays 0.
    if (s.tokenCount > 0) {
      copy = GMem_NewHandle(static_cast<uint32_t>(s.tokenCount) * sizeof(CalcToken), 0, "CalcEdit_TerminateSession", 0);
      if (!copy) code = kUserError_Memory;
    }
    if (copy) {
      CalcToken* out = GMem_Ptr<CalcToken>(copy);
      for (int32_t i = 0; i < s.tokenCount; i++) out[i] = t[i].token;
      expr->infixTokens = copy;
      expr->numInfixTokens = s.tokenCount;
      code = AddClosingParensIfNeeded(expr);
    }
    // The user pressed OK: an expression lost to memory must not pass for an accepted one.
    if (code) SoftError_ReportUserError(kUserError_Memory, 0);
  }
  if (s.tokens) GMem_DisposeHandle(s.tokens);
  CalcEdit_DisposeCalculatorMenu();
  // Resetting the whole struct also clears active, which makes a second call return at once.
  s = CalcEditSession{};
  return code;
}

// Positive when openers lack a ")", negative when there are too many: "( 2 ) )" gives -1. Only the
// totals count, so ") (" gives 0.
int32_t CalcEdit_ParenBalance() {
  int32_t balance = 0;
  const CalcEditToken* t = CalcEdit_Tokens();
  for (int32_t i = 0; i < S().tokenCount; i++) {
    if (OpensGroup(t[i].token)) balance++;
    else if (t[i].token == rightParen_Token) balance--;
  }
  return balance;
}

int CalcEdit_InsertToken(CalcToken token) {
  CalcEditSession& s = S();
  if (!s.active) return 0;
  s.typeaheadLength = 0;
  s.enabling[kCalcEnable_PreviewStale] = 1;
  if (s.tokenCount >= s.tokenCapacity && s.selStart == s.selEnd && !GrowTokenArray()) {
    ClearKeyFlags();
    return 0;
  }
  // Fetched after the possible growth, and used only before ReplaceSelection, which may move the
  // array again.
  const CalcEditToken* t = CalcEdit_Tokens();
  int ok = 1;
  // Typing ")" in front of an existing ")" steps over it when no opener is left unclosed. In "( 2
  // )" with the caret at 2, the caret moves to 3 and the count stays 3. With a positive balance a
  // real ")" is inserted.
  if (token == rightParen_Token && s.selStart == s.selEnd && s.selStart < s.tokenCount &&
      t[s.selStart].token == rightParen_Token && CalcEdit_ParenBalance() <= 0) {
    s.selStart = s.selEnd = s.selStart + 1;
  } else {
    ok = ReplaceSelection(token);
    // The balance already includes the new opener. Typing "(" after "2 +" gives "2 + ( )", and
    // typing it between the parentheses of "( )" gives "( ( ) )". In front of an operand no ")" is
    // added, since the group is meant to take in what follows.
    if (ok && OpensGroup(token) &&
        (s.selStart == s.tokenCount || (CalcEdit_ParenBalance() > 0 && OnlyCloseParensFrom(s.selStart)))) {
      ok = ReplaceSelection(rightParen_Token);
      // Puts the caret between the pair, ready for the contents.
      if (ok) s.selStart = s.selEnd = s.selStart - 1;
    }
  }
  s.selEnd = s.selStart;
  if (!ok) {
    ClearKeyFlags();
    return 0;
  }
  CalcEdit_CheckControlEnabling(1);
  return 1;
}

void CalcEdit_DeleteTokens(int forward) {
  CalcEditSession& s = S();
  if (!s.active) return;
  s.enabling[kCalcEnable_PreviewStale] = 1;
  int32_t from = s.selStart;
  int32_t to = s.selEnd;
  // With no selection the range widens to the token beside the caret. At either end of the array
  // it falls outside and the test below returns.
  if (from == to) {
    if (forward) to = from + 1;
    else from = to - 1;
  }
  if (from < 0 || to > s.tokenCount || from >= to) return;
  const CalcEditToken* t = CalcEdit_Tokens();
  // An opener whose group is left empty takes its ")" along.
  const bool pairToo = to - from == 1 && from < s.tokenCount - 1 && OpensGroup(t[from].token) &&
                       t[from + 1].token == rightParen_Token && CalcEdit_ParenBalance() <= 0;
  RemoveRange(from, to);
  // The ")" has slid into the opener's place, hence from again.
  if (pairToo) RemoveRange(from, from + 1);
}

void CalcEdit_CheckControlEnabling(int permission) {
  CalcEditSession& s = S();
  MemRef probe = kNullMemRef;
  if (permission && s.active)
    probe = GMem_NewHandle(static_cast<uint32_t>(s.tokenCapacity + 1) * sizeof(CalcToken), 0,
                           "CCalcDialog::CheckEnabling", 0);
  if (!probe) {
    ClearKeyFlags();
    return;
  }
  s.enabling[kCalcEnable_Pick] = 0;
  CalcToken* tokens = GMem_Ptr<CalcToken>(probe);
  const CalcEditToken* t = CalcEdit_Tokens();
  for (int32_t i = 0; i < s.tokenCount; i++) tokens[i] = t[i].token;
  int32_t errorPos = 0;
  // The full compilation must precede the probes, which overwrite the entry at selStart.
  const int32_t result = Probe(s.tokenCount, &errorPos, probe);
  s.enabling[kCalcEnable_CompileResult] = result;
  // Unclosed passes as valid because CalcEdit_TerminateSession adds the closing parentheses.
  const int32_t valid = result == kCalcCompile_OK || result == kCalcCompile_Unclosed;
  SetWord(kCalcEnable_Valid, valid);
  s.validTokenCount = valid ? s.tokenCount : std::clamp(errorPos, 0, s.tokenCount);
  SetWord(kCalcEnable_Backspace, s.selStart > 0);
  if ((result == kCalcCompile_UnmatchedClose || result == kCalcCompile_Unexpected) && errorPos < s.selStart) {
    // Nothing typed here could mend an error before the caret: leave every key usable.
    for (int32_t i = 0; i <= kCalcEnable_Unit; i++) s.enabling[i] = 1;
    s.enabling[kCalcEnable_Pick] = 1;
    s.enabling[kCalcEnable_Changed] = 1;
  } else if (result == kCalcCompile_OutOfMemory) {
    // Backspace keeps the value set above, so tokens can still be deleted when memory is short.
    for (int32_t i = 0; i <= kCalcEnable_Valid; i++)
      if (i != kCalcEnable_Backspace) s.enabling[i] = 0;
    s.enabling[kCalcEnable_Changed] = 1;
  } else {
    // One token is probed for a whole group of keys: 0 for the digits, plus for the operators, pi
    // for the operands.
    SetWord(kCalcEnable_Digits, ProbeAllows(probe, 0));
    SetWord(kCalcEnable_Point, ProbeAllows(probe, decimalPoint_Token));
    SetWord(kCalcEnable_Operators, ProbeAllows(probe, plus_Token));
    // Probed on its own only where plus is refused, so minus can stay enabled there.
    SetWord(kCalcEnable_Minus, s.enabling[kCalcEnable_Operators] ? 1 : ProbeAllows(probe, infixMinus_Token));
    const int32_t operand = ProbeAllows(probe, pi_Token);
    SetWord(kCalcEnable_Operand, operand);
    s.enabling[kCalcEnable_Pick] = operand;
    SetWord(kCalcEnable_RightParen, ProbeAllows(probe, rightParen_Token));
    SetWord(kCalcEnable_Unit, ProbeAllows(probe, angleUnit_Token));
    // "(", values, functions and the variable stand where pi stands; the keypad relies on it.
    Porvane_Assert(ProbeAllows(probe, leftParen_Token) == operand, 1,
                   "CalcEdit_CheckControlEnabling made false assumptions about the equivalence of open parens and "
                   "other values");
    Porvane_Assert(ProbeAllows(probe, parentValue_Token) == operand, 1,
                   "CalcEdit_CheckControlEnabling made false assumptions about the equivalence of variables and "
                   "other values");
    Porvane_Assert(ProbeAllows(probe, function_Token) == operand, 1,
                   "CalcEdit_CheckControlEnabling made false assumptions about the equivalence of functions and "
                   "other values");
    // The independent variable is checked only for expression types other than
    // UniMeasure_ExprType.
    if (s.exprType != UniMeasure_ExprType)
      Porvane_Assert(ProbeAllows(probe, independent_Token) == operand, 1,
                     "CalcEdit_CheckControlEnabling made false assumptions about the equivalence of independent "
                     "variables and other values");
  }
  GMem_DisposeHandle(probe);
}

// Reading clears Changed, so a second call with nothing altered returns 0. The flags array needs
// kCalcEnable_Valid + 1 entries; pick may be null.
int32_t CalcEdit_GetEnablingState(int32_t* flags, int32_t* pick) {
  CalcEditSession& s = S();
  for (int32_t i = 0; i <= kCalcEnable_Valid; i++) flags[i] = s.enabling[i];
  if (pick) *pick = s.enabling[kCalcEnable_Pick];
  const int32_t changed = s.enabling[kCalcEnable_Changed];
  s.enabling[kCalcEnable_Changed] = 0;
  return changed;
}

int32_t CalcEdit_GetPreviewState(int32_t* state) {
  // While typeahead is pending the state is 8, one past the highest compile result, so it cannot
  // be mistaken for one. The stale word is returned without being cleared.
  const CalcEditSession& s = S();
  *state = s.typeaheadLength > 0 ? 8 : s.enabling[kCalcEnable_CompileResult];
  return s.enabling[kCalcEnable_PreviewStale];
}

int32_t CalcEdit_GetExpressionType() { return S().exprType; }

int CalcEdit_CreatePendingParameter(int32_t* ran) {
  CalcEditSession& s = S();
  *ran = 0;
  // ran stays 0 when no operand fits at the caret, which tells a refusal apart from a creation
  // that was started but gave no token.
  if (!s.active || !s.enabling[kCalcEnable_Operand]) return 0;
  *ran = 1;
  const uint32_t made = Calc_CreateParamForCalculator(s.possibleParents);
  // The token is in the low 16 bits of the result. Zero there means nothing to insert, and the
  // expression stays unchanged.
  const CalcToken token = static_cast<CalcToken>(made & 0xFFFF);
  if (!token) return 0;
  return CalcEdit_InsertToken(token);
}

void CalcEdit_MarkPreviewStale() { S().enabling[kCalcEnable_PreviewStale] = 1; }

// For use after changes that do not recompute the words themselves, such as CalcEdit_DeleteTokens.
void CalcEdit_RefreshEnabling() { CalcEdit_CheckControlEnabling(1); }

// An index outside the live tokens gives 0 instead of reading beyond them, so a caller may ask for
// the neighbours of the caret at either end.
CalcToken CalcEdit_TokenAt(int32_t index) {
  if (index < 0 || index >= S().tokenCount) return 0;
  return CalcEdit_Tokens()[index].token;
}
