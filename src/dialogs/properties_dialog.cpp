// The object properties dialog: which pages an object shows, the modal run with its
// retargeting and previews, and the Object, Label, Opacity, Value and Plot pages.
#include "dialogs/properties_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "books/book.h"
#include "books/prefs.h"
#include "calc/calc_compile.h"
#include "calc/calc_tokens.h"
#include "calc/data_function_kind.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "dialogs/properties_pages.h"
#include "gobjcons/transformed_picture.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/anim_button.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_description.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "labels/label.h"
#include "labels/label_notation.h"
#include "labels/label_placement.h"
#include "paths/locus_domain_undo.h"
#include "paths/path_marker.h"
#include "paths/sampler_kind.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_strings.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "scripts/script.h"
#include "scripts/script_view.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "ui/back_track.h"

namespace {

constexpr int32_t kDialogTextTable = 17;
// The row with units holds the placeholder ^A, which Dlg_PropPlot_GetDomainTitleWithUnits replaces
// with a unit name; the plain row serves a domain that has no unit.
constexpr uint16_t kRow_Domain = 36, kRow_DomainInUnits = 37;
constexpr uint16_t kRow_OriginalName = 38, kRow_OriginalCalculation = 39;
constexpr uint16_t kRow_UseLabelInTools = 95, kRow_UseLabelInSketches = 96, kRow_MatchSketchObject = 97,
                   kRow_MatchCoordSys = 98;
constexpr int32_t kUnitTable = 7;
// The sketch's distance unit is added to kRow_Pixels, so unit 0 reads row 4 and unit 2 reads row
// 6. The angle rows follow directly at 7 and 8, which leaves no room for a fourth distance unit in
// this numbering.
constexpr uint16_t kRow_Pixels = 4, kRow_Radians = 7, kRow_Degrees = 8;
constexpr int32_t kStatusTable = 16;
constexpr uint16_t kRow_ClickToView = 61;
constexpr int32_t kHelpTopic = 6;
// Families whose menus a closed properties dialog can change: labels, objects, styles,
// selection and text (1, 5, 7, 8, 14).
constexpr uint32_t kPropertiesStaleFamilies = 0x41A2;
constexpr int32_t kLabelFamily = 1, kSamplerFamily = 7, kTextFamily = 14;
constexpr int32_t kSamplerDomainMessage = 6;
// The usual starting flags of a control that the user can see and change. The templates set them
// for every object alike, and the Load step of a page then hides or disables what does not suit
// the object at hand.
constexpr uint16_t kShown = kDlgControlFlag_Enabled | kDlgControlFlag_Visible;

// gSheetsToShow: the pages each kind shows before the rules of DlgProp_SheetIsShown.
constexpr uint32_t Bit(int32_t sheet) { return 1u << sheet; }
// One kind and the set of its pages, with bit n standing for page number n.
struct KindSheets {
  int32_t kind;
  uint32_t sheets;
};
// A page listed here is shown without further tests, because DlgProp_SheetIsShown returns true as
// soon as the bit is found. Pages that depend on the single object, such as Opacity or the button
// pages, must therefore stay out of this table and be decided in that method's switch.
constexpr KindSheets gSheetsToShow[] = {
    {TextKind, Bit(kPropertySheet_Object)},
    {PointKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Label)},
    {StraightKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Label)},
    {CircleKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Label)},
    {PolygonKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Label)},
    {CircleInteriorKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Label)},
    {SamplerKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Plot)},
    {MeasureKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Label) | Bit(kPropertySheet_Value)},
    {CoordSysKind, Bit(kPropertySheet_Object)},
    {AxisKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Label) | Bit(kPropertySheet_Axis)},
    {ActionKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Label)},
    {ExpressionKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Label)},
    {ArcKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Label)},
    {ArcInteriorKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Label)},
    {MapKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Iteration)},
    {IterateImageKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Iteration)},
    {PictureKind, Bit(kPropertySheet_Object)},
    {TableKind, Bit(kPropertySheet_Object)},
    {AngleMarkerKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Label) | Bit(kPropertySheet_Marker)},
    {PathMarkerKind, Bit(kPropertySheet_Object) | Bit(kPropertySheet_Marker)},
};

// The search stops at the first row of the kind, so a second row for the same kind would have no
// effect. A kind without a row gets the Object page alone, which gives every object at least one
// page.
bool KindShows(int32_t kind, int32_t sheet) {
  for (const KindSheets& row : gSheetsToShow)
    if (row.kind == kind) return (row.sheets & Bit(sheet)) != 0;
  return sheet == kPropertySheet_Object;
}

// What the dialog keeps while it is open, and the page it was last left on.
struct PropDialogState {
  // The control arrays of the open dialog, indexed by page number; a page that does not apply has
  // a null entry. The platform gets the address of this table as its dialog data, and the
  // callbacks receive it back.
  DialogSheetTable sheets{};
  // The object being shown. Its address, not its value, goes to the page handlers, so it must hold
  // the right object before the sheets are prepared and until they are finished.
  GObj target = kNullMemRef;
  // Set while the dialog runs for an object that has just been made. The Object page then disables
  // the Hidden box, and the Plot page registers no undo for a domain change. A retarget clears it,
  // since the next object is not new.
  GObj newObjectTarget = kNullMemRef;
  // Starts at 1 for a run and drops to 0 on confirmation or on the first retarget, because a
  // retarget confirms the object it leaves.
  int32_t notConfirmed = 0;
  // Refuses a second dialog while one is running; both would share this state.
  bool open = false;
  // The Label page's text as last seen by the contents-changed procedure.
  std::u16string lastLabelText;
  // The buffer that the Label page's text control points to. It belongs to this state, so the page
  // only detaches it when it closes and must not free it. The extra unit is for the terminating
  // zero.
  char16_t labelText[kPropLabelUnits + 1] = {};
  // Opacity page previews.
  float savedOpacity = 1.0f;
  // Frame bit (0 or 1) as it was on loading, written back on cancel because the preview changes
  // the object itself. Only meaningful when the object has the frame ability.
  int32_t savedFrame = 0;
};
PropDialogState gProp;
// The page the dialog was on when it closed; it outlives the run, unlike gProp.target.
int32_t gLastSheet = kPropertySheet_Object;

// A record of the requests for the dialog, including those that were refused.
// Dlg_Debug_TakePropertiesRequests reads and resets it.
int32_t gRequestCount = 0;
GObj gLastRequestObject = kNullMemRef;
int32_t gLastRequestPage = -1;

const GObjRecord* Rec(GObj gobj) { return GObj_Deref(gobj); }
// A kind without a GetFormattingAbilities procedure counts as having no abilities, so the bit
// tests of the callers need no special case.
int32_t Abilities(GObj gobj) {
  const GObjValueProc abilities = GObjKind_Row(Rec(gobj)->kind).GetFormattingAbilities;
  return abilities ? abilities(gobj) : 0;
}
bool LabelAllowed(GObj gobj) {
  const GObjFlagProc allowed = GObjKind_Row(Rec(gobj)->kind).labelAllowed;
  return allowed && allowed(gobj);
}
bool IsMeasurement(GObj gobj) { return Genus_IsA(Rec(gobj)->genus, Measure_Genus); }
bool IsSampler(GObj gobj) { return Rec(gobj)->kind == SamplerKind; }
// A locus of a point: its traced object (first parent) is a point.
bool SamplerTracesPoint(GObj sampler) {
  const GObj traced = GObj_GetParent(sampler, 0);
  return traced && Genus_IsA(Rec(traced)->genus, Point_Genus);
}

