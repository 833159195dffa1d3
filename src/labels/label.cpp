// Label promotion, names built from parents and the refresh of dependent names.
//
// Invariants: a label's state only rises through PromoteLabel; the two ways down are the
// refresh of dependents, which drops a child to 0 for an instant to rebuild it at its old
// level, and replacing the whole record. While an object's own name or its dependents are
// being built its state reads 8 (busy), so that the nested promotions a name causes never
// rebuild it from under itself.
#include "labels/label.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "books/archive_request.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_names.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjdefs/text_methods.h"
#include "gobjdefs/text_styles.h"
#include "labels/label_placement.h"
#include "labels/label_pool.h"
#include "mfs/mfs_node.h"
#include "paths/function_plot_name.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/text/utf16char.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

constexpr int32_t kBuiltCapacity = kLabelMaxBuiltUnits + 1;  // a built text and its terminator
constexpr int32_t kSmallPolygonVertices = 7;
constexpr int32_t kLabelUpdateLock = 8;
// Passes of the text refresh before it is taken for a loop and stopped.
constexpr int32_t kMaxRefreshPasses = 20;
constexpr int32_t kRefreshOwnLabel = 0;
constexpr int32_t kRefreshParentLabel = 1;
constexpr int32_t kRefreshParentRebuilt = 2;

GObj sLockedLabel = kNullMemRef;
int32_t sLockedWas = 0;
bool sUpdatingDependents = false;

LabelData& LabelOf(GObj gobj) { return GObj_Deref(gobj)->label; }

bool IsSmallPolygon(GObj gobj) { return Label_IsSmallPolygon(gobj) != 0; }

bool IsDerivative(const GObjRecord* rec) { return Genus_IsA(rec->genus, MetaDerivative_Genus); }
bool IsFunctionPlot(const GObjRecord* rec) { return Genus_IsA(rec->genus, FunctionPlot_Genus); }

WebShortType ParentCount(GObj gobj) {
  WebShortType length = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->parents, &length);
  return length;
}

// The text refresh of captions that show labels is marked with temporary role 27, which
// debug lock 8 guards while the refresh runs.
bool IsMarkedForRefresh(GObj gobj) { return Role_IsMarked(kRole_LabelUpdate, gobj) != 0; }

void SetRefreshMark(GObj gobj, bool on) {
  if (IsMarkedForRefresh(gobj) == on) return;
  if (on)
    Role_MarkObject(kRole_LabelUpdate, gobj, kNullMemRef, 0);
  else
    Role_UnmarkObject(gSketch->roles, kRole_LabelUpdate, gobj);
}

void MarkForTextRefresh(GObj gobj, int32_t reason) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const MetaTextMethods* text = GObjKind_Row(rec->kind).textMethods;
  if (!text || !text->mustRebuildOnStateChange || !GObj_IsListed(rec) || IsMarkedForRefresh(gobj)) return;
  if (text->mustRebuildOnStateChange(gobj, reason)) SetRefreshMark(gobj, true);
}

void MarkChildrenForTextRefresh(GObj gobj, int32_t reason) {
  WebShortType length = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->children, &length);
  for (WebShortType i = 0; i < length; ++i)
    MarkForTextRefresh(static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(gobj)->children, i)), reason);
}

std::vector<GObj> sPendingDependents;

bool HasParentalChild(GObj gobj);

// Rebuilds the names built from the object's label at their own levels, and marks the texts
// showing them.
void UpdateDependentsOf(GObj gobj) {
  // Its name now serves in other names: it must be one that they can be built from.
  if (LabelOf(gobj).state < kLabelState_ParentalTemp && HasParentalChild(gobj))
    PromoteLabel(gobj, kLabelState_ParentalTemp, nullptr, 0, 0);
  const int32_t saved = LabelOf(gobj).state;
  LabelOf(gobj).state = kLabelState_Busy;
  WebShortType length = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->children, &length);
  for (WebShortType i = 0; i < length; ++i) {
    const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(gobj)->children, i));
    const int32_t state = LabelOf(child).state;
    if (state == kLabelState_ParentalTemp || state == kLabelState_DefaultParental ||
        state == kLabelState_DefaultPermanent) {
      LabelOf(child).state = kLabelState_Unassigned;
      PromoteLabel(child, state, nullptr, 1, 0);
      Porvane_Assert(state == kLabelState_DefaultPermanent || LabelOf(child).state >= state, 1,
                     "Label_UpdateDependents change in 0649: PromoteLabel() didn't conform -- see comment. Ignore with "
                     "Tables in files pre-0674.");
    }
    MarkForTextRefresh(child, kRefreshParentLabel);
    Web_GetThreadLength(GObj_Deref(gobj)->children, &length);  // a rebuilt child may have moved the web
  }
  LabelOf(gobj).state = saved;
}

