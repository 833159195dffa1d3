// The object entries of the web export: what each object is, how it is constructed (its row
// of the construction table, its parents by role, its construction parameters), where it is,
// its text or expression, its label and, in a tool, its role; and the items only action
// buttons, samplers and tables carry. Objects are keyed and referred to by their export
// number, which the run keeps in each object's traversal stamp. Every routine answers 0, the
// writer's error, or 100 when memory runs out.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/memory/gmem.h"

struct JSONWriter;
struct WebExportContext;
struct Sketch;

// Numbers the objects of the sketch 1, 2, 3 ... in list order (their export numbers, kept
// in their traversal stamps); the sketch's stamp counter is raised past them, so that later
// walks never take a stamp an object already carries.
void WebExport_NumberObjects(Sketch* sketch);
// The object's export number.
int32_t WebExport_ExportNumber(GObj gobj);
// The export number as a UTF-16 string (allocated with the tag "createIdStringForGObj"; the
// caller frees it with Porv_free); none when memory runs out.
char16_t* createIdStringForGObj(const void* context, GObj gobj);

// One item of "objects": the object's export number as the key, its entry as the value.
// The writer's context must be the run's WebExportContext.
int32_t output_gobj(JSONWriter* writer, GObj gobj);
// The construction part of an entry: "parents", the construction parameters, "constraint",
// "geom", "textMFS", "image", the expression items, "orientation", "shape", the iteration
// items and "shouldAutogenerateLabel", each under its row's flags.
int32_t output_gobj_constraint(JSONWriter* writer, GObj gobj);
// The notation tree as a markup string: option 1 writes the export copy (overline-only
// styles become overbars), 0 a plain copy. 100 when a copy or the markup cannot be made.
int32_t output_measurement(JSONWriter* writer, MemRef tree, int32_t option);

// The items of a hide, show or toggling button: its construction name, its two messages
// (the label for each mode, computed without changing the button) and "fade".
int32_t output_togglebutton(JSONWriter* writer, GObj button);
// The pixels per step of a move button's speed code: 0 slow 1, 1 medium 3, 2 fast 5, 3
// instant 0; any other code warns and gives 0.
int32_t ConvertSpeedToPixels(int32_t speed);
// The page's "objects" item, one entry per object in list order, with the latent
// visibility of the objects its show buttons can show; the page must be current and
// numbered. No item for a page without objects.
int32_t WebExport_WritePageObjects(JSONWriter* writer, Sketch* page);
// Whether the tool page holds a given, an assumed or a constructible object; the context's
// tool coordinate system is left as it was.
bool WebExport_PageHasToolRoles(WebExportContext* context, Sketch* page);
// The items of samplers, tables and buttons, appended to their entries after "style".
int32_t WebExport_WriteSamplerItems(JSONWriter* writer, GObj sampler);
int32_t WebExport_WriteTableItems(JSONWriter* writer, GObj table);
int32_t WebExport_WriteButtonItems(JSONWriter* writer, GObj button);
