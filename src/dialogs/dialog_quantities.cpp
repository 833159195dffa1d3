/*
 * Builds the notation trees that dialogs show for marked objects, plot domains and the objects
 * held in dialog controls. Dlg_GetMFSQuantity picks the source by request: a role of the current
 * sketch, or a control in the dialog's data. A single object is named directly; a compound
 * quantity is streamed in from a markup template, whose numbered parameters QuantityParameter
 * replaces with the names of the objects in a QuantityTemplate. A missing object or a failed read
 * gives no tree.
 */
#include "dialogs/dialog_quantities.h"

#include <string>

#include "dialogs/dialog_sheets.h"
#include "dialogs/dlg_item.h"
#include "dialogs/multi_label.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "graphing/graph_ui.h"
#include "graphing/table_commands.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kDialogTextTable = 17;
constexpr uint16_t kVariableTRow = 51;
// The Object page's control 0 holds the target; the Plot page's control 2 the object drawn
// beside the domain.
constexpr int32_t kObjectSheet = 0, kPlotSheet = 4;
constexpr int32_t kTargetControl = 0, kBesideDomainControl = 2;

// The object a role of the current sketch holds, when its group is complete.
GObj RoleObject(int32_t role) {
  // The role's field is read as an object only once the role is known to be marked. No sketch and
  // an unmarked role both give none, which lets callers use this as a test.
  if (!gSketch || !Role_IsPrimaryMarked(role)) return kNullMemRef;
  return static_cast<GObj>(gSketch->roles[role].holderOrCount);
}

MemRef RoleAsMFS(GObj gobj, MemRef parent, int32_t flavor) {
  // No object gives no tree. A measurement is named by its readable name or label, and the flavor
  // matters only for the other objects.
  if (!gobj) return kNullMemRef;
  if (Genus_IsA(GObj_Deref(gobj)->genus, UniMeasure_Genus)) return Unimeasure_GetReadableNameOrLabel(gobj, parent);
  return GObjMFS_GetNameAsMFS(gobj, parent, flavor, 0);
}

MemRef Role(int32_t role) { return RoleAsMFS(RoleObject(role), kNullMemRef, role == kRole_AngleMarker ? -1 : 0); }

// A template's reading options and the objects its parameters %1 to %4 name.
struct QuantityTemplate {
  // Must stay the first member: the reader is given a pointer to it, and QuantityParameter casts
  // that pointer back to the whole struct.
  MFS_StreamInOptions base;
  GObj objects[4];
  bool domain;  // parameter 2 falls back to the plot's variable t
};

// Hands a finished tree to the reader and, when there is a parent, attaches it there and marks the
// parent for reintegration. A null tree is reported as no memory and leaves the parent untouched.
int32_t Deliver(MemRef* node, MemRef parent, MemRef made) {
  *node = made;
  if (!made) return kMFSStream_NoMemory;
  if (parent) {
    MFS_AddNewChild(parent, made);
    MFS_MarkNeedsReintegration(parent);
  }
  return kMFSStream_OK;
}

int32_t QuantityParameter(MemRef* node, const void* text, int32_t length, MemRef parent,
                          MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  auto& quantity = *reinterpret_cast<QuantityTemplate*>(options);
  const auto* name = static_cast<const char16_t*>(text);
  // %1 to %4 map to objects[0] to objects[3]. Only the first character is looked at, so a longer
  // name that begins with 2 also means parameter 2. Other names go to the generic internalizer at
  // the end.
  if (length >= 1 && name[0] >= u'1' && name[0] <= u'4') {
    const GObj gobj = quantity.objects[name[0] - u'1'];
    // A domain with no object for parameter 2 shows the variable's letter from the string table
    // instead of failing.
    if (!gobj && quantity.domain && name[0] == u'2') {
      char16_t t[8] = {};
      OS_GetStringAsUTF16(kDialogTextTable, kVariableTRow, t, 8);
      const MemRef letter = MFS_NewTextNodeW(t, static_cast<int32_t>(std::char_traits<char16_t>::length(t)),
                                             kNullMemRef);
      if (!letter) return kMFSStream_NoMemory;
      const MemRef styled = GObjMFS_ItalicizeIfPreferred(letter);
      // When styling gives nothing, the plain letter is still owned here and has to be disposed.
      if (!styled) {
        MFS_DisposeSubexpression(letter);
        return kMFSStream_NoMemory;
      }
      return Deliver(node, parent, styled);
    }
    if (!gobj) return kMFSStream_NoMemory;
    // The name is built without a parent because Deliver does the attaching. In a domain template
    // even a measurement is named through GObjMFS_GetNameAsMFS; role templates use its readable
    // name.
    return Deliver(node, parent,
                   quantity.domain ? GObjMFS_GetNameAsMFS(gobj, kNullMemRef, -1, 0)
                                   : RoleAsMFS(gobj, kNullMemRef, -1));
  }
  return GObj_MFS_GenericGObjTemplateParameterInternalizer(node, text, length, parent, options);
}

