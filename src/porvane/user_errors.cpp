// User errors: the table from error numbers to the entries of string table 9 that hold
// their titles and messages, the report and the question, the deferred report that waits for
// an idle moment, and the generic status-line message. The table is searched in order; an
// error number it does not hold is a programming error reported as a warning, and the user
// still sees the generic text.
#include "porvane/user_errors.h"

#include <cstring>

#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/interactions.h"
#include "porvane/os_services.h"
#include "porvane/text/utf16char.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"

// {code, title entry, message entry, help state, use-OK}
const SoftErrorRow SoftErrorTable[kSoftErrorTableRows] = {
    {114, 35, 36, 0, 0},
    {113, 0, 1, 0, 0},
    {100, 2, 3, 0, 0},
    {200, 4, 5, 0, 0},
    {201, 4, 9, 0, 0},
    {204, 4, 10, 0, 0},
    {102, 8, 11, 0, 0},
    {103, 8, 12, 0, 0},
    {104, 8, 13, 0, 0},
    {107, 8, 14, 0, 0},
    {108, 8, 15, 0, 0},
    {109, 8, 16, 0, 0},
    {110, 8, 17, 0, 0},
    {111, 8, 18, 0, 0},
    {106, 19, 20, 0, 0},
    {115, 21, 22, 0, 0},
    {116, 23, 24, 0, 0},
    {117, 23, 25, 0, 0},
    {118, 26, 27, 0, 0},
    {119, 28, 37, 0, 0},
    {120, 38, 39, 3, 0},
    {121, 40, 41, 0, 0},
    {122, 42, 43, 0, 0},
    {123, 44, 45, 0, 0},
    {124, 46, 47, 0, 0},
    {125, 48, 49, 0, 0},
    {205, 30, 29, 0, 1},
    {126, 50, 51, 0, 0},
    {127, 52, 53, 0, 1},
    {128, 54, 55, 0, 1},
    {129, 56, 57, 0, 0},
    {130, 56, 58, 0, 0},
    {131, 59, 61, 0, 0},
    {400, 52, 62, 0, 0},
    {410, 52, 63, 0, 0},
    {411, 64, 65, 0, 0},
    {403, 66, 67, 0, 0},
    {404, 68, 69, 0, 0},
    {405, 68, 70, 0, 0},
    {406, 68, 71, 0, 0},
    {407, 68, 72, 0, 0},
    {408, 68, 73, 0, 0},
    {409, 68, 74, 0, 0},
    {413, 68, 75, 0, 0},
    {414, 68, 76, 0, 0},
    {21, 68, 77, 0, 0},
    {30, 84, 85, 0, 0},
    {35, 84, 86, 0, 0},
    {36, 84, 87, 0, 0},
    {37, 84, 88, 0, 0},
    {42, 84, 89, 0, 0},
    {1, 90, 91, 0, 1},
    {12, 92, 93, 0, 1},
    {29, 84, 94, 0, 0},
    {39, 84, 95, 0, 0},
    {40, 84, 96, 0, 0},
    {19, 84, 97, 0, 0},
    {24, 84, 190, 0, 0},
    {38, 84, 191, 0, 0},
    {13, 92, 98, 0, 1},
    {5, 92, 99, 0, 1},
    {16, 100, 101, 0, 1},
    {14, 92, 102, 0, 1},
    {6, 92, 103, 0, 1},
    {7, 92, 104, 0, 1},
    {10, 92, 105, 59, 1},
    {11, 92, 106, 0, 1},
    {8, 92, 107, 0, 1},
    {134, 108, 109, 0, 1},
    {135, 108, 110, 0, 1},
    {136, 108, 111, 0, 1},
    {137, 108, 112, 0, 0},
    {138, 6, 113, 0, 0},
    {139, 114, 115, 0, 1},
    {141, 116, 117, 0, 0},
    {412, 66, 118, 0, 0},
    {142, 119, 120, 0, 1},
    {143, 119, 121, 0, 1},
    {144, 119, 122, 0, 1},
    {4, 92, 123, 0, 1},
    {3, 92, 124, 0, 1},
    {15, 92, 125, 0, 1},
    {145, 126, 127, 0, 0},
    {146, 126, 128, 0, 0},
    {147, 126, 129, 0, 0},
    {148, 130, 131, 0, 1},
    {149, 132, 133, 0, 0},
    {150, 132, 134, 0, 0},
    {416, 135, 136, 0, 0},
    {438, 137, 138, 0, 0},
    {439, 137, 139, 0, 0},
    {202, 140, 143, 0, 0},
    {151, 144, 145, 0, 1},
    {423, 146, 147, 0, 0},
    {424, 146, 148, 0, 0},
    {425, 149, 150, 0, 0},
    {152, 151, 152, 0, 0},
    {153, 151, 153, 0, 0},
    {154, 151, 154, 0, 0},
    {155, 155, 156, 0, 0},
    {418, 157, 158, 0, 0},
    {419, 157, 159, 0, 0},
    {420, 157, 160, 0, 0},
    {421, 157, 161, 0, 0},
    {422, 157, 162, 0, 1},
    {426, 164, 163, 0, 0},
    {427, 164, 166, 0, 0},
    {428, 164, 167, 0, 0},
    {429, 164, 168, 0, 0},
    {430, 164, 169, 0, 0},
    {431, 164, 170, 0, 0},
    {432, 164, 171, 0, 0},
    {433, 164, 172, 0, 0},
    {434, 164, 173, 0, 1},
    {436, 174, 175, 0, 0},
    {437, 176, 177, 0, 0},
    {435, 178, 179, 0, 1},
    {440, 180, 181, 0, 1},
    {207, 180, 184, 0, 1},
    {441, 180, 185, 0, 1},
    {kUserError_TooManyDependents, 188, 189, 0, 0},
};

