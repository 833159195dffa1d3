// Where a shown label goes and how it is shown, measured, hit, drawn and dragged. A label
// hangs on an anchor of its object (a point's location, the centre of a box, the point of a
// path at the label's position parameter, a point on an angle marker's label line) at an
// offset that keeps it beside the anchor; an unplaced label (position unset) is placed by
// the default rules the next time it is constrained.
//
// Angle markers' labels are centred: their stored location and offset describe the top
// left corner, but placement reads and writes them as the label's centre. Every function
// works on the current sketch.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

// Places the object's shown label beside it again (its anchor from the object's geometry,
// then its location from the offset). Nothing for hidden, undefined or unshown labels;
// allocates nothing for a label that has been placed.
void Label_Constrain(GObj gobj);
// The automatic direction of an unplaced label: the freest direction around the anchor
// among the object, its children and its parents. 1 when the offset changed.
int Label_SetDefaultOffset(GObj gobj, INT_Point anchor);
// Places the label where the user put it (its corner, or its centre for angle markers),
// held near its anchor; marks the book modified when the label moved.
void Label_SetPosition(GObj gobj, INT_Point labelPoint);
// Shows or hides the object's label (a small polygon hands the request to its vertices when
// they have simple labels); a given point puts the label's lower right corner just above
// and left of it. invalidate redraws the label's old and new places.
void Label_ShowLabel(GObj gobj, int show, const INT_Point* point, int invalidate);
// Measures a visible, defined, shown label afresh; any other gets the width -1 (unmeasured).
void Label_UpdateLabelDimensions(GObj gobj);
// 0 when the label is not shown, else 1 with its rectangle, measured first when needed.
// Fatal for a hidden or undefined object: callers test that first.
int Label_GetRect(GObj gobj, INT_Rect* rect);
// Whether the point lies in the label's rectangle; fatal for an unmeasured label.
int Label_PointInLabel(INT_Point point, GObj gobj);
// Adds the label's rectangle to the update region when the object is defined and visible
// and its label shown.
void Label_InvalidateLabelRect(GObj gobj);
// The shown flag; a small polygon counts as shown when its own label is not and its
// visible vertices all show theirs.
int Label_IsLabelShown(GObj gobj);
// Shows the labels that make up the object's name: its parents', entering parents that are
// named after their own parents.
void Label_ShowThreadLabels(GObj gobj);
// Shows the labels a parental name is made of, or the object's own label.
void Label_ApplyDefaultParentalLabels(GObj gobj);
// Shows a new point's label when the sketch labels new points.
void Label_AutoShowNewPointLabel(GObj gobj);
// Shows or hides the labels of the polygon's vertices when they are simple; 1 when it did.
int Label_ShowPolygonVertexLabels(GObj gobj, int show, int invalidate);
// 1 when every vertex is visible (unless hidden ones are ignored) and every vertex label
// the user typed is one unit, or a letter and a digit or apostrophe.
int Label_VerticesHaveSimpleLabels(GObj gobj, int ignoreHidden);
