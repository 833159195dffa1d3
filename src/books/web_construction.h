// The construction table of the web export: for every relation, the name of the construction
// as the web viewer knows it, the names that key the object's parents, the construction
// parameters read from the object's data thread, and the flags that choose the further items
// of its entry. A relation may have several rows, told apart by the object's kind or parent
// count; an object no row takes gets the fallback row "Unknown".
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Row flags.
constexpr uint32_t kWebRow_Parents = 1;         // "parents"
constexpr uint32_t kWebRow_ReverseParents = 2;  // by kind only: parents in reverse order
constexpr uint32_t kWebRow_Geom = 4;            // "geom"
constexpr uint32_t kWebRow_TextMFS = 8;         // "textMFS" (text kinds)
constexpr uint32_t kWebRow_Expression = 16;     // the expression items
constexpr uint32_t kWebRow_Orientation = 32;    // by kind only: an axis's "orientation"
constexpr uint32_t kWebRow_Shape = 64;          // by kind only: a coordinate system's "shape"
constexpr uint32_t kWebRow_Image = 128;         // "image"
constexpr uint32_t kWebRow_Iteration = 512;     // the iteration items
constexpr uint32_t kWebRow_NoConstraint = 1024; // no "constraint" item
constexpr uint32_t kWebRow_Unsupported = 2048;  // the viewer does not build it (no effect here)
constexpr uint32_t kWebRow_AutoLabel = 4096;    // "shouldAutogenerateLabel" unless user-labelled

// Value types of construction parameters, and how many data-thread values each takes.
enum WebParameterType : int32_t {
  kWebParam_None = 0,
  kWebParam_Double,     // one double
  kWebParam_Distance,   // three doubles, the first written
  kWebParam_Vector,     // six doubles: x the first, y the fourth with its sign inverted
  kWebParam_Angle,      // four doubles: atan2(first, second)
  kWebParam_PathValue,  // a path value of the first parent's path type
  kWebParam_Spectrum,   // one 32-bit word: the colour range and model
};

struct WebParameter {
  const char* name;
  WebParameterType type;
};

constexpr int32_t kWebRowMaxRoles = 5;
constexpr int32_t kWebRowMaxParameters = 3;

struct WebConstructionRow {
  int32_t id;  // the relation; kWebFallbackRowId for the fallback row
  const char* name;
  uint32_t flags;
  const char* roles[kWebRowMaxRoles];             // none after the last
  WebParameter parameters[kWebRowMaxParameters];  // {none, kWebParam_None} after the last
};

constexpr int32_t kWebFallbackRowId = 123;

// The rows in their stored order, the fallback row last.
const WebConstructionRow* WebExport_ConstructionRows(int32_t* count);
// The number of parent roles a row names.
int32_t WebExport_RowRoleCount(const WebConstructionRow* row);
// The object's row: by its relation (a free expression that is not a parameter by 85, a
// function, or 56, a calculation), the first row of that id whose test the object passes
// (free pictures "PictureFree"; arc measures by one parent or not; colourings by two or four
// parents); else the fallback row.
const WebConstructionRow* WebExport_FindConstructionRow(GObj gobj);
// Checks once at start-up that every relation has a row, rows are in relation order, and
// every row is well formed; a fault is fatal.
void WebExport_CheckConstructionTable();