namespace {

constexpr int32_t kErrorStringTable = 9;
constexpr int32_t kStatusStringTable = 16;
constexpr SoftErrorRow kGenericError = {0, 6, 7, 0, 0};
constexpr int32_t kTextCapacity = 256;

// The deferred report, one Porv_malloc block.
struct SoftErrorRequest {
  char16_t title[256];
  char16_t message[1024];
  int32_t code;
  int32_t helpState;
  int32_t keepIdle;
  int32_t useOkay;
};

StatusManufacturer gGenericStatus = {GenericOSStringStatusManufacture, 0};

const SoftErrorRow* FindRow(int32_t code) {
  for (const SoftErrorRow& row : SoftErrorTable)
    if (row.code == code) return &row;
  return nullptr;
}

// The code's row (the generic one, after a warning, for an unknown code) and its texts.
const SoftErrorRow& ReadTexts(int32_t code, char16_t* title, char16_t* message) {
  const SoftErrorRow* row = FindRow(code);
  if (!row) {
    Porvane_AssertFormatted(0, 1, static_cast<long>(code), "SoftError_ReportUserError(%li) called with unknown error.");
    row = &kGenericError;
  }
  OS_GetStringAsUTF16(kErrorStringTable, row->errorTitleID, title, kTextCapacity);
  OS_GetStringAsUTF16(kErrorStringTable, row->errorStringID, message, kTextCapacity);
  return *row;
}

}  // namespace

void SoftError_ReportUserError(int32_t code, int32_t keepIdle) {
  if (code == 0 || code == kUserError_Cancelled) return;
  char16_t title[kTextCapacity], message[kTextCapacity];
  const SoftErrorRow& row = ReadTexts(code, title, message);
  const int32_t output = Porvane_GetAssertOutput();
  if (output != -1) {
    Log_WriteUTF16(output, title);
    Log_WriteUTF16(output, message);
    return;
  }
  // A report that would interrupt a mouse action waits for the next idle moment. The mouse
  // acts on the front sketch, so the front sketch answers, whichever sketch the reporter has
  // current (none, for a link opened from a menu or the splash).
  bool interrupts = false;
  {
    ActiveFrontmostSketch front;
    interrupts = !Gesture_Client_CanInteractWithUser();
  }
  if (interrupts) {
    Porvane_RequestSoftError(title, message, code, row.helpState, keepIdle, row.useOkay);
    return;
  }
  OS_ErrorDialog(title, message, code, row.helpState, keepIdle, row.useOkay);
}

int SoftError_QueryUserError(int32_t code, int32_t okCancel, int32_t keepIdle) {
  if (code == 0) return 1;
  if (code == kUserError_Cancelled) return 0;
  char16_t title[kTextCapacity], message[kTextCapacity];
  ReadTexts(code, title, message);
  return OS_MessageBox(title, message, okCancel ? 3 : 12, code, keepIdle) ? 1 : 0;
}

int Porvane_RequestSoftError(const char16_t* title, const char16_t* message, int32_t code, int32_t helpState,
                             int32_t keepIdle, int32_t useOkay) {
  auto* request = static_cast<SoftErrorRequest*>(Porv_malloc(sizeof(SoftErrorRequest), "Porvane_RequestSoftError"));
  if (!request) return 0;
  UTF16char_strlcpy(request->title, title ? title : u"", 256);
  UTF16char_strlcpy(request->message, message ? message : u"", 1024);
  request->code = code;
  request->helpState = helpState;
  request->keepIdle = keepIdle;
  request->useOkay = useOkay;
  const int queued = Porvane_RequestInteraction(RequestSoftError_InteractionProc, request);
  // A request the queue refused would never be shown nor freed.
  if (!queued) Porv_free(request);
  return queued;
}

int32_t RequestSoftError_InteractionProc(void* record, int32_t cancel) {
  auto* request = static_cast<SoftErrorRequest*>(record);
  if (!cancel)
    OS_ErrorDialog(request->title, request->message, request->code, request->helpState, request->keepIdle,
                   request->useOkay);
  Porv_free(request);
  return 1;
}

void Porvane_ShowGenericStatusMessage(int32_t, int32_t entry) {
  gGenericStatus.parameter = entry;
  Status_SetManufacturer(&gGenericStatus, 0);
}

void GenericOSStringStatusManufacture(MemRef* text, const StatusManufacturer* record) {
  *text = GMem_NewHandle(512, 0, "GenericOSStringStatusManufacture", 0);
  if (!*text) return;
  auto* units = GMem_Ptr<char16_t>(*text);
  units[0] = 0;
  OS_GetStringAsUTF16(kStatusStringTable, static_cast<uint16_t>(record->parameter & 0xFFFF), units, 256);
}
