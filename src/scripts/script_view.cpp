// The script view model: rows, texts and statuses of the shown custom tool, and the changes
// the view makes to its givens. The window draws what this module answers.
//
// Rows: 1 the first header, the givens (split into an assumed and an ordinary group when both
// are present, with a blank row and a second header between them), a blank row, "Steps:",
// then one row per production. The counts are recomputed whenever the givens change, never
// read from the window.
#include "scripts/script_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "books/book.h"
#include "dialogs/properties_dialog.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_template_params.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_script_view.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/utf16char.h"
#include "porvane/user_errors.h"
#include "scripts/play.h"
#include "scripts/script.h"
#include "scripts/script_view_state.h"
#include "sketch/sketch.h"

// Answers the window's questions from two globals, the viewed script and gScriptView, which holds
// the row counts, the state and the progress within it. The state is one of three: matching the
// frontmost sketch's selection against the givens, stepping through the productions, or following
// a tool in use. ScriptView_GetStatementInfo turns a row number into its text, object and status,
// and the other row queries build on it or invert its arithmetic. Changes to the order or grouping
// of the givens run ComputeRows first and then pass the new count to the window. The status is
// recomputed on selection and tool events, and the window is told to ask for it again.
Sketch* gViewedScript = nullptr;
// The meaning of matched depends on the state. While matching it is how many givens, counted from
// the first, the selection satisfies, or -1 when the selection does not fit; while following a
// tool it is the position of the given the tool is waiting for.
ScriptViewModel gScriptView = {nullptr, 0, 0, kScriptView_Matching, -1, 0, 0, 0, {}};