void ProcessPendingDependents() {
  for (size_t next = 0; next < sPendingDependents.size(); ++next) UpdateDependentsOf(sPendingDependents[next]);
  sPendingDependents.clear();
}

// Rebuilds every marked text, in list order, until none is marked.
void RefreshMarkedTexts() {
  for (int32_t pass = 0; Role_GetCount(kRole_LabelUpdate) > 0; ++pass) {
    if (pass >= kMaxRefreshPasses) {
      // Texts that keep marking each other would never finish: drop the marks.
      Porvane_Assert(0, 1, "Label_UpdateDependents() found apparent recursion in the labeler; its text refresh stops.");
      for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) SetRefreshMark(g, false);
      return;
    }
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
      if (!IsMarkedForRefresh(g)) continue;
      if (const MetaTextMethods* text = GObjKind_Row(GObj_Deref(g)->kind).textMethods; text && text->rebuildOnStateChange)
        text->rebuildOnStateChange(g);
      ProcessPendingDependents();  // names the rebuild changed
      SetRefreshMark(g, false);
      MarkChildrenForTextRefresh(g, kRefreshParentRebuilt);
    }
  }
}

bool HasParentalChild(GObj gobj) {
  WebShortType length = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->children, &length);
  for (WebShortType i = 0; i < length; ++i) {
    const int32_t state = LabelOf(static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(gobj)->children, i))).state;
    if (state == kLabelState_ParentalTemp || state == kLabelState_DefaultParental) return true;
  }
  return false;
}

int32_t Append(char16_t* buffer, int32_t length, const char16_t* text, int32_t count) {
  for (int32_t i = 0; i < count && length < kLabelMaxBuiltUnits; ++i) buffer[length++] = text[i];
  buffer[length] = 0;
  return length;
}

// The name made of the parents' labels (or the plot's or button's own default), into the
// buffer of kBuiltCapacity units. False when the object gets no such name; *failure is 100
// when a parent's name could not be stored.
// Whether the object gets a name built from its parents' labels (a plot or a button names
// itself).
bool QualifiesForParentalName(GObj gobj, int forceFixed) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const bool image = Label_IsTransformedImage(gobj);
  if (forceFixed && !image) return false;
  return (Constraint_Row(rec->relation).flags & kConstraintFlag_LabelFromParents) || image ||
         (IsSmallPolygon(gobj) && !forceFixed) || IsDerivative(rec) || IsFunctionPlot(rec) ||
         rec->kind == ActionKind || rec->kind == AngleMarkerKind;
}

bool BuildsFromParents(GObj gobj, int forceFixed) {
  const GObjRecord* rec = GObj_Deref(gobj);
  return QualifiesForParentalName(gobj, forceFixed) && !IsFunctionPlot(rec) && rec->kind != ActionKind;
}

// Names the ancestors a parental name is built from, farthest first, before the name itself:
// each name then finds its parents named, and a chain of images as long as the sketch is
// named without a nesting as deep as the chain. 0, or the failure of one of them.
int32_t NameAncestorsFirst(GObj gobj) {
  struct Frame {
    GObj gobj;
    int32_t next;
    int32_t last;
    int forced;  // as the child asks: the pre-image of an image gets a lasting name
  };
  std::vector<Frame> stack;
  const auto push = [&stack](GObj g, int forced) {
    int32_t first = 0, last = 0;
    Label_GetDefaultParentalRangeForLabels(g, &first, &last);
    stack.push_back(Frame{g, first, last, forced});
  };
  push(gobj, 0);
  int32_t result = 0;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next > top.last) {
      const Frame done = top;
      stack.pop_back();
      if (!stack.empty())
        File_AccumulateError(&result, PromoteLabel(done.gobj, kLabelState_ParentalTemp, nullptr, 1, done.forced));
      continue;
    }
    const GObj parent = GObj_GetParent(top.gobj, top.next++);
    const int forced = Label_IsTransformedImage(top.gobj) ? 1 : 0;
    if (parent && LabelOf(parent).state < kLabelState_ParentalTemp && BuildsFromParents(parent, forced))
      push(parent, forced);
  }
  return result;
}

