// Label text as notation: subscripts from brackets, symbols from names in braces, italic
// and upright runs, the underlined command key of a button, and measuring and drawing the
// result.
//
// Invariants: a run's format is decided by its first character that is not a
// constant-format one, and constant-format characters take the format of what follows;
// every piece added to the result is a free root. Subscripts recurse once per bracket
// level, never deeper than kLabelMaxSubscriptDepth, so a stored label of any length cannot
// exhaust the stack.
#include "labels/label_notation.h"

#include <algorithm>
#include <cstring>

#include "books/print_scale.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_mfs.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/utf16char.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kConstantFormatTable = 3;
constexpr uint16_t kConstantFormatEntry = 67;
constexpr int32_t kConstantFormatUnits = 256;
// Entries of the symbol table that are read; the list ends earlier, at its first empty name.
constexpr int32_t kSymbolTableEntries = 128;
constexpr int32_t kSymbolNameUnits = 64;
constexpr int32_t kSymbolExpansionUnits = 256;

constexpr int16_t kItalicSlant = 2;
constexpr int16_t kUnderlined = 2;

// The numbered parameters are filled by SubscriptParameter: 1 is the text before the bracket, 2
// the text inside it, 3 what follows it.
const char16_t kTemplatePlain[] = u"<%1>";
const char16_t kTemplateSubscript[] = u"<-<%1><%2>>";
const char16_t kTemplateSubscriptAndRest[] = u"<H<-<%1><%2>><%3>>";

// Digits and the capital Greek letters are upright; every other character that is not a
// constant-format one counts as italic. A label beginning with "m" is therefore italic, and one
// beginning with "2" upright.
bool IsUpright(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= 0x0391 && c <= 0x03AB); }

bool IsConstantFormat(char16_t c) {
  static char16_t table[kConstantFormatUnits];
  static int32_t length = -1;
  // The set is read on the first call and kept for the rest of the run. If the string cannot be
  // read, the set is empty and no character is treated as constant-format.
  if (length < 0) {
    if (!OS_GetStringAsUTF16(kConstantFormatTable, kConstantFormatEntry, table, kConstantFormatUnits)) table[0] = 0;
    length = UTF16char_strlen(table);
  }
  return c != 0 && std::find(table, table + length, c) != table + length;
}

// The table entry into the buffer; 0 when it is empty or does not fit.
int32_t SymbolEntry(int32_t entry, char16_t* buffer, int32_t capacity) {
  const int32_t n = OS_GetStringAsUTF16(kLabel_StringTable, static_cast<uint16_t>(entry), buffer, capacity);
  // The count from OS_GetStringAsUTF16 is taken to include the terminator, hence the subtraction;
  // a result of 0 or less reads as an empty entry.
  return n > 0 ? n - 1 : 0;
}

bool IsMarkup(const char16_t* text, int32_t length) {
  return length >= 2 && text[0] == u'<' && text[length - 1] == u'>';
}

MemRef ReadMarkup(const char16_t* text) {
  MemRef root = kNullMemRef;
  const int32_t result = MFS_StreamIn(&root, text, nullptr);
  // Warnings still yield a usable tree. On a real error the reader may have left a partial tree
  // behind, which is freed here so that callers receive either a whole tree or none.
  if (result <= kMFSStream_Warning) return root;
  if (root) MFS_DisposeSubexpression(root);
  return kNullMemRef;
}

// The symbol table is the program's own: it is checked once per run.
void CheckSymbolTable() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  bool names = true, markup = true;
  // Names sit at even entries and each expansion at the odd entry after it: pair 5 is entries 10
  // and 11. With 128 entries the loop covers at most 64 pairs.
  for (int32_t k = 0; 2 * k + 1 < kSymbolTableEntries; ++k) {
    char16_t name[kSymbolNameUnits];
    if (!SymbolEntry(2 * k, name, kSymbolNameUnits)) break;
    names = names && name[0] == u'{';
    char16_t expansion[kSymbolExpansionUnits];
    const int32_t n = SymbolEntry(2 * k + 1, expansion, kSymbolExpansionUnits);
    if (IsMarkup(expansion, n)) {
      const MemRef root = ReadMarkup(expansion);
      markup = markup && root;
      if (root) MFS_DisposeSubexpression(root);
    }
  }
  Porvane_Assert(names, 1, "BuildSymbolExpandedText() found resource-symbols in Label_StringTable starting without '{'");
  Porvane_Assert(markup, 1,
                 "BuildSymbolExpandedText() finds some expansion MFS that fails to streamIn in resource-symbols in "
                 "Label_StringTable");
}

