/*
 * Maps numeric resource ids to the front end's texts through one compile-time table and one lookup
 * function. A caller passes an id, and the lookup walks the table from the top and returns the
 * text of the first matching row as a QString. Texts come back exactly as written: line feeds
 * between fields, %d and %1 placeholders and & marks are left for the caller to handle. Some rows
 * hold layout numbers instead of words, which the splash window parses. Nothing here changes at
 * run time, so calls need no particular order and share no mutable state.
 */
#include "shell/app/resource_strings.h"

namespace {
// One row of the table. It holds plain values only, so the table can be constexpr and needs no
// set-up at start-up: a lookup works even from the constructor of a static object in another
// source file. A new text needs a new row here, and a constant in the header as well if other code
// is to refer to it by name.
struct ResourceString {
  // Rows may share an id, but only the uppermost one is returned. Ids 1398 to 1403 stand in two
  // groups with the same texts, so 1399 gives "tenths" from the upper group, and a change made
  // only in the lower group would not show.
  int32_t id;
  // Zero-terminated UTF-8 in a string literal that lives as long as the program, so no row owns or
  // frees anything. The meaning of a line feed depends on the entry: in "Construct points\nPoint
  // Tool" it parts the status-bar prompt from the tool tip, while in the calculator's prompts it
  // breaks the lines. The document type begins with one because the first of its seven fields is
  // empty; adding or dropping a line feed there shifts the fields after it.
  const char* text;
};

// In id order.
constexpr ResourceString kResourceStrings[] = {
    {kIDS_OleInitFailed, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {kIDS_DocumentType, "\nSketch\nSketch\nDrafton Document (*.fgx)\n.fgx\nDrafton.Document\nDrafton Document"},
    {kIDS_UnsupportedSystem,
     "Drafton does not support this version of Windows. It requires Windows XP or later (including Vista)."},
    {kIDS_TypeValueBetween, "Please type a value between %d and %d."},
    {kIDS_OpenDocumentType, "Drafton Document (*.fgx;*.fg4)"},
    {kIDS_AllFilesType, "All Files (*.*)"},
    // The plot dialogs' row ends and Plot button texts.
    {1371, ")"},
    {1372, "rad )"},
    {1373, "\u00B0 )"},
    {kIDS_PreferencesFileName, "Drafton 5 Preferences.dat"},
    {kIDS_NewToolPrompt, "Create a new custom tool from the selected objects"},
    // The preferences sheet: its captions, the precision names, the bitmap scales, the
    // graphics back ends and the Interiors label.
    {1396, "Preferences"},
    {1397, "Advanced Preferences"},
    {1398, "units"},
    {1399, "tenths"},
    {1400, "hundredths"},
    {1401, "thousandths"},
    {1402, "ten thousandths"},
    {1403, "hundred thousandths"},
    {1407, "100%"},
    {1408, "200%"},
    {1409, "400%"},
    {1410, "800%"},
    // The Link page's menu buttons.
    {1411, "(None)"},
    {1416, "(Missing)"},
    {1417, "Page %d"},
    {1701, "none"},
    {1702, "DirectX"},
    {1703, "OpenGL"},
    {1716, "Interiors:"},
    {1380, "Use the Tool Options dialog to manage custom tools"},
    {1381, "Show the currently-chosen tool as a script"},
    {kIDS_ChooseToolPrompt, "Choose this tool to use in the sketch"},
    {kIDS_PictureType, "Scalable Vector Graphics (*.svg)"},
    // The Object page's relatives buttons and the Value page's precisions.
    {1392, "No Parents"},
    {1393, "Parents"},
    {1394, "No Children"},
    {1395, "Children"},
    {1398, "units"},
    {1399, "tenths"},
    {1400, "hundredths"},
    {1401, "thousandths"},
    {1402, "ten thousandths"},
    {1403, "hundred thousandths"},
    // The Parameter page's rate: continuous or discrete change.
    {1414, "units per"},
    {1415, "units each"},
    {1412, "Plo&t"},
    {1413, "Edi&t"},
    {kIDS_WebPageType, "Nimbrel Web Page (.html)"},
    {kIDS_ConstructionSpecType, "Nimbrel Construction Spec (.json)"},
    {kIDS_CompatibilityType, "FGX4 Document (compatibility version) (*.fgx)"},
    {kIDS_DocumentFilePatterns, "*.fgx;*.fg4"},
    // The tool bar's tool commands: the status-bar prompt and the tool tip.
    {34008, "Select or drag objects\nTranslation Arrow Tool"},
    {34009, "Select or rotate objects\nRotation Arrow Tool"},
    {34010, "Select or dilate objects\nDilation Arrow Tool"},
    {34011, "Construct points\nPoint Tool"},
    {34012, "Construct circles\nCompass Tool"},
    {34013, "Construct segments\nSegment Straightedge Tool"},
    {34014, "Construct rays\nRay Straightedge Tool"},
    {34015, "Construct lines\nLine Straightedge Tool"},
    {34016, "Construct segment edges of a polygon\nPolygon Edges Tool"},
    {34017, "Construct polygons and their segment edges\nPolygon and Edges Tool"},
    {34018, "Construct polygons\nPolygon Tool"},
    {34019, "Display information about object definitions\nInformation Tool"},
    {34020, "Write captions and labels\nText Tool"},
    {34021, "Create and use Custom Tools\nCustom Tool"},
    {34024, "Create freehand drawings and geometric annotations\nMarker Tool"},
    {kIDS_InvalidNumber, "You must enter a valid number."},
    {kIDS_MarkCenterFirst, "You must mark a center before clicking OK."},
    // The calculator's prompts in place of the preview.
    {kIDS_CalcPromptNoExpression,
     "\nCreate an expression using the keypad\nor keyboard and pop-up menus,\nor insert existing values and functions\nby "
     "clicking them in the sketch."},
    {kIDS_CalcPromptTooComplex, "\nThat expression is too complex.\nPlease simplify it or break it\ninto multiple expressions."},
    {kIDS_ValueNeeded, "Value Needed"},
    {kIDS_EnterValidExpression, "Please enter a valid expression."},
    {kIDS_TypeValidNumber, "Please type a valid number."},
    {kIDS_RunSecondCopy, "Do you really want to run a second copy of Drafton?"},
    // The splash: text top, left, bottom, right, bottom limit, fade band, and the right edge
    // of the composition for the about box and at start-up; then the start-up hot spot's
    // top, left, bottom and right.
    {kIDS_SplashLayout, "140 30 310 265 130 20 540 580"},
    {kIDS_SplashHotRect, "316 30 338 208"},
    {kIDS_OpenTitle, "Open"},
    {kIDS_SaveAsTitle, "Save As"},
    {kIDS_Untitled, "Untitled"},
    {kIDS_SaveCopyAsTitle, "Save Copy As"},
    {kIDS_FailedToSave, "Failed to save document."},
    {kIDS_SaveChanges, "Save changes to %1?"},
    // The motion controller.
    {1189, "Animate target object(s)\nAnimate"},
    {1190, "Stop target object(s)\nStop"},
    {1191, "Pause all motion\nPause all motion"},
    {1192, "Reverse direction of target object(s)\nReverse"},
    {1195, "Change speed of target object(s)\nChange speed"},
    {1196, "Choose target object(s)\nMotion Target"},
    {1197, "Increase or decrease speed of target object(s)\nFaster/Slower"},
    {1199, "Motion Controller"},
    {1200, "Set Target:"},
    {1201, "Target: All motions"},
    {1202, "Target: None"},
    {1203, "Target: "},
    {1374, "Speed: "},
    // The text format bar and the font dialogs.
    {214, "This is not a valid number."},
    {215, "The number must be between 1 and 1638."},
    {1204, "Text Palette"},
    {1246, "Change the font size of the selection\nFont Size"},
    {1247, "Change the font of the selected text\nFont"},
    {1248, "Set the color of the selected text\nColor"},
    {1249, "Set the color of the selected text\nColor"},
    {32882, "Makes selected text bold\nBold"},
    {32883, "Underlines selected text\nUnderline"},
    {32884, "Makes selected text italic\nItalic"},
    {33910, "Show or hide the mathematical notation controls\nSymbolic Notation"},
    // The notation edit bar.
    {1205, "Symbolic Notation"},
    {32800, "Add a segment overbar\nSegment"},
    {32801, "Add a ray overbar\nRay"},
    {32802, "Add a line overbar\nLine"},
    {32803, "Add an arc overbar\nArc"},
    {32804, "Insert a fraction into the expression\nFraction"},
    {32805, "Insert a square root symbol into the expression\nSquare Root"},
    {32806, "Insert an exponent into the expression\nExponent"},
    {32807, "Insert a subscript into the expression\nSubscript"},
    {32808, "Insert parentheses into the expression\nParentheses"},
    {32809, "Insert square brackets into the expression\nBrackets"},
    {32810, "Insert curly braces into the expression\nBraces"},
    {32811, "Insert an absolute value into the expression\nAbsolute Value"},
    {32812, "Insert an angle symbol into the expression\nAngle"},
    {32813, "Insert pi into the expression\nPi"},
    {32814, "Insert congruent sign into the expression\nCongruent"},
    {32815, "Insert degree sign into the expression\nDegrees"},
    {32819, "Insert another symbol into the expression\nSymbol"},
};
}  // namespace

// A linear search, so it works whatever the order of the rows. The table's bytes are converted on
// each call, and the caller may change the result without touching the table. For example, 61699
// yields "Save changes to %1?" with the marker still in it.
QString Win_LoadResourceString(int32_t id) {
  for (const ResourceString& entry : kResourceStrings)
    if (entry.id == id) return QString::fromUtf8(entry.text);
  // An unknown id gives a null QString, with no message. No row has an empty text, so isEmpty() on
  // the result means that the id is not in the table. The splash window copes with that: an absent
  // layout string parses to no numbers and its built-in margins apply.
  return {};
}
