// The grammar table and its start-up check.
#include "porvane/uicommnd/selection_grammar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "porvane/debug/porv_assert.h"
#include "porvane/string_tables.h"
#include "porvane/uicommnd/command_table.h"
#include "porvane/uicommnd/grammar_programs.h"

namespace {

constexpr int32_t kPoolCount = 77;
constexpr int32_t kConditionCount = 30;
constexpr int32_t kPredicateCount = 25;
constexpr int32_t kMenuTextCount = 511;
constexpr int32_t kMenuTable = 1;
constexpr int32_t kFirstStyleCommand = 88;
constexpr int32_t kLastStyleCommand = 98;

const uint8_t* sTable = grammar::kTable.bytes;
int32_t sSize = grammar::kTable.size;

[[noreturn]] void Fail(int32_t command, int32_t offset, const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "UIC_CheckGrammarTable() finds the program of command %d %s (byte %d).",
                static_cast<int>(command), what, static_cast<int>(offset));
  Porvane_Assert(0, 2, text);
  std::abort();  // a fatal assertion does not come back
}

bool MenuTextExists(int32_t text) {
  if (text < 0 || text >= kMenuTextCount) return false;
  char bytes[8] = {};
  GetOS_StringAsCStringOptionallyAsserting(kMenuTable, text, bytes, sizeof bytes, 0);
  return bytes[0] != 0;
}

// Checks one variant's conditions between at and end; returns the terminal's offset.
int32_t CheckConditions(int32_t command, int32_t at, int32_t end) {
  const auto need = [&](int32_t bytes) {
    if (at + bytes > end) Fail(command, at, "runs past the end of a variant");
  };
  const auto pool = [&](int32_t offset) {
    if (sTable[offset] >= kPoolCount) Fail(command, offset, "names a pool beyond the single-inheritance genera");
  };
  while (true) {
    need(1);
    const uint8_t code = sTable[at];
    if (code == grammar::kEnd || code == grammar::kStyleSet) return at;
    switch (code) {
      case grammar::kPools: {
        need(2);
        const int32_t n = sTable[at + 1];
        need(2 + 2 * n);
        if (n == 0) Fail(command, at, "has an empty pool condition");
        for (int32_t i = 0; i < n; ++i) pool(at + 2 + 2 * i);
        at += 2 + 2 * n;
        break;
      }
      case grammar::kRelative:
        need(4);
        pool(at + 1);
        pool(at + 2);
        at += 4;
        break;
      case grammar::kIf:
      case grammar::kIfNot:
        need(2);
        if (sTable[at + 1] >= kConditionCount) Fail(command, at, "names an unknown condition");
        at += 2;
        break;
      case grammar::kCrossings:
        need(2);
        at += 2;
        break;
      case grammar::kPredicate:
      case grammar::kNotPredicate:
        need(2);
        if (sTable[at + 1] >= kPredicateCount) Fail(command, at, "names an unknown predicate");
        at += 2;
        break;
      case grammar::kSum:
      case grammar::kSumCount: {
        need(3);
        const int32_t n = sTable[at + 2];
        need(3 + n);
        if (code == grammar::kSum) pool(at + 1);
        for (int32_t i = 0; i < n; ++i) pool(at + 3 + i);
        at += 3 + n;
        break;
      }
      default:
        Fail(command, at, "holds an unknown condition code");
    }
  }
}

void CheckProgram(int32_t command, const UIC_CommandRow& row) {
  int32_t at = row.param;
  const bool styleCommand = command >= kFirstStyleCommand && command <= kLastStyleCommand;
  if (at >= sSize) Fail(command, at, "starts outside the table");
  while (true) {
    const int32_t size = sTable[at];
    if (size == 0) Fail(command, at, "has a variant of size 0");
    const int32_t end = at + size;
    if (end > sSize) Fail(command, at, "runs past the end of the table");
    const bool unconditional = sTable[at + 1] == grammar::kEnd || sTable[at + 1] == grammar::kStyleSet;
    const int32_t terminal = CheckConditions(command, at + 1, end);
    if (sTable[terminal] == grammar::kStyleSet) {
      if (!styleCommand) Fail(command, terminal, "ends a variant with the style terminal");
      if (terminal + 2 != end) Fail(command, terminal, "has a variant whose size disagrees with its terminal");
    } else {
      if (styleCommand) Fail(command, terminal, "of a style command has a text terminal");
      if (terminal + 7 != end) Fail(command, terminal, "has a variant whose size disagrees with its terminal");
      const int32_t text = sTable[terminal + 1] + ((sTable[terminal + 2] & grammar::kHighText) ? 256 : 0);
      if (!MenuTextExists(text)) Fail(command, terminal, "shows a text that string table 1 lacks");
      if (sTable[terminal + 4] >= kUICActionProcCount) Fail(command, terminal, "names an unknown action");
      if (unconditional && text != row.text) Fail(command, terminal, "falls back to a text not its row's");
    }
    if (unconditional) return;
    at = end;
  }
}

}  // namespace

const uint8_t* UIC_GrammarTable() { return sTable; }
int32_t UIC_GrammarTableSize() { return sSize; }

void UIC_CheckGrammarTable() {
  for (int32_t command = 0; command < kUICCommandCount; ++command) {
    const UIC_CommandRow& row = UIC_GetCommandRow(command);
    if (row.appearance == kUICAppearance_ObjSelection) CheckProgram(command, row);
  }
}

void UIC_Debug_UseGrammarTable(const uint8_t* table, int32_t size) {
  sTable = table ? table : grammar::kTable.bytes;
  sSize = table ? size : grammar::kTable.size;
}