// The first table name that the text starts with: its entry, or -1.
int32_t FindSymbolName(const char16_t* text, int32_t available, int32_t* nameLength) {
  for (int32_t k = 0; 2 * k + 1 < kSymbolTableEntries; ++k) {
    char16_t name[kSymbolNameUnits];
    const int32_t n = SymbolEntry(2 * k, name, kSymbolNameUnits);
    if (!n) break;
    // The first match in table order wins, not the longest. If one name is the beginning of
    // another, the longer one has to come earlier in the table or it is never found.
    if (n <= available && std::equal(name, name + n, text)) {
      *nameLength = n;
      return 2 * k;
    }
  }
  return -1;
}

MemRef NewStyleNode(int32_t attribute, int16_t value) {
  const MemRef node = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
  if (node) StyleNode_SetSingleStyle(node, attribute, value);
  return node;
}

// The node's last child; the caller knows it has one.
MemRef rightmostChild(MemRef node) {
  MemRef child = MFS_Node(node)->firstChild;
  Porvane_Assert(child != kNullMemRef, 2, "rightmostChild() called on a node without children.");
  while (child && MFS_Node(child)->nextSibling) child = MFS_Node(child)->nextSibling;
  return child;
}

void AssertRoot(MemRef node, const char* message) {
  // A piece must be unlinked before it is attached: a sibling or parent link left on it would tie
  // two trees together, and one of them would later be freed through the other.
  const MFSNode* n = MFS_Node(node);
  Porvane_Assert(n->parent == kNullMemRef && n->nextSibling == kNullMemRef, 2, message);
}

// A style node with the single attribute holding the node; the node itself when memory
// runs out.
MemRef addItalics(MemRef node, int32_t attribute, int16_t value) {
  AssertRoot(node, "addItalics() finds iNodeToStyle is not root.");
  const MemRef style = NewStyleNode(attribute, value);
  if (!style) return node;
  MFS_AddNewChild(style, node);
  return style;
}

// True only for a style node whose single setting is the italic slant. A node with any other
// attribute set does not match, so no italic text is added beneath it by mistake.
bool IsItalicStyleNode(MemRef node) {
  if (!node || MFS_Node(node)->kind != kMFSKind_Style) return false;
  const MFS_Style* s = StyleNode_GetStyle(node);
  for (int32_t a = 0; a < kMFSStyleAttributeCount; ++a)
    if (s->attr[a] != (a == kMFSStyle_Slant ? kItalicSlant : 0)) return false;
  return true;
}

// The results of a label keep their last children at hand: appending the pieces of a long
// label would otherwise walk the run once per piece.
struct Tail {
  MemRef run = kNullMemRef;
  MemRef last = kNullMemRef;
};

void AppendToRun(MemRef run, MemRef piece, Tail* tail) {
  // The remembered child is used only if it belongs to this very run; otherwise MFS_AddNewChild
  // does the linking. On the short path the two links are set by hand, and both are needed.
  if (tail && tail->run == run && tail->last) {
    MFS_Node(tail->last)->nextSibling = piece;
    MFS_Node(piece)->parent = run;
  } else {
    MFS_AddNewChild(run, piece);
  }
  MFS_MarkNeedsReintegration(run);
  MFS_MarkNodeMetricsDirty_UTIL(piece);
  if (tail) *tail = Tail{run, piece};
}

// The node that now holds the node and the piece after it.
MemRef addToRightOfNode(MemRef node, MemRef piece, Tail* tail) {
  AssertRoot(piece, "addToRightOfNode() finds iNodeToAdd is not root.");
  if (MFS_Node(node)->kind == kMFSKind_Horizontal) {
    AppendToRun(node, piece, tail);
    return node;
  }
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  // The piece belongs to this function from the call on, so when no run can be made it is freed,
  // and the node is returned unchanged.
  if (!run) {
    MFS_DisposeSubexpression(piece);
    return node;
  }
  // The node may already hang below a style node, as when Add passes the child of an italic one.
  // Add ignores the returned run, so the run has to take the node's place under that parent.
  MFS_DemoteNodeBeneathNewParent(node, run);
  if (tail) *tail = Tail{run, node};
  AppendToRun(run, piece, tail);
  return run;
}

