// Typing into the calculator: names and symbols completed by typeahead, and the display of
// the choices while a typed prefix is ambiguous; and the four pop-up menus of values,
// functions, units and equation forms.
#include <algorithm>
#include <cstring>

#include "books/prefs.h"
#include "calc/calc_edit.h"
#include "calc/calc_edit_internal.h"
#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj.h"
#include "labels/label.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_balloons.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"
#include "porvane/text/utf8.h"
#include "sketch/sketch.h"

namespace {

// Turns keystrokes and menu choices into tokens for the edited expression. Each keystroke is added
// to the prefix held in the session and compared with every name source whose enabling flag is
// set: one match inserts its token, several leave the prefix pending, and none makes the code
// retry the prefix and the new character apart. The names gathered on the way are what
// CalcEdit_GetChoicesNode later lays out. The menus use a single global record that must be built
// before its items are queried and disposed afterwards; the commands stored in it are mostly the
// tokens themselves.
constexpr int32_t kCalcTable = 14;

CalcEditSession& S() { return gCalcEditSession; }

// Stops at the capacity as well as at a zero, so a buffer filled to its last unit is not read past
// its end.
int32_t Length(const char16_t* text, int32_t capacity) {
  int32_t n = 0;
  while (n < capacity && text[n]) n++;
  return n;
}

// The base comes first so that the pointer the stream reader hands back can be cast to this
// record.
struct ChoiceOptions {
  MFS_StreamInOptions base;
  int32_t choice;  // the line being made
};

MemRef StreamTemplate(int32_t entry, ChoiceOptions* options);

// A text node of the units, or a null node when there are none.
MemRef TextOrNull(const char16_t* units, int32_t count) {
  return count > 0 ? MFS_NewTextNodeW(units, count, kNullMemRef) : MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
}

// Parameter 0 builds the stack of lines, and 1 to 3 split one choice around the typed prefix. With
// "sin" after typing "s", 1 is "s", 2 is the next unit "i" and 3 is the remaining "n". The
// function and StreamTemplate call each other: parameter 0 streams entry 47 once per choice, and
// the parameters in that markup come back here.
int32_t AmbiguousTypeaheadMatch_ParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                                      MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  auto* o = reinterpret_cast<ChoiceOptions*>(options);
  const CalcEditSession& s = S();
  const char16_t name = length > 0 ? static_cast<const char16_t*>(text)[0] : 0;
  // The clamp keeps the index inside the choices array, and typed is then limited to the length of
  // this choice, so the slices below stay within its text.
  const char16_t* choice = s.choices[std::clamp(o->choice, 0, kCalcMaxChoices - 1)];
  const int32_t choiceLength = Length(choice, kCalcChoiceCapacity);
  const int32_t typed = std::min(s.typeaheadLength, choiceLength);
  MemRef made = kNullMemRef;
  switch (name) {
    case u'0': {
      made = MFS_NewNode(kMFSKind_Stack, kNullMemRef, 0);
      if (!made) return kMFSStream_NoMemory;
      const int32_t lines = std::clamp(s.choiceCount, 0, kCalcMaxChoices);
      // The record is shared with the stream that is still being read, so the line number is put
      // back on each way out of the loop.
      const int32_t saved = o->choice;
      for (int32_t i = 0; i < lines; i++) {
        o->choice = i;
        const MemRef line = StreamTemplate(47, o);
        if (!line) {
          o->choice = saved;
          MFS_DisposeSubexpression(made);
          return kMFSStream_NoMemory;
        }
        MFS_AddNewChild(made, line);
      }
      o->choice = saved;
      if (lines == 0) {
        MFS_DisposeSubexpression(made);
        return kMFSStream_NoMemory;
      }
      MFS_MarkNeedsReintegration(made);
      break;
    }
    case u'1':
      made = TextOrNull(choice, typed);
      break;
    case u'2': {
      // A choice typed in full has no next unit to show, so the markup of entry 48 takes its
      // place, read with a copy of the options.
      if (choiceLength == typed) {
        ChoiceOptions hint = *o;
        made = StreamTemplate(48, &hint);
      } else {
        made = MFS_NewTextNodeW(choice + typed, 1, kNullMemRef);
      }
      break;
    }
    case u'3':
      // Both bounds matter when the choice is already complete: "sin" with three units typed
      // starts at min(4, 3) = 3 with max(-1, 0) = 0 units, which gives a null node.
      made = TextOrNull(choice + std::min(typed + 1, choiceLength), std::max(choiceLength - typed - 1, 0));
      break;
    default:
      Porvane_Assert(0, 2, "AmbiguousTypeaheadMatch_ParameterInternalizer() switch logic broken.");
      return kMFSStream_SyntaxError;
  }
  if (!made) return kMFSStream_NoMemory;
  if (parent) {
    MFS_AddNewChild(parent, made);
    MFS_MarkNeedsReintegration(parent);
  }
  *node = made;
  return kMFSStream_OK;
}

