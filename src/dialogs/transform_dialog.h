// The controller of the Translate, Rotate and Dilate dialogs, and Reflect, which has none.
// Each page keeps its fourteen dialog controls between invocations; the controller chooses a
// transformation relation from them and from the marked roles (centre, mirror, vector,
// angle, distance, ratio), builds the construction request (parents from marked objects,
// data from the fixed values), previews the images while the dialog is open, lets the user
// mark objects by clicking them meanwhile, and finally constructs the images as one step.
//
// Previews are made without undo records and taken back object by object, so the undo and
// redo lists are exactly as they were when the dialog closes; only the final construction is
// recorded.
#pragma once

#include <cstdint>

#include "dialogs/dialog_controls.h"
#include "gobjdefs/gobj.h"
#include "porvane/web.h"

constexpr int32_t kTransformDialogControls = 14;

// The controls, by what their values mean. Angles are kept in radians and distances in
// pixels; while the dialog shows them they are in the page's angle and distance units.
enum : int32_t {
  kTransformCtl_Transformation = 0,  // 0 translate, 1 rotate, 2 dilate, 3 reflect
  kTransformCtl_TranslationKind = 1,  // 0 polar, 1 rectangular, 2 marked vector
  kTransformCtl_PolarAngleSource = 2,  // check boxes: 0 fixed, 1 marked
  kTransformCtl_PolarAngle = 3,
  kTransformCtl_DistanceSource = 4,  // polar distance, or horizontal
  kTransformCtl_VerticalSource = 5,
  kTransformCtl_Distance = 6,
  kTransformCtl_Vertical = 7,
  kTransformCtl_RotationSource = 8,
  kTransformCtl_RotationAngle = 9,
  kTransformCtl_RatioSource = 10,
  kTransformCtl_Numerator = 11,
  kTransformCtl_Denominator = 12,
  kTransformCtl_DialogOpen = 13,  // not shown
};

enum : int32_t {
  kTransform_Translate = 0,
  kTransform_Rotate = 1,
  kTransform_Dilate = 2,
  kTransform_Reflect = 3,
};

struct TransformDialogValues {
  DialogControl control[kTransformDialogControls];
};

// What building a transformation's images needs: the relation, the marked parents after the
// pre-image, the fixed values as data, and whether it is a preview (quiet: no questions, no
// errors, no undo).
struct TransformRequest {
  int32_t relation;
  WebThread parents;
  WebThread data;
  int32_t parentCount;
  int32_t dataCount;
  int32_t quiet;
};

// Fills a new page's values with the defaults: 90 degrees, the ratio 1/2 and distances of one
// unit of the preferred distance unit (100 pixels when that unit is pixels).
void TransformDialogInit(TransformDialogValues* values, int32_t distanceUnit);

// The command (0 translate, 1 rotate, 2 dilate, 3 reflect) on the current selection.
void TransformCommand(int32_t transformation);
// Runs the dialog (0-2) of the transformation over the selection.
void InvokeTransformDialog(int32_t dialog, int32_t transformation);
// The relation the values and the marked roles of the current sketch choose.
int32_t FindConstraint(const TransformDialogValues* values);
// Builds the request of the values' relation; the values are in the page's units. 1 on
// success; on failure the request holds no threads. Unless quiet, problems are reported or
// asked about.
int BuildConstructionRequestFromRelation(const TransformDialogValues* values, TransformRequest* request, int quiet);
// The dialog's contents-changed procedure: takes back the previous preview and, while the
// dialog is open, makes a new one. Answers 0: no control needs reloading.
int TransformDlg_Preview(void* values);
// Constructs the images of the selection (a quiet request: the preview) and frees the
// request's threads. 1 on success.
int TransformDlg_ConstructImages(TransformRequest* request);

// Lets the dialog follow a role of the current sketch that now has the slot state.
void TransformDlg_DefaultToMarkedValue(int32_t role, int32_t state);
// The translation kind of the current sketch's dialog (0 polar, 1 rectangular, 2 by a marked
// vector), which marking distances and vectors also sets.
int32_t TransformDlg_GetTranslationKind();
void TransformDlg_SetTranslationKind(int32_t kind);

// The hover session while the dialog is open: which objects a click may mark, the status
// line for the object under the mouse, and the click itself.
int32_t TransformDlg_Eligible(GObj gobj, int32_t context, void* data);
int32_t TransformDlg_StatusProc(GObj previous, GObj current, int32_t context, void* data);
void TransformDlg_BackClickChosen(GObj gobj, GObj caption, int32_t context, void* data, int32_t* out);
// Marks the clicked object for the dialog's transformation and redoes the preview.
void TransformDlg_Chosen(GObj gobj);
