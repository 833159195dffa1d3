// The construction programs: small byte programs, one per construction command argument,
// that turn the selection into a parent list and name the relation to create from it. The
// command's action argument (less its context-menu bits) is the program's byte offset.
//
// A program is a run of operations, each an operation byte and its operands:
//   0 r      end: one object of relation r from the whole parent list
//   1 k      promote the first parent of kind k to the front
//   2 k r    end: one object of relation r for each parent of kind k
//   3 g r    end: one object of relation r for each parent of genus g
//   4        append the marked coordinate system of the command's form
//   5        the same, scaled by the first two parents' measured values
//   6 g      promote the first parent of genus g to the front
//   7 g      deselect every object of genus g and drop it from the parent list
//   8 o      turn two rays or segments into the three points of their angle, then go on
//            with the program at offset o (this ends the program's own bytes)
//   9 g r    end: as 3, after checking that the value fits the path's domain
// The table is the programs back to back; the start-up check decodes it once.
#pragma once

#include <cstdint>

namespace construct {

enum : uint8_t {
  kRelationEnd = 0,
  kPromoteKind = 1,
  kEachOfKind = 2,
  kEachOfGenus = 3,
  kAppendCoordSys = 4,
  kAppendScaledCoordSys = 5,
  kPromoteGenus = 6,
  kDeselectGenus = 7,
  kAngleFromStraights = 8,
  kEachOfGenusChecked = 9,
};
constexpr uint8_t kLastOperation = 9;

}  // namespace construct

// The table in use and its size in bytes.
const uint8_t* UIC_ConstructionTable();
int32_t UIC_ConstructionTableSize();
// The operand bytes that follow an operation byte; -1 for an unknown operation.
int32_t UIC_ConstructionOperandCount(uint8_t operation);
// Start-up check: the table is a run of whole programs, each made of known operations whose
// operands name relations of the relation table, kinds of the kind table and genera of the
// genus table, and every continuation lands on the start of a program. Fatal otherwise.
void UIC_CheckConstructionTable();
// Tests only: the commands and the check read this table instead (null restores it).
void UIC_Debug_UseConstructionTable(const uint8_t* table, int32_t size);