// Returns a tree the caller owns, or null once a partial tree has been disposed.
MemRef StreamTemplate(int32_t entry, ChoiceOptions* options) {
  char16_t markup[256] = {};
  OS_GetStringAsUTF16(kCalcTable, static_cast<uint16_t>(entry), markup, 256);
  MemRef tree = kNullMemRef;
  // A warning (a null node read in place of an empty part) still gives a usable tree.
  if (MFS_StreamIn(&tree, markup, &options->base) > kMFSStream_Warning) {
    if (tree) MFS_DisposeSubexpression(tree);
    return kNullMemRef;
  }
  return tree;
}

}  // namespace

// Shown in place of the preview while a prefix is pending. It reads the choices left by the latest
// ambiguous keystroke, so it relies on choiceCount and typeaheadLength having been set together.
MemRef CalcEdit_GetChoicesNode() {
  const CalcEditSession& s = S();
  if (s.typeaheadLength <= 0) return kNullMemRef;
  Porvane_Assert(s.choiceCount > 0, 1,
                 "CalcEdit_GetPreviewNode() found typeahead without choices! Implementation error.");
  ChoiceOptions options{{AmbiguousTypeaheadMatch_ParameterInternalizer, nullptr, kTextEncoding_UTF16, 0, 0}, 0};
  return StreamTemplate(46, &options);
}

namespace {

constexpr int32_t kInterfaceTable = 3;
constexpr int32_t kUnitsTable = 7;
constexpr int32_t kTypeaheadMilliseconds = 250;
constexpr int32_t kMaxPending = 19;
constexpr char16_t kTab = u'\t';

// Capped at the number of values the member bits of a token can hold, so that an index below this
// count can be combined with a family without disturbing the family bits.
int32_t ParentCount() {
  const CalcPossibleParents* p = S().possibleParents;
  if (!p || p->parents == kEmptyThread) return 0;
  WebShortType count = 0;
  Web_GetThreadLength(p->parents, &count);
  return std::min<int32_t>(count, kCalcMemberMask + 1);
}

// Needs a possible parents thread and an index below ParentCount; it checks neither.
GObj ParentAt(int32_t i) { return Web_GetCellFromThread(S().possibleParents->parents, static_cast<WebShortType>(i)); }

// The matches of one keystroke.
struct Matching {
  const char16_t* prefix;
  int32_t prefixLength;  // units compared, a terminating zero included for an exact match
  int32_t count = 0;
  CalcToken token = 0;
};

// Counts each match but stores only those that fit, cutting long names to leave room for the zero.
// The count may therefore exceed the number of names stored, and choiceCount is limited for that
// reason.
void CalcEdit_AddChoice(Matching& m, const char16_t* name, int32_t length, CalcToken token) {
  CalcEditSession& s = S();
  if (m.count < kCalcMaxChoices) {
    const int32_t n = std::min(length, kCalcChoiceCapacity - 1);
    std::memcpy(s.choices[m.count], name, static_cast<size_t>(n) * sizeof(char16_t));
    s.choices[m.count][n] = 0;
  }
  m.count++;
  m.token = token;
}

// Units past the end of the name read as zero. A prefix of "si" matches "sin", while "si" plus a
// zero asks for an exact name and fails at the third unit, where "sin" has "n". Comparison is by
// exact unit, so case matters.
void Try(Matching& m, const char16_t* name, int32_t length, CalcToken token) {
  for (int32_t i = 0; i < m.prefixLength; i++) {
    const char16_t unit = i < length ? name[i] : 0;
    if (unit != m.prefix[i]) return;
  }
  CalcEdit_AddChoice(m, name, length, token);
}

void TryEntry(Matching& m, int32_t table, int32_t entry, CalcToken token) {
  char16_t name[kCalcChoiceCapacity] = {};
  OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), name, kCalcChoiceCapacity);
  Try(m, name, Length(name, kCalcChoiceCapacity), token);
}