namespace {

constexpr int32_t kViewTable = 13;
constexpr uint16_t kRow_Assuming = 152;
constexpr uint16_t kRow_Given = 153;
constexpr uint16_t kRow_Steps = 154;
constexpr uint16_t kRow_GivenTemplate = 155;
constexpr uint16_t kRow_MarkedTemplate = 156;
constexpr uint16_t kRow_DocumentComment = 160;
constexpr uint16_t kRow_ToolFolderComment = 161;
constexpr uint16_t kRow_UntitledTitle = 162;
constexpr uint16_t kRow_Title = 163;
constexpr uint16_t kRow_UseClick = 164;
constexpr uint16_t kRow_UseClickOrConstruct = 165;
constexpr uint16_t kRow_FirstSelect = 166;
constexpr uint16_t kRow_NoFit = 167;
constexpr uint16_t kRow_NextSelect = 168;
constexpr uint16_t kRow_GivenWord = 169;
constexpr uint16_t kRow_AssumedWord = 170;
constexpr int32_t kSmallestTextSize = 9;
constexpr int32_t kLargestTextSize = 256;
constexpr int32_t kCommentUnits = 256;

void RequireScript(const char* message) { Porvane_Assert(gViewedScript != nullptr, 2, message); }

int32_t NumGivens() { return gViewedScript ? gViewedScript->numGivens : 0; }

// Positions count from 0 in list order, assumed givens first. A position out of range, or no
// viewed script, gives no object, so callers can pass a position without checking it.
GObj GivenAt(int32_t position) {
  const GivenInfo* givens = Script_GetGivens(gViewedScript);
  return givens && position >= 0 && position < NumGivens() ? givens[position].gobj : kNullMemRef;
}

int32_t GivenGenusAt(int32_t position) {
  const GivenInfo* givens = Script_GetGivens(gViewedScript);
  return givens && position >= 0 && position < NumGivens() ? givens[position].genus : 0;
}

bool IsAssumed(int32_t position) {
  const GObj given = GivenAt(position);
  return given && GObj_GetAssumedFlag(given) != 0;
}

int32_t NumAssumed() {
  int32_t n = 0;
  for (int32_t i = 0; i < NumGivens(); ++i)
    if (IsAssumed(i)) ++n;
  return n;
}

// The list is split only when both kinds are present: 2 assumed of 5 is split, while 0 of 5 or 5
// of 5 is one group under one header.
bool IsSplit() {
  const int32_t assumed = NumAssumed();
  return assumed > 0 && assumed < NumGivens();
}

int32_t GivenPosition(GObj given) {
  for (int32_t i = 0; i < NumGivens(); ++i)
    if (GivenAt(i) == given) return i;
  return -1;
}

bool IsCoordSysGenus(int32_t genus) { return Genus_IsA(genus, CoordSys_Genus); }

void ComputeRows() {
  if (!gViewedScript) {
    gScriptView.count = gScriptView.stepsRow = 0;
    return;
  }
  const int32_t givens = NumGivens();
  // The script's objects are its givens followed by its productions, so the count of productions
  // is the difference, held at 0 or more.
  const int32_t productions = std::max<int32_t>(gViewedScript->sobjCount - givens, 0);
  // The 3 stands for the first header, the blank row and the "Steps:" row itself; a split adds
  // another blank row and header. With 5 givens, 2 of them assumed, and 12 objects, stepsRow is 5
  // + 3 + 2 = 10 and count is 10 + 7 = 17.
  gScriptView.stepsRow = givens + 3 + (IsSplit() ? 2 : 0);
  gScriptView.count = gScriptView.stepsRow + productions;
  // Any change of rows drops the remembered width, and ScriptView_GetWidestStatement measures
  // again at the next call.
  gScriptView.widest = 0;
}

std::u16string TableText(int32_t table, uint16_t row) {
  char16_t text[kCommentUnits] = {};
  OS_GetStringAsUTF16(table, row, text, kCommentUnits);
  return text;
}

void SetTitleFor(const char16_t* name) {
  std::u16string title;
  // A null name and an empty one both lead to the title for an untitled tool.
  if (name && *name) {
    char16_t text[kCommentUnits] = {};
    const std::u16string form = TableText(kViewTable, kRow_Title);
    const TemplateParameter param{kParam_UTF16String, 0, 0, name};
    UTF16_SubstituteParametersByArray(form.c_str(), text, &param, 1, kCommentUnits);
    title = text;
  } else {
    title = TableText(kViewTable, kRow_UntitledTitle);
  }
  OS_ScriptView_SetTitle(title.c_str());
}

void TellStatusChanged() { OS_ScriptView_StatusHasChanged(); }

// After the givens were reordered: the match is recomputed, and the status is told even when
// the number matched stays, since the given it asks for next may now be another one.
void RematchAfterReorder() {
  if (gScriptView.state != kScriptView_Matching) return;
  const int32_t matched = gScriptView.matched;
  ScriptView_RecomputeMatching();
  if (gScriptView.matched == matched) TellStatusChanged();
}

// The status of a given row and of a step row, by the state.
int32_t GivenStatus(int32_t position) {
  switch (gScriptView.state) {
    case kScriptView_Matching:
      // With matched at 2, positions 0 and 1 are done and position 2 is not; with -1 none is done.
      return gScriptView.matched > position ? kStatement_Done : kStatement_None;
    case kScriptView_Stepping:
      return kStatement_Done;
    default: {
      if (position == gScriptView.matched) return kStatement_Current;
      // The givens the tool in use has matched are done; it waits for the first empty one.
      const GObj given = GivenAt(position);
      // The playback keeps its matches by the object's index in the script, not by the given's
      // position in this list.
      const int32_t cell = given ? GObj_Deref(given)->SObjIndex : -1;
      PlaybackState& play = gToolPlay.play;
      // The playback may belong to another script or have no matches yet. These tests come before
      // Playback_GetMatch, so it is asked only about a cell of this script that lies within
      // numSObjs.
      if (play.script == gViewedScript && play.matches && cell >= 0 && cell < play.numSObjs &&
          Playback_GetMatch(&play, cell)->object)
        return kStatement_Done;
      return kStatement_None;
    }
  }
}

int32_t StepStatus(int32_t step) {
  // Steps count from 1, but step.next counts over all the script's objects: in a script with 5
  // givens, step 1 is compared as 5.
  const int32_t position = NumGivens() + step - 1;
  switch (gScriptView.state) {
    case kScriptView_Matching:
      // Once every given is matched, the first step is marked as the one that can be taken next.
      return step == 1 && gScriptView.matched == NumGivens() ? kStatement_Current : kStatement_None;
    case kScriptView_Stepping:
      return position < gScriptView.step.next   ? kStatement_Done
             : position == gScriptView.step.next ? kStatement_Current
                                                 : kStatement_None;
    default:
      return kStatement_None;
  }
}

MemRef GivenMFS(int32_t number, GObj given, int32_t genus, uint16_t* templateRow) {
  // Only an assumed coordinate system has its own template; other assumed givens use the ordinary
  // one.
  const bool marked = IsCoordSysGenus(genus) && GObj_GetAssumedFlag(given);
  *templateRow = marked ? kRow_MarkedTemplate : kRow_GivenTemplate;
  const std::u16string form = TableText(kViewTable, *templateRow);
  // The scope object must live until the template has been instantiated, since the given belongs
  // to the viewed script and not to the sketch the user is working in.
  ActiveSketch scope(gViewedScript);
  return GObjMFS_InstantiateScriptTextTemplate(number, given, form.c_str());
}

int32_t RowHeight(int32_t row, const MFS_Style* style, int32_t minAscent, int32_t minDescent) {
  int32_t blank = 0;
  const MemRef mfs = ScriptView_GetStatementDisplayMFS(row, &blank, nullptr);
  // A row without a tree is either a blank row, with its fixed height, or a row whose text could
  // not be built, which still takes up the smallest height.
  if (!mfs) return blank ? kScriptViewBlankRowHeight : minAscent + minDescent;
  const MFSDrawContext context = MFS_MakeDrawContext(nullptr, style);
  // The metrics read below are filled in by this call, so it has to come first.
  MFS_EnsureMeasured(mfs, &context);
  const MFSNode* node = MFS_Node(mfs);
  // Ascent and descent are raised to their minimums separately. With minimums 10 and 4, a row
  // measuring 12 and 3 is 12 + 4 = 16 high.
  const int32_t height = std::max(node->metrics.ascent, minAscent) + std::max(node->metrics.descent, minDescent);
  // The tree was made for this one measurement and is owned here; the height is taken from the
  // node before it goes.
  MFS_DisposeSubexpression(mfs);
  return height;
}

}  // namespace