// Replaces all flags at once but leaves the other fields alone, so a template can set the maximum
// before or after it.
void Set(DialogControl& c, uint32_t type, uint16_t flags) {
  c.type = type;
  c.flags = flags;
}
// Changes the visible bit alone. Enable does the same for the enabled bit, so a control can be
// visible but greyed, and the order of the two calls does not matter.
void Show(DialogControl& c, bool shown) {
  c.flags = shown ? static_cast<uint16_t>(c.flags | kDlgControlFlag_Visible)
                  : static_cast<uint16_t>(c.flags & ~kDlgControlFlag_Visible);
}
void Enable(DialogControl& c, bool enabled) {
  c.flags = enabled ? static_cast<uint16_t>(c.flags | kDlgControlFlag_Enabled)
                    : static_cast<uint16_t>(c.flags & ~kDlgControlFlag_Enabled);
}
GObj HeldObject(const DialogControl& c) { return static_cast<GObj>(c.value.handle); }
// The buffer starts out zeroed, so if nothing is written the result is an empty string. Text is
// limited to 255 units and the terminator.
std::u16string DialogText(int32_t table, uint16_t row) {
  char16_t text[256] = {};
  OS_GetStringAsUTF16(table, row, text, 256);
  return text;
}
// Cuts text that does not fit and ends it with a zero: a capacity of 5 keeps the first 4 units. A
// null buffer or a capacity below 1 is left untouched.
void CopyOut(const std::u16string& text, char16_t* out, int32_t capacity) {
  if (!out || capacity <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(text.begin(), n, out);
  out[n] = 0;
}
// Null, empty, and text made of spaces and tabs are blank. Any other character, a line break
// included, counts as text.
bool IsBlank(const char16_t* text) {
  for (; text && *text; ++text)
    if (*text != u' ' && *text != u'\t') return false;
  return true;
}
// A real number from the platform held to the range; not-a-number takes the fallback.
double Held(double value, double low, double high, double fallback) {
  // This test must come before the clamp: comparisons with not-a-number are false, so std::clamp
  // would hand it straight back. Infinities need no such care and end at a bound.
  if (std::isnan(value)) return fallback;
  return std::clamp(value, low, high);
}

// ---------------------------------------------------------------------------------------
// Templates of the pages of this file.

void ObjectTemplate(DialogControl* c) {
  // Target, NextTarget and WasHidden have no flags, so they are neither visible nor enabled. The
  // page uses them as storage that travels with the control array.
  Set(c[kPropObject_Target], kDlgControl_PageOwned, 0);
  Set(c[kPropObject_NextTarget], kDlgControl_PageOwned, 0);
  Set(c[kPropObject_Hidden], kDlgControl_Check, kShown);
  c[kPropObject_Hidden].maximum = 1;
  Set(c[kPropObject_WasHidden], kDlgControl_PageOwned, 0);
  Set(c[kPropObject_Parents], kDlgControl_PageOwned, kShown);
  Set(c[kPropObject_Children], kDlgControl_PageOwned, kShown);
  Set(c[kPropObject_ArrowSelectable], kDlgControl_Check, kShown);
  c[kPropObject_ArrowSelectable].maximum = 1;
  Set(c[kPropObject_Description], kDlgControl_StaticText, kShown);
}
void LabelTemplate(DialogControl* c) {
  Set(c[kPropLabel_Text], kDlgControl_TextBuffer, kShown);
  // For a text buffer the maximum is the number of units without the terminator, matching
  // labelText, which has one unit more.
  c[kPropLabel_Text].maximum = kPropLabelUnits;
  Set(c[kPropLabel_Show], kDlgControl_Check, kShown);
  c[kPropLabel_Show].maximum = 1;
  Set(c[kPropLabel_Style], kDlgControl_StyleButton, kShown);
  Set(c[kPropLabel_UseLabel], kDlgControl_Check, kShown);
  c[kPropLabel_UseLabel].maximum = 1;
  Set(c[kPropLabel_UseLabelCaption], kDlgControl_PageOwned, 0);
}
void OpacityTemplate(DialogControl* c) {
  Set(c[kPropOpacity_Percent], kDlgControl_Number, kShown);
  c[kPropOpacity_Percent].maximum = 100;
  Set(c[kPropOpacity_Frame], kDlgControl_Check, kShown);
  c[kPropOpacity_Frame].maximum = 1;
}
void ValueTemplate(DialogControl* c) {
  Set(c[kPropValue_Precision], kDlgControl_Integer, kShown);
  // The same upper bound is applied again when the Value page loads and confirms, where the
  // precision is clamped to 0 through 5. The three places must change together.
  c[kPropValue_Precision].maximum = 5;
  Set(c[kPropValue_DisplayWith], kDlgControl_RadioGroup, kShown);
  // ValueSheetHandler asserts this exact maximum on loading, so a further naming choice has to be
  // added both here and there.
  c[kPropValue_DisplayWith].maximum = kDisplayWith_CurrentLabel;
  Set(c[kPropValue_ParamValue], kDlgControl_Number, kShown);
  Set(c[kPropValue_ParamUnit], kDlgControl_PageOwned, kShown);
  Set(c[kPropValue_EditBox], kDlgControl_Check, kShown);
  c[kPropValue_EditBox].maximum = 1;
}
void PlotTemplate(DialogControl* c) {
  Set(c[kPropPlot_Samples], kDlgControl_Integer, kShown);
  Set(c[kPropPlot_Discrete], kDlgControl_RadioGroup, kShown);
  c[kPropPlot_Discrete].maximum = 1;
  Set(c[kPropPlot_BesideLow], kDlgControl_Drawn, kShown);
  Set(c[kPropPlot_DomainLow], kDlgControl_Number, kShown);
  Set(c[kPropPlot_DomainHigh], kDlgControl_Number, kShown);
  Set(c[kPropPlot_BesideHigh], kDlgControl_Drawn, kShown);
  Set(c[kPropPlot_Endpoints], kDlgControl_Check, kShown);
  c[kPropPlot_Endpoints].maximum = 1;
  Set(c[kPropPlot_Distortion], kDlgControl_Integer, kShown);
}

// The sheet table: each handler takes the dialog's target through the dialog data.
template <void (*Handler)(int32_t, GObj, DialogControl*)>
void Adapt(DialogControl* controls, int32_t operation, void* data) {
  // The dialog data is the address of gProp.target. Taking the handler as a template argument
  // turns every instance into a plain function that fits the table, and the object is read afresh
  // at each call, so the same table still works after a retarget.
  Handler(operation, *static_cast<const GObj*>(data), controls);
}

// The position of a row is its page number, so rows must stay in the order of the kPropertySheet
// constants. The first number is the size of the page's control array and has to cover every index
// the template and handler use: the Object page has eight controls, from Target to Description.
const SheetTableEntry kPropertySheets[kPropertySheetCount] = {
    {8, Adapt<ObjectSheetHandler>, ObjectTemplate},
    {5, Adapt<LabelSheetHandler>, LabelTemplate},
    {5, Adapt<MarkerSheetHandler>, MarkerSheetTemplate},
    {2, Adapt<LayerSheetHandler>, OpacityTemplate},
    {8, Adapt<LocusSheetHandler>, PlotTemplate},
    {5, Adapt<ValueSheetHandler>, ValueTemplate},
    {14, Adapt<AnimateButtonSheetHandler>, AnimateSheetTemplate},
    {3, Adapt<ShowHideButtonSheetHandler>, ShowHideSheetTemplate},
    {2, Adapt<MoveButtonSheetHandler>, MoveSheetTemplate},
    {1, Adapt<ScrollButtonSheetHandler>, ScrollSheetTemplate},
    {4, Adapt<LinkButtonSheetHandler>, LinkSheetTemplate},
    {7, Adapt<PresentationSheetHandler>, PresentationSheetTemplate},
    {4, Adapt<IterationMapSheetHandler>, IterationSheetTemplate},
    {6, Adapt<ParameterSheetHandler>, ParameterSheetTemplate},
    {1, Adapt<TableSheetHandler>, TableSheetTemplate},
    {1, Adapt<AxisSheetHandler>, AxisSheetTemplate},
    {2, Adapt<FunctionSheetHandler>, FunctionSheetTemplate},
};

// ---------------------------------------------------------------------------------------
// Preparing, retargeting and finishing.

int PrepareFor(GObj gobj) {
  // Fills the page arrays for one object, both when the dialog opens and after each retarget.
  // Which pages apply is worked out first, into one flag per page, since the choice depends on the
  // object alone.
  uint8_t applies[kPropertySheetCount] = {};
  for (int32_t i = 0; i < kPropertySheetCount; ++i) applies[i] = DlgProp_SheetIsShown(gobj, i) ? 1 : 0;
  // Must come before Dlg_PrepareSheets, which is given the address of this field and through it
  // hands the object to the page handlers.
  gProp.target = gobj;
  gProp.lastLabelText.clear();
  if (!Dlg_PrepareSheets(&gProp.sheets, kPropertySheets, kPropertySheetCount, applies, &gProp.target,
                         "controlsArray"))
    return 0;
  // Takes the loaded text as the starting point, so that the first contents-changed call does not
  // mistake it for something the user typed and change the naming choice on the Value page.
  if (const DialogControl* label = gProp.sheets.sheets[kPropertySheet_Label])
    gProp.lastLabelText = label[kPropLabel_Text].value.buffer ? label[kPropLabel_Text].value.buffer : u"";
  // The target becomes the sole selected object, which also marks it in the sketch while the
  // dialog is open.
  DeselectAll();
  Select(gobj);
  OS_Draw_UpdateDirtyRect(0);
  return 1;
}

// Ends the pages for the current target, either keeping or dropping their values. It is used when
// the dialog closes and also, as a confirmation, when the dialog moves on to another object.
void Finish(int confirmed) {
  const GObj gobj = gProp.target;
  // Invalidated before the pages write their values and again afterwards, so that both the area
  // the object covered and the area it covers now are redrawn.
  if (confirmed) Sketch_InvalidateGObj(gobj);
  Dlg_FinishSheets(&gProp.sheets, kPropertySheets, confirmed, &gProp.target);
  if (!confirmed) return;
  Sketch_InvalidateGObj(gobj);
  // Limited to links and presentations whose label is still in the DefaultFixed state; a label in
  // any other state is left as it is. The state is reset first so that the name is assigned anew,
  // and the text is measured last because the new name may have another size.
  if (Rec(gobj)->kind == ActionKind) {
    const int32_t type = Action_Data(gobj)->buttonType;
    if ((type == kButton_LinkToPage || type == kButton_LinkToURL || type == kButton_Presentation) &&
        Rec(gobj)->label.state == kLabelState_DefaultFixed) {
      // The default name of a link or presentation follows what the page made of it.
      GObj_Deref(gobj)->label.state = kLabelState_Unassigned;
      Label_GetName(gobj, 0, kLabelState_DefaultPermanent, nullptr, 0, 0);
      GObj_UpdateTextDimensions(gobj, 1);
    }
  }
}

// Accepts every object the pointer meets as a possible new target.
int32_t EligibleProc(GObj, int32_t, void*) { return 1; }
int32_t TrackChangedProc(GObj, GObj current, int32_t, void*) {
  if (current)
    Porvane_ShowGenericStatusMessage(kStatusTable, kRow_ClickToView);
  else
    OS_SetStatusText(u"");
  return 0;
}
// Notes the clicked object in the Object page's NextTarget slot and does not move the dialog
// itself. PropTargetChangedCallback picks the object up from there and makes the change.
void ChosenProc(GObj gobj, GObj, int32_t, void* data, int32_t* out) {
  auto* table = static_cast<DialogSheetTable*>(data);
  if (table->sheets[kPropertySheet_Object]) table->sheets[kPropertySheet_Object][kPropObject_NextTarget].value.handle = gobj;
  if (out) *out = 1;
}

// ---------------------------------------------------------------------------------------
// Helpers of the pages.

// The object's parents or children, each once; a polygon's parents drop only repeats in a
// row and a last vertex equal to the first.
WebThread ThreadCopy(GObj gobj, bool parents) {
  const GObjRecord* rec = Rec(gobj);
  const WebThread source = parents ? rec->parents : rec->children;
  // Callers compare the result with kEmptyThread to disable the list. A copy that is returned
  // belongs to the caller; the Object page disposes of it on confirm and cancel alike.
  if (!source) return kEmptyThread;
  return Web_CopyThreadWithoutDuplicates(source, parents && rec->relation == Polygon_C ? 1 : 0, nullptr);
}
WebShortType ThreadCount(WebThread thread) {
  WebShortType n = 0;
  Web_GetThreadLength(thread, &n);
  return n;
}

// The parameter's compiled tokens' first constant: its family names the unit.
CalcToken FirstUnitToken(GObj parameter) {
  const CompiledExpr& expr = Expression_Data(parameter)->compiledExpr;
  if (!expr.evalTokens || expr.numEvalTokens <= 0) return 0;
  // The scan is limited both by the recorded count and by what the handle really holds. With a
  // count of 12 but room for 10 tokens, it stops after the tenth. The result 0 means that no
  // constant was found.
  const auto held = static_cast<int32_t>(GMem_GetHandleSize(expr.evalTokens) / sizeof(CalcToken));
  const CalcToken* tokens = GMem_Ptr<const CalcToken>(expr.evalTokens);
  for (int32_t i = 0; i < std::min(held, expr.numEvalTokens); ++i) {
    const CalcToken family = Calc_TokenFamily(tokens[i]);
    if (family == floatConst_Token || family == angleConst_Token || family == distanceConst_Token) return tokens[i];
  }
  return 0;
}

// What a Plot page's object is.
struct PlotKinds {
  // The flags are not exclusive; several can hold for one object. A maintainer should test the
  // combination needed, not look for a single matching kind.
  bool functionPlot, parametricLocus, curvePlot, locus, ofSampler, ofPointSampler, picture;
};
PlotKinds KindsOf(GObj plot) {
  const GObjRecord* rec = Rec(plot);
  PlotKinds k{};
  k.functionPlot = Genus_IsA(rec->genus, FunctionPlot_Genus);
  k.parametricLocus = rec->relation == ParametricLocus_C;
  k.curvePlot = rec->relation == ParametricCartesianCurvePlot_C || rec->relation == ParametricPolarCurvePlot_C;
  k.locus = Genus_IsA(rec->genus, PointLocus_Genus);
  const GObj first = GObj_GetParent(plot, 0);
  // Function plots and curve plots are ruled out even if their first parent is a sampler, so the
  // flag is left for objects such as loci of another plot. ofPointSampler builds on it and asks in
  // addition that the parent samples points.
  k.ofSampler = first && Rec(first)->kind == SamplerKind && !k.functionPlot && !k.curvePlot;
  k.ofPointSampler = k.ofSampler && SamplerKind_SamplesPoints(first);
  k.picture = rec->relation == CustomTransformedPicture_C;
  return k;
}
// parametricLocus is missing on purpose in the sense that it grants nothing by itself: such an
// object gets the choice if it is also a point locus or is built on a sampler of points.
bool DisplayChoiceApplies(const PlotKinds& k) {
  return k.functionPlot || k.curvePlot || k.locus || k.ofPointSampler;
}

// A domain end in the units the page shows, and back.
double DomainToShown(GObj plot, double value) {
  const SamplerData* s = Sampler_Data(plot);
  if (s->isAngleParameter) return RadiansToAngle_UTIL(&value, 0);
  // Distances are stored in pixels and shown in the sketch's distance unit. ShownToDomain makes
  // the opposite conversion when the page is confirmed.
  if (s->isDistanceParameter) return PixelsToDistance_UTIL(&value, Sketch_GetDistanceUnit());
  return value;
}
double ShownToDomain(GObj plot, double value) {
  const SamplerData* s = Sampler_Data(plot);
  if (s->isAngleParameter) return AngleToRadians_UTIL(&value, Sketch_GetAngleUnit());
  if (s->isDistanceParameter) return DistanceToPixels_UTIL(&value, Sketch_GetDistanceUnit());
  // A parameter that is neither an angle nor a distance has no unit, so its value passes unchanged
  // in both directions.
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Shared state.

DialogSheetTable* DlgProp_Sheets() { return &gProp.sheets; }
GObj DlgProp_NewObjectTarget() { return gProp.newObjectTarget; }
// Both pointers have to be set and equal: the current sketch is itself the script being viewed.
// The pages use this to avoid redrawing, reselecting or recomputing a scripted object.
bool DlgProp_InScriptView() { return gSketch && gViewedScript && gSketch == gViewedScript; }
bool DlgProp_IsToolGiven(GObj gobj) {
  if (!DlgProp_InScriptView()) return false;
  // The givens occupy the first indexes of the script. With numGivens 3, indexes 0 to 2 are givens
  // and index 3 is not; a negative index is not one either.
  const int32_t index = Rec(gobj)->SObjIndex;
  return index >= 0 && index < gViewedScript->numGivens;
}

// ---------------------------------------------------------------------------------------
// Which pages.

int32_t DlgProp_GetSheetControlCount(int32_t sheet) {
  if (sheet < 0 || sheet >= kPropertySheetCount) return 0;
  return kPropertySheets[sheet].controlCount;
}

// Maps a button's type to its own page. The Label page is the answer when there is no such page,
// and action buttons have that page in any case, so the result can be opened directly.
int32_t Dlg_PropertySheetFromActionButton(GObj button) {
  if (!(button && Rec(button)->kind == ActionKind)) {
    Porvane_Assert(0, 2, "Dlg_PropertySheetFromActionButton() called with non-action button.");
    return kPropertySheet_Label;
  }
  switch (Action_Data(button)->buttonType) {
    case kButton_Hide:
    case kButton_Show: return kPropertySheet_ShowHideButton;
    case kButton_Animate: return kPropertySheet_AnimateButton;
    case kButton_Move: return kPropertySheet_MoveButton;
    case kButton_Scroll: return kPropertySheet_ScrollButton;
    case kButton_LinkToPage:
    case kButton_LinkToURL: return kPropertySheet_LinkButton;
    case kButton_Presentation: return kPropertySheet_Presentation;
    // These types have no page of their own. DlgProp_SheetIsShown compares the result with the
    // button page being asked about, so Label here means that none of the button pages appears.
    case kButton_HearOne:
    case kButton_HearTwo: return kPropertySheet_Label;
    default:
      Porvane_Assert(0, 1, "Dlg_PropertySheetFromActionButton() doesn't recognize this actionButton.");
      return kPropertySheet_Label;
  }
}

// The tests run from the narrowest to the most general: tool givens first, then expressions on the
// Value page, then the table of kinds, and last the rules that look at the single object. A page
// number out of range or a null object gives false.
bool DlgProp_SheetIsShown(GObj gobj, int32_t sheet) {
  if (!gobj || sheet < 0 || sheet >= kPropertySheetCount) return false;
  // Overrides everything below. A given of a tool shows these two pages even if its kind would add
  // others, such as Value for a measurement.
  if (DlgProp_IsToolGiven(gobj)) return sheet == kPropertySheet_Object || sheet == kPropertySheet_Label;
  const GObjRecord* rec = Rec(gobj);
  // The table gives expressions no Value page and the switch has no case for it, so this line
  // alone decides. Of the expressions, the page is for those of type 4 that are actual parameters.
  if (sheet == kPropertySheet_Value && rec->kind == ExpressionKind)
    return Expression_Data(gobj)->exprType == 4 && IsActualParameter(gobj);
  if (KindShows(rec->kind, sheet)) return true;
  switch (sheet) {
    case kPropertySheet_AnimateButton:
    case kPropertySheet_ShowHideButton:
    case kPropertySheet_MoveButton:
    case kPropertySheet_ScrollButton:
    case kPropertySheet_LinkButton:
    case kPropertySheet_Presentation:
      return rec->kind == ActionKind && Dlg_PropertySheetFromActionButton(gobj) == sheet;
    // The table lists just Object and Plot for samplers, so the Label page is added here for a
    // locus that traces a point.
    case kPropertySheet_Label: return rec->kind == SamplerKind && SamplerTracesPoint(gobj);
    case kPropertySheet_Parameter: return IsActualParameter(gobj) != 0;
    case kPropertySheet_Table: return Genus_IsA(rec->genus, UserEditableTable_Genus);
    case kPropertySheet_Iteration: return rec->relation == IteratedValuesTable_C;
    case kPropertySheet_Opacity:
      return (Abilities(gobj) & (isOpacityAdjustable_FormatAbility | isFrame_FormatAbility)) != 0;
    case kPropertySheet_Function: return rec->relation == PictureFunction_C;
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------
// The dialog.

int32_t Dlg_InvokePropertiesDialog(GObj gobj, int32_t sheet, int32_t newObject, int32_t* notConfirmed) {
  // Counted before the checks, so that a refused request is recorded too.
  ++gRequestCount;
  gLastRequestObject = gobj;
  gLastRequestPage = sheet;
  // Set early so that the returns below report an unconfirmed dialog without each having to do so.
  if (notConfirmed) *notConfirmed = 1;
  if (!(gobj && gSketch && !gProp.open)) {
    Porvane_Assert(0, 1, "Dlg_InvokePropertiesDialog() called with no object or while the dialog is open.");
    return 0;
  }
  // A caller may ask for a page the object does not have. The Object page is then opened instead
  // of failing.
  if (!DlgProp_SheetIsShown(gobj, sheet)) sheet = kPropertySheet_Object;
  gProp.newObjectTarget = newObject ? gobj : kNullMemRef;
  gProp.open = true;
  if (!PrepareFor(gobj)) {
    gProp.open = false;
    gProp.newObjectTarget = kNullMemRef;
    return 0;
  }
  const bool inScriptView = DlgProp_InScriptView();
  // Lets the user click another object in the sketch while the dialog is open. Left out for a
  // script, where the dialog also runs with a different last argument.
  if (!inScriptView)
    BackTrack_Commence(EligibleProc, nullptr, TrackChangedProc, ChosenProc, nullptr, 0, &gProp.sheets);
  gProp.notConfirmed = 1;
  gProp.sheets.firstSheet = sheet;
  const int confirmed = OS_InvokeDialog(kDialogKind_Properties, &gProp.sheets, PropertiesHaveChangedCallback,
                                        kHelpTopic, inScriptView ? 0 : 1)
                            ? 1
                            : 0;
  if (confirmed) gProp.notConfirmed = 0;
  // Clicking through objects may already have ended the tracking, hence the test before it is
  // terminated.
  if (!inScriptView && BackTrack_IsActive()) BackTrack_Terminate();
  // Done on cancel as well: a retarget may have confirmed earlier objects during the run, so their
  // menus can be out of date whatever the last button was.
  UIC_MarkFamiliesStale(kPropertiesStaleFamilies);
  gLastSheet = gProp.sheets.firstSheet;
  const GObj target = gProp.target;  // a retarget may have moved the dialog
  Finish(confirmed);
  // This follows the final answer of the dialog, whereas notConfirmed below reflects the whole
  // run. For example, moving from one object to a second and then cancelling returns 0 but reports
  // notConfirmed as 0, because the first object was kept.
  if (confirmed && gSketch->book) Book_MarkModified(gSketch->book, 1);
  if (inScriptView) ScriptView_RefreshStatementList(target, confirmed);
  if (notConfirmed) *notConfirmed = gProp.notConfirmed;
  // Cleared after Finish, since the Object and Plot handlers compare their object with this field
  // while confirming.
  gProp.newObjectTarget = kNullMemRef;
  gProp.target = kNullMemRef;
  gProp.open = false;
  return confirmed;
}

// Reading clears the record: a second call in a row returns 0 with a null object and page -1.
// Either pointer may be null.
int32_t Dlg_Debug_TakePropertiesRequests(GObj* lastObject, int32_t* lastPage) {
  const int32_t count = gRequestCount;
  if (lastObject) *lastObject = gLastRequestObject;
  if (lastPage) *lastPage = gLastRequestPage;
  gRequestCount = 0;
  gLastRequestObject = kNullMemRef;
  gLastRequestPage = -1;
  return count;
}

int32_t DlgProp_LastSheetUsed() { return gLastSheet; }

// Confirms the page values of the present object and reloads the same open dialog for the one in
// NextTarget. Returns 0 if there is no valid object to move to, in which case nothing has changed.
int PropTargetChangedCallback(void* dialogData) {
  auto* table = static_cast<DialogSheetTable*>(dialogData);
  const DialogControl* object = table->sheets[kPropertySheet_Object];
  // Read before Finish, which ends the arrays that hold it.
  const GObj next = object ? HeldObject(object[kPropObject_NextTarget]) : kNullMemRef;
  if (!(next && GObj_IsListed(Rec(next)))) {
    Porvane_Assert(0, 2, "dlg_prop: PropTargetChangedCallback found an invalid new gobj.");
    return 0;
  }
  DeselectAll();
  gProp.notConfirmed = 0;
  // Kept in a local because firstSheet is about to be overwritten for the next object.
  const int32_t shown = table->firstSheet;
  Finish(1);
  gProp.newObjectTarget = kNullMemRef;
  // With Shift held the dialog stays on the same page, provided the new object has it. From the
  // Plot page to a point it would fall back to Object, since a point has no Plot page.
  table->firstSheet = OS_IsShiftKeyDown() && DlgProp_SheetIsShown(next, shown) ? shown : kPropertySheet_Object;
  if (!PrepareFor(next)) {
    // Without arrays nothing can be shown; the platform closes the sheet, which cancels
    // nothing further.
    return 1;
  }
  return 1;
}

// Runs while the dialog is open, shows the effect of the controls on the object and keeps
// dependent controls in step. Returns 1 if it wrote to a control, so that the platform reloads
// what it displays. Pages that do not apply have null arrays and are skipped.
int PropertiesHaveChangedCallback(void* dialogData) {
  auto* table = static_cast<DialogSheetTable*>(dialogData);
  const GObj gobj = gProp.target;
  if (!gobj) return 0;
  int reload = 0;
  DialogControl* label = table->sheets[kPropertySheet_Label];
  DialogControl* value = table->sheets[kPropertySheet_Value];
  if (label && value) {
    const char16_t* typed = label[kPropLabel_Text].value.buffer;
    // Blank input is treated as empty, so typing just a space does not count as giving a name.
    const std::u16string text = typed && !IsBlank(typed) ? std::u16string(typed) : std::u16string();
    if (text != gProp.lastLabelText) {
      DialogControl& with = value[kPropValue_DisplayWith];
      const int32_t before = with.value.index;
      // The choice follows the label as long as the user has not picked something else: it still
      // equals the object's own setting, or it says no name and the label was empty. Typing a
      // first letter then selects the current label; deleting all text selects no name. Any other
      // choice is left alone.
      if (!text.empty() && (before == nameOrigin(gobj) || (gProp.lastLabelText.empty() && before == kDisplayWith_NoName)))
        with.value.index = kDisplayWith_CurrentLabel;
      else if (text.empty() && before == kDisplayWith_CurrentLabel)
        with.value.index = kDisplayWith_NoName;
      if (with.value.index != before) reload = 1;
      gProp.lastLabelText = text;
    }
  }
  if (DialogControl* iteration = table->sheets[kPropertySheet_Iteration])
    if (IterationSheet_Preview(gobj, iteration)) reload = 1;
  if (DialogControl* animate = table->sheets[kPropertySheet_AnimateButton])
    if (AnimAction_ApplyDialogRootOptions(animate)) reload = 1;
  if (DialogControl* marker = table->sheets[kPropertySheet_Marker])
    if (MarkerSheet_Preview(gobj, marker)) reload = 1;
  if (DialogControl* function = table->sheets[kPropertySheet_Function]) FunctionSheet_Preview(gobj, function);
  if (DialogControl* layer = table->sheets[kPropertySheet_Opacity]) {
    const int32_t abilities = Abilities(gobj);
    if (abilities & isFrame_FormatAbility) {
      GObjRecord* rec = GObj_Deref(gobj);
      const int32_t framed = layer[kPropOpacity_Frame].value.index ? 1 : 0;
      // Written only on a real change, so that typing on other pages does not cause needless
      // redrawing. The mask touches bit 0 and keeps the other style flags.
      if ((rec->styleFlags & 1) != framed) {
        rec->styleFlags = (rec->styleFlags & ~1) | framed;
        Sketch_InvalidateGObj(gobj);
      }
    }
    if (abilities & isOpacityAdjustable_FormatAbility) {
      DialogControl& percent = layer[kPropOpacity_Percent];
      // A field that does not hold a number falls back to the opacity the object has now, so the
      // preview stays put while the user is in the middle of typing.
      const double typed = Held(percent.value.number, 0.0, 100.0, GObj_GetOpacity(gobj) * 100.0);
      GObj_SetOpacity(gobj, static_cast<float>(typed / 100.0));
      const double shown = static_cast<double>(GObj_GetOpacity(gobj)) * 100.0;
      // Puts what the object accepted back into the field. Typing 150 is held to 100, the opacity
      // becomes 1.0, and since 100 differs from 150 the field is rewritten and reloaded.
      if (shown != percent.value.number) {
        percent.value.number = shown;
        reload = 1;
      }
    }
  }
  return reload;
}

// ---------------------------------------------------------------------------------------
// Titles of the Plot and Value pages; the parameter's unit.

void Dlg_PropPlot_GetDomainTitleWithUnits(char16_t* text, int32_t capacity, GObj plot) {
  // Titles exist for function plots, parametric loci and curve plots, the three kinds that have a
  // domain on the Plot page. For others the method asserts and leaves the caller's buffer
  // untouched.
  if (!(plot && IsSampler(plot))) {
    Porvane_Assert(0, 2, "Dlg_PropPlot_GetDomainTitleWithUnits() called with no function plot.");
    return;
  }
  const PlotKinds k = KindsOf(plot);
  if (!(k.functionPlot || k.parametricLocus || k.curvePlot)) {
    Porvane_Assert(0, 2, "Dlg_PropPlot_GetDomainTitleWithUnits() called with non-FunctionPlot/ParametricLocus.");
    return;
  }
  const SamplerData* s = Sampler_Data(plot);
  std::u16string unit;
  // Curve plots are kept out of the angle units, and a distance unit is named for parametric loci
  // alone. In the remaining cases the unit stays empty and the title without units is used.
  if (!k.curvePlot && s->isAngleParameter)
    unit = DialogText(kUnitTable, Sketch_GetAngleUnit() != 0 ? kRow_Degrees : kRow_Radians);
  else if (k.parametricLocus && s->isDistanceParameter)
    unit = DialogText(kUnitTable, static_cast<uint16_t>(kRow_Pixels + Sketch_GetDistanceUnit()));
  if (unit.empty()) {
    CopyOut(DialogText(kDialogTextTable, kRow_Domain), text, capacity);
    return;
  }
  std::u16string title = DialogText(kDialogTextTable, kRow_DomainInUnits);
  // Replaces the two characters of the placeholder with the unit name, at its first occurrence. A
  // text without the placeholder is used as it stands.
  const size_t at = title.find(u"^A");
  if (at != std::u16string::npos) title.replace(at, 2, unit);
  CopyOut(title, text, capacity);
}

void Dlg_PropValue_GetDisplayWithOriginalNameAppearance(GObj gobj, char16_t* text, int32_t capacity, int32_t* shown) {
  Porvane_Assert(DlgProp_SheetIsShown(gobj, kPropertySheet_Value), 1,
                 "Dlg_PropValue_GetDisplayWithOriginalNameAppearance() called on an object with no Value page.");
  // An expression that also belongs to the measurement genus is a calculation and is worded as
  // such; other objects get the wording for an original name.
  const bool calculation = Rec(gobj)->kind == ExpressionKind && IsMeasurement(gobj);
  CopyOut(DialogText(kDialogTextTable, calculation ? kRow_OriginalCalculation : kRow_OriginalName), text, capacity);
  // A parameter reports 0 here, so the caller can leave the choice out for it. The text is filled
  // in regardless.
  if (shown) *shown = IsActualParameter(gobj) ? 0 : 1;
}

// Gives 0 for a plain number, 1 for an angle and 2 for a distance, judged by the first constant in
// the parameter's compiled tokens. Anything else asserts and is treated as a plain number.
int32_t GetParamUnitIndex(GObj parameter) {
  if (!IsActualParameter(parameter)) {
    Porvane_Assert(0, 1, "GetParamUnitIndex() called on non-parameter.");
    return 0;
  }
  switch (Calc_TokenFamily(FirstUnitToken(parameter))) {
    case floatConst_Token: return 0;
    case angleConst_Token: return 1;
    case distanceConst_Token: return 2;
    default:
      Porvane_Assert(0, 1, "dlg_prop:GetParamUnitType found an illegal unit value.");
      return 0;
  }
}

// ---------------------------------------------------------------------------------------
// Object page.

void ObjectSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: ObjectSheetHandler found a NULL array pointer.")) return;
  const bool inScriptView = DlgProp_InScriptView();
  const bool isNew = gobj == gProp.newObjectTarget;
  switch (operation) {
    case kSheetOp_Load: {
      const GObjRecord* rec = Rec(gobj);
      c[kPropObject_Target].value.handle = gobj;
      c[kPropObject_NextTarget].value.handle = kNullMemRef;
      c[kPropObject_Hidden].value.index = rec->hidden ? 1 : 0;
      // Keeps the exact value, while the check box above holds just 0 or 1. Confirming needs the
      // exact one to put the object back as it was.
      c[kPropObject_WasHidden].value.index = rec->hidden;
      // A hidden object is made visible for as long as the dialog is open, so that the user sees
      // what is being edited. Confirm and cancel both undo this from WasHidden.
      if (!inScriptView && rec->hidden) GObj_alterVisibility(gobj, 0, 0);
      Enable(c[kPropObject_Hidden], !isNew && rec->kind != MapKind);
      const WebThread parents = ThreadCopy(gobj, true), children = ThreadCopy(gobj, false);
      c[kPropObject_Parents].value.handle = parents;
      // The maximum is the last index, not the count: three parents give 2, and an empty list
      // gives -1 and is disabled on the next line.
      c[kPropObject_Parents].maximum = ThreadCount(parents) - 1;
      Enable(c[kPropObject_Parents], parents != kEmptyThread);
      c[kPropObject_Children].value.handle = children;
      c[kPropObject_Children].maximum = ThreadCount(children) - 1;
      Enable(c[kPropObject_Children], children != kEmptyThread);
      c[kPropObject_ArrowSelectable].value.index = Rec(gobj)->arrowSelectable ? 1 : 0;
      const bool given = DlgProp_IsToolGiven(gobj);
      c[kPropObject_Description].value.text =
          given ? GObj_InstantiateDescriptionText(gobj, 13, 171) : GObj_GetDescriptionString(gobj);
      // Comes after the general Enable calls so that it wins over them for a given of a tool.
      if (given) {
        Enable(c[kPropObject_Hidden], false);
        Enable(c[kPropObject_ArrowSelectable], false);
      }
      break;
    }
    case kSheetOp_Confirm:
    case kSheetOp_Cancel: {
      const int32_t original = c[kPropObject_WasHidden].value.index;
      if (operation == kSheetOp_Confirm) {
        int32_t hidden = c[kPropObject_Hidden].value.index ? 1 : 0;
        // If the object was hidden and stays hidden, its former value is kept instead of being
        // flattened to 1. With an original of 2 and the box still checked, hidden ends as 2.
        if (original && hidden) hidden = original;
        if (inScriptView) {
          GObj_Deref(gobj)->hidden = hidden;
        } else {
          // First takes back the temporary showing, then applies the user's choice. The second
          // call thus compares with the state before the dialog opened: an object that was hidden
          // and stays hidden is simply hidden again and the second step finds nothing to change.
          GObj_alterVisibilityIfChanged(gobj, original, 0);
          GObj_alterVisibilityIfChanged(gobj, hidden, isNew ? 0 : 1);
        }
        GObj_Deref(gobj)->arrowSelectable = c[kPropObject_ArrowSelectable].value.index ? 1 : 0;
      } else if (!inScriptView) {
        GObj_alterVisibilityIfChanged(gobj, original, 0);
      }
      WebThread parents = c[kPropObject_Parents].value.handle, children = c[kPropObject_Children].value.handle;
      // The two threads and the description text were made for the page on loading, so they are
      // released on both ways out and then cleared from the controls.
      Web_DisposeThread(&parents);
      Web_DisposeThread(&children);
      c[kPropObject_Parents].value.handle = c[kPropObject_Children].value.handle = kEmptyThread;
      Porv_free(const_cast<char16_t*>(c[kPropObject_Description].value.text));
      c[kPropObject_Description].value.text = nullptr;
      if (inScriptView && operation == kSheetOp_Confirm) ScriptView_RefreshStatementList(gobj, 1);
      break;
    }
    default:
      Dlg_UnhandledSheetOperation("ObjectSheetHandler");
      return;
  }
  if (!inScriptView && Rec(gobj)->hidden) {
    // An object that ends up hidden must not remain in the selection that PrepareFor put it in.
    if (GObj_Deref(gobj)->nextSelected != kGObjUnlinked) Deselect(gobj);
    Porvane_Assert(operation != kSheetOp_Load, 2,
                   "dlg_prop: ObjectSheetHandler finished setup and the object is still hidden.");
  }
}

// ---------------------------------------------------------------------------------------
// Label page.

namespace {
// The style block of the Label page: the style as loaded, then as the page has it.
struct LabelStyles {
  MFS_Style loaded;
  MFS_Style current;
};
}  // namespace

void LabelSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: LabelSheetHandler found a NULL array pointer.")) return;
  const bool inScriptView = DlgProp_InScriptView();
  const bool given = DlgProp_IsToolGiven(gobj);
  switch (operation) {
    case kSheetOp_Load: {
      const GObjRecord* rec = Rec(gobj);
      // Emptied first, because an object without a label of its own skips the next step and would
      // otherwise show the text of the previous target.
      gProp.labelText[0] = 0;
      if (rec->label.state >= kLabelState_DefaultPermanent)
        Label_GetLabelString(gobj, kLabelState_Unassigned, gProp.labelText, kPropLabelUnits + 1, 1);
      c[kPropLabel_Text].value.buffer = gProp.labelText;
      c[kPropLabel_Text].maximum = kPropLabelUnits;
      const bool labelled = LabelAllowed(gobj);
      c[kPropLabel_Show].value.index = Label_IsLabelShown(gobj) ? 1 : 0;
      Enable(c[kPropLabel_Show], labelled && !given);
      // Holds two copies of the text style: one as loaded and one for the Style button to change.
      // If the memory cannot be had, the button is disabled and the rest of the page works as
      // usual.
      const MemRef block = GMem_NewHandle(sizeof(LabelStyles), kGMemFlag_Clear, "LabelSheet style", 0);
      if (block) {
        auto* styles = GMem_Ptr<LabelStyles>(block);
        // An object with a label of its own, or a measurement, starts from its own text style.
        // Others start from the style the sketch uses for their kind, where a text type of 6 or
        // more is taken as 0.
        if (rec->label.state >= kLabelState_DefaultPermanent || IsMeasurement(gobj)) {
          MFS_Style_Intersect(&styles->loaded, &rec->textStyle, 1);
        } else {
          TextType_GetStyle(&styles->loaded, GObjKind_Row(rec->kind).textType < 6 ? GObjKind_Row(rec->kind).textType : 0,
                            gSketch);
        }
        styles->current = styles->loaded;
      }
      c[kPropLabel_Style].value.handle = block;
      Enable(c[kPropLabel_Style], block && !inScriptView &&
                                      (labelled || rec->kind == MeasureKind || rec->kind == ActionKind ||
                                       rec->kind == ExpressionKind));
      c[kPropLabel_UseLabel].value.index = rec->label.aux ? 1 : 0;
      if (!inScriptView) {
        // The check box has one meaning in a sketch and others in a tool, so its wording is chosen
        // here by row number: for a sketch, for an object of the tool that is not a given, and for
        // a given, where coordinate systems have their own text.
        c[kPropLabel_UseLabelCaption].value.index = kRow_UseLabelInTools;
        Enable(c[kPropLabel_UseLabel], rec->relation != Free_C);
      } else if (!given) {
        c[kPropLabel_UseLabelCaption].value.index = kRow_UseLabelInSketches;
      } else {
        c[kPropLabel_UseLabelCaption].value.index =
            Genus_IsA(rec->genus, CoordSys_Genus) ? kRow_MatchCoordSys : kRow_MatchSketchObject;
        Enable(c[kPropLabel_Show], false);
      }
      break;
    }
    case kSheetOp_Confirm: {
      char16_t* text = c[kPropLabel_Text].value.buffer;
      if (text) {
        text[kPropLabelUnits] = 0;
        // Symbol names are expanded in the page's buffer before the comparison below, which must
        // see the text in the form in which it would be stored.
        Label_ExpandSymbolNames(text, kPropLabelUnits + 1);
      }
      const GObjRecord* rec = Rec(gobj);
      const bool hasUserLabel = rec->label.state >= kLabelState_DefaultPermanent;
      int32_t wantShown = c[kPropLabel_Show].value.index ? 1 : 0;
      if (text && !IsBlank(text)) {
        char16_t current[kPropLabelUnits + 1] = {};
        if (hasUserLabel) Label_GetLabelString(gobj, kLabelState_Unassigned, current, kPropLabelUnits + 1, 1);
        // An unchanged label is not stored again, so merely confirming the dialog does not turn a
        // default name into a label of the user's.
        if (!hasUserLabel || std::u16string(current) != text) {
          if (!inScriptView) Label_InvalidateLabelRect(gobj);
          Label_SetUserLabelString(gobj, text, inScriptView ? 0 : 1);
          // When the Value page has been set to use the current label and the object is still
          // named otherwise, the switch is made here, after the new label is in place for it to
          // use.
          const DialogControl* value = gProp.sheets.sheets[kPropertySheet_Value];
          if (!inScriptView && value && value[kPropValue_DisplayWith].value.index == kDisplayWith_CurrentLabel &&
              nameOrigin(gobj) != kNameOrigin_Label)
            ResetAppearance_NamedFromLabel(gobj);
        }
      } else if (hasUserLabel) {
        // Clearing the text hides the label but does not erase the stored one. An object that had
        // none keeps the state of the Show box.
        wantShown = 0;
      }
      if (LabelAllowed(gobj) && wantShown != (Label_IsLabelShown(gobj) ? 1 : 0)) {
        Label_ShowLabel(gobj, wantShown, nullptr, inScriptView ? 0 : 1);
        UIC_MarkFamilyStale(kLabelFamily);
      }
      GObj_Deref(gobj)->label.aux = c[kPropLabel_UseLabel].value.index ? 1 : 0;
      MemRef block = c[kPropLabel_Style].value.handle;
      if (!inScriptView && block) {
        const auto* styles = GMem_Ptr<const LabelStyles>(block);
        // The loaded copy serves as the reference, so the style is applied only if the user
        // changed it. It is copied out of the block before the call, which then does not depend on
        // a pointer into that block.
        if (std::memcmp(&styles->loaded, &styles->current, sizeof(MFS_Style)) != 0) {
          const MFS_Style style = styles->current;
          GObj_ApplyTextStyle(gobj, &style, 0);
        }
        UIC_MarkFamilyStale(kTextFamily);
      }
      if (inScriptView) ScriptView_RefreshStatementList(gobj, 1);
      // Confirming goes on into the cancel branch, where both paths release the style block and
      // detach the text buffer.
      [[fallthrough]];
    }
    case kSheetOp_Cancel:
      if (c[kPropLabel_Style].value.handle) GMem_DisposeHandle(c[kPropLabel_Style].value.handle);
      c[kPropLabel_Style].value.handle = kNullMemRef;
      c[kPropLabel_Text].value.buffer = nullptr;
      break;
    default: Dlg_UnhandledSheetOperation("LabelSheetHandler");
  }
}

// ---------------------------------------------------------------------------------------
// Opacity page.

void LayerSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: LayerSheetHandler found a NULL array pointer.")) return;
  const int32_t abilities = Abilities(gobj);
  const bool opacity = abilities & isOpacityAdjustable_FormatAbility;
  const bool frame = abilities & isFrame_FormatAbility;
  switch (operation) {
    case kSheetOp_Load:
      if (opacity) {
        // The preview writes the opacity into the object while the user types, so cancelling needs
        // this earlier value.
        gProp.savedOpacity = GObj_GetOpacity(gobj);
        c[kPropOpacity_Percent].value.number = static_cast<double>(gProp.savedOpacity) * 100.0;
      } else {
        c[kPropOpacity_Percent].value.number = 0;
        // Without the opacity ability the percentage stays visible but greyed, while the frame box
        // below is hidden altogether.
        Enable(c[kPropOpacity_Percent], false);
      }
      if (frame) {
        gProp.savedFrame = Rec(gobj)->styleFlags & 1;
        c[kPropOpacity_Frame].value.index = gProp.savedFrame;
      } else {
        Show(c[kPropOpacity_Frame], false);
      }
      break;
    case kSheetOp_Confirm:
      if (frame) {
        GObjRecord* rec = GObj_Deref(gobj);
        rec->styleFlags = (rec->styleFlags & ~1) | (c[kPropOpacity_Frame].value.index ? 1 : 0);
      }
      if (opacity) {
        // A field without a number falls back to the opacity from before the dialog, not to the
        // last preview. Otherwise a typed 40 becomes 0.4.
        const double percent = Held(c[kPropOpacity_Percent].value.number, 0.0, 100.0, gProp.savedOpacity * 100.0);
        GObj_SetOpacity(gobj, static_cast<float>(percent / 100.0));
      }
      Sketch_InvalidateGObj(gobj);
      break;
    case kSheetOp_Cancel:
      if (frame) {
        GObjRecord* rec = GObj_Deref(gobj);
        rec->styleFlags = (rec->styleFlags & ~1) | gProp.savedFrame;
      }
      // Undoes whatever the preview did. The two abilities are handled apart because the saved
      // values are set on loading only for those the object has.
      if (opacity) GObj_SetOpacity(gobj, gProp.savedOpacity);
      Sketch_InvalidateGObj(gobj);
      break;
    default: Dlg_UnhandledSheetOperation("LayerSheetHandler");
  }
}

// ---------------------------------------------------------------------------------------
// Value page.

void ValueSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: ValueSheetHandler found a NULL array pointer.")) return;
  const bool parameter = IsActualParameter(gobj) != 0;
  const bool inScriptView = DlgProp_InScriptView();
  switch (operation) {
    case kSheetOp_Load: {
      if (Rec(gobj)->kind == ExpressionKind && !parameter)
        Porvane_Assert(Expression_Data(gobj)->exprType == 4, 2, "Functions should never have a Properties Value panel.");
      const ValueKindData* v = Value_Data(gobj);
      // Brings a stored precision outside 0 to 5 into the range of the control. Confirming
      // compares the clamped number with the stored one, so such an object is corrected at that
      // point.
      c[kPropValue_Precision].value.index = std::clamp(v->precision, 0, 5);
      Porvane_Assert(c[kPropValue_DisplayWith].maximum == kDisplayWith_CurrentLabel, 1,
                     "ValueSheetHandler() only knows of three nameOrigin values.");
      c[kPropValue_DisplayWith].value.index = v->nameOrigin;
      if (parameter) {
        c[kPropValue_ParamValue].value.number = Param_GetValue(gobj);
        c[kPropValue_ParamUnit].value.index = GetParamUnitIndex(gobj);
        c[kPropValue_EditBox].value.index = Param_IsContentEditable(gobj) ? 1 : 0;
      } else {
        // These three controls belong to parameters; other objects with a Value page have a result
        // that is computed, not typed.
        Show(c[kPropValue_ParamValue], false);
        Show(c[kPropValue_ParamUnit], false);
        Show(c[kPropValue_EditBox], false);
      }
      break;
    }
    case kSheetOp_Confirm: {
      // Gathers the results of all the steps below, so that the object and what depends on it are
      // recomputed at most once, at the end.
      bool changed = false;
      if (parameter) {
        const int32_t edit = c[kPropValue_EditBox].value.index ? 1 : 0;
        if (edit != (Param_IsContentEditable(gobj) ? 1 : 0)) {
          Expression_Data(gobj)->contenteditable = edit;
          MetaTextGObj_ClearMFSMap(gobj);
          changed = true;
        }
        const double typed = c[kPropValue_ParamValue].value.number;
        // An infinite value or one that is not a number is ignored and the parameter keeps its
        // value. In a script a changed value is refused with an assertion. The setter stands
        // before the || so that it runs even if changed is already true.
        if (std::isfinite(typed) && typed != Param_GetValue(gobj)) {
          if (inScriptView)
            Porvane_Assert(0, 1, "Can't change the value of a scripted parameter.");
          else
            changed = Param_SetValueAndUnits(gobj, typed, 1) || changed;
        }
      }
      const int32_t precision = std::clamp(c[kPropValue_Precision].value.index, 0, 5);
      if (precision != Value_Data(gobj)->precision) {
        Value_Data(gobj)->precision = precision;
        MetaTextGObj_ClearMFSMap(gobj);
        changed = true;
      }
      const int32_t origin = c[kPropValue_DisplayWith].value.index;
      // Compared with the object as it is now: if the Label page has already switched the name to
      // the label, the two agree and nothing is done twice.
      if (origin != nameOrigin(gobj)) {
        changed = true;
        if (origin == kDisplayWith_Original)
          ResetAppearance_NamedFromTemplate(gobj);
        else if (origin == kDisplayWith_NoName)
          ResetAppearance_NoVisibleName(gobj);
        else if (origin == kDisplayWith_CurrentLabel)
          ResetAppearance_NamedFromLabel(gobj);
        else
          changed = false;
      }
      if (changed && !inScriptView) GObj_reconstrainAndRedrawGObjAndDescendents(gobj);
      break;
    }
    case kSheetOp_Cancel: break;
    default: Dlg_UnhandledSheetOperation("ValueSheetHandler");
  }
}