// Undecided means that no character has set a format yet. Constant means that the pending run ends
// in constant-format characters and the next character decides whether the run goes on or is
// closed.
enum class Format { Undecided, Constant, Italic, Upright };

// The pieces of one text without subscripts, added to the result in order.
class RunBuilder {
 public:
  RunBuilder(const char16_t* text, int32_t length, char16_t* commandKey, int italic)
      : text_(text), length_(length), key_(commandKey), italics_(italic != 0),
        format_(italic ? Format::Undecided : Format::Upright) {}
  // Frees what was built so far when Build gives up. On success Build has cleared result_ first,
  // so the finished tree is not touched.
  ~RunBuilder() {
    if (result_) MFS_DisposeSubexpression(result_);
  }
  RunBuilder(const RunBuilder&) = delete;
  RunBuilder& operator=(const RunBuilder&) = delete;

  // The reintegrated result, which the caller then owns; null when memory ran out.
  MemRef Build();

 private:
  // Only until the first key is stored: every later "&" in the text is an ordinary character.
  bool LookingForKeys() const { return key_ && *key_ == 0; }
  static Format Decide(char16_t c) { return IsUpright(c) ? Format::Upright : Format::Italic; }
  void Flush(int32_t end);
  void Add(MemRef piece, Format format);
  // A character that begins the pending run as plain text.
  void StartRunAsText(int32_t at) {
    if (format_ == Format::Undecided) format_ = Format::Italic;
    runStart_ = at;
  }
  void Character(int32_t i);

  const char16_t* text_;
  int32_t length_;
  char16_t* key_;
  bool italics_;
  Format format_;
  int32_t runStart_ = -1;  // the pending run's first unit, or -1
  MemRef result_ = kNullMemRef;
  Tail outer_;  // the result's last child, when the result is a run
  Tail inner_;  // the last child of the run inside the result's last italic style node
  bool failed_ = false;
};

void RunBuilder::Add(MemRef piece, Format format) {
  // A null piece means that memory ran out. The flag stops the loop in Build, which then returns
  // null instead of a label with a part missing.
  if (!piece) {
    failed_ = true;
    return;
  }
  AssertRoot(piece, "BuildTextWithPossibleSymbols():add() passed a non-root contentNodeToAdd.");
  // An italic piece that follows another italic one goes under the same style node instead of
  // getting its own. This needs a result that is already a run: the second piece of a label made
  // of two italic ones still gets a new node.
  if (format == Format::Italic && result_ && MFS_Node(result_)->kind == kMFSKind_Horizontal) {
    const MemRef last = outer_.run == result_ && outer_.last ? outer_.last : rightmostChild(result_);
    if (IsItalicStyleNode(last) && MFS_Node(last)->firstChild) {
      addToRightOfNode(MFS_Node(last)->firstChild, piece, &inner_);
      MFS_MarkNeedsReintegration(last);
      return;
    }
  }
  if (format == Format::Italic) piece = addItalics(piece, kMFSStyle_Slant, kItalicSlant);
  // The new piece becomes the last child, so the remembered end of the previous italic run no
  // longer applies.
  inner_ = Tail{};
  result_ = result_ ? addToRightOfNode(result_, piece, &outer_) : piece;
}

void RunBuilder::Flush(int32_t end) {
  if (runStart_ >= 0) {
    Format format = format_;
    if (format == Format::Undecided) {
      Porvane_Assert(0, 1, "BuildTextWithPossibleSymbols() should know priorRun format before producing symbol.");
      format = Format::Italic;
    }
    // A run of constant-format characters that is still undecided when it is closed comes out
    // upright.
    Add(MFS_NewTextNodeW(text_ + runStart_, end - runStart_, kNullMemRef),
        format == Format::Constant ? Format::Upright : format);
    runStart_ = -1;
  }
  // Italic and Upright outlast the flush, so the next piece inherits them. After a constant run
  // the following character or symbol decides afresh.
  if (format_ == Format::Constant) format_ = Format::Undecided;
}

