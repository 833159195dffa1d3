// The readers of the grammar's shared element forms: composites, leaves, the extension and
// parallel-version elements, template parameters and the overbar kind. Readers create
// their node under the parent first and dispose it again when a child fails, so a failed
// part of a tree vanishes and never stays behind half read. A composite with the wrong
// number of children is repaired rather than refused, so that one damaged element does not
// take the text around it along: missing children become empty places, extra ones go.
#include <algorithm>

#include "mfs/mfs_brace_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_style_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"

namespace {
// Reads an element with no parent and disposes whatever it yields; its result.
int32_t ReadAndDiscard(MFS_StreamCursor* c) {
  MemRef discarded = kNullMemRef;
  const int32_t result = MFS_StreamInNode(&discarded, kNullMemRef, c);
  MFS_DisposeSubexpression(discarded);
  return result;
}

int32_t CountChildren(MemRef node) {
  int32_t n = 0;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) ++n;
  return n;
}

// Appends a free node read on its own as the parent's last child.
void Adopt(MemRef parent, MemRef child) {
  if (!parent) return;
  MFS_AddNewChild(parent, child);
  MFS_MarkNeedsReintegration(parent);
  MFS_MarkNodeMetricsDirty_UTIL(parent);
}
}  // namespace

namespace {
// The children a composite of the kind lays out: at least least, at most most (-1: any).
struct ChildRange {
  int32_t least, most;
};
ChildRange ChildrenOfKind(int32_t kind) {
  switch (kind) {
    case kMFSKind_Horizontal:
    case kMFSKind_Stack:
      return {1, -1};
    case kMFSKind_Parens:
    case kMFSKind_Brackets:
    case kMFSKind_Braces:
    case kMFSKind_AbsBars:
    case kMFSKind_Radical:
    case kMFSKind_Overbar:
    case kMFSKind_Style:
      return {1, 1};
    case kMFSKind_Fraction:
    case kMFSKind_Superscript:
    case kMFSKind_Subscript:
      return {2, 2};
    default:
      return {0, 0};
  }
}
}  // namespace

int MFS_StreamInChildCountFits(int32_t kind, int32_t children) {
  const ChildRange range = ChildrenOfKind(kind);
  return children >= range.least && (range.most < 0 || children <= range.most);
}

int32_t MFS_StreamInRepairChildren(int32_t kind, MemRef node) {
  int32_t count = CountChildren(node);
  if (MFS_StreamInChildCountFits(kind, count)) return kMFSStream_OK;
  const ChildRange range = ChildrenOfKind(kind);
  if (range.most >= 0 && count > range.most) {
    // The surplus is cut off as one chain after the last child kept, and each of its nodes
    // goes as a root of its own: one walk, whatever the number of children.
    MemRef* link = &MFS_Node(node)->firstChild;
    for (int32_t i = 0; i < range.most; ++i) link = &MFS_Node(*link)->nextSibling;
    MemRef surplus = *link;
    *link = kNullMemRef;
    while (surplus) {
      MFSNode* s = MFS_Node(surplus);
      const MemRef next = s->nextSibling;
      s->parent = kNullMemRef;
      s->nextSibling = kNullMemRef;
      MFS_DisposeSubexpression(surplus);
      surplus = next;
    }
    count = range.most;
  }
  for (; count < range.least; ++count)
    if (!MFS_NewNode(kMFSKind_Null, node, 0)) return kMFSStream_NoMemory;
  MFS_MarkNeedsReintegration(node);
  MFS_MarkNodeMetricsDirty_UTIL(node);
  return kMFSStream_Warning;
}

int32_t MFSGenericNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  const MemRef made = MFS_NewNode(kind, parent, 0);
  *node = made;
  if (!made) return kMFSStream_NoMemory;
  int32_t result = kMFSStream_OK;
  {
    MFS_AppendScope appending(made);
    while (MFS_PEEK_STREAM_CHAR(c) == '<') {
      MemRef child = kNullMemRef;
      const int32_t r = MFS_StreamInNode(&child, made, c);
      if (r != kMFSStream_OK) result = r;
      if (r > kMFSStream_Warning) break;
    }
  }
  // A damaged element keeps what it holds: the kind gets the children it lays out.
  if (result <= kMFSStream_Warning) result = std::max(result, MFS_StreamInRepairChildren(kind, made));
  if (result > kMFSStream_Warning) {
    MFS_DisposeSubexpression(made);
    *node = kNullMemRef;
  }
  return result;
}

int32_t MFSGenericNode_StreamInLeaf(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor*) {
  *node = MFS_NewNode(kind, parent, 0);
  return *node ? kMFSStream_OK : kMFSStream_NoMemory;
}

int32_t PseudoNode_StreamIn(int32_t, MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  *node = kNullMemRef;
  if (MFS_PEEK_STREAM_CHAR(c) == 'P') return ParallelVersionExpansionNode_StreamIn(node, parent, c);
  MFS_CONSUME_STREAM_CHAR(c);  // the version
  const uint32_t payload = MFS_StreamReadHex(c);
  if (payload != 0) {
    MFS_CONSUME_STREAM_CHAR(c);  // the separator
    if (MFS_StreamSkipUnits(c, payload) != kMFSStream_OK) return kMFSStream_SyntaxError;
  }
  int32_t warning = kMFSStream_OK;
  while (MFS_PEEK_STREAM_CHAR(c) == '<') {
    const int32_t r = ReadAndDiscard(c);
    if (r > kMFSStream_Warning) return r;
    if (r == kMFSStream_Warning) warning = r;
  }
  *node = MFS_NewNode(kMFSKind_Null, parent, 0);
  return *node ? warning : kMFSStream_NoMemory;
}