// Reads the markup with the objects as its parameters; the caller owns the returned tree. A result
// up to a warning keeps the tree, while a worse one disposes whatever was built and returns none.
MemRef StreamTemplate(const char16_t* markup, const GObj (&objects)[4], bool domain) {
  QuantityTemplate quantity{{QuantityParameter, nullptr, kTextEncoding_UTF16, 0, 0},
                            {objects[0], objects[1], objects[2], objects[3]},
                            domain};
  MemRef root = kNullMemRef;
  if (MFS_StreamIn(&root, markup, &quantity.base) > kMFSStream_Warning) {
    if (root) MFS_DisposeSubexpression(root);
    return kNullMemRef;
  }
  return root;
}

// A template over roles: none unless every role it names is there.
MemRef RoleTemplate(const char16_t* markup, std::initializer_list<int32_t> roles) {
  // The order of the list sets the numbering: its first role becomes %1. There are four slots, so
  // a list may name at most four roles.
  GObj objects[4] = {};
  int32_t i = 0;
  for (const int32_t role : roles) {
    objects[i] = RoleObject(role);
    if (!objects[i++]) return kNullMemRef;
  }
  return StreamTemplate(markup, objects, false);
}

GObj SheetObject(const DialogSheetTable* table, int32_t sheet, int32_t control) {
  // A sheet that does not apply to the dialog's target has a null array, which reads as no object.
  if (!table || !table->sheets[sheet]) return kNullMemRef;
  return static_cast<GObj>(table->sheets[sheet][control].value.handle);
}

MemRef DomainBetweenEndpoints(const void* dialogData) {
  const auto* table = static_cast<const DialogSheetTable*>(dialogData);
  const GObj plot = SheetObject(table, kObjectSheet, kTargetControl);
  // Function plots are samplers of their own genus, not point loci: any sampler has a domain.
  if (!plot || GObj_Deref(plot)->kind != SamplerKind) {
    Porvane_Assert(0, 1,
                   "Dlg_GetMFSQuantity(DomainBetweenEndpoints_DialogMFSQuantity):Called without a function plot or "
                   "pointLocus!!");
    return kNullMemRef;
  }
  // The plot is parameter 1 and the object beside the domain parameter 2. That object may be
  // missing, since the domain flag then supplies the variable's letter.
  const GObj objects[4] = {plot, SheetObject(table, kPlotSheet, kBesideDomainControl), kNullMemRef, kNullMemRef};
  const bool functionPlot = Genus_IsA(GObj_Deref(plot)->genus, FunctionPlot_Genus);
  return StreamTemplate(functionPlot ? u"<H<!A3><T'  '><%2xd0><T'  '><!A3>>" : u"<H<!A3><T'  '><%2><T'  '><!A3>>",
                        objects, true);
}

// The object a plotting dialog holds in the control, or none with the warning.
GObj HeldObject(const void* dialogData, int32_t control, const char* warning) {
  // The data is taken as an array of DlgItem, and the object is the first word of the chosen
  // item's value.
  const GObj gobj = dialogData ? static_cast<GObj>(static_cast<const DlgItem*>(dialogData)[control].Word())
                               : kNullMemRef;
  if (!gobj) Porvane_Assert(0, 1, warning);
  return gobj;
}

}  // namespace