// ---------------------------------------------------------------------------------------
// Plot page.

void LocusSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: LocusSheetHandler found a NULL array pointer.")) return;
  if (!IsSampler(gobj)) {
    Porvane_Assert(0, 2, "dlg_prop: LocusSheetHandler called with no sampler.");
    return;
  }
  const PlotKinds k = KindsOf(gobj);
  // Discrete or continuous display can be chosen for plots, point loci and objects built on a
  // sampler of points, but not for transformed pictures. Arrowheads at the ends need the same and
  // are further denied to those built on a sampler of points.
  const bool display = DisplayChoiceApplies(k) && !k.picture;
  const bool endpoints = display && !k.ofPointSampler;
  const bool inScriptView = DlgProp_InScriptView();
  const bool domain = k.functionPlot || k.parametricLocus || k.curvePlot;
  // Gives the domain in shown units with the lower end first. Loading and confirming both use it,
  // so a field the user has not touched compares equal to the number computed again on confirming.
  auto shownDomain = [&](double* low, double* high) {
    const SamplerData* s = Sampler_Data(gobj);
    double pair[2] = {DomainToShown(gobj, s->domainLow), DomainToShown(gobj, s->domainHigh)};
    OrderPair_UTIL(pair);
    *low = pair[0];
    *high = pair[1];
  };
  switch (operation) {
    case kSheetOp_Load: {
      const SamplerData* s = Sampler_Data(gobj);
      c[kPropPlot_Samples].value.index = s->sampleCount;
      c[kPropPlot_Samples].minimum = Sampler_GetMinimumResolution(Rec(gobj));
      c[kPropPlot_Samples].maximum = gPrefs.maxSamples;
      Enable(c[kPropPlot_Samples], !inScriptView);
      c[kPropPlot_Discrete].value.index = s->discrete ? 1 : 0;
      Show(c[kPropPlot_Discrete], !k.picture);
      Enable(c[kPropPlot_Discrete], display);
      c[kPropPlot_BesideLow].value.handle = kNullMemRef;
      // Function plots have a drawn part on both sides of the domain fields, parametric loci just
      // at the low side and curve plots just at the high side.
      Show(c[kPropPlot_BesideLow], k.functionPlot || k.parametricLocus);
      Show(c[kPropPlot_BesideHigh], k.functionPlot || k.curvePlot);
      shownDomain(&c[kPropPlot_DomainLow].value.number, &c[kPropPlot_DomainHigh].value.number);
      Show(c[kPropPlot_DomainLow], domain);
      Show(c[kPropPlot_DomainHigh], domain);
      // In a script the domain can be edited for angle parameters alone; in a sketch it is open
      // for the other kinds as well.
      const bool domainEditable = !inScriptView || s->isAngleParameter;
      Enable(c[kPropPlot_DomainLow], domainEditable);
      Enable(c[kPropPlot_DomainHigh], domainEditable);
      c[kPropPlot_Endpoints].value.index = s->domainArrowheads ? 1 : 0;
      Show(c[kPropPlot_Endpoints], endpoints);
      Show(c[kPropPlot_Distortion], k.picture);
      if (k.picture) c[kPropPlot_Distortion].value.index = TransformedPicture_GetUserDistortionLimit(gobj);
      break;
    }
    case kSheetOp_Confirm: {
      bool changed = false;
      SamplerData* s = Sampler_Data(gobj);
      // Both sides are reduced to 0 or 1 first, so that different non-zero values do not pass for
      // a change. Switching also resets width, stroke and point style to fixed values, replacing
      // those the plot had.
      if (display && (c[kPropPlot_Discrete].value.index ? 1 : 0) != (s->discrete ? 1 : 0)) {
        s->discrete = s->discrete ? 0 : 1;
        GObjRecord* rec = GObj_Deref(gobj);
        rec->width = 1;
        rec->stroke = 2;
        rec->pointStyle = 1;
        UIC_MarkFamilyStale(kSamplerFamily);
        Sketch_InvalidateRect(nullptr);
        changed = true;
      }
      if (k.picture && c[kPropPlot_Distortion].value.index != TransformedPicture_GetUserDistortionLimit(gobj)) {
        TransformedPicture_SetUserDistortionLimit(gobj, c[kPropPlot_Distortion].value.index);
        changed = true;
      }
      if (endpoints) {
        const int32_t arrows = c[kPropPlot_Endpoints].value.index ? 1 : 0;
        if (arrows != (Sampler_Data(gobj)->domainArrowheads ? 1 : 0)) {
          Sampler_Data(gobj)->domainArrowheads = arrows;
          changed = true;
        }
      }
      // The setter clamps the count and reports whether anything changed; it stands before the ||
      // so that an earlier change cannot skip it. A scripted object refuses a new count with an
      // assertion.
      if (c[kPropPlot_Samples].value.index != Sampler_Data(gobj)->sampleCount) {
        if (inScriptView)
          Porvane_Assert(0, 1, "Locus sheet can't change the number of samples of a scripted object.");
        else
          changed = Sampler_SetClampedResolution(gobj, c[kPropPlot_Samples].value.index) || changed;
      }
      if (domain) {
        double loaded[2];
        shownDomain(&loaded[0], &loaded[1]);
        const double typedLow = c[kPropPlot_DomainLow].value.number, typedHigh = c[kPropPlot_DomainHigh].value.number;
        // Only what the user changed goes back: the conversion there and back may round.
        if (std::isfinite(typedLow) && std::isfinite(typedHigh) &&
            (typedLow != loaded[0] || typedHigh != loaded[1])) {
          // Ends typed in the wrong order are swapped: 10 and 2 are stored as 2 and 10.
          double pair[2] = {ShownToDomain(gobj, typedLow), ShownToDomain(gobj, typedHigh)};
          OrderPair_UTIL(pair);
          // Must precede the two assignments, while the sampler still has its old domain. A new
          // object is left out, as it has no earlier domain worth returning to. The sampler data
          // is fetched again afterwards instead of reusing the pointer from before the call.
          if (gobj != gProp.newObjectTarget) LocusDomain_RegisterUndo(gobj);
          s = Sampler_Data(gobj);
          s->domainLow = pair[0];
          s->domainHigh = pair[1];
          // Sent after both ends are stored, so that a listener does not see a domain with one new
          // and one old end.
          Listening_Shout(&GObj_Deref(gobj)->listeners, GObj_ShoutData(gobj), kSamplerDomainMessage);
          changed = true;
        }
      }
      if (changed && !DlgProp_InScriptView()) GObj_reconstrainAndRedrawGObjAndDescendents(gobj);
      break;
    }
    case kSheetOp_Cancel: break;
    default: Dlg_UnhandledSheetOperation("LocusSheetHandler");
  }
}