void ScriptView_ShowScript(Sketch* script, Book* book) {
  if (script != gViewedScript) {
    // This has to run before the viewed script and the book are replaced: the function ignores a
    // script that is not viewed, and it picks the default text to compare with by the book.
    if (gViewedScript) ScriptView_StoreEditedComment(gViewedScript);
    ScriptView_StopSteppingIfStepping();
    gViewedScript = script;
    gScriptView.book = script ? book : nullptr;
    gScriptView.warnedToolFolder = 0;
    // Needs the new script in place, and must precede ScriptView_ActivateNewView's window call
    // below, which takes the count.
    ComputeRows();
    gScriptView.state = kScriptView_Matching;
    gScriptView.matched = -1;
    if (!script) {
      OS_ScriptView_SetTitle(TableText(kViewTable, kRow_UntitledTitle).c_str());
      OS_ScriptView_ActivateNewView(0, nullptr);
      TellStatusChanged();
      return;
    }
    ScriptView_UpdateTitle(script, nullptr);
    std::u16string comment;
    // A script without a comment shows the default text. ScriptView_StoreEditedComment recognises
    // that text later and does not store it as a real comment.
    if (script->comment) {
      comment = GMem_Ptr<const char16_t>(script->comment);
    } else {
      char16_t text[kCommentUnits] = {};
      GetDefaultCommentTextForCurrentScript(text, kCommentUnits);
      comment = text;
    }
    OS_ScriptView_ActivateNewView(gScriptView.count, comment.c_str());
    ScriptView_RecomputeMatching();
    // ScriptView_RecomputeMatching stays silent when its result is the -1 set above, so the new
    // script's status is reported here in any case.
    TellStatusChanged();
    return;
  }
  // Showing the same script again keeps its rows and its edited comment; only stepping ends, and
  // only when its sketch is no longer the frontmost one.
  if (gScriptView.state == kScriptView_Stepping && gScriptView.step.sketch != gFrontmostSketch)
    ScriptView_StopSteppingIfStepping();
}

Sketch* ScriptView_GetShownScript(Book** book) {
  if (book) *book = gScriptView.book;
  return gViewedScript;
}

void ScriptView_UpdateTitle(Sketch* script, const char16_t* newName) {
  if (!script || script != gViewedScript) return;
  SetTitleFor(newName ? newName : Sketch_GetName(script));
}

void GetDefaultCommentTextForCurrentScript(char16_t* buffer, int32_t capacity) {
  // Without a book the script is taken to come from a tool folder and gets that text instead.
  OS_GetStringAsUTF16(kViewTable, gScriptView.book ? kRow_DocumentComment : kRow_ToolFolderComment, buffer,
                      capacity);
}