void RunBuilder::Character(int32_t i) {
  const char16_t c = text_[i];
  if (IsConstantFormat(c)) {
    // Only an italic run is closed here; an upright one simply goes on. Writing C for a
    // constant-format character, "aC2b" gives an italic "a" and an upright "C2b", while "2Ca"
    // gives an upright "2C" and an italic "a".
    if (format_ == Format::Italic) Flush(i);
    if (runStart_ < 0) runStart_ = i;
    // With italics off the format never leaves Upright, so the text is split only at symbols and
    // command keys.
    format_ = italics_ ? Format::Constant : Format::Upright;
    return;
  }
  if (format_ == Format::Undecided) {
    Porvane_Assert(runStart_ < 0, 2, "Not expecting to be undecided even when a run exists!");
    format_ = Decide(c);
  } else if (format_ == Format::Constant) {
    Porvane_Assert(runStart_ >= 0, 2, "Not expecting to have no run when lastConstantFormatTextRunStart");
    if (Decide(c) == Format::Italic) {
      Flush(i);  // the constant run is upright
      format_ = Format::Italic;
    } else {
      format_ = Format::Upright;
    }
  }
  if (runStart_ < 0) runStart_ = i;
}

MemRef RunBuilder::Build() {
  for (int32_t i = 0; i < length_ && !failed_; ++i) {
    const char16_t c = text_[i];
    // An "&" in last place has no character to mark and falls through to be shown as text.
    if (c == u'&' && LookingForKeys() && i < length_ - 1) {
      Flush(i);
      const char16_t next = text_[i + 1];
      if (next == u'&') {
        // The run starts at the second "&" and the loop goes on after it. While a key is still
        // sought, "a&&b" becomes the pieces "a" and "&b".
        StartRunAsText(++i);  // one of the two is skipped
      } else if (Action_IsEligibleCommandKey(next)) {
        *key_ = next;
        if (format_ == Format::Undecided) format_ = Decide(next);
        const MemRef key = MFS_NewTextNodeW(&text_[i + 1], 1, kNullMemRef);
        const MemRef underlined = key ? NewStyleNode(kMFSStyle_Underline, kUnderlined) : kNullMemRef;
        // The style node takes over the key's text node. If it could not be made, the text node is
        // freed here, and Add receives null and marks the build as failed.
        if (underlined) {
          MFS_AddNewChild(underlined, key);
        } else if (key) {
          MFS_DisposeSubexpression(key);
        }
        Add(underlined, format_);
        ++i;
      } else {
        StartRunAsText(i);
      }
      continue;
    }
    if (c == u'{') {
      MemRef symbol = kNullMemRef;
      int32_t nameLength = 0;
      int italic = 0;
      if (BuildSymbolExpandedText(text_ + i, length_ - i, &symbol, &nameLength, &italic)) {
        // The pending run is closed only once a name has been recognised, so a "{" that begins no
        // known symbol stays inside its run like any other character.
        Flush(i);
        if (format_ == Format::Undecided) format_ = italic ? Format::Italic : Format::Upright;
        Add(symbol, format_);
        // The loop adds the last step itself: a name of 7 units at position 2 moves i to 8, and
        // the next character read is at 9.
        i += nameLength - 1;
        continue;
      }
    }
    Character(i);
  }
  if (!failed_) {
    Porvane_Assert(runStart_ < 0 || format_ != Format::Undecided, 2,
                   "postLoop: lastConstantFormatTextRunStart in unknown format");
    Flush(length_);
  }
  if (failed_ || !result_) return kNullMemRef;
  const MemRef built = result_;
  // Ownership is given up before the reintegration, because that call returns the root to use from
  // then on and the destructor must not free the old one.
  result_ = kNullMemRef;
  return MFS_ReintegrateNode(built, nullptr);
}

// The parts of a label with a subscript, and what a template's parameters build from them.
struct SubscriptOptions {
  // This must stay the first member: the stream reader passes back a pointer to it, and
  // SubscriptParameter casts that pointer to the whole structure.
  MFS_StreamInOptions base;
  const char16_t* text[3];
  int32_t length[3];
  char16_t* commandKey;
  int italic;
  int32_t depth;
};

MemRef BuildSubscripted(const char16_t* text, int32_t length, MemRef parent, char16_t* commandKey, int italic,
                        int32_t depth);