// The n-th '#'-separated name of the list; its length, or -1 past the last.
int32_t CalcEdit_GetAlternativeName(int32_t list, int32_t n, const char16_t** name) {
  CalcEditSession& s = S();
  char16_t* text = s.altNameLists[list];
  if (!text[0]) OS_GetStringAsUTF16(kInterfaceTable, static_cast<uint16_t>(list == 0 ? 57 : 56), text, kCalcChoiceCapacity);
  const char16_t* at = text;
  for (int32_t i = 0; i < n; i++) {
    while (*at && *at != u'#') at++;
    if (!*at) return -1;
    at++;
  }
  int32_t length = 0;
  while (at[length] && at[length] != u'#') length++;
  *name = at;
  return length;
}

void TryAlternatives(Matching& m, int32_t list, CalcToken token) {
  const char16_t* name = nullptr;
  for (int32_t n = 0;; n++) {
    const int32_t length = CalcEdit_GetAlternativeName(list, n, &name);
    if (length < 0) break;
    Try(m, name, length, token);
  }
}

// Marks the preview stale only when a prefix was showing, since the choices display must then give
// way to the expression.
void DropTypeahead() {
  CalcEditSession& s = S();
  if (s.typeaheadLength > 0) s.enabling[kCalcEnable_PreviewStale] = 1;
  s.typeaheadLength = 0;
  s.typeaheadPending = 0;
}

}  // namespace

// Zero means the object cannot be typed by name. Measures qualify only if their name comes from a
// label or has no origin, a condition the values menu does not apply.
CalcToken CalcEdit_ValueTokenFamily(GObj gobj) {
  if (!gobj) return 0;
  const int32_t genus = GObj_Deref(gobj)->genus;
  if (Genus_IsA(genus, Function_Genus)) return parentFunction_Token;
  if (Genus_IsA(genus, UniMeasure_Genus)) {
    const int32_t origin = nameOrigin(gobj);
    if (origin == kNameOrigin_Label || origin == kNameOrigin_None) return parentValue_Token;
  }
  return 0;
}

