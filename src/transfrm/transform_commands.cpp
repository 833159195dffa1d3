// The transformation commands: marking the objects a transformation takes its amounts from,
// defining custom transformations from the selection, and editing (renaming, reordering,
// removing) the definitions in a dialog.
#include "transfrm/transform_commands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/angle_selection.h"
#include "books/book.h"
#include "dialogs/dlg_item.h"
#include "dialogs/transform_dialog.h"
#include "dialogs/user_string_list.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "graphing/coord_sys.h"
#include "labels/label.h"
#include "paths/locus_disabler.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_commands.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_strings.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"
#include "porvane/user_errors.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "transfrm/custom_transforms.h"


namespace {

constexpr int32_t kUserErrorTexts = 9;
constexpr int32_t kInterfaceTexts = 3;
constexpr uint16_t kTransformWordEntry = 65;
constexpr int32_t kNameCharacters = kCustomTransformNameUnits - 1;
constexpr uint16_t kEditCustomTransformsAction = 74;
constexpr int32_t kEditCustomTransformsCommand = 138;
constexpr uint16_t kDuplicateTitleEntry = 164;
constexpr uint16_t kDuplicateQuestionEntry = 165;
constexpr uint16_t kLabelledNameEntry = 63;  // "^A -> ^B ^C"
constexpr uint16_t kColorWordEntry = 66;
constexpr int32_t kError_NameInUse = 434;
constexpr int32_t kYesNo = 12;
constexpr int32_t kNameHelpTopic = 0;

// Replaces ^A, ^B and ^C of the pattern by the texts (any may be null), within the capacity.
void Substitute(const char16_t* pattern, const char16_t* a, const char16_t* b, const char16_t* c, char16_t* out,
                size_t capacity) {
  size_t at = 0;
  const auto put = [&](const char16_t* text) {
    for (size_t k = 0; text && text[k] && at + 1 < capacity; ++k) out[at++] = text[k];
  };
  for (size_t i = 0; pattern[i] && at + 1 < capacity; ++i) {
    if (pattern[i] == u'^' && pattern[i + 1] >= u'A' && pattern[i + 1] <= u'C') {
      put(pattern[i + 1] == u'A' ? a : pattern[i + 1] == u'B' ? b : c);
      ++i;
    } else {
      out[at++] = pattern[i];
    }
  }
  out[at] = 0;
}

// The selection from its head, the most recently selected object first.
std::vector<GObj> SelectionNewestFirst() {
  std::vector<GObj> out;
  for (GObj g = gSketch ? gSketch->selectionHead : kNullMemRef; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected)
    out.push_back(g);
  return out;
}

// The selection in the order it was made: the oldest first.
std::vector<GObj> SelectionInOrder() {
  std::vector<GObj> out = SelectionNewestFirst();
  return std::vector<GObj>(out.rbegin(), out.rend());
}

MemRef FindDefinition(GObj preImage, GObj image) {
  for (MemRef d = gSketch->customTransforms; d; d = CustomTransform_Data(d)->next)
    if (CustomTransform_Data(d)->preImage == preImage && CustomTransform_Data(d)->image == image) return d;
  return kNullMemRef;
}

// The proposal: the two labels and the word when both labels show and the name is free,
// else the first free numbered name.
void ProposeName(GObj preImage, GObj image, int color, char16_t* name) {
  char16_t word[64] = {};
  OS_GetStringAsUTF16(kInterfaceTexts, color ? kColorWordEntry : kTransformWordEntry, word, 64);
  if (GObj_Deref(preImage)->label.shown && GObj_Deref(image)->label.shown) {
    char16_t pattern[64] = {}, first[kCustomTransformNameUnits] = {}, second[kCustomTransformNameUnits] = {};
    OS_GetStringAsUTF16(kInterfaceTexts, kLabelledNameEntry, pattern, 64);
    Label_GetLabelString(preImage, 0, first, kCustomTransformNameUnits, 1);
    Label_GetLabelString(image, 0, second, kCustomTransformNameUnits, 1);
    Substitute(pattern, first, second, word, name, kCustomTransformNameUnits);
    if (!CustomTransform_NameInUse(gSketch, name)) return;
  }
  CustomTransform_FirstFreeName(name, color);
}

constexpr int32_t kTranslation_Polar = 0;
constexpr int32_t kTranslation_Rectangular = 1;
constexpr int32_t kTranslation_MarkedVector = 2;
constexpr int32_t kMarkFamilies[] = {11, 1, 12};
constexpr int32_t kCustomTransformFamily = 16;
constexpr int32_t kEditDialogType = 21;
constexpr int32_t kEditHelpTopic = 61;
constexpr uint8_t kHighlightAppearance = 0x01;

// The definitions the edit dialog lists (tag k is definitions[k - 1]) and the two points
// highlighted for the entry selected in it.
struct EditSession {
  std::vector<MemRef> definitions;
  GObj highlighted[2] = {kNullMemRef, kNullMemRef};
};

void Highlight(EditSession* session, MemRef definition) {
  for (GObj& g : session->highlighted) {
    if (!g) continue;
    GObj_Deref(g)->appearance &= static_cast<uint8_t>(~kHighlightAppearance);
    Sketch_InvalidateGObj(g);
    g = kNullMemRef;
  }
  if (!definition) return;
  const CustomTransform* t = CustomTransform_Data(definition);
  session->highlighted[0] = t->preImage;
  session->highlighted[1] = t->image;
  for (const GObj g : session->highlighted) {
    GObj_Deref(g)->appearance |= kHighlightAppearance;
    Sketch_InvalidateGObj(g);
  }
}

MemRef DefinitionOfTag(const EditSession* session, int32_t tag) {
  return tag >= 1 && tag <= static_cast<int32_t>(session->definitions.size()) ? session->definitions[tag - 1]
                                                                               : kNullMemRef;
}

void EditSelectionChanged(int32_t tag, void* client) {
  auto* session = static_cast<EditSession*>(client);
  Highlight(session, DefinitionOfTag(session, tag));
}

// A name left blank keeps the entry's old name.
int EditNameChanged(int32_t tag, char16_t* name, void* client) {
  for (int32_t i = 0; i < kUserStringUnits && name[i]; ++i)
    if (name[i] != u' ' && name[i] != u'\t') return 1;
  const MemRef definition = DefinitionOfTag(static_cast<EditSession*>(client), tag);
  if (!definition) return 1;
  std::copy(CustomTransform_Data(definition)->name, CustomTransform_Data(definition)->name + kCustomTransformNameUnits,
            name);
  return 0;
}

bool SameName(const char16_t* a, const char16_t* b) {
  for (int32_t i = 0; i < kNameCharacters; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

}  // namespace

void UIC_MarkTransform(int32_t role) {
  if (!gSketch) return;
  if (role == kRole_AngleFirstStraight) {
    if (!UIC_Replace2RayOrSegSelectionWith3PtAngle()) return;
    role = kRole_AngleFirstPoint;
  }
  if (role == kRole_CoordSys) {
    const std::vector<GObj> selected = SelectionInOrder();
    const GObj system = selected.empty() ? kNullMemRef : CoordSys_GetUniqueCoordSysOfGObj(selected[0]);
    DeselectAll();
    if (system) Role_MarkObject(kRole_CoordSys, system, kNullMemRef, 1);
    if (gSketch == gFrontmostSketch)
      for (const int32_t family : kMarkFamilies) UIC_MarkFamilyStale(family);
    return;
  }
  // The roles are filled from the newest selected object back: the last point chosen takes the
  // first role of the group, so that gathering a group from its last role to its first gives
  // the objects back in the order the user chose them (a vector from the first point to the
  // second, the angle from the first point about the second to the third).
  struct Mark {
    int32_t role;
    GObj gobj;
  };
  std::vector<Mark> marked;
  std::vector<GObj> deselected;
  const auto deselect = [&](GObj g) {
    Deselect(g);
    deselected.push_back(g);
  };
  int32_t current = role;
  bool complete = false;
  for (const GObj g : SelectionNewestFirst()) {
    if (!Role_MarkObject(current, g, kNullMemRef, 1)) continue;  // refused: it stays selected
    marked.push_back({current, g});
    if (!RoleTable_IsTransformRole(current)) {
      deselect(g);
      ++current;
      continue;
    }
    complete = true;
    if (current == kRole_NextDistance) {
      int32_t kind = TransformDlg_GetTranslationKind();
      if (kind == kTranslation_MarkedVector) kind = kTranslation_Polar;
      TransformDlg_SetTranslationKind(kind);
      if (kind == kTranslation_Polar && Role_MarkObject(kRole_FirstDistance, g, kNullMemRef, 1))
        marked.push_back({kRole_FirstDistance, g});
      deselect(g);
      current = kRole_FirstDistance;
      continue;
    }
    deselect(g);
    if (current == kRole_FirstDistance) TransformDlg_SetTranslationKind(kTranslation_Rectangular);
    break;
  }
  if (complete) return;
  // Too few objects the roles accept: the part of the mark that was made is taken back, and
  // the selection is as it was.
  for (auto m = marked.rbegin(); m != marked.rend(); ++m) {
    const int32_t slot = m->role == kRole_NextDistance ? kRole_SecondDistance : m->role;
    if (Role_IsMarked(slot, m->gobj)) Role_UnmarkObject(gSketch->roles, slot, m->gobj);
  }
  for (const GObj g : deselected) Select(g);
}

void UIC_DefineCustomTransform_actionProc(int32_t color) {
  if (!gSketch) return;
  const std::vector<GObj> selected = SelectionInOrder();
  GObj preImage = kNullMemRef, image = kNullMemRef;
  if (color) {
    // The colourised object and the free point its colourisations start from.
    if (selected.empty() || GObj_Deref(selected[0])->relation != Colorization_C) return;
    image = selected[0];
    GObj source = image;
    while (source && GObj_Deref(source)->relation == Colorization_C) source = GObj_GetParent(source, 0);
    if (!source || GObj_Deref(source)->relation != Free_C || GObj_Deref(source)->kind != PointKind) return;
    preImage = source;
  } else {
    // The analysis that enables the command finishes first, as for the Locus command.
    LocusDisabler_RunToCompletion();
    if (selected.size() < 2) {
      Porvane_Assert(0, 1, "UIC_DefineCustomTransform_actionProc() called without two GObjs selected; enablement error.");
      return;
    }
    preImage = selected[0];
    image = selected[1];
  }
  int swapped = 0;
  if (!ValidateCustomTransformMap(preImage, image, kCustomTransformPurpose_Define, &swapped, nullptr)) return;
  if (swapped) std::swap(preImage, image);
  if (const MemRef existing = FindDefinition(preImage, image)) {
    char16_t title[256] = {}, pattern[512] = {}, question[768] = {};
    OS_GetStringAsUTF16(kUserErrorTexts, kDuplicateTitleEntry, title, 256);
    OS_GetStringAsUTF16(kUserErrorTexts, kDuplicateQuestionEntry, pattern, 512);
    Substitute(pattern, CustomTransform_Data(existing)->name, nullptr, nullptr, question, 768);
    if (!OS_MessageBox(title, question, kYesNo, 0, 0)) return;
  }
  char16_t name[kCustomTransformNameUnits] = {};
  ProposeName(preImage, image, color, name);
  for (;;) {
    if (!OS_AskCustomTransformName(name, kNameHelpTopic)) return;
    name[kNameCharacters] = 0;
    if (!CustomTransform_NameInUse(gSketch, name)) break;
    SoftError_ReportUserError(kError_NameInUse, 0);
  }
  const MemRef definition = CustomTransform_New(preImage, image, name);
  if (!definition) return;
  CustomTransform_AddToSketchList(definition);
  if (gSketch->book) Book_MarkModified(gSketch->book, 1);
}

void UIC_EditCustomTransforms_actionProc(int32_t) {
  if (!gSketch || !gSketch->customTransforms) return;
  EditSession session;
  for (MemRef d = gSketch->customTransforms; d; d = CustomTransform_Data(d)->next) session.definitions.push_back(d);
  const int32_t n = static_cast<int32_t>(session.definitions.size());
  UserStringList list{};
  if (!UserStringList_New(&list, n)) return;
  for (int32_t i = 0; i < n; ++i) {
    const char16_t* name = CustomTransform_Data(session.definitions[i])->name;
    std::copy(name, name + kCustomTransformNameUnits, list.strings[i]);
  }
  list.canEdit = list.platformCanDeleteEntries = list.canReorder = 1;
  list.clientData = &session;
  list.selectionChanged = EditSelectionChanged;
  list.nameChanged = EditNameChanged;
  DlgItem contents = DlgItem_Make(kDlgItem_Private, kDlgItemState_Enabled);
  contents.SetAddress(&list);
  const int confirmed = OS_InvokeDialog(kEditDialogType, &contents, nullptr, kEditHelpTopic, 0);
  Highlight(&session, kNullMemRef);
  if (!confirmed) {
    UserStringList_Dispose(&list);
    return;
  }
  // The entries left, in the dialog's order: each tag once, of a definition that was listed.
  std::vector<bool> kept(static_cast<size_t>(n), false);
  bool sound = list.count >= 0 && list.count <= n;
  for (int32_t i = 0; sound && i < list.count; ++i) {
    const int32_t tag = list.tags[i];
    sound = tag >= 1 && tag <= n && !kept[tag - 1];
    if (sound) kept[tag - 1] = true;
  }
  if (!sound) {
    // A list the dialog made no sense of changes nothing.
    Porvane_Assert(0, 1,
                   "UIC_EditCustomTransforms_actionProc() got confused counting deletables -- poss platform dialog "
                   "stringList management err?");
    UserStringList_Dispose(&list);
    return;
  }
  bool changed = list.count != n;
  for (int32_t i = 0; i < list.count && !changed; ++i) {
    list.strings[i][kNameCharacters] = 0;
    changed = list.tags[i] != i + 1 ||
              !SameName(list.strings[i], CustomTransform_Data(session.definitions[list.tags[i] - 1])->name);
  }
  if (changed) {
    for (int32_t k = 0; k < n; ++k)
      if (!kept[k]) DeleteCustomTransform(session.definitions[k], 0);
    MemRef* link = &gSketch->customTransforms;
    for (int32_t i = 0; i < list.count; ++i) {
      const MemRef d = session.definitions[list.tags[i] - 1];
      list.strings[i][kNameCharacters] = 0;
      std::copy(list.strings[i], list.strings[i] + kCustomTransformNameUnits, CustomTransform_Data(d)->name);
      *link = d;
      link = &CustomTransform_Data(d)->next;
    }
    *link = kNullMemRef;
    UIC_MarkFamilyStale(kCustomTransformFamily);
    if (gSketch->book) Book_MarkModified(gSketch->book, 1);
  }
  UserStringList_Dispose(&list);
}

int32_t UIC_CustomTransforms_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment,
                                     uint16_t* actionIndex, int32_t* actionArgument) {
  const int32_t count = CustomTransform_Count(gFrontmostSketch);
  *textID = UIC_GetCommandRow(kEditCustomTransformsCommand).text;
  *embellishment = 0;
  *actionIndex = kEditCustomTransformsAction;
  *actionArgument = 0;
  OS_CustomTransform_RebuildTransformList(count);
  return count > 0 ? 1 : 0;
}