void ScriptView_StoreEditedComment(Sketch* script) {
  if (!script || script != gViewedScript) return;
  const MemRef edited = OS_ScriptView_GetEditedComment();
  char16_t fallback[kCommentUnits] = {};
  GetDefaultCommentTextForCurrentScript(fallback, kCommentUnits);
  // Null is tested first, since the two comparisons read the text. No text, the untouched default
  // and an emptied field all mean that the script has no comment.
  const bool isDefault = !edited || UTF16char_strcmp(GMem_Ptr<const char16_t>(edited), fallback) == 0 ||
                         GMem_Ptr<const char16_t>(edited)[0] == 0;
  // The old comment goes in every case, so clearing the field in the window also clears the
  // script's comment.
  if (script->comment) GMem_DisposeHandle(script->comment);
  script->comment = kNullMemRef;
  if (isDefault) {
    if (edited) GMem_DisposeHandle(edited);
    return;
  }
  // The handle itself is kept, without a copy, so the script owns it from here on. The default
  // case above has to dispose it instead.
  script->comment = edited;
}

void ScriptView_AboutToDisposeTool(const Sketch* script) {
  if (!script || script != gViewedScript) return;
  Porvane_Assert(gScriptView.state != kScriptView_Stepping, 1,
                 "ScriptView_AboutToDisposeTool() called while stepping. Someone needs to void tool.");
  // Stepping is ended while the script is still the viewed one; the pointer is dropped only
  // afterwards.
  if (gScriptView.state == kScriptView_Stepping) StopStepping(0, 0, 0);
  gViewedScript = nullptr;
  gScriptView.book = nullptr;
  // With no viewed script this sets both row counts to 0, so no row of the disposed script can be
  // asked for. The edited comment is not stored, as the script is going away.
  ComputeRows();
  gScriptView.state = kScriptView_Matching;
  gScriptView.matched = -1;
  OS_ScriptView_SetTitle(TableText(kViewTable, kRow_UntitledTitle).c_str());
  OS_ScriptView_ActivateNewView(0, nullptr);
  TellStatusChanged();
}

int32_t ScriptView_GetStatementCount() { return gScriptView.count; }
int32_t ScriptView_GetStepsRow() { return gScriptView.stepsRow; }
int32_t ScriptView_GetState() { return gScriptView.state; }
int32_t ScriptView_GetMatched() { return gScriptView.matched; }

// Each output may be null. Passing mfs is what makes the text tree be built, and the caller then
// owns the tree and must dispose it; passing null gives the other answers without that work.
void ScriptView_GetStatementInfo(int32_t row, int32_t* templateRow, int32_t* givenIndex, int32_t* blankKind,
                                 GObj* object, MemRef* mfs, int32_t* status) {
  RequireScript("ScriptView_GetStatementMFS()--called with no gViewedScript.");
  Porvane_Assert(gScriptView.count > 0, 2, "ScriptView_GetStatementMFS()--called with an empty statement list.");
  Porvane_Assert(row >= 1 && row <= gScriptView.count, 2,
                 "ScriptView_GetStatementMFS()--called with illegal statement index.");
  uint16_t tmpl = 0;
  int32_t given = -1;
  int32_t blank = kStatementBlank_None;
  GObj sobj = kNullMemRef;
  MemRef tree = kNullMemRef;
  int32_t rowStatus = kStatement_None;

  // For 5 givens, 2 of them assumed, the rows are: 1 header, 2 and 3 assumed givens, 4 blank, 5
  // second header, 6 to 8 ordinary givens, 9 blank, 10 "Steps:", and productions from 11. The
  // tests below take them apart in that numbering.
  const int32_t givens = NumGivens();
  const int32_t assumed = NumAssumed();
  const bool split = IsSplit();
  const int32_t steps = gScriptView.stepsRow;
  int32_t number = 0;
  if (row == 1) {
    // Looking at the first given is enough to name the first group, because assumed givens are
    // kept at the front.
    tmpl = IsAssumed(0) ? kRow_Assuming : kRow_Given;
  } else if (row >= steps) {
    if (row == steps) {
      tmpl = kRow_Steps;
    } else {
      const int32_t step = row - steps;
      // Row 11 in the example is step 1 and object 5 + 1 - 1 = 5, the first one after the givens.
      sobj = Script_GetSObj(gViewedScript, givens + step - 1);
      rowStatus = StepStatus(step);
      if (mfs && sobj) {
        ActiveSketch scope(gViewedScript);
        tree = GObjMFS_GetDescriptionAsMFS(step, sobj);
      }
    }
  } else if (row == steps - 1) {
    blank = kStatementBlank_BeforeSteps;
  } else if (split && row == assumed + 2) {
    blank = kStatementBlank_BetweenGivens;
  } else if (split && row == assumed + 3) {
    tmpl = kRow_Given;
  } else {
    // Two rows lie above the second group in addition to the first header, and rows count from 1.
    // In the example row 3 is position 1 and row 6 is position 2.
    given = split && row > assumed + 3 ? row - 4 : row - 2;
    // The printed numbers start again at 1 in the second group: position 2 with 2 assumed givens
    // is number 1.
    number = split && row > assumed + 3 ? given - assumed + 1 : given + 1;
    sobj = GivenAt(given);
    rowStatus = GivenStatus(given);
  }
  if (given >= 0) {
    uint16_t givenTemplate = 0;
    if (mfs && sobj) tree = GivenMFS(number, sobj, GivenGenusAt(given), &givenTemplate);
    // The template is worked out again here because GivenMFS runs only when a tree is wanted,
    // while the caller may ask for the template row alone.
    tmpl = IsCoordSysGenus(GivenGenusAt(given)) && IsAssumed(given) ? kRow_MarkedTemplate : kRow_GivenTemplate;
  } else if (tmpl && mfs) {
    tree = GObjMFS_StreamInOSString(kViewTable, tmpl);
  }
  if (templateRow) *templateRow = tmpl;
  if (givenIndex) *givenIndex = given;
  if (blankKind) *blankKind = blank;
  if (object) *object = sobj;
  if (mfs) *mfs = tree;
  if (status) *status = rowStatus;
}