// A zero character is reserved for the calls this function makes to itself: it asks whether the
// pending prefix is already a complete name. Calls with topLevel set may split prefix and
// character into two further calls; those pass 0, so the recursion goes one level deep. The
// handled and inserted answers differ: a keystroke that only extends an ambiguous prefix is
// handled without inserting anything.
void CalcEdit_TypeaheadChar(char16_t ch, MFSDrawContext* context, int topLevel, int* handled, int* inserted,
                            CalcToken* token) {
  CalcEditSession& s = S();
  *handled = *inserted = 0;
  *token = 0;
  if (!s.active) return;
  if (ch == 0 && topLevel) {
    Porvane_Assert(0, 1, "Only recursive callers should pass NULL for iChar.");
    return;
  }
  // The clamp bounds the write below to index 19 at most.
  const int32_t pending = std::clamp(s.typeaheadLength, 0, kMaxPending);
  if (ch == 0 && pending == 0) return;
  s.typedChars[pending] = ch;
  // Single-character names are worth trying only against one unit. The second case is the exact
  // check of a prefix of length one, where the zero just stored is the second unit.
  const bool first = pending == 0 || (ch == 0 && pending == 1);
  // Including the new character makes the compared length pending + 1. With a zero character that
  // extra unit is the terminator, which turns prefix matching into exact matching.
  Matching m{s.typedChars, pending + 1};
  const int32_t* e = s.enabling;
  const bool function = s.exprType != UniMeasure_ExprType;

  if (function && e[kCalcEnable_Operand] && first) {
    char16_t variables[8] = {};
    OS_GetStringAsUTF16(kCalcTable, 28, variables, 8);
    // The string is indexed by equation form, one unit for each, and the length of 1 keeps the
    // neighbouring variable out of the comparison.
    Try(m, &variables[std::clamp(s.exprType, 0, 3)], 1, independent_Token);
  }
  if (e[kCalcEnable_Operand]) {
    for (int32_t k = 0; k <= kCalcLastFunction; k++) TryEntry(m, kCalcTable, k, static_cast<CalcToken>(function_Token | k));
    // Once the choice list is full, the remaining sources are skipped, here and in the tests
    // below.
    if (m.count < kCalcMaxChoices) {
      const int32_t count = ParentCount();
      for (int32_t i = 0; i < count; i++) {
        const GObj gobj = ParentAt(i);
        const CalcToken family = CalcEdit_ValueTokenFamily(gobj);
        if (!family) continue;
        char16_t label[kCalcChoiceCapacity] = {};
        const int32_t length = std::min(Label_GetLabelString(gobj, 0, label, kCalcChoiceCapacity, 1),
                                        kCalcChoiceCapacity - 1);
        // The token carries the object's position in the parents thread, so i must count skipped
        // objects too.
        Try(m, label, length, static_cast<CalcToken>(family | i));
      }
    }
    if (m.count < kCalcMaxChoices) {
      if (s.exprType == RofT_FunctionExprType) TryAlternatives(m, 0, independent_Token);
      TryAlternatives(m, 1, pi_Token);
    }
  }
  if (m.count < kCalcMaxChoices && e[kCalcEnable_Unit]) {
    // Table entries and unit members run in step: entry 5 is distance member 1 because distance
    // names start at entry 4, and angle names start at entry 7.
    TryEntry(m, kUnitsTable, 5, distanceUnit_Token + 1);
    TryEntry(m, kUnitsTable, 6, distanceUnit_Token + 2);
    TryEntry(m, kUnitsTable, 7, angleUnit_Token);
    TryEntry(m, kUnitsTable, 8, angleUnit_Token + 1);
  }
  if (m.count < kCalcMaxChoices && first) {
    char16_t keys[32] = {};
    OS_GetStringAsUTF16(kCalcTable, 26, keys, 32);
    for (int32_t k = 0; k <= e_Token && keys[k]; k++) {
      // The position of a unit in the key string is its token value, so that string must keep the
      // order of the tokens. Each key is tried only under the flag for its kind; whatever is not a
      // digit, point or closing parenthesis counts as an operand.
      const int32_t flag = k <= 9                     ? kCalcEnable_Digits
                           : k == decimalPoint_Token ? kCalcEnable_Point
                           : k == rightParen_Token   ? kCalcEnable_RightParen
                                                     : kCalcEnable_Operand;
      if (e[flag]) Try(m, &keys[k], 1, static_cast<CalcToken>(k));
    }
  }
  if (m.count < kCalcMaxChoices && first) {
    char16_t operators[16] = {};
    OS_GetStringAsUTF16(kCalcTable, 27, operators, 16);
    for (int32_t k = 0; k <= power_Token - plus_Token && operators[k]; k++) {
      const CalcToken op = static_cast<CalcToken>(plus_Token + k);
      // A minus is also accepted where other operators are not, if its own flag is set, which
      // allows a sign before an operand.
      if (e[kCalcEnable_Operators] || (op == infixMinus_Token && e[kCalcEnable_Minus])) Try(m, &operators[k], 1, op);
    }
  }
  s.typeaheadPending = 0;

  if (m.count == 1) {
    const CalcToken found = m.token;
    CalcEdit_InsertTokenAndRedraw(found, context);
    *handled = *inserted = 1;
    *token = found;
    return;
  }
  // Several matches keep the prefix and start a 250 ms deadline. An exact check that matched more
  // than once does not stop here, since the zero it added must not become part of the prefix.
  if (m.count >= 2 && ch != 0) {
    if (pending < kMaxPending) {
      s.typeaheadLength = pending + 1;
      *handled = 1;
      s.typeaheadPending = 1;
      OS_Ticks_SetDeadline(&s.typeaheadDeadline, kTypeaheadMilliseconds);
      s.choiceCount = std::min(m.count, kCalcMaxChoices);
      s.enabling[kCalcEnable_PreviewStale] = 1;
    } else {
      // With 19 units pending there is no place for another, so the prefix is given up and the
      // keystroke stays unhandled.
      DropTypeahead();
    }
    return;
  }
  if (pending > 0 && topLevel) {
    // The pending prefix alone may be a whole name (Tab chooses it); then the character
    // starts afresh.
    int h1 = 0, i1 = 0;
    CalcToken t1 = 0;
    // Tries the old prefix as a complete name before the new character is looked at. If "sin" was
    // pending and "(" fits no longer name, this call can insert the function and the one further
    // down then handles "(" by itself.
    CalcEdit_TypeaheadChar(0, context, 0, &h1, &i1, &t1);
    // Tab has done its work once it has chosen the name, so it is not tried as a character. If
    // nothing was inserted, it goes on like any other.
    if (i1 && ch == kTab) {
      *handled = h1;
      *inserted = 1;
      *token = t1;
      return;
    }
    // The prefix must be gone before the next call, or the character would be appended to it
    // again.
    DropTypeahead();
    int h2 = 0, i2 = 0;
    CalcToken t2 = 0;
    // This call reads the enabling flags anew, so it follows whatever state the insertion above
    // left. If both calls insert, the token reported is the later one.
    CalcEdit_TypeaheadChar(ch, context, 0, &h2, &i2, &t2);
    *handled = h2;
    *inserted = i1 || i2;
    *token = i2 ? t2 : t1;
    return;
  }
  // Nothing matched and there is nothing left to split. The exact check of a prefix also ends here
  // when it fails, so it too beeps.
  DropTypeahead();
  OS_Beep();
}

