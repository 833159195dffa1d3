// Typing into the calculator: names and symbols completed by typeahead, and the display of
// the choices while a typed prefix is ambiguous.
#include <algorithm>
#include <cstring>

#include "calc/calc_edit.h"
#include "calc/calc_edit_internal.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"

namespace {

constexpr int32_t kCalcTable = 14;

CalcEditSession& S() { return gCalcEditSession; }

int32_t Length(const char16_t* text, int32_t capacity) {
  int32_t n = 0;
  while (n < capacity && text[n]) n++;
  return n;
}

struct ChoiceOptions {
  MFS_StreamInOptions base;
  int32_t choice;  // the line being made
};

MemRef StreamTemplate(int32_t entry, ChoiceOptions* options);

// A text node of the units, or a null node when there are none.
MemRef TextOrNull(const char16_t* units, int32_t count) {
  return count > 0 ? MFS_NewTextNodeW(units, count, kNullMemRef) : MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
}

int32_t AmbiguousTypeaheadMatch_ParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                                      MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  auto* o = reinterpret_cast<ChoiceOptions*>(options);
  const CalcEditSession& s = S();
  const char16_t name = length > 0 ? static_cast<const char16_t*>(text)[0] : 0;
  const char16_t* choice = s.choices[std::clamp(o->choice, 0, kCalcMaxChoices - 1)];
  const int32_t choiceLength = Length(choice, kCalcChoiceCapacity);
  const int32_t typed = std::min(s.typeaheadLength, choiceLength);
  MemRef made = kNullMemRef;
  switch (name) {
    case u'0': {
      made = MFS_NewNode(kMFSKind_Stack, kNullMemRef, 0);
      if (!made) return kMFSStream_NoMemory;
      const int32_t lines = std::clamp(s.choiceCount, 0, kCalcMaxChoices);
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
      if (choiceLength == typed) {
        ChoiceOptions hint = *o;
        made = StreamTemplate(48, &hint);
      } else {
        made = MFS_NewTextNodeW(choice + typed, 1, kNullMemRef);
      }
      break;
    }
    case u'3':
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

MemRef StreamTemplate(int32_t entry, ChoiceOptions* options) {
  char16_t markup[256] = {};
  OS_GetStringAsUTF16(kCalcTable, static_cast<uint16_t>(entry), markup, 256);
  MemRef tree = kNullMemRef;
  if (MFS_StreamIn(&tree, markup, &options->base) != kMFSStream_OK) {
    if (tree) MFS_DisposeSubexpression(tree);
    return kNullMemRef;
  }
  return tree;
}

}  // namespace

MemRef CalcEdit_GetChoicesNode() {
  const CalcEditSession& s = S();
  if (s.typeaheadLength <= 0) return kNullMemRef;
  Porvane_Assert(s.choiceCount > 0, 1,
                 "CalcEdit_GetPreviewNode() found typeahead without choices! Implementation error.");
  ChoiceOptions options{{AmbiguousTypeaheadMatch_ParameterInternalizer, nullptr, kTextEncoding_UTF16, 0, 0}, 0};
  return StreamTemplate(46, &options);
}