void ScriptView_GetStatementMFS(int32_t row, int32_t* templateRow, int32_t* givenIndex, int32_t* blankKind,
                                GObj* object, MemRef* mfs, int32_t* status) {
  ScriptView_GetStatementInfo(row, templateRow, givenIndex, blankKind, object, mfs, status);
}

MemRef ScriptView_GetStatementDisplayMFS(int32_t row, int32_t* blankKind, int32_t* status) {
  MemRef tree = kNullMemRef;
  ScriptView_GetStatementInfo(row, nullptr, nullptr, blankKind, nullptr, &tree, status);
  return tree;
}

GObj ScriptView_GetStatementDragInfo(int32_t row, int32_t* draggable) {
  int32_t given = -1;
  GObj sobj = kNullMemRef;
  ScriptView_GetStatementInfo(row, nullptr, &given, nullptr, &sobj, nullptr, nullptr);
  // Dragging needs another given to trade places with, and is off while a tool in use is waiting
  // for its givens. Step rows are not draggable, though their object is still returned.
  if (draggable)
    *draggable = given >= 0 && NumGivens() > 1 && gScriptView.state != kScriptView_FollowingTool ? 1 : 0;
  return sobj;
}

int32_t ScriptView_StatementIndexFromGObj(GObj sobj) {
  RequireScript("ScriptView_StatementIndexFromGObj()--called with no gViewedScript.");
  const int32_t position = GivenPosition(sobj);
  // The inverse of the row arithmetic in ScriptView_GetStatementInfo. A given whose kind differs
  // from the first one's is in the second group and lies two rows lower: with 2 assumed givens,
  // position 1 is row 3 and position 2 is row 6.
  if (position >= 0) return (IsAssumed(position) != IsAssumed(0)) ? position + 4 : position + 2;
  const int32_t index = sobj ? GObj_Deref(sobj)->SObjIndex : -1;
  // With 5 givens and stepsRow 10, object 5 is step 1 and gives row 11.
  return gScriptView.stepsRow + (index - NumGivens() + 1);
}

int32_t ScriptView_StatementAtOffset(const MFS_Style* style, int32_t minAscent, int32_t minDescent, int32_t startRow,
                                     int32_t offset) {
  RequireScript("ScriptView_StatementAtOffset()--called with no gViewedScript.");
  const int32_t count = gScriptView.count;
  int32_t row = std::clamp(startRow, 1, std::max(count, 1));
  // The offset is used up row by row. With rows 20 high, 45 becomes 25 and then 5, which falls
  // inside the second row after the start. Past the last row the answer is 0.
  if (offset > 0) {
    for (; row <= count; ++row) {
      const int32_t height = RowHeight(row, style, minAscent, minDescent);
      if (offset < height) return row;
      offset -= height;
    }
    return 0;
  }
  // Going up, row heights are added until the offset turns positive: -5 with a row 20 high gives
  // 15, so it is the row above the start. Above the first row the answer is 1.
  for (--row; row >= 1; --row) {
    offset += RowHeight(row, style, minAscent, minDescent);
    if (offset > 0) return row;
  }
  return 1;
}