void CalcEdit_HandleTypedChar(char16_t ch, MFSDrawContext* context, int* handled, int* inserted, CalcToken* token) {
  CalcEdit_TypeaheadChar(ch, context, 1, handled, inserted, token);
}

// The pop-up menus: one record, built for one showing and disposed after it.
namespace {

// Ties the id given by the menu to a token or command and to the notation tree, which this record
// owns until the menu is disposed.
struct CalcEditMenuItem {
  int32_t itemId;
  uint16_t command;
  MemRef node;
  int32_t checked;
};

struct CalcEditMenu {
  void* menu;
  MemRef items;  // CalcEditMenuItems
  void* ownerDraw;
  int32_t kind;
  // A separator is only requested here and is added just before the next item, so requests in a
  // row yield one line and none ends the menu.
  int32_t separatorPending;
  int32_t count;
};

// There is one record for all four kinds, so only one menu can exist at a time.
CalcEditMenu gCalcMenu;

// Commands of the equations menu add the form number 0 to 3 to this base, giving 0x8000 to 0x8003,
// which stays clear of the two notation commands. In the values menu the bare base asks for a new
// parameter, so a command has meaning only together with the menu's kind.
constexpr uint16_t kNewParameterCommand = 0x8000;
constexpr uint16_t kYNotationCommand = 0x8010;
constexpr uint16_t kFunctionNotationCommand = 0x8011;

CalcEditMenuItem* Items() { return gCalcMenu.items ? GMem_Ptr<CalcEditMenuItem>(gCalcMenu.items) : nullptr; }

// The item's plain text, for platforms that show it beside (or instead of) the notation.
void PlainText(MemRef node, char16_t* out, int32_t capacity) {
  out[0] = 0;
  MFS_StreamOutOptions options{nullptr, nullptr, kMFS_PlainTextOutput, 0};
  const int32_t bytes = MFS_StreamOut(node, nullptr, &options);
  if (bytes <= 0 || bytes > 1023) return;
  char utf8[1024] = {};
  MFS_StreamOut(node, utf8, &options);
  const long units = Porv_UTF8ToUTF16(utf8, static_cast<size_t>(bytes), out, static_cast<size_t>(capacity - 1));
  out[units > 0 ? units : 0] = 0;
}

// Appends the item (taking the node); 0 after disposing it when memory or the menu refuse.
int CalcEdit_AddMenuItem(MemRef node, uint16_t command, int checked) {
  CalcEditMenu& r = gCalcMenu;
  if (!node) return 0;
  if (r.separatorPending) {
    if (!OS_Menu_Append(r.menu, 0, u"", 0, 0, r.count, nullptr)) {
      MFS_DisposeSubexpression(node);
      return 0;
    }
    r.separatorPending = 0;
  }
  const uint32_t bytes = static_cast<uint32_t>(r.count + 1) * sizeof(CalcEditMenuItem);
  // The array grows by one item before the menu is touched, so an item accepted by the menu has a
  // place in the record.
  if (!GMem_SetHandleSize(&r.items, bytes, 0)) {
    MFS_DisposeSubexpression(node);
    return 0;
  }
  char16_t text[kCalcChoiceCapacity];
  PlainText(node, text, kCalcChoiceCapacity);
  int32_t id = 0;
  if (!OS_Menu_Append(r.menu, 3, text, checked, 1, r.count, &id)) {
    MFS_DisposeSubexpression(node);
    return 0;
  }
  // The pointer is fetched after the resize, which may have moved the array. The count rises only
  // once the item is stored, so disposal never meets a slot without a valid node.
  Items()[r.count] = CalcEditMenuItem{id, command, node, checked != 0};
  r.count++;
  return 1;
}

MemRef Styled(MemRef node) { return node ? GObjMFS_ApplyDefaultTextStyle(node) : kNullMemRef; }

// Italics go on first and the default text style around the result; a failed italic leaves the
// upright node to be styled.
MemRef ItalicStyled(MemRef node) {
  if (!node) return kNullMemRef;
  const MemRef italic = GObjMFS_ItalicizeIfPreferred(node);
  return Styled(italic ? italic : node);
}

// Carries the names that the equation markup refers to; as in the other option records, the base
// must be the first member.
struct NotationOptions {
  MFS_StreamInOptions base;
  const char16_t* functionName;
  char16_t independent[kCalcNameCapacity];
  char16_t dependent[kCalcNameCapacity];
};

// Parameter 0 gives the function name with its variable and 1 the dependent variable alone. Text
// beginning with "<" is markup in its own right and is streamed with the same options, so 0 and 1
// work inside it as well. Anything else is left to the general template internalizer, which is
// given the parent and whose result is returned directly.
int32_t CalcEdit_NotationNameInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                          MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  const auto* o = reinterpret_cast<const NotationOptions*>(options);
  const auto* units = static_cast<const char16_t*>(text);
  MemRef made = kNullMemRef;
  if (length == 1 && (units[0] == u'0' || units[0] == u'1')) {
    made = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
    if (!made) return kMFSStream_NoMemory;
    const SketchPrefs* prefs = Sketch_GetCurrentPrefs();
    const int italic = prefs ? prefs->italicLabels : 0;
    const bool joined = units[0] == u'0'
                            ? GObj_MFS_ConcatenateFunctionNameAndIndependentVariableNotation(
                                  o->functionName, o->independent, 0, italic, made)
                            : GObj_MFS_ConcatenateFunctionNameAndIndependentVariableNotation(nullptr, o->dependent, 0,
                                                                                            italic, made);
    if (!joined) {
      MFS_DisposeSubexpression(made);
      return kMFSStream_NoMemory;
    }
    MFS_MarkNeedsReintegration(made);
  } else if (length > 0 && units[0] == u'<') {
    // A bracketed child: its markup read with these options.
    char16_t nested[kCalcChoiceCapacity] = {};
    // A length equal to the capacity is refused too, because the copy needs a terminating zero and
    // gets it from the cleared buffer.
    if (length >= kCalcChoiceCapacity) return kMFSStream_SyntaxError;
    std::memcpy(nested, units, static_cast<size_t>(length) * sizeof(char16_t));
    const int32_t result = MFS_StreamIn(&made, nested, options);
    if (result != kMFSStream_OK) {
      if (made) MFS_DisposeSubexpression(made);
      return result;
    }
  } else {
    return GObj_MFS_GenericGObjTemplateParameterInternalizer(node, text, length, parent, options);
  }
  if (parent) {
    MFS_AddNewChild(parent, made);
    MFS_MarkNeedsReintegration(parent);
  }
  *node = made;
  return kMFSStream_OK;
}