// Called by the stream reader for each "%" parameter in a template. It builds the matching part
// and hangs it under the given parent, which then owns it; an error code makes the read fail, and
// BuildSubscripted frees the partial tree.
int32_t SubscriptParameter(MemRef* node, const void* name, int32_t length, MemRef parent,
                           MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  if (length != 1) return kMFSStream_SyntaxError;
  const SubscriptOptions* o = reinterpret_cast<const SubscriptOptions*>(options);
  const char16_t which = *static_cast<const char16_t*>(name);
  if (which < u'1' || which > u'3') return kMFSStream_SyntaxError;
  const int32_t part = which - u'1';
  // The part before the bracket needs no search for brackets. The other two are searched again one
  // level deeper, so subscripts in sequence use up the depth as nested ones do: in "a[1]b[2]" the
  // rest "b[2]" is built at depth 1.
  const MemRef built =
      part == 0 ? BuildTextWithPossibleSymbols(o->text[0], o->length[0], kNullMemRef, o->commandKey, o->italic)
                : BuildSubscripted(o->text[part], o->length[part], kNullMemRef, o->commandKey, o->italic, o->depth + 1);
  if (!built) return kMFSStream_NoMemory;
  MFS_AddNewChild(parent, built);
  *node = built;
  return kMFSStream_OK;
}

// Without a parent the tree stays a free root that the caller must attach or free. With one, the
// parent owns it and is marked for reintegration and measuring.
MemRef AppendTo(MemRef parent, MemRef root) {
  if (root && parent) {
    MFS_AddNewChild(parent, root);
    MFS_MarkNeedsReintegration(parent);
    MFS_MarkNodeMetricsDirty_UTIL(root);
  }
  return root;
}

MemRef BuildSubscripted(const char16_t* text, int32_t length, MemRef parent, char16_t* commandKey, int italic,
                        int32_t depth) {
  const char16_t* open = nullptr;
  const char16_t* close = nullptr;
  // Past the deepest subscript the rest is plain text.
  const bool found =
      depth < kLabelMaxSubscriptDepth && length > 0 && Label_FindSubscriptBrackets(text, text + length - 1, &open, &close);
  // For "AB[12]C" the brackets are at 2 and 5, so the base has 2 units, the subscript 5 - 2 - 1 =
  // 2 and the rest 7 - 6 = 1.
  const int32_t baseLength = found ? static_cast<int32_t>(open - text) : length;
  const int32_t restLength = found ? static_cast<int32_t>(text + length - (close + 1)) : 0;
  // A bracket with nothing before or after it stays plain: "[12]" is shown with its brackets.
  // "[12]C" does use the three-part template, with an empty base.
  const char16_t* templateText = kTemplatePlain;
  if (found && restLength > 0)
    templateText = kTemplateSubscriptAndRest;
  else if (found && baseLength > 0)
    templateText = kTemplateSubscript;
  // "<%1>" holds the whole text alone.
  if (templateText == kTemplatePlain)
    return AppendTo(parent, BuildTextWithPossibleSymbols(text, length, kNullMemRef, commandKey, italic));

  // The texts are not copied, only pointed to. That is enough because the parameters are built
  // while MFS_StreamIn below is running.
  SubscriptOptions options = {};
  options.base.internalizer = SubscriptParameter;
  options.base.encoding = 8;
  options.text[0] = text;
  options.length[0] = baseLength;
  options.text[1] = open + 1;
  options.length[1] = static_cast<int32_t>(close - open - 1);
  options.text[2] = close + 1;
  options.length[2] = restLength;
  options.commandKey = commandKey;
  options.italic = italic;
  options.depth = depth;
  MemRef root = kNullMemRef;
  if (MFS_StreamIn(&root, templateText, &options.base) > kMFSStream_Warning) {
    if (root) MFS_DisposeSubexpression(root);
    return kNullMemRef;
  }
  return AppendTo(parent, root ? MFS_ReintegrateNode(root, nullptr) : kNullMemRef);
}

bool ItalicsAllowed(const GObjRecord* rec) {
  const int32_t textType = GObjKind_Row(rec->kind).textType;
  return Sketch_GetCurrentPrefs()->italicLabels &&
         (textType == kTextType_Label || textType == kTextType_Measure || textType == kTextType_Axis);
}