// The name made of the parents' labels (or the plot's or button's own default), into the
// buffer of kBuiltCapacity units. False when the object gets no such name; *failure is 100
// when a parent's name could not be stored.
bool ParentalName(GObj gobj, int forceFixed, char16_t* buffer, int32_t* failure) {
  buffer[0] = 0;
  const GObjRecord* rec = GObj_Deref(gobj);
  const bool image = Label_IsTransformedImage(gobj);
  if (!QualifiesForParentalName(gobj, forceFixed)) return false;
  if (BuildsFromParents(gobj, forceFixed)) {
    if (const int32_t r = NameAncestorsFirst(gobj)) {
      *failure = r;
      return false;
    }
  }

  int32_t& state = LabelOf(gobj).state;
  int32_t saved = state;
  state = kLabelState_Busy;
  bool built = true;
  if (IsFunctionPlot(rec)) {
    FunctionPlot_ConcatDefaultNameToFixedString(buffer, kBuiltCapacity, gobj);
  } else if (rec->kind == ActionKind) {
    Action_GetDefaultButtonLabel(gobj, buffer, kBuiltCapacity, &saved);
  } else {
    int32_t first = 0, last = 0;
    Label_GetDefaultParentalRangeForLabels(gobj, &first, &last);
    bool separators = false;
    for (int32_t i = first; i < last && !separators; ++i)
      separators = Label_CompareLabels(GObj_GetParent(gobj, i), GObj_GetParent(gobj, i + 1), kLabelState_ParentalTemp);
    const bool primed = image || IsDerivative(GObj_Deref(gobj));
    int32_t length = 0;
    for (int32_t i = first; i <= last; ++i) {
      const GObj parent = GObj_GetParent(gobj, i);
      // The pre-image of a transformed image gets a lasting name of its own.
      if (const int32_t r = PromoteLabel(parent, kLabelState_ParentalTemp, nullptr, 1, image ? 1 : 0)) {
        *failure = r;
        built = false;
        break;
      }
      char16_t label[kBuiltCapacity];
      const int32_t n = std::min(Label_GetLabelString(parent, kLabelState_Unassigned, label, kBuiltCapacity, 1),
                                 kLabelMaxBuiltUnits);
      length = Append(buffer, length, label, n);
      if (primed) length = Append(buffer, length, u"'", 1);
      if (separators && i < last) length = Append(buffer, length, u"|", 1);
    }
  }
  LabelOf(gobj).state = saved;
  return built;
}

// Whether the sketch is a tool's script, being recorded, read or finished.
bool IsScript(const Sketch* sketch) {
  const int32_t source = sketch->newGObjSource;
  return source == kGObjSource_LoadingScript || source == kGObjSource_RecordingTool ||
         source == kGObjSource_RecordingCopy || source == NoNewObjectsAllowed_GObjSource;
}

// Whether another object of the current sketch holds the label as a lasting one.
bool HeldByAnother(GObj gobj, const char16_t* text, int32_t length) {
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (g == gobj || LabelOf(g).state < kLabelState_DefaultFixed) continue;
    int32_t otherLength = 0;
    const char16_t* other = LabelData_Text(&LabelOf(g), &otherLength);
    if (otherLength == length && std::equal(text, text + length, other)) return true;
  }
  return false;
}

// The next label of the class from the current sketch's pool. A script's givens keep the
// labels they had on the page as user labels, which its own pool never handed out, so there
// the pool passes over every label another object already holds: no two objects of a
// script are named alike.
void NextPoolLabel(GObj gobj, int32_t labelClass, char16_t* built) {
  int32_t length = Label_GetNextPoolLabel(labelClass, built);
  if (!IsScript(gSketch)) return;
  int32_t held = 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    held += LabelOf(g).state >= kLabelState_DefaultFixed;
  for (int32_t tries = 0; tries < held && HeldByAnother(gobj, built, length); ++tries)
    length = Label_GetNextPoolLabel(labelClass, built);
}

}  // namespace

int Label_IsSmallPolygon(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  return rec->relation == Polygon_C && rec->kind == PolygonKind &&
         Polygon_Data(gobj)->numVertices < kSmallPolygonVertices;
}