// Lays out one equation template for the given form. The form is clamped to 0 to 3 before the
// variable names are looked up, and a warning from the stream still yields a usable tree.
MemRef EquationItem(int32_t entry, int32_t exprType) {
  NotationOptions options{{CalcEdit_NotationNameInternalizer, nullptr, kTextEncoding_UTF16, 0, 0},
                          S().functionName, {}, {}};
  CalcExpr_GetVariableNamesOfDefaultProjection(std::clamp(exprType, 0, 3), options.independent, options.dependent);
  char16_t markup[kCalcChoiceCapacity] = {};
  OS_GetStringAsUTF16(kCalcTable, static_cast<uint16_t>(entry), markup, kCalcChoiceCapacity);
  MemRef tree = kNullMemRef;
  if (MFS_StreamIn(&tree, markup, &options.base) > kMFSStream_Warning) {
    if (tree) MFS_DisposeSubexpression(tree);
    return kNullMemRef;
  }
  return tree;
}

// Fills the record for one kind and stops at the first item that cannot be added. Items added
// before that stay in the record, and the caller disposes them.
int BuildItems(int32_t kind) {
  const CalcEditSession& s = S();
  CalcEditMenu& r = gCalcMenu;
  const int32_t count = ParentCount();
  switch (kind) {
    case 0: {
      if (s.exprType != UniMeasure_ExprType) {
        const MemRef variable = s.exprType == RofT_FunctionExprType
                                    ? MFS_NewSymbolNode(113, kNullMemRef)
                                    : MFS_NewTextNodeFromOSString(kCalcTable, 32 + std::clamp(s.exprType, 0, 3));
        if (!CalcEdit_AddMenuItem(ItalicStyled(variable), independent_Token, 0)) return 0;
        r.separatorPending = 1;
      }
      bool listed = false;
      for (int32_t i = 0; i < count; i++) {
        const GObj gobj = ParentAt(i);
        if (!gobj || !Genus_IsA(GObj_Deref(gobj)->genus, UniMeasure_Genus)) continue;
        if (!CalcEdit_AddMenuItem(Styled(GObjMFS_GetCalcMenuDescription(gobj)),
                                  static_cast<uint16_t>(parentValue_Token | i), 0))
          return 0;
        listed = true;
      }
      // The separator depends on something having been listed, since the one requested after the
      // variable may still be waiting.
      if (listed) r.separatorPending = 1;
      if (!CalcEdit_AddMenuItem(MFS_NewTextNodeFromOSString(kCalcTable, 44), kNewParameterCommand, 0)) return 0;
      r.separatorPending = 1;
      if (!CalcEdit_AddMenuItem(ItalicStyled(MFS_NewSymbolNode(112, kNullMemRef)), pi_Token, 0)) return 0;
      return CalcEdit_AddMenuItem(ItalicStyled(MFS_NewTextNodeFromOSString(kCalcTable, 45)), e_Token, 0);
    }
    case 1: {
      bool listed = false;
      for (int32_t i = 0; i < count; i++) {
        const GObj gobj = ParentAt(i);
        if (!gobj || !Genus_IsA(GObj_Deref(gobj)->genus, Function_Genus)) continue;
        if (!CalcEdit_AddMenuItem(Styled(GObjMFS_GetCalcMenuDescription(gobj)),
                                  static_cast<uint16_t>(parentFunction_Token | i), 0))
          return 0;
        listed = true;
      }
      if (listed) r.separatorPending = 1;
      for (int32_t k = 0; k <= kCalcLastFunction; k++) {
        // Sets the functions from this one on apart from those before it.
        if (k == kCalcFunc_Abs) r.separatorPending = 1;
        if (!CalcEdit_AddMenuItem(MFS_NewTextNodeFromOSString(kCalcTable, k), static_cast<uint16_t>(function_Token | k), 0))
          return 0;
      }
      return 1;
    }
    case 2:
      for (int32_t u = 0; u < 3; u++)
        if (!CalcEdit_AddMenuItem(MFS_NewTextNodeFromOSString(kUnitsTable, 4 + u),
                                  static_cast<uint16_t>(distanceUnit_Token + u), 0))
          return 0;
      r.separatorPending = 1;
      for (int32_t u = 0; u < 2; u++)
        if (!CalcEdit_AddMenuItem(MFS_NewTextNodeFromOSString(kUnitsTable, 7 + u),
                                  static_cast<uint16_t>(angleUnit_Token + u), 0))
          return 0;
      return 1;
    case 3: {
      // The two notation items and the four forms below make two groups of choices, each with its
      // own check marks taken from the session.
      if (!CalcEdit_AddMenuItem(EquationItem(50, s.exprType), kYNotationCommand, s.useFunctionNotation == 0)) return 0;
      if (!CalcEdit_AddMenuItem(EquationItem(51, s.exprType), kFunctionNotationCommand, s.useFunctionNotation == 1))
        return 0;
      r.separatorPending = 1;
      for (int32_t n = 0; n < 4; n++)
        if (!CalcEdit_AddMenuItem(Styled(EquationItem(49, n)), static_cast<uint16_t>(kNewParameterCommand + n),
                                  s.exprType == n))
          return 0;
      return 1;
    }
    default:
      Porvane_Assert(0, 1, "Unimplemented.");
      return 1;
  }
}

