// The Iterate command and its dialog model: choosing the pre-images from the selection, the
// mapping table of the dialog (each pre-image's image under one or more maps), the options
// and their enabling, the preview construction rebuilt after every change, the commit into a
// map, and the commands that later change a map's depth, display and randomisation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/dlg_item.h"
#include "gobjdefs/gobj.h"
#include "iterate/iterate_commands.h"
#include "iterate/iterate_queries.h"
#include "porvane/geometry/int_rect.h"

// The dialog type of the Iterate dialog for OS_InvokeDialog.
constexpr int32_t kIterateDialogType = 15;
constexpr int32_t kIterateHelpTopic = 49;
// The header item's type of the sheet.
constexpr uint32_t kIterateSheetKind = 11;

// The controls of the sheet, in order.
enum IterateControl : int32_t {
  kIterCtl_Iterate = 0,  // the Iterate button: enabled when a preview exists
  kIterCtl_Display,      // 0 full orbit, 1 final iteration only
  kIterCtl_Create,       // 0 all object images, 1 non-point images only
  kIterCtl_Tabulate,     // tabulate iterated values
  kIterCtl_Move,         // points on objects: 0 same relative location, 1 new random locations
  kIterCtl_AddMap,       // request flag
  kIterCtl_RemoveMap,    // request flag
  kIterCtl_Depth,        // the depth, within minimum..maximum
  kIterCtl_Prompt,       // the prompt text
  kIterCtlCount
};

// Prompts and cell texts: entries of OS string table 17.
constexpr int32_t kIteratePromptTable = 17;
constexpr int32_t kIteratePrompt_Points = 62;
constexpr int32_t kIteratePrompt_Values = 63;
constexpr int32_t kIteratePrompt_Mixed = 64;
constexpr int32_t kIteratePrompt_Depth = 65;
constexpr int32_t kIteratePrompt_ImagePoints = 66;
constexpr int32_t kIteratePrompt_ImageValues = 67;
constexpr int32_t kIteratePrompt_NoMemory = 68;
constexpr int32_t kIteratePrompt_NoImages = 69;
constexpr int32_t kIteratePrompt_FixedDepth = 70;
// User errors.
constexpr int32_t kUserError_MissingImagePoints = 145;
constexpr int32_t kUserError_MissingImageValues = 146;
constexpr int32_t kUserError_MissingImages = 147;
constexpr int32_t kUserError_ConflictingPreImages = 148;

// The dialog commands (menus and keys).
enum IterateCommand : int32_t {
  kIterCmd_AddMap = 0,
  kIterCmd_RemoveMap = 1,
  kIterCmd_AllImages = 2,
  kIterCmd_NonPointImages = 3,
  kIterCmd_ToggleTabulate = 4,
  kIterCmd_SameLocation = 5,
  kIterCmd_RandomLocation = 6,
  kIterCmd_MoreIterations = 7,
  kIterCmd_FewerIterations = 8,
  kIterCmd_FullOrbit = 9,
  kIterCmd_FinalOnly = 10,
  kIterCmd_PreviousRow = 11,
  kIterCmd_NextRow = 12,
  kIterCmd_NextMap = 13,
  kIterCmd_PreviousMap = 14,
  kIterCmd_NextCell = 15,
  kIterCmd_PreviousCell = 16,
  kIterCmd_ClearCell = 17,
};