int Label_IsTransformedImage(GObj gobj) {
  const ConstraintRecord& row = Constraint_Row(GObj_Deref(gobj)->relation);
  return row.transformIndex != kNotATransformation || (row.flags & kConstraintFlag_CustomTransformedImage) != 0;
}

int32_t PromoteLabel(GObj gobj, int32_t target, const char16_t* text, int updateDependents, int forceFixed) {
  if (forceFixed && target < kLabelState_DefaultFixed && !Label_IsTransformedImage(gobj))
    target = kLabelState_DefaultFixed;
  if (LabelOf(gobj).state >= target) return 0;
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t labelClass = target == kLabelState_Unassigned ? kLabelClass_NoKind : Label_GetLabelPoolClass(gobj);
  char16_t built[kBuiltCapacity] = {};
  int32_t state = target;
  int32_t result = 0;
  switch (target) {
    case kLabelState_Unassigned:
      Label_GetNextPoolLabel(kLabelClass_NoKind, built);
      break;
    case kLabelState_DefaultNumbered:
      if (rec->kind == ActionKind)
        Action_GetDefaultButtonLabel(gobj, built, kBuiltCapacity - 1, &state);
      else
        Label_GetNextNumberedLabel(labelClass, built, kBuiltCapacity);
      break;
    case kLabelState_ParentalTemp:
      if (ParentalName(gobj, forceFixed, built, &result)) break;
      [[fallthrough]];
    case kLabelState_DefaultPermanent:
      if (Genus_IsA(rec->genus, UniMeasure_Genus)) {
        NextPoolLabel(gobj, labelClass, built);
        state = kLabelState_DefaultFixed;
        break;
      }
      [[fallthrough]];
    case kLabelState_DefaultParental:
      if (Label_IsTransformedImage(gobj) || IsFunctionPlot(rec) || IsDerivative(rec) || rec->kind == ActionKind ||
          rec->kind == AngleMarkerKind) {
        ParentalName(gobj, forceFixed, built, &result);
        state = kLabelState_DefaultParental;
        break;
      }
      [[fallthrough]];
    case kLabelState_DefaultFixed:
      Porvane_Assert(!Label_IsTransformedImage(gobj), 0, "PromoteLabel() gives a transformed image a fixed label.");
      state = kLabelState_DefaultFixed;
      if (rec->kind == ActionKind) {
        Action_GetDefaultButtonLabel(gobj, built, kBuiltCapacity - 1, &state);
        Porvane_Assert(state >= kLabelState_DefaultFixed, 1,
                       "PromoteLabel() was asked for DefaultFixed but could provide DefaultParental. A benign "
                       "error---but why does caller want defaultFixed?");
      } else {
        NextPoolLabel(gobj, labelClass, built);
      }
      break;
    case kLabelState_UserAssigned:
      Porvane_Assert(text != nullptr, 2, "Labels: PromoteLabel called for UserAssigned label, but aLabel is NULL.");
      if (text) UTF16char_strlcpy(built, text, kBuiltCapacity);
      break;
    default:
      Porvane_Assert(0, 2, "Labels: PromoteLabel called to promote to unknown state.");
      return 0;
  }
  LabelOf(gobj).state = state;
  File_AccumulateError(&result, Label_SetLabelString(gobj, built, UTF16char_strlen(built), updateDependents));
  return result;
}

int32_t Label_PromoteLabelAtLeast(GObj gobj, int32_t state) {
  return LabelOf(gobj).state < state ? PromoteLabel(gobj, state, nullptr, 1, 0) : 0;
}

int32_t Label_SetLabelString(GObj gobj, const char16_t* text, int32_t length, int updateDependents) {
  LabelData& label = LabelOf(gobj);
  int32_t currentLength = 0;
  const char16_t* current = LabelData_Text(&label, &currentLength);
  if (currentLength == length && std::equal(text, text + length, current)) return 0;
  if (label.shown) Label_InvalidateLabelRect(gobj);
  Label_DisposeLabelMFS(gobj);
  const int32_t result = LabelData_SetText(&LabelOf(gobj), text, length, "Labels.SetLabelString") ? 0 : 100;
  DEBUG_ValidateLabelPrivateData_Implementation(&LabelOf(gobj));
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t textType = GObjKind_Row(rec->kind).textType;
  if (textType != kTextType_None && textType != kTextType_Caption)
    GObj_UpdateTextDimensions(gobj, rec->label.shown || rec->kind == ActionKind);
  if (LabelOf(gobj).shown) {
    Label_Constrain(gobj);
    Label_InvalidateLabelRect(gobj);
  }
  if (updateDependents) Label_UpdateDependents(gobj);
  return result;
}