// Returns null for an unknown id, and also when no menu is built, since the count is then 0. The
// pointer goes into the items handle and is good only while that handle is neither resized nor
// disposed.
CalcEditMenuItem* FindItem(int32_t itemData) {
  CalcEditMenuItem* items = Items();
  for (int32_t i = gCalcMenu.count - 1; i >= 0; i--)
    if (items[i].itemId == itemData) return &items[i];
  return nullptr;
}

}  // namespace

// Succeeds only with an active session and a full set of items. A record still holding items from
// an earlier menu is disposed first. On failure the partly filled record is cleared here, while
// the menu passed in keeps the items already appended to it.
int CalcEdit_BuildCalculatorMenu(void* menu, int32_t kind, void* ownerDraw) {
  CalcEditMenu& r = gCalcMenu;
  if (r.items) {
    Porvane_Assert(0, 1, "CalcEdit_BuildMenu found a non-nil map array.");
    CalcEdit_DisposeCalculatorMenu();
  }
  r = CalcEditMenu{menu, kNullMemRef, ownerDraw, kind, 0, 0};
  r.items = GMem_NewHandle(sizeof(CalcEditMenuItem), 0, "CalcEdit_BuildMenu", 0);
  if (!r.items || !S().active || !BuildItems(kind)) {
    CalcEdit_DisposeCalculatorMenu();
    return 0;
  }
  return 1;
}

