// Errors reported to the user by number. Every user-facing error of the core has one fixed
// title and message in string table 9, named by SoftErrorTable. 0 (success) and 105
// (cancelled by the user) are never shown.
#pragma once

#include <cstdint>

#include "app/status.h"
#include "porvane/memory/gmem.h"

constexpr int32_t kUserError_Memory = 100;
constexpr int32_t kUserError_Cancelled = 105;
// A pegged text cannot be edited; asks to go back to the text that was pegged.
constexpr int32_t kUserError_MergedText = 126;
// A new object would make one of its parents the parent of more than 32,767 objects.
constexpr int32_t kUserError_TooManyDependents = 156;

struct SoftErrorRow {
  int32_t code;
  uint16_t errorTitleID;   // entry of string table 9
  uint16_t errorStringID;  // entry of string table 9
  int32_t helpState;       // handed to the error dialog
  int32_t useOkay;         // the dialog offers only OK
};
constexpr int32_t kSoftErrorTableRows = 121;
extern const SoftErrorRow SoftErrorTable[kSoftErrorTableRows];

// Shows the title and message of the code; keepIdle 0 suspends idle processing while the
// error is shown. An unknown code warns and shows the generic text. When assertions go to a
// log (Porvane_GetAssertOutput() is not -1) the title and message are written there instead;
// while a mouse action runs the report is queued for the next idle moment.
void SoftError_ReportUserError(int32_t code, int32_t keepIdle);
// Asks the code's message as a question with its title: OK and Cancel when okCancel is set,
// else Yes and No. Returns 1 for OK or Yes; 1 for code 0 and 0 for 105 without asking.
int SoftError_QueryUserError(int32_t code, int32_t okCancel, int32_t keepIdle);
// Queues the error to be shown at the next idle moment (texts cut to 255 and 1,023 units).
// Returns 1 when it was queued, 0 when memory ran out.
int Porvane_RequestSoftError(const char16_t* title, const char16_t* message, int32_t code, int32_t helpState,
                             int32_t keepIdle, int32_t useOkay);
// The queued interaction: shows the error unless cancelled, frees it, and returns 1.
int32_t RequestSoftError_InteractionProc(void* record, int32_t cancel);
// Shows entry `entry` of string table 16 on the status line.
void Porvane_ShowGenericStatusMessage(int32_t table, int32_t entry);
// The manufacture procedure of that text: a 512-byte block with the entry held in the low
// 16 bits of the record's parameter (at most 255 units), or none when memory runs out.
void GenericOSStringStatusManufacture(MemRef* text, const StatusManufacturer* record);