// The model of one invocation.
struct IterateUI {
  std::vector<GObj> preImages;              // n, in selection order
  std::vector<std::vector<GObj>> mappings;  // per map, n cells: the image or none
  uint16_t preImageCount = 0;
  uint16_t mapCount = 0;
  uint16_t promptKind = 0;
  GObj depthParameter = kNullMemRef;
  uint16_t focusRow = 0;
  uint16_t focusMap = 1;
  uint16_t focusEnabled = 0;
  uint32_t tableDirty = 0;
  uint32_t skipRebuild = 0;
  char16_t promptText[256] = {};
  int32_t promptEntry = 0;  // the message shown, 0 for none
  GObj speculativeMap = kNullMemRef;
  uint32_t nonPointImageMade = 0, pointImageMade = 0, tableMade = 0;
  uint32_t randomSeed = 0;
  int32_t tableFont = 0, tableFontSize = 0, tableSmallFontSize = 0;
  int32_t tableWidth = 0, tableHeight = 0;
  uint32_t metricsValid = 0;
  int32_t visibleColumns = 3;
  std::vector<int32_t> metrics;  // (n + 2) rows x 40 words
};

// The record handed to the dialog: the header (type 11, the model) and the nine controls.
struct IterateSheet {
  DlgItem header;
  DlgItem controls[kIterCtlCount];
  IterateUI* UI() const { return static_cast<IterateUI*>(header.Address()); }
};


// A menu or key command of the dialog.
void IterateUI_ExecuteDialogCommand(IterateSheet* sheet, int32_t command);
// The update procedure the dialog calls after each command and choice: whether it must
// refresh.
int IterateUI_Update(IterateSheet* sheet);
// The pick service's procedures while the dialog is open.
int IterateDlg_Eligible(GObj gobj, IterateSheet* sheet);
void IterateDlg_Chosen(GObj gobj, IterateSheet* sheet);
void IterateDlg_Hover(GObj gobj, IterateSheet* sheet);
// The table. Rows are the header (1) and the pre-images (2 to n + 1); columns the pre-images
// (1), an arrow (2) and the maps, newest first (3 on; with more than four maps column 7
// stands for the oldest ones). Cells are measured at the table font's size, at its small size
// when they do not fit, and clipped to 75 x (30 + 30) when they fit at neither.
// (context, cell frame, editable, clipped, focused): the dialog's painter of one cell.
using IterateFieldProc = void (*)(void* context, const INT_Rect* frame, int editable, int clipped, int focused);
// Forgets the measure of one cell (and of its row, its column and the table).
void IterateUI_InvalidateCellMetrics(IterateSheet* sheet, int32_t row, int32_t column);
// The table's size for the font and its two sizes, measuring what is not measured yet;
// context is the dialog's drawing window (none: the sketch's).
void IterateUI_GetTableSize(IterateSheet* sheet, void* context, int32_t font, int32_t size, int32_t smallSize,
                            int32_t* width, int32_t* height);
// Paints every cell at left, top: the field painter, the cell's notation, then the companion.
void IterateUI_DrawGObjFields(IterateSheet* sheet, void* context, int32_t left, int32_t top, IterateFieldProc field,
                              IterateFieldProc companion);
// A hover (click 0) or click over the table drawn at left, top: whether it was handled; a
// click on an editable cell other than the focus moves the focus there.
int IterateUI_MouseHandler(IterateSheet* sheet, INT_Point point, int click, int32_t left, int32_t top);
// The text of a cell (1-based column and row) as UTF-8 and whether it is editable: a
// template's markup, or for a pre-image or chosen image the object's name (*object set).
std::string IterateUI_CellText(const IterateSheet* sheet, int32_t column, int32_t row, int* editable,
                               GObj* object = nullptr);

// Map properties.
constexpr int32_t kMapProperty_Depth = 0;
constexpr int32_t kMapProperty_FinalOnly = 1;
constexpr int32_t kMapProperty_Seed = 2;
constexpr int32_t kMapProperty_Randomize = 3;
constexpr int32_t kMapProperty_BeginBuffering = 4;
constexpr int32_t kMapProperty_EndBuffering = 5;
void Iterate_ChangeMapProperty(GObj map, int32_t property, uint32_t value);
// Whether an image of the map places points on paths, so that its random option applies.
bool Iterate_MapHasPointsOnPaths(GObj map);
void Iterate_IncrementIterations(int decrease);
