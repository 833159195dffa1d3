// The font table: the installed font families in code-unit order of their faces, behind
// entry 0, the default font. The core names fonts only by number (a table index plus 1),
// so this table turns numbers into faces and Qt fonts, faces back into numbers, and knows
// per family which characters of the notation's symbol set must come from the Symbol font.
// Built once at start-up, on the user-interface thread only. Before it is built it answers
// as a table of one entry, the application's own font.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QMenu;
class QPaintDevice;
struct MFS_Style;

constexpr int32_t kFontFaceUnits = 32;  // face names, terminator included

// Style bits of an entry, also stored in the external font record.
constexpr uint16_t kFontFlagSerif = 0x01;
constexpr uint16_t kFontFlagScript = 0x02;
constexpr uint16_t kFontFlagFixedPitch = 0x04;
constexpr uint16_t kFontFlagSymbol = 0x08;
constexpr uint16_t kFontFlagLight = 0x10;
constexpr uint16_t kFontFlagBold = 0x20;
constexpr uint16_t kFontFlagItalic = 0x40;

// Font types as the enumeration reports them.
constexpr int32_t kFontTypeRaster = 0x1;
constexpr int32_t kFontTypeDevice = 0x2;
constexpr int32_t kFontTypeTrueType = 0x4;

// The first font menu command; index k of the table has command 32899 + k.
constexpr int32_t kFontMenuFirstCommand = 32900;
constexpr int32_t kFontMenuLastCommand = 33899;

struct FontTableEntry {
  char16_t faceName[kFontFaceUnits];
  uint8_t charSet;
  uint8_t pitchAndFamily;
  uint16_t flags;
  int32_t fontType;
  int32_t coverageComputed;
  // Characters of the Symbol character set this family cannot draw, with their Symbol
  // codes; sorted by character.
  std::vector<std::pair<char16_t, uint8_t>> symbolFallbacks;
  // Each named-symbol character with itself when this family draws it, else 0; sorted.
  std::vector<std::pair<char16_t, char16_t>> namedSymbolGlyphs;
  // The installed family that draws this face: the face itself, or for an alias entry
  // (a core face of another system) the family fontconfig resolves it to.
  QString family;

  void EnsureCoverage();
  void ComputeCoverage(QPaintDevice* device);
  // The Symbol code to draw a character this family lacks; 0 when it has it or the Symbol
  // font has no such character.
  uint8_t GetSymbolFallback(char16_t ch);
  // The brace name ("{alpha}") of a named-symbol character this family cannot draw, else null.
  const char16_t* GetMissingSymbolName(char16_t ch);
};

// One family as the enumeration reports it. family is the installed family behind the face.
struct FontFamilyReport {
  std::u16string face;
  uint8_t charSet;
  uint8_t pitchAndFamily;
  int32_t weight;  // 100-900, 0 unknown
  uint8_t italic;
  int32_t fontType;
  QString family;
};

extern int32_t gSymbolFontIndex;
extern int32_t gArialFontIndex;
extern int32_t gTimesFontIndex;
extern int32_t gDefaultFontIndex;
extern char16_t gSymbolFaceName[kFontFaceUnits];
extern char16_t gShellDlgSubstitute[kFontFaceUnits];
extern char16_t gShellDlg2Substitute[kFontFaceUnits];

// Builds the table and the symbol sets from the installed families: 1, or 0 when memory
// ran out during the enumeration (the rest is still built).
int32_t FontTable_Initialize();
// Finds the default, Symbol, Arial and Times New Roman entries. After FontTable_Initialize.
int32_t FontTable_SetDefaults();
// Nothing: the table lives until the program exits.
void FontTable_Terminate();
// Counts the builds of the table, so that what was derived from it can tell it is stale.
int32_t FontTable_GetGeneration();
// The number of entries, entry 0 included.
int32_t FontTable_GetSize();

// The entry of a font number: numbers <= 0 give entry 0, n gives entry n - 1. Numbers
// beyond the table (they come from documents) give entry 0 too.
FontTableEntry* FontTable_GetEntry(int32_t fontNumber);
// The index of a face among entries 1.. (case-insensitive; "MS Shell Dlg" and "MS Shell
// Dlg 2" stand for their substitutes), 0 when absent. Callers add 1 for a font number.
int32_t FontTable_FindFontIndex(const char16_t* face);
// The index of the first installed face of a "|"-separated list, 0 when none.
int32_t FontTable_FindFirstFontInList(const char16_t* list);

// The face of the dialogs: the first installed face of "Segoe UI|Arial", else "MS Sans Serif".
void FontTable_GetDialogFontName(char16_t face[kFontFaceUnits]);
int32_t FontTable_GetDialogFontIndex();
QFont FontTable_CreateDialogFont(QFont* lf);
QFont FontTable_CreateSymbolFont(QFont* lf);
// The face of the status bar's font, else "Tahoma".
void FontTable_GetStatusFontName(char16_t face[kFontFaceUnits]);
void FontTable_InitStatusLogFont(QFont* lf);

// The largest pixel size a font is made at.
constexpr int32_t kMaxFontPixelSize = 2048;
// The Qt font of a running notation style: size in pixels (at most the largest), weight,
// slant, underline, condensed (80%) or expanded (125%) width, and the family of font
// number attribute 0.
void MakeMFSLogFont(const MFS_Style* style, QFont* lf);
QFont MakeMFSFont(const MFS_Style* style, QFont* lfOut);
// The same with the Symbol font's family.
QFont MakeMFSSymbolFont(const MFS_Style* style, QFont* lfOut);

// Appends one item per entry from index 1 (command 32899 + index, the face as text, at
// most 1,000) to the font menu and remembers where the recent-fonts block goes; returns
// the table's size. An item's command id is its QAction's data.
int32_t FontTable_AppendFontMenuItems(QMenu* fontMenu, QMenu* parentMenu, int32_t position);
// Brings the recent-fonts block of that menu in step with the recent fonts.
void FontTable_UpdateRecentFontsMenu();
// Records a use of the font index among the recent fonts.
void FontTable_NoteRecentFont(int32_t fontIndex);

// Where FontTable_Initialize takes its families from; null restores the installed ones.
// Tests build tables of families of their own.
using FontTable_Enumerator = std::vector<FontFamilyReport> (*)();
FontTable_Enumerator FontTable_SetEnumerator(FontTable_Enumerator enumerator);
// The families of the font database, with alias entries for the core faces of another
// system that fontconfig resolves to an installed family.
std::vector<FontFamilyReport> FontTable_EnumerateInstalledFamilies();
// The Symbol character set (symbol codes 1-255 that map to a character, then U+2013) and
// the code of one of its characters (0 for any other).
const std::vector<char16_t>& FontTable_SymbolFontChars();
uint8_t FontTable_SymbolCodeForChar(char16_t ch);