int32_t ScriptView_GetWidestStatement(const MFS_Style* style) {
  RequireScript("ScriptView_GetWidestStatement()--called with no gViewedScript.");
  // The width is remembered, since finding it builds and measures every row. Zero means not known,
  // so whatever alters the rows or the text size has to reset it.
  if (gScriptView.widest > 0) return gScriptView.widest;
  const MFSDrawContext context = MFS_MakeDrawContext(nullptr, style);
  int32_t widest = 0;
  for (int32_t row = 1; row <= gScriptView.count; ++row) {
    const MemRef mfs = ScriptView_GetStatementDisplayMFS(row, nullptr, nullptr);
    // Blank rows have no tree and add nothing to the width.
    if (!mfs) continue;
    MFS_EnsureMeasured(mfs, &context);
    widest = std::max(widest, MFS_Node(mfs)->metrics.width);
    MFS_DisposeSubexpression(mfs);
  }
  gScriptView.widest = widest;
  return widest;
}

int ScriptView_ChangeTextSize(MFS_Style* style, int grow) {
  int16_t& size = style->attr[kMFSStyle_Size];
  if (grow ? size > kLargestTextSize : size < kSmallestTextSize) return 0;
  size = static_cast<int16_t>(size + (grow ? 1 : -1));
  // The remembered width was measured at the old size.
  gScriptView.widest = 0;
  return 1;
}

// Moves the given a single place toward the other one, however far apart they are. From position 1
// toward position 4 it goes to position 2.
int ScriptView_FlipTwoGivens(GObj given, GObj otherGiven, int32_t* count) {
  RequireScript("ScriptView_FlipTwoGivens()--called with no gViewedScript.");
  if (given == otherGiven) {
    Porvane_Assert(0, 1, "ScriptView_FlipTwoGivens() called with identical givens. Caller error.");
    return 0;
  }
  const int32_t from = GivenPosition(given);
  const int32_t toward = GivenPosition(otherGiven);
  if (from < 0 || toward < 0) {
    Porvane_Assert(0, 1, "ScriptView_FlipTwoGivens() called with non-draggable givens. Caller error.");
    return 0;
  }
  // A tool in play is ended before the order of the givens changes under it.
  if (gModalStates & PlayingTool_Modality) Modal_TerminateState(PlayingTool_Modality);
  const int32_t neighbour = from + (toward > from ? 1 : -1);
  GivenInfo* givens = GMem_Ptr<GivenInfo>(gViewedScript->givensInfo);
  const GObj next = givens[neighbour].gobj;
  // Two neighbours of the same kind trade places. At the border between the groups the given
  // changes its kind and keeps its position: with 2 assumed givens, position 2 moving up becomes
  // the third assumed one, and assumed givens still come first.
  if ((GObj_GetAssumedFlag(given) != 0) == (GObj_GetAssumedFlag(next) != 0))
    std::swap(givens[from], givens[neighbour]);
  else
    GObj_SetAssumedFlag(given, GObj_GetAssumedFlag(next));
  // A changed flag can add or remove the split. With 3 givens, when the only assumed one becomes
  // ordinary, stepsRow falls from 8 to 6, so the window has to get the new count.
  ComputeRows();
  OS_ScriptView_SetSteps(gScriptView.count, 0);
  RematchAfterReorder();
  if (count) *count = gScriptView.count;
  return 1;
}

int ScriptVew_MoveGivenToSpecificRow(GObj movingGiven, int32_t row) {
  RequireScript("ScriptVew_MoveGivenToSpecificRow()--called with no gViewedScript.");
  const int32_t from = GivenPosition(movingGiven);
  if (from < 0) {
    Porvane_Assert(0, 1, "ScriptVew_MoveGivenToSpecificRow() can't find movingGiven");
    return 0;
  }
  const int32_t assumed = NumAssumed();
  // Rows down to the last assumed given belong to the assumed group, its header included; rows
  // below that make the given an ordinary one.
  const bool intoAssumed = assumed > 0 && row < assumed + 2;
  // The given lands just after the given shown in the row. With no assumed givens, row 3 shows
  // position 1 and yields 2; row 1, the header, yields 0 and puts it first.
  int32_t to = row - (assumed == 0 || intoAssumed ? 1 : 3);
  // Taking the given out moves the later ones up by one. For row 3 above, a given from position 0
  // ends at 1 and one from position 3 ends at 2, both right behind the row's given.
  if (to > from) --to;
  // A row below the givens, such as one among the steps, means the last position.
  to = std::clamp(to, 0, NumGivens() - 1);
  GObj_SetAssumedFlag(movingGiven, intoAssumed ? 1 : 0);
  GivenInfo* givens = GMem_Ptr<GivenInfo>(gViewedScript->givensInfo);
  const GivenInfo moving = givens[from];
  // The givens between the two places close the gap. From 1 to 3, positions 2 and 3 move to 1 and
  // 2; moving up, the copy runs backward because the ranges overlap the other way.
  if (to > from)
    std::copy(givens + from + 1, givens + to + 1, givens + from);
  else
    std::copy_backward(givens + to, givens + from, givens + from + 1);
  givens[to] = moving;
  // A given moved past the other group keeps the list's order: assumed givens first.
  Script_SortAssumedGivensFirst(gViewedScript);
  ComputeRows();
  OS_ScriptView_SetSteps(gScriptView.count, 0);
  RematchAfterReorder();
  return 1;
}