int32_t ParallelVersionExpansionNode_StreamIn(MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  *node = kNullMemRef;
  MemRef current = MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
  if (!current) return kMFSStream_NoMemory;
  Porvane_Assert(MFS_CONSUME_STREAM_CHAR(c) == 'P', 2,
                 "ParallelVersionExpansionNode_StreamIn() called with bad streamPtr.");
  const uint32_t length = MFS_StreamReadHex(c);
  if (length != 0) MFS_CONSUME_STREAM_CHAR(c);  // the separator
  if (length > static_cast<uint32_t>(MFS_StreamUnitsLeft(c))) {
    MFS_DisposeSubexpression(current);
    return kMFSStream_SyntaxError;
  }
  // Versions are read inside their region only; one that cannot be read ends the region.
  const unsigned char* outerEnd = c->end;
  const unsigned char* regionEnd = c->position + static_cast<size_t>(length) * static_cast<size_t>(c->unitWidth);
  c->end = regionEnd;
  while (c->position < regionEnd) {
    MemRef version = kNullMemRef;
    const int32_t r = MFS_StreamInNode(&version, kNullMemRef, c);
    if (r > kMFSStream_Warning) {
      MFS_DisposeSubexpression(version);
      c->position = const_cast<unsigned char*>(regionEnd);
      break;
    }
    if (version) {
      MFS_DisposeSubexpression(current);
      current = version;
    }
  }
  c->end = outerEnd;
  Adopt(parent, current);
  *node = current;
  while (MFS_PEEK_STREAM_CHAR(c) == '<') {
    const int32_t r = ReadAndDiscard(c);
    if (r > kMFSStream_Warning) {
      MFS_DisposeSubexpression(current);
      *node = kNullMemRef;
      return r;
    }
  }
  return kMFSStream_OK;
}

int32_t MFSParameterNode_StreamIn(int32_t, MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  *node = kNullMemRef;
  // The parameter's text: length units from the position; skipAfter units close it.
  int32_t length = 0, skipAfter = 0;
  const int32_t first = MFS_PEEK_STREAM_CHAR(c);
  if (first == '>') {
    length = 0;
  } else if (first == '\'' || first == '"' || first == '[') {
    const uint32_t closing = first == '[' ? ']' : static_cast<uint32_t>(first);
    MFS_CONSUME_STREAM_CHAR(c);
    length = MFS_StreamFindUnit(c, closing);
    if (length < 0) return kMFSStream_SyntaxError;
    skipAfter = 1;
  } else if (MFS_StreamUnitsLeft(c) >= 2 && MFS_StreamUnitAt(c, 1) == '>') {
    length = 1;
  } else {
    const uint32_t count = MFS_StreamReadHex(c);
    if (MFS_CONSUME_STREAM_CHAR(c) != 'x') return kMFSStream_SyntaxError;
    if (count > static_cast<uint32_t>(MFS_StreamUnitsLeft(c))) return kMFSStream_SyntaxError;
    length = static_cast<int32_t>(count);
  }
  MFS_StreamInOptions* options = c->inOptions;
  int32_t result;
  if (options->internalizer) {
    result = options->internalizer(node, c->position, length, parent, options);
  } else {
    *node = MFS_NewNode(kMFSKind_Null, parent, 0);
    result = *node ? kMFSStream_Warning : kMFSStream_NoMemory;
  }
  if (result != kMFSStream_OK && result != kMFSStream_NoMemory) {
    Porvane_Assert(0, 0, "WARNING: MFSParameterNode_StreamIn() returned an error. Suspect corrupt templates.");
    // Only templates, read through their internalizer, are shown for inspection; markup
    // from a document or the clipboard never opens a dialog, and neither does a template
    // refused for a damaged object it describes.
    if (options->internalizer && !MFS_StreamInObjectMismatchNoted())
      OS_EditMFSInDialog(nullptr, parent, u"WARNING: MFSParameterNode_StreamIn() returned an error. Suspect corrupt templates.");
  }
  if (result <= kMFSStream_Warning)
    c->position += static_cast<size_t>(length + skipAfter) * static_cast<size_t>(c->unitWidth);
  return result;
}

int32_t OverbarNode_StreamIn(int32_t, MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  // The overbar kind is only ever written, from copies made for export, and is never laid
  // out: what it stands for is a style node with that overline.
  const auto value = static_cast<int16_t>(MFS_StreamReadHex(c) & 0xFFFF);
  const int32_t result = MFSGenericNode_StreamIn(kMFSKind_Style, node, parent, c);
  if (*node) StyleNode_SetSingleStyle(*node, kMFSStyle_Overline, value);
  return result;
}

int32_t OverbarNode_StreamDataOut(MemRef node, MFS_StreamCursor* c) {
  return MFS_StreamWriteHex(c, static_cast<uint32_t>(MFS_KindData<MFSBraceData>(node)->overlineType));
}