// Must run before the menu is disposed, since the item is looked up in its record. Outside the
// equations menu the command is inserted as a token, except for the new parameter. An unknown item
// or an inactive session gives 0.
int CalcEdit_DoCalculatorMenuAction(int32_t itemData) {
  CalcEditSession& s = S();
  const CalcEditMenuItem* item = FindItem(itemData);
  if (!item || !s.active) return 0;
  // Copied out at once, so the calls that follow do not depend on the item pointer.
  const uint16_t command = item->command;
  switch (gCalcMenu.kind) {
    case 0:
    case 1:
    case 2: {
      if (gCalcMenu.kind == 0 && command == kNewParameterCommand) {
        int32_t ran = 0;
        const int made = CalcEdit_CreatePendingParameter(&ran);
        Porvane_Assert(ran, 1, " CalcEdit_DoMenuAction expected CalcEdit_NewParameter to work!");
        return made;
      }
      return CalcEdit_InsertToken(command);
    }
    case 3: {
      bool changed = false;
      if (command == kYNotationCommand || command == kFunctionNotationCommand) {
        const int32_t value = command == kFunctionNotationCommand;
        changed = s.useFunctionNotation != value;
        s.useFunctionNotation = value;
      } else if (command >= kNewParameterCommand && command <= kNewParameterCommand + 3) {
        const int32_t type = command - kNewParameterCommand;
        changed = s.exprType != type;
        s.exprType = type;
      } else {
        Porvane_Assert(0, 1, "CalcEdit_DoMenuAction got a bad value for an equation menu command.");
        return 0;
      }
      // Choosing the item already in force still succeeds, but it skips the redraw work.
      if (changed) {
        // The variable's tokens show in the new form from the next draw.
        s.enabling[kCalcEnable_PreviewStale] = 1;
        CalcEditToken* t = CalcEdit_Tokens();
        for (int32_t i = 0; i < s.tokenCount; i++)
          if (t[i].token == independent_Token) CalcEdit_DisposeTokenNode(&t[i]);
        CalcEdit_CheckControlEnabling(1);
      }
      return 1;
    }
    default:
      Porvane_Assert(0, 1, "CalcEdit_DoMenuAction called for an unimplemented action.");
      return 0;
  }
}

// The node is lent for drawing and remains the menu's; disposing it elsewhere would have it
// disposed twice.
MemRef CalcEdit_GetMenuItemNode(int32_t itemData) {
  const CalcEditMenuItem* item = FindItem(itemData);
  return item ? item->node : kNullMemRef;
}

// Finds the object behind a value or function item by taking the member bits of its command as an
// index into the parents. Items with no object, such as pi or a built-in function, give null.
GObj CalcEdit_GetMenuItemGObj(int32_t itemData) {
  const CalcEditMenuItem* item = FindItem(itemData);
  if (!item || !S().possibleParents) return kNullMemRef;
  const int32_t kind = gCalcMenu.kind;
  if (kind > 3) {
    Porvane_Assert(0, 1, "CalcEdit_DoMenuAction called for an unimplemented action.");
    return kNullMemRef;
  }
  const CalcToken family = Calc_TokenFamily(item->command);
  if ((kind == 0 && family == parentValue_Token) || (kind == 1 && family == parentFunction_Token))
    return Web_GetCellFromThread(S().possibleParents->parents, static_cast<WebShortType>(item->command & kCalcMemberMask));
  return kNullMemRef;
}

int32_t CalcEdit_GetMenuItemCount() { return gCalcMenu.count; }

// Returns the item's id, or 0 for an index out of range, in which case the outputs are left
// untouched. Either output may be null.
int32_t CalcEdit_GetMenuItemData(int32_t index, uint16_t* command, int32_t* checked) {
  if (index < 0 || index >= gCalcMenu.count) return 0;
  if (command) *command = Items()[index].command;
  if (checked) *checked = Items()[index].checked;
  return Items()[index].itemId;
}

// Disposes the nodes before the array that holds them, then clears the record. With nothing built
// the count is 0 and the handle null, so a second call does nothing.
void CalcEdit_DisposeCalculatorMenu() {
  CalcEditMenu& r = gCalcMenu;
  CalcEditMenuItem* items = Items();
  for (int32_t i = 0; i < r.count; i++)
    if (items[i].node) MFS_DisposeSubexpression(items[i].node);
  if (r.items) GMem_DisposeHandle(r.items);
  r = CalcEditMenu{};
}