void ScriptView_MarkScriptDirty() {
  RequireScript("ScriptView_MarkScriptDirty()--called with no gViewedScript.");
  if (gScriptView.book) {
    Book_MarkModified(gScriptView.book, 1);
    return;
  }
  // The message appears once for a shown script; ScriptView_ShowScript clears the mark when it
  // switches to another one.
  if (gScriptView.warnedToolFolder) return;
  gScriptView.warnedToolFolder = 1;
  SoftError_ReportUserError(kScriptViewSoftError_ToolFolderChanged, 1);
}

void ScriptView_RefreshStatementList(GObj gobj, int markDirty) {
  // Calls about objects of other sketches are expected and ignored, so the caller need not know
  // which script is viewed.
  if (!gViewedScript || gSketch != gViewedScript || !gobj) return;
  const int32_t index = GObj_Deref(gobj)->SObjIndex;
  // The index alone proves nothing, as an object of another sketch can have the same one; the
  // script must hold this very object there.
  if (index < 0 || Script_GetSObj(gViewedScript, index) != gobj) return;
  if (markDirty) ScriptView_MarkScriptDirty();
  // The change may have altered an assumed flag. The order has to be restored before the rows are
  // counted, since the row arithmetic relies on assumed givens being in front.
  Script_SortAssumedGivensFirst(gViewedScript);
  ComputeRows();
  OS_ScriptView_SetSteps(gScriptView.count, 0);
}

void ScriptView_DoPreferences(GObj sobj) {
  RequireScript("ScriptView_DoPreferences()--called with no gViewedScript.");
  if (gModalStates & PlayingTool_Modality) Modal_TerminateState(PlayingTool_Modality);
  // The dialog runs inside this scope, so the viewed script stays in place for as long as it is
  // open.
  ActiveSketch scope(gViewedScript);
  int32_t cancelled = 0;
  Dlg_InvokePropertiesDialog(sobj, 0, 0, &cancelled);
}

void ScriptView_GetGObjSpecificContext(GObj sobj, int32_t* context, int32_t* flag) {
  RequireScript("ScriptView_GetGObjSpecificContext()--called with no gViewedScript.");
  const int32_t index = sobj ? GObj_Deref(sobj)->SObjIndex : -1;
  Porvane_Assert(index >= 0 && Script_GetSObj(gViewedScript, index) == sobj, 2,
                 "ScriptView_GetGObjSpecificContext() called with an iScriptGObj not part of viewed script.");
  int32_t abilities = 0;
  // Only productions are asked for formatting abilities, and only when their kind has such a
  // function; in the other cases the context is 0.
  if (index >= NumGivens()) {
    const GObjKindRecord& kind = GObjKind_Row(GObj_Deref(sobj)->kind);
    if (kind.GetFormattingAbilities) {
      ActiveSketch scope(gViewedScript);
      abilities = kind.GetFormattingAbilities(sobj);
    }
  }
  if (context) *context = abilities;
  if (flag) *flag = 1;
}

void ScriptView_RecomputeMatching() {
  if (!gViewedScript || gScriptView.state != kScriptView_Matching) return;
  int32_t matched = -1;
  if (gFrontmostSketch) {
    std::vector<GObj> selected;
    for (GObj g = gFrontmostSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) selected.push_back(g);
    // The chain is collected from selectionHead and then turned round, so its last object is
    // compared with the first given.
    std::reverse(selected.begin(), selected.end());
    size_t next = 0;
    int32_t walked = 0;
    for (; walked < NumGivens(); ++walked) {
      const int32_t genus = GivenGenusAt(walked);
      // Each selected object is compared with the current given alone and is never tried further
      // along, so the order of selection matters.
      if (next < selected.size() && Genus_IsA(GObj_Deref(selected[next])->genus, genus)) {
        ++next;
        continue;
      }
      // An assumed coordinate system counts as satisfied without a selected object, and the same
      // object is then tried on the next given.
      if (IsAssumed(walked) && IsCoordSysGenus(genus)) continue;
      break;
    }
    // A selected object left over means that the selection does not fit. With 3 ordinary givens,
    // two fitting objects give 2; if the second does not fit, the result is -1, not 1.
    matched = next < selected.size() ? -1 : walked;
  }
  // An unchanged number is not reported. Callers that need a report regardless see to it
  // themselves, as RematchAfterReorder does.
  if (matched == gScriptView.matched) return;
  gScriptView.matched = matched;
  TellStatusChanged();
  OS_ScriptView_SetSteps(gScriptView.count, 0);
}