void Label_UpdateDependents(GObj gobj) {
  // A rebuilt name updates its own dependents in turn: nested calls only join the queue,
  // which the outermost call works through, so a chain of names of any length is followed
  // without a nesting as deep as the chain.
  if (sUpdatingDependents) {
    sPendingDependents.push_back(gobj);
    return;
  }
  sUpdatingDependents = true;
  Assert_Lock(kLabelUpdateLock, "Label_UpdateDependents");
  MarkForTextRefresh(gobj, kRefreshOwnLabel);
  sPendingDependents.push_back(gobj);
  ProcessPendingDependents();
  RefreshMarkedTexts();
  Assert_Unlock(kLabelUpdateLock);
  sUpdatingDependents = false;
}

void Label_GetDefaultParentalRangeForLabels(GObj gobj, int32_t* first, int32_t* last) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const ConstraintRecord& row = Constraint_Row(rec->relation);
  const int32_t count = ParentCount(gobj);
  *first = (row.flags & kConstraintFlag_ArcLabel) ? 1 : 0;
  if (row.transformIndex != kNotATransformation || IsDerivative(rec) || IsFunctionPlot(rec)) {
    *last = 0;
  } else if (row.flags & kConstraintFlag_CustomTransformedImage) {
    *first = *last = 1;
  } else {
    *last = count - 1;
    // A closed polygon repeats its first vertex.
    if (rec->relation == Polygon_C)
      while (*first < *last && GObj_GetParent(gobj, *last) == GObj_GetParent(gobj, 0)) --*last;
  }
  Porvane_Assert(*first <= *last && *last < count, 2,
                 "Label_GetDefaultParentalRangeForLabels() misdiagnosed its parents something awful.");
}

int Label_FindSubscriptBrackets(const char16_t* first, const char16_t* last, const char16_t** open,
                                const char16_t** close) {
  if (last - first + 1 < 4) return 0;
  const char16_t* at = first;
  while (at < last && *at != u'[') ++at;
  if (at >= last) return 0;
  int32_t depth = 0;
  for (const char16_t* p = at; p <= last; ++p) {
    if (*p == u'[') ++depth;
    if (*p == u']' && --depth == 0) {
      if (p == at + 1) return 0;  // an empty pair is no subscript
      *open = at;
      *close = p;
      return 1;
    }
  }
  return 0;
}

int Label_IsSimpleLabelText(const char16_t* text, int32_t length) {
  if (length == 1) return 1;
  if (length < 2) return 0;
  bool apostrophes = true;
  for (int32_t i = 1; i < length && apostrophes; ++i) apostrophes = text[i] == u'\'';
  if (apostrophes) return 1;
  const char16_t* open = nullptr;
  const char16_t* close = nullptr;
  return Label_FindSubscriptBrackets(text, text + length - 1, &open, &close) && open == text + 1 &&
         close == text + length - 1;
}

int Label_CompareLabels(GObj gobj, GObj other, int32_t minState) {
  for (GObj g : {gobj, other}) {
    int32_t length = 0;
    const char16_t* text = Label_GetLockedLabelPtr(g, minState, &length);
    const int simple = Label_IsSimpleLabelText(text, length);
    Label_UnlockLabel(g);
    if (!simple) return 1;
  }
  return 0;
}

int Label_HasDescribableLabel(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t state = rec->label.state;
  if (state != kLabelState_DefaultNumbered) return state == kLabelState_ParentalTemp || state == kLabelState_DefaultParental;
  const bool byParents = (Constraint_Row(rec->relation).flags & kConstraintFlag_LabelFromParents) ||
                         (IsSmallPolygon(gobj) && !rec->label.shown);
  if (!byParents) return 0;
  const int32_t count = ParentCount(gobj);
  for (int32_t i = 0; i < count; ++i)
    if (LabelOf(GObj_GetParent(gobj, i)).state <= 5) return 0;
  return 1;
}

