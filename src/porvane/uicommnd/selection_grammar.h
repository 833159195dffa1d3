// The selection grammar's byte table: one program per menu command whose look follows the
// selection (the commands whose rows name the grammar's appearance procedure, with their
// program's offset as param). The programs are constant data; the start-up check decodes
// each once, so a wrongly encoded program stops the program before any menu is built.
#pragma once

#include <cstdint>

// The table in use and its size in bytes.
const uint8_t* UIC_GrammarTable();
int32_t UIC_GrammarTableSize();
// Start-up check: every grammar command's program begins and ends inside the table, every
// variant has a size and only known conditions, pools 0..76, conditions 0..29 and
// predicates 0..24, its terminals name action slots and texts of string table 1, the style
// terminal serves only the style commands, and the program ends with an unconditional
// variant that shows the row's own text. Any failure is fatal.
void UIC_CheckGrammarTable();
// Tests only: the grammar reads this table instead of the built-in one; null restores it.
void UIC_Debug_UseGrammarTable(const uint8_t* table, int32_t size);
