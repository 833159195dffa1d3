/*
 * Looks for line breaks in the raw bytes first; that result and asLines decide whether the root is
 * a stack or a single text node. One loop then cuts the text at each break and converts every
 * piece to UTF-16 on its own, so breaks are found before any decoding. A refused node or append
 * ends the loop and the partly built tree is disposed, so the caller gets a complete tree or null.
 */
#include "mfs/mfs_plain_text.h"

#include <vector>

#include "mfs/mfs_node.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/os/os_text.h"

namespace {

// Converts the bytes and appends them to the text node; true on success (nothing to append
// succeeds too).
bool AppendPlainText(MemRef node, const char* text, int32_t length, int32_t encoding) {
  if (length <= 0) return true;
  char16_t* units = nullptr;
  int32_t lossy = 0;
  const int32_t count = OS_TextConvert_ConvertToUTF16(text, length, encoding, &units, 0, &lossy);
  if (count <= 0 || !units) {
    // An encoding the platform does not know: each byte stands for the character of its value.
    std::vector<char16_t> bytes(text, text + length);
    // Where char is signed, the copy above sign-extends high bytes: 0xE9 arrives as 0xFFE9, and
    // the cast brings it back to 0x00E9.
    for (char16_t& c : bytes) c = static_cast<unsigned char>(c);
    return MetaTextNode_AppendText(node, bytes.data(), length) != 0;
  }
  const int appended = MetaTextNode_AppendText(node, units, count);
  Porv_free(units);
  return appended != 0;
}

MemRef NewLine(const char* text, int32_t length, int32_t encoding) {
  if (length <= 0) return MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
  const MemRef node = MFS_NewTextNodeW(u"", 0, kNullMemRef);
  if (node && !AppendPlainText(node, text, length, encoding)) {
    MFS_DisposeSubexpression(node);
    return kNullMemRef;
  }
  return node;
}

}  // namespace

int32_t MFS_FindLineBreakA(const char* text, int32_t length, int32_t* breakLength) {
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    // Only two different characters pair up, so LF LF is two breaks with an empty line between
    // them, while CR LF CR LF is two breaks of 2 bytes.
    const bool pair = i + 1 < length && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != text[i];
    *breakLength = pair ? 2 : 1;
    return i;
  }
  *breakLength = 0;
  return -1;
}

MemRef MFS_NewFromPlainText(const char* text, int32_t length, int asLines, int32_t encoding) {
  if (!text || length < 0) length = 0;
  int32_t breakLength = 0;
  const bool broken = MFS_FindLineBreakA(text, length, &breakLength) >= 0;
  const bool stacked = broken && asLines;
  const MemRef root = stacked ? MFS_NewNode(kMFSKind_Stack, kNullMemRef, 0) : MFS_NewTextNodeW(u"", 0, kNullMemRef);
  if (!root) return kNullMemRef;
  if (stacked) StackNode_SetAlignment(root, 0);
  bool ok = true;
  int32_t start = 0;
  for (bool first = true; ok; first = false) {
    const int32_t at = MFS_FindLineBreakA(text + start, length - start, &breakLength);
    const int32_t end = at < 0 ? length : start + at;
    // The text after the last break is a line only when there is some.
    if (at >= 0 || start < end || first) {
      if (stacked) {
        const MemRef line = NewLine(text + start, end - start, encoding);
        ok = line != kNullMemRef;
        if (ok) MFS_AddNewChild(root, line);
      } else {
        // The blank goes in before a later piece, even an empty one: "a\n\nb" gives two blanks,
        // "a\n" gives none.
        if (!first) ok = MetaTextNode_AppendText(root, u" ", 1) != 0;
        ok = ok && AppendPlainText(root, text + start, end - start, encoding);
      }
    }
    if (at < 0) break;
    start = end + breakLength;
  }
  if (!ok) {
    MFS_DisposeSubexpression(root);
    return kNullMemRef;
  }
  return root;
}
