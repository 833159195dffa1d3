// Live references (glim text) in a caption being edited: a press on an object of the
// sketch inserts a reference to it at the session's selection (a click or a drag released
// over it, a variant chosen from a menu), with a short animation from the object to the
// caret; and the clipboard keeps its own map of the objects that copied text refers to, so
// that a paste into the same sketch keeps the references live, a paste into another sketch
// makes them plain text (after one warning per run), and disposed objects drop out of it.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"

struct Gesture;
struct MFS_EditContext;
struct Sketch;

// The status cursor of a reference drag.
constexpr int32_t kCursor_InsertReference = 34;
// The drag state's tag.
constexpr const char* kGlimDragStateTag = "SketchMFS_MidEdit_HandleGObjPress:InsertableGlimTextDragState";

// A press on an object the edited caption may refer to. With pressKind other than 1, one of
// the modifier bits 0x123 and an object offering several variants, a menu chooses one,
// inserted at once (0). Otherwise 1 with a drag tracker in *gesture and the status cursor;
// 0 when the press is ignored (no memory).
int SketchMFS_MidEdit_HandleGObjPress(GObj gobj, INT_Point press, int32_t pressKind, uint16_t modifiers,
                                      int32_t clientValue, Gesture* gesture, int32_t* statusCursor);
// Inserts a reference to the object (showing the variant) at the session's selection;
// with a point, a rectangle also travels from the object to the caret. 0 when no reference
// could be made.
int SketchMFS_InsertGlimTextReference(const INT_Point* point, GObj gobj, int32_t variant);

// The editor's copy and paste filters: the copied tree's references are renumbered into
// the clipboard's map; a pasted tree's are renumbered from it into the session's (plain
// text when it belongs to another sketch, refers to an emptied cell or past the map).
// Both answer 1.
int SketchMFS_RememberGlimTextOnClipboard(MFS_EditContext* session, MemRef* tree);
int SketchMFS_RemapPastedGlimText(MFS_EditContext* session, MemRef* tree);
// Empties the clipboard's map.
void ForgetGlimTextOnClipboard();

// Tests only: the clipboard map's objects (none for an emptied cell) and its owner; the
// running insertion animation's duration in seconds (0 when none runs); the warning made
// due again.
int32_t SketchMFS_Debug_ClipboardMap(GObj* cells, int32_t capacity, Sketch** owner);
double SketchMFS_Debug_AnimationSeconds();
// Runs the animation's last tick at once.
void SketchMFS_Debug_FinishAnimation();
void SketchMFS_Debug_ResetBrokenLinkWarning();
