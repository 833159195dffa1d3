// The markup reader and writer. Reading follows the grammar element by element, each kind's
// reader taking its data and children; the reader knows where its input ends and never
// takes a unit beyond it, and the nesting of elements is bounded, so no markup can make it
// run off its buffer or exhaust the stack. Writing walks the tree in pre-order without
// recursion; only filters, visible switch cases and surrogates nest calls.
#include "mfs/mfs_stream.h"

#include <cstring>
#include <initializer_list>

#include "mfs/mfs_catalog.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_owner_draw.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_switch_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_text.h"

namespace {
// Deeper markup than this is refused: notation never nests so far, and every walk over a
// tree that was read may recurse once per level.
constexpr int32_t kMaxElementNesting = 128;

// Elements open in the reader, across the nested reads of internalizers.
int32_t gElementNesting = 0;
// Writes open, so that a nested write keeps the outer write's lossy status.
int32_t gWritesOpen = 0;

class NestingGuard {
 public:
  NestingGuard() { ++gElementNesting; }
  ~NestingGuard() { --gElementNesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  bool TooDeep() const { return gElementNesting > kMaxElementNesting; }
};

uint32_t UnitAt(const unsigned char* p, int32_t width) {
  if (width == 1) return *p;
  char16_t u;
  std::memcpy(&u, p, sizeof u);
  return u;
}

int32_t TokenKind(int32_t token) {
  if (token == 0) return -1;
  for (int32_t kind = 0; kind < kMFSNodeKindCount; ++kind)
    if (gMFSNodeCatalog[kind].streamToken == token) return kind;
  return -1;
}

// Writes the tree's markup at the cursor; the root's own links are left alone.
int32_t WriteTree(MemRef root, MFS_StreamCursor* c);
}  // namespace

MFS_StreamInOptions* MFS_StreamInCodePage1252() { return reinterpret_cast<MFS_StreamInOptions*>(intptr_t{-1}); }

int32_t MFS_CONSUME_STREAM_CHAR(MFS_StreamCursor* c) {
  if (c->position >= c->end) return 0;
  const uint32_t unit = UnitAt(c->position, c->unitWidth);
  c->position += c->unitWidth;
  if (unit >= 256) {
    // Markup comes from documents and the clipboard: a damaged stream is logged and read as
    // a syntax error, never shown to the user as a warning.
    Porvane_Assert(0, 0,
                   "MFS_CONSUME_STREAM_CHAR() consuming non-ASCII UTF16. Not necessarily an error, but probably means "
                   "your stream is malformed or your code's wrong. Returning NULL.");
    return 0;
  }
  return static_cast<int32_t>(unit);
}

int32_t MFS_PEEK_STREAM_CHAR(MFS_StreamCursor* c) {
  if (c->position >= c->end) return 0;
  const uint32_t unit = UnitAt(c->position, c->unitWidth);
  return unit >= 256 ? 0 : static_cast<int32_t>(unit);
}

uint32_t MFS_StreamReadHex(MFS_StreamCursor* c) {
  uint32_t value = 0;
  for (;;) {
    const int32_t ch = MFS_PEEK_STREAM_CHAR(c);
    uint32_t digit;
    if (ch >= '0' && ch <= '9')
      digit = static_cast<uint32_t>(ch - '0');
    else if (ch >= 'a' && ch <= 'f')
      digit = static_cast<uint32_t>(ch - 'a' + 10);
    else if (ch >= 'A' && ch <= 'F')
      digit = static_cast<uint32_t>(ch - 'A' + 10);
    else
      return value;
    c->position += c->unitWidth;
    value = value * 16 + digit;
  }
}

int32_t MFS_StreamWriteHex(MFS_StreamCursor* c, uint32_t value) {
  int32_t digits = 0;
  for (uint32_t v = value; v != 0; v >>= 4) ++digits;
  for (int32_t i = digits - 1; i >= 0; --i) MFS_StreamWriteChar(c, "0123456789ABCDEF"[(value >> (4 * i)) & 0xF]);
  return digits;
}

int32_t MFS_StreamWriteChar(MFS_StreamCursor* c, char ch) {
  if (!c->position) return 1;
  if (c->unitWidth == 1) {
    *c->position = static_cast<unsigned char>(ch);
  } else {
    const char16_t u = static_cast<unsigned char>(ch);
    std::memcpy(c->position, &u, sizeof u);
  }
  c->position += c->unitWidth;
  return 1;
}

int32_t MFS_StreamWriteUnits(MFS_StreamCursor* c, const void* units, int32_t count) {
  if (count <= 0) return 0;
  if (c->position) {
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(c->unitWidth);
    std::memcpy(c->position, units, bytes);
    c->position += bytes;
  }
  return count;
}

int32_t MFS_StreamUnitsLeft(const MFS_StreamCursor* c) {
  if (c->position >= c->end) return 0;
  return static_cast<int32_t>((c->end - c->position) / c->unitWidth);
}

uint32_t MFS_StreamUnitAt(const MFS_StreamCursor* c, int32_t i) {
  return UnitAt(c->position + static_cast<ptrdiff_t>(i) * c->unitWidth, c->unitWidth);
}

int32_t MFS_StreamFindUnit(const MFS_StreamCursor* c, uint32_t unit) {
  const int32_t left = MFS_StreamUnitsLeft(c);
  for (int32_t i = 0; i < left; ++i)
    if (MFS_StreamUnitAt(c, i) == unit) return i;
  return -1;
}

int32_t MFS_StreamSkipUnits(MFS_StreamCursor* c, uint32_t count) {
  if (count > static_cast<uint32_t>(MFS_StreamUnitsLeft(c))) return kMFSStream_SyntaxError;
  c->position += static_cast<size_t>(count) * static_cast<size_t>(c->unitWidth);
  return kMFSStream_OK;
}

namespace {
thread_local int32_t gStreamInDepth = 0;        // nested readings (templates read inside templates)
thread_local bool gObjectMismatchNoted = false;  // for the outermost reading under way
}  // namespace

void MFS_StreamInNoteObjectMismatch() { gObjectMismatchNoted = true; }
bool MFS_StreamInObjectMismatchNoted() { return gObjectMismatchNoted; }

int32_t MFS_StreamIn(MemRef* root, const void* text, MFS_StreamInOptions* options) {
  struct Depth {
    Depth() {
      if (gStreamInDepth++ == 0) gObjectMismatchNoted = false;
    }
    ~Depth() {
      if (--gStreamInDepth == 0) gObjectMismatchNoted = false;
    }
  } depth;
  MFS_StreamInOptions defaults = {};
  if (!options) {
    defaults.encoding = kTextEncoding_UTF16;
    options = &defaults;
  } else if (options == MFS_StreamInCodePage1252()) {
    defaults.encoding = kTextEncoding_WindowsLatin1;
    options = &defaults;
  }
  Porvane_Assert(text != nullptr, 1, "MFS_StreamIn() called without a stream.");
  if (!text) return kMFSStream_SyntaxError;
  MFS_StreamCursor c = {};
  c.inOptions = options;
  c.unitWidth = options->encoding == kTextEncoding_UTF16 ? 2 : 1;
  c.position = static_cast<unsigned char*>(const_cast<void*>(text));
  // The input ends at its terminating zero unit.
  const unsigned char* end = c.position;
  while (UnitAt(end, c.unitWidth) != 0) end += c.unitWidth;
  c.end = end;
  return MFS_StreamInNode(root, kNullMemRef, &c);
}

int32_t MFS_StreamInNode(MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  NestingGuard nesting;
  if (nesting.TooDeep()) return kMFSStream_SyntaxError;
  if (MFS_CONSUME_STREAM_CHAR(c) != '<') return kMFSStream_SyntaxError;
  const int32_t kind = TokenKind(MFS_CONSUME_STREAM_CHAR(c));
  if (kind < 0) return kMFSStream_SyntaxError;
  const int32_t result = gMFSNodeCatalog[kind].streamIn(kind, node, parent, c);
  if (MFS_CONSUME_STREAM_CHAR(c) != '>') return kMFSStream_SyntaxError;
  return result;
}

int32_t MFS_StreamOut(MemRef root, void* buffer, MFS_StreamOutOptions* options) {
  if (options && (options->flags & kMFS_PlainTextOutput)) {
    char* position = static_cast<char*>(buffer);
    return MFS_KindRow(root).textExport(root, buffer ? &position : nullptr, options);
  }
  MFS_StreamOutOptions defaults = {nullptr, nullptr, 0, kTextEncoding_UTF16};
  if (!options) options = &defaults;
  const uint16_t lossyBefore = options->flags & kMFS_ConversionLossy;
  options->flags &= static_cast<uint16_t>(~kMFS_ConversionLossy);
  MFS_StreamCursor c = {};
  c.outOptions = options;
  c.position = static_cast<unsigned char*>(buffer);
  c.unitWidth = options->encoding == kTextEncoding_UTF16 ? 2 : 1;
  // The walk ends at the root, so a subtree inside a larger tree is written alone.
  MFSNode* r = MFS_Node(root);
  const MemRef parent = r->parent, sibling = r->nextSibling;
  r->parent = kNullMemRef;
  r->nextSibling = kNullMemRef;
  ++gWritesOpen;
  const int32_t count = WriteTree(root, &c);
  --gWritesOpen;
  r = MFS_Node(root);
  r->parent = parent;
  r->nextSibling = sibling;
  if (gWritesOpen > 0) options->flags |= lossyBefore;
  return count;
}

int32_t MFS_StreamOutNested(MemRef tree, MFS_StreamCursor* c) {
  const int32_t count = MFS_StreamOut(tree, c->position, c->outOptions);
  if (c->position) c->position += static_cast<size_t>(count) * static_cast<size_t>(c->unitWidth);
  return count;
}

namespace {
bool Suppressed(MemRef node, uint16_t flags) {
  return (flags & kMFS_SuppressStyleOutput) && MFS_Node(node)->kind == kMFSKind_Style;
}

bool ConvertedStack(MemRef node, uint16_t flags) {
  return (flags & kMFS_ConvertVerticalsToHorizontals) && MFS_Node(node)->kind == kMFSKind_Stack;
}

// Writes a node in place of its element when something replaces it; -1 when nothing does.
int32_t WriteReplacement(MemRef node, MFS_StreamCursor* c) {
  MFS_StreamOutOptions* options = c->outOptions;
  const int32_t kind = MFS_Node(node)->kind;
  if (kind == kMFSKind_Switch && (options->flags & kMFS_VisibleSwitchCaseOnly))
    return SwitchNode_StreamOutVisibleCase(node, c);
  if (options->filter) {
    int32_t count = 0;
    if (options->filter(node, c->position ? &c->position : nullptr, &count, options)) return count;
  }
  if (kind == kMFSKind_OwnerDraw) {
    int32_t count = 0;
    OwnerDraw_StreamOutSurrogateRepresentation(node, c->position ? &c->position : nullptr, &count, options);
    return count;
  }
  return -1;
}

int32_t WriteTree(MemRef root, MFS_StreamCursor* c) {
  const uint16_t flags = c->outOptions->flags;
  int32_t count = 0;
  MemRef node = root;
  bool entering = true;
  for (;;) {
    if (entering) {
      if (Suppressed(node, flags)) {
        const MemRef first = MFS_Node(node)->firstChild;
        if (first) {
          node = first;
          continue;
        }
        // A childless style node contributes nothing.
      } else {
        const int32_t replaced = WriteReplacement(node, c);
        if (replaced >= 0) {
          count += replaced;
        } else {
          const bool converted = ConvertedStack(node, flags);
          const MFSNodeKindRow& row = converted ? gMFSNodeCatalog[kMFSKind_Horizontal] : MFS_KindRow(node);
          count += MFS_StreamWriteChar(c, '<');
          count += MFS_StreamWriteChar(c, row.streamToken);
          count += row.streamDataOut(node, c);
          const MemRef first = MFS_Node(node)->firstChild;
          if (first) {
            node = first;
            continue;
          }
          count += MFS_StreamWriteChar(c, '>');
        }
      }
    }
    // The node is complete.
    if (node == root) break;
    const MemRef next = MFS_Node(node)->nextSibling;
    const MemRef parent = MFS_Node(node)->parent;
    if (next) {
      if (ConvertedStack(parent, flags)) {
        for (const char ch : {'<', 'T', '1', 'x', ' ', '>'}) count += MFS_StreamWriteChar(c, ch);
      }
      node = next;
      entering = true;
      continue;
    }
    node = parent;
    entering = false;
    if (Suppressed(node, flags)) continue;
    if (MFS_Node(node)->kind == kMFSKind_Stack && !ConvertedStack(node, flags))
      count += StackNode_StreamOutSoftBreaks(node, c);
    count += MFS_StreamWriteChar(c, '>');
  }
  return count;
}
}  // namespace