// The label's notation from its text, looking for a command key when asked.
MemRef BuildLabelNotation(const char16_t* text, int32_t length, char16_t* commandKey, int italic) {
  return BuildSubscripted(text, length, kNullMemRef, commandKey, italic, 0);
}

}  // namespace

MemRef BuildTextWithPossibleSymbols(const char16_t* text, int32_t length, MemRef parent, char16_t* commandKey,
                                    int italic) {
  // An empty text gives a Null node rather than no node, since callers take a null result for lack
  // of memory. The empty base of "[12]C" depends on this.
  if (length <= 0) return MFS_NewNode(kMFSKind_Null, parent, 0);
  RunBuilder builder(text, length, commandKey, italic);
  return AppendTo(parent, builder.Build());
}

MemRef Label_BuildSubscriptedLabelMFS(const char16_t* first, const char16_t* last, MemRef parent,
                                      char16_t* commandKey, int italic) {
  return BuildSubscripted(first, static_cast<int32_t>(last - first + 1), parent, commandKey, italic, 0);
}

int BuildSymbolExpandedText(const char16_t* text, int32_t available, MemRef* notation, int32_t* nameLength,
                            int* italic) {
  if (available <= 0 || text[0] != u'{') return 0;
  CheckSymbolTable();
  int32_t length = 0;
  const int32_t entry = FindSymbolName(text, available, &length);
  if (entry < 0) return 0;
  const MemRef expansion = Label_GetSymbolExpansion(entry + 1);
  *notation = expansion;
  *nameLength = length;
  *italic = 1;
  // Only an expansion held as a plain text node can turn italics off, when its first character is
  // a digit or a capital Greek letter. One read from markup keeps italic set to 1.
  if (expansion && MFS_Node(expansion)->kind == kMFSKind_Text) {
    int32_t n = 0;
    const MemRef block = MetaTextNode_GetText(expansion, &n);
    if (block && n > 0 && IsUpright(GMem_Ptr<char16_t>(block)[0])) *italic = 0;
  }
  // 1 means that a name was recognised, even if its notation is null for lack of memory; the
  // caller has to check the notation itself.
  return 1;
}

MemRef Label_GetSymbolExpansion(int32_t entry) {
  char16_t text[kSymbolExpansionUnits];
  const int32_t n = SymbolEntry(entry, text, kSymbolExpansionUnits);
  // An expansion in angle brackets is read as markup; if that fails, its source is used as
  // ordinary text.
  if (IsMarkup(text, n))
    if (const MemRef root = ReadMarkup(text)) return root;
  return MFS_NewTextNodeW(text, n, kNullMemRef);
}

int Label_ExpandSymbolNames(char16_t* buffer, int32_t capacity) {
  int32_t length = UTF16char_strlen(buffer);
  if (length == 0) return 0;
  int replaced = 0;
  for (int32_t at = 0; at < length; ++at) {
    if (buffer[at] != u'{') continue;
    int32_t nameLength = 0;
    const int32_t entry = FindSymbolName(buffer + at, length - at, &nameLength);
    if (entry < 0) continue;
    const MemRef expansion = Label_GetSymbolExpansion(entry + 1);
    if (!expansion) continue;
    bool done = false;
    // Only an expansion that is plain text can go into the buffer. A name that stands for built
    // notation, or whose text would not fit, is left as it is and the scan moves on.
    if (MFS_Node(expansion)->kind == kMFSKind_Text) {
      int32_t n = 0;
      const MemRef block = MetaTextNode_GetText(expansion, &n);
      if (n + length - nameLength + 1 < capacity) {
        const char16_t* units = block ? GMem_Ptr<char16_t>(block) : u"";
        // The tail moves first, with its terminator, to open or close the gap. A name of 5 units
        // at position 1 of a 7-unit text, replaced by one unit, moves 7 - 1 - 5 + 1 = 2 units to
        // position 2 and leaves a length of 3.
        std::memmove(buffer + at + n, buffer + at + nameLength, sizeof(char16_t) * (length - at - nameLength + 1));
        std::copy(units, units + n, buffer + at);
        length += n - nameLength;
        done = true;
      }
    }
    // Freed only after the copy, because the units are read from the expansion's own block.
    MFS_DisposeSubexpression(expansion);
    if (done) {
      replaced = 1;
      at = -1;  // every name is replaced: start again from the beginning
    }
  }
  return replaced;
}