void ScriptView_GetCurrentStatus(int32_t* stepEnabled, char16_t* text) {
  if (stepEnabled) *stepEnabled = 0;
  if (text) text[0] = 0;
  if (!gFrontmostSketch || !gViewedScript) return;
  if (gScriptView.state == kScriptView_Stepping) {
    if (stepEnabled) *stepEnabled = 1;
    return;
  }
  const int32_t givens = NumGivens();
  uint16_t form = 0;
  int32_t given = 0;
  if (gScriptView.state == kScriptView_Matching) {
    if (gScriptView.matched == givens) {
      // With all givens matched the text stays empty, and stepping is offered only if there is
      // something beyond the givens to construct.
      if (stepEnabled) *stepEnabled = gViewedScript->sobjCount > givens ? 1 : 0;
      return;
    }
    form = gScriptView.matched < 0 ? kRow_NoFit : gScriptView.matched == 0 ? kRow_FirstSelect : kRow_NextSelect;
    // When nothing fits, the -1 becomes position 0 and the text describes the first given.
    given = std::max<int32_t>(gScriptView.matched, 0);
  } else {
    form = gScriptView.mayConstruct ? kRow_UseClickOrConstruct : kRow_UseClick;
    given = gScriptView.matched;
  }
  // A script without givens has none to describe, so the text stays empty.
  if (!text || given < 0 || given >= givens) return;
  const std::u16string templateText = TableText(kViewTable, form);
  // The order is fixed by the templates in the string table: the genus name, the word for given or
  // assumed, then the object's label.
  const TemplateParameter params[3] = {
      {kParam_GenusName, GivenGenusAt(given), 0, nullptr},
      {kParam_StringTable, kViewTable, IsAssumed(given) ? kRow_AssumedWord : kRow_GivenWord, nullptr},
      {kParam_GObjLabel, static_cast<int32_t>(GivenAt(given)), 0, nullptr}};
  ActiveSketch scope(gViewedScript);
  // The caller's buffer must hold kScriptViewStatusUnits units, as its size is not passed in.
  UTF16_SubstituteParametersByArray(templateText.c_str(), text, params, 3, kScriptViewStatusUnits);
}

void ScriptView_FrontmostSketchSelectionChanged() {
  if (!gViewedScript) return;
  // Stepping belongs to the sketch it was started in and ends when another one comes to the front.
  // The selection is matched only after that.
  if (gScriptView.state == kScriptView_Stepping && gScriptView.step.sketch != gFrontmostSketch)
    ScriptView_StopSteppingIfStepping();
  ScriptView_RecomputeMatching();
}

void ScriptView_ToolPlayStatusChanged(const Sketch* script, int32_t given, int32_t mayConstruct) {
  if (!script || script != gViewedScript) return;
  // Stepping has to end before the state is overwritten below, since the state is what marks it as
  // running.
  ScriptView_StopSteppingIfStepping();
  if (given < 0) {
    gScriptView.state = kScriptView_Matching;
    // ScriptView_RecomputeMatching yields -1 or a count from 0 up, so -2 differs from every result
    // and its test for an unchanged number cannot hold back the report.
    gScriptView.matched = -2;  // forces the report below
    ScriptView_RecomputeMatching();
    OS_ScriptView_SetSteps(0, 1);
    return;
  }
  gScriptView.state = kScriptView_FollowingTool;
  // From here on matched is a position, not a count, and ScriptView_RecomputeMatching leaves it
  // alone until the state is matching again.
  gScriptView.matched = given;
  gScriptView.mayConstruct = mayConstruct ? 1 : 0;
  TellStatusChanged();
  OS_ScriptView_SetSteps(gScriptView.count, ScriptView_StatementIndexFromGObj(GivenAt(given)));
}