// The request decides what dialogData is cast to, without a check, so it must come from the dialog
// that the request belongs to. Requests for marks ignore it. The caller owns the returned tree.
MemRef Dlg_GetMFSQuantity(int32_t request, const void* dialogData) {
  switch (request) {
    case kDlgQuantity_PlotTableDataPair: return PlotTableData_GetCurrentCoordinatePairMFS();
    case kDlgQuantity_VectorStart: return Role(kRole_VectorStart);
    case kDlgQuantity_VectorEnd: return Role(kRole_VectorEnd);
    case kDlgQuantity_Angle:
      if (RoleObject(kRole_AngleMeasure)) return Role(kRole_AngleMeasure);
      if (RoleObject(kRole_AngleMarker)) return Role(kRole_AngleMarker);
      // With first point A, vertex B and last point C, the parameters %1, %2 and %3 are C, B and
      // A.
      return RoleTemplate(u"<H<!D0><%1><%2><%3>>", {kRole_AngleLastPoint, kRole_AngleVertex, kRole_AngleFirstPoint});
    case kDlgQuantity_Ratio:
      if (RoleObject(kRole_RatioMeasure)) return Role(kRole_RatioMeasure);
      // The second-segment role is %1, so it is written ahead of the first-segment role.
      if (Role_IsPrimaryMarked(kRole_Ratio2Segments))
        return RoleTemplate(u"</<%1><%2>>", {kRole_RatioSecondSegment, kRole_RatioFirstSegment});
      if (Role_IsPrimaryMarked(kRole_Ratio3Points)) {
        // Points without a label take theirs as they are first named. The ratio reads
        // P1P3 : P1P2; named first in the order they were chosen, P1, P2 and P3 are
        // labelled in that order, as Show Labels would.
        for (const int32_t role : {kRole_RatioThirdPoint, kRole_RatioSecondPoint, kRole_RatioFirstPoint})
          if (const MemRef name = RoleAsMFS(RoleObject(role), kNullMemRef, -1)) MFS_DisposeSubexpression(name);
        // P1 is the third-point role, P2 the second and P3 the first, so %1%3 over %1%2 is P1P3
        // over P1P2.
        return RoleTemplate(u"</<H<%1><%3>><H<%1><%2>>>",
                            {kRole_RatioThirdPoint, kRole_RatioSecondPoint, kRole_RatioFirstPoint});
      }
      return kNullMemRef;
    case kDlgQuantity_FirstDistance: return Role(kRole_FirstDistance);
    case kDlgQuantity_SecondDistance: return Role(kRole_SecondDistance);
    case kDlgQuantity_Center: return RoleTemplate(u"<H<T'About Center '><%1>>", {kRole_Center});
    case kDlgQuantity_DomainBetweenEndpoints: return DomainBetweenEndpoints(dialogData);
    case kDlgQuantity_LabelExample: {
      const auto* controls = static_cast<const DialogControl*>(dialogData);
      return controls ? MultiLabel_BuildExampleMFS(controls[kMultiLabel_FirstLabel].value.buffer) : kNullMemRef;
    }
    case kDlgQuantity_PlotPointsX:
    case kDlgQuantity_PlotPointsY: {
      // Item 2 holds the measurement for x and item 4 the one for y.
      const GObj measurement =
          HeldObject(dialogData, request == kDlgQuantity_PlotPointsX ? 2 : 4,
                     "Dlg_GetMFSQuantity(PlotPointsValueX) called when no mark is available.");
      return measurement ? Unimeasure_GetReadableNameOrLabel(measurement, kNullMemRef) : kNullMemRef;
    }
    case kDlgQuantity_CurveX:
    case kDlgQuantity_CurveY: {
      // Item 1 holds the function for x and item 2 the one for y.
      const GObj function =
          HeldObject(dialogData, request == kDlgQuantity_CurveX ? 1 : 2,
                     "Dlg_GetMFSQuantity(PlotPointsValueX) called when no mark is available.");
      return function ? PlotCurveDialogUI_GetParametricFunctionAppearance(function) : kNullMemRef;
    }
    default:
      Porvane_Assert(0, 1, "Dlg_Tran_GetCurrentMarkAsMFS() called with unknown or non-existing iRequestedMark.");
      return kNullMemRef;
  }
}