void Label_ManufactureLabelMFS(GObj gobj) {
  int32_t length = 0;
  // Locks the object until Label_UnlockLabel at the end. The text and the record pointer are used
  // throughout, and only one label may be locked at a time, so no path may return in between.
  const char16_t* text = Label_GetLockedLabelPtr(gobj, kLabelState_Unassigned, &length);
  GObjRecord* rec = GObj_Deref(gobj);
  const int italic = ItalicsAllowed(rec) ? 1 : 0;
  char16_t key = 0;
  char16_t* keyArgument = nullptr;
  if (rec->kind == ActionKind && Action_HasUserAssignedLabel(gobj)) {
    // The old key is dropped before the text is searched, so a label that no longer marks a key
    // leaves the button without one.
    Action_ClearCommandKey(gobj);
    keyArgument = &key;
  }
  MemRef built = BuildLabelNotation(text, length, keyArgument, italic);
  if (built && key && !Action_SetCommandKey(gobj, key)) {
    // The button refuses the key: its "&" shows as text.
    MFS_DisposeSubexpression(built);
    built = BuildLabelNotation(text, length, nullptr, italic);
  }
  // If nothing could be built, the previous notation stays in place.
  if (built) {
    if (rec->label.labelMFS) MFS_DisposeSubexpression(rec->label.labelMFS);
    rec->label.labelMFS = built;
  }
  Label_UnlockLabel(gobj);
}

MemRef Label_DuplicateLabelMFS(GObj gobj) {
  if (!GObj_Deref(gobj)->label.labelMFS) Label_ManufactureLabelMFS(gobj);
  const MemRef notation = GObj_Deref(gobj)->label.labelMFS;
  // The caller owns the copy; the label keeps its own tree.
  return notation ? MFS_DuplicateFullSubexpression(notation) : kNullMemRef;
}

void DrawOrMeasureMFS(OS_DrawingWindow* window, GObj gobj, int32_t x, int32_t y, int remeasure, float scale) {
  // The record pointer and the address of its text style are held through the layout calls below,
  // so the object must not move meanwhile.
  GMem_AssertLocked(gobj, 0);
  if (!GObj_Deref(gobj)->label.labelMFS) Label_ManufactureLabelMFS(gobj);
  GObjRecord* rec = GObj_Deref(gobj);
  const MemRef root = rec->label.labelMFS;
  if (!root) {
    Porvane_Assert(0, 1,
                   "DrawOrMeasureMFS() called with an unmanufacturable mfsLabel. Should only happen in extreme "
                   "low-memory.");
    return;
  }
  OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, window);
  MFSDrawContext context = MFS_MakeDrawContext(port, &rec->textStyle);
  context.scale = scale;
  // Drawing reuses metrics that are still clean; only a measuring call can force the whole tree to
  // be measured again.
  if (!window && remeasure) MFS_MarkSubtreeMetricsDirty(root);
  if (MFS_Node(root)->metricsState != kMFSMetricsClean) MFS_RecalculateMetrics(root, &context);
  const MFSMetrics& m = MFS_Node(root)->metrics;
  if (window) {
    context.penX = Label_ClampCoordinate(x);
    // The caller gives the top of the label, while the pen runs along the baseline, one ascent
    // lower. The sum is made in 64 bits and then limited: a top of 29995 with an ascent of 12
    // gives 30000.
    context.penY = Label_ClampCoordinate(int64_t{y} + m.ascent);
    MFS_Render(root, &context, nullptr);
  } else {
    rec->labelSize[0] = Label_ClampCoordinate(int64_t{m.width} + m.overhang);
    rec->labelSize[1] = Label_ClampCoordinate(int64_t{m.ascent} + m.descent);
  }
  // Metrics worked out while printing are not kept, so the next use measures the label again for
  // its own drawing context.
  if (Print_IsPrinting()) MFS_MarkSubtreeMetricsDirty(root);
  OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, window, port);
}

void DrawOrMeasureGObjLabel(GObj gobj, int remeasure) { DrawOrMeasureMFS(nullptr, gobj, 0, 0, remeasure, 1.0f); }

void DrawGObjLabel(OS_DrawingWindow* window, GObj gobj, int32_t x, int32_t y, float scale) {
  DrawOrMeasureMFS(window, gobj, x, y, 0, scale);
}