const char16_t* Label_GetLockedLabelPtr(GObj gobj, int32_t minState, int32_t* length) {
  DEBUG_ValidateLabelPrivateData_Implementation(&LabelOf(gobj));
  Label_PromoteLabelAtLeast(gobj, minState);
  Porvane_Assert(sLockedLabel == kNullMemRef, 2, "Label_GetLockedLabelPtr called with a lock already in place.");
  GMem_Lock(gobj, &sLockedWas);
  sLockedLabel = gobj;
  int32_t n = 0;
  const char16_t* text = LabelData_Text(&LabelOf(gobj), &n);
  if (length) *length = n;
  return text;
}

void Label_UnlockLabel(GObj gobj) {
  Porvane_Assert(gobj == sLockedLabel, 2, "Label_UnlockLabel called for the wrong GObjRef.");
  GMem_Unlock(gobj, sLockedWas);
  sLockedLabel = kNullMemRef;
}

int32_t Label_GetLabelString(GObj gobj, int32_t minState, char16_t* buffer, int32_t capacity, int terminate) {
  int32_t length = 0;
  const char16_t* text = Label_GetLockedLabelPtr(gobj, minState, &length);
  if (buffer && capacity > 0) {
    const int32_t copied = std::min(length, terminate ? capacity - 1 : capacity);
    std::copy(text, text + copied, buffer);
    if (terminate) buffer[copied] = 0;
  }
  Label_UnlockLabel(gobj);
  return length;
}

int32_t Label_GetName(GObj gobj, int32_t flavor, int32_t minState, char16_t* buffer, int32_t capacity, int terminate) {
  Porvane_Assert(flavor >= 0, 1,
                 "Label_GetName() called with a negative Genus. Suspect someone is trying to overload this API with "
                 "MFS considerations!");
  char16_t genus[kBuiltCapacity];
  GetFlavoredGenusUnicode(Sketch_GetGObjDisplayGenus(gobj), 0, std::max(flavor, 0), genus, kBuiltCapacity - 1);
  int32_t genusLength = UTF16char_strlen(genus);
  genus[genusLength++] = u' ';
  const int32_t t = terminate ? 1 : 0;
  int32_t labelLength = 0;
  const char16_t* label = Label_GetLockedLabelPtr(gobj, minState, &labelLength);
  if (buffer && capacity > 0) {
    const int32_t room = std::max(capacity - t, 0);
    const int32_t fromGenus = std::min(genusLength, room);
    std::copy(genus, genus + fromGenus, buffer);
    const int32_t fromLabel = std::min(labelLength, room - fromGenus);
    std::copy(label, label + fromLabel, buffer + fromGenus);
    if (terminate) buffer[fromGenus + fromLabel] = 0;
  }
  Label_UnlockLabel(gobj);
  return genusLength + labelLength + t;
}

int32_t Label_SetUserLabelString(GObj gobj, const char16_t* text, int invalidate) {
  Porvane_Assert(text != nullptr, 2, "Labels: PromoteLabel called for UserAssigned label, but aLabel is NULL.");
  if (invalidate && LabelOf(gobj).shown) Label_InvalidateLabelRect(gobj);
  char16_t copy[kBuiltCapacity];
  const int32_t length = std::min(UTF16char_strlcpy(copy, text, kBuiltCapacity), kLabelMaxBuiltUnits);
  LabelOf(gobj).state = kLabelState_UserAssigned;
  return Label_SetLabelString(gobj, copy, length, 1);
}

void Label_ResetToDefault(GObj gobj, const char16_t*) {
  GObjRecord* rec = GObj_Deref(gobj);
  rec->label.labelMFS = kNullMemRef;
  const bool textless = GObjKind_Row(rec->kind).textType >= 6 || rec->hidden > 1;
  // A new object has no children yet, so no name depends on its label.
  PromoteLabel(gobj, textless ? kLabelState_Unassigned : kLabelState_DefaultNumbered, nullptr, 0, 0);
  LabelData& label = LabelOf(gobj);
  label.offsetX = label.offsetY = 0;
  label.position = kLabelPositionUnplaced;
}

void Label_DisposeGObjLabel(GObj gobj) { Label_DisposeLabelData(&LabelOf(gobj)); }

void Label_DisposeLabelMFS(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (rec->label.labelMFS) MFS_DisposeSubexpression(rec->label.labelMFS);
  rec->label.labelMFS = kNullMemRef;
  rec->labelSize[0] = -1;
}
