#include "dialogs/document_options.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "books/book.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_books.h"
#include "porvane/user_errors.h"
#include "scripts/script_view.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kPageComponents = kBookComponent_Page;
constexpr size_t kMaxNameCharacters = kDocPageNameUnits - 1;

std::u16string PageNumber(int32_t index) {
  const std::string digits = std::to_string(index + 1);
  return {digits.begin(), digits.end()};
}

}  // namespace

int Doc_GetPageName(Book* book, int32_t index, char16_t* name) {
  const Sketch* page = Book_Sketch(book, index);
  const char16_t* own = page ? Sketch_GetName(page) : nullptr;
  const std::u16string text = own && own[0] ? std::u16string(own).substr(0, kMaxNameCharacters) : PageNumber(index);
  std::copy(text.begin(), text.end(), name);
  name[text.size()] = 0;
  return own && own[0] ? 1 : 0;
}

int32_t Doc_SetPageName(Book* book, int32_t index, const char16_t* name) {
  Sketch* page = Book_Sketch(book, index);
  if (!page) return 0;
  const std::u16string number = PageNumber(index);
  const std::u16string_view wanted = std::u16string_view(name ? name : u"").substr(0, kMaxNameCharacters);
  const char16_t* old = Sketch_GetName(page);
  const bool unnamed = !old || !old[0];
  const bool toDefault = wanted.empty() || wanted == number;
  if (unnamed ? toDefault : std::u16string_view(old) == wanted) return 0;

  MemRef block = kNullMemRef;
  if (!toDefault) {
    // The new block comes first, so a refusal leaves the page its old name.
    block = GMem_NewHandle(static_cast<uint32_t>((wanted.size() + 1) * sizeof(char16_t)), 0, "dlg_doc", 0);
    if (!block) return kUserError_Memory;
    auto* text = GMem_Ptr<char16_t>(block);
    std::copy(wanted.begin(), wanted.end(), text);
    text[wanted.size()] = 0;
  }
  if (page->name) GMem_DisposeHandle(page->name);
  page->name = block;
  ScriptView_UpdateTitle(page, nullptr);
  OS_Book_PageRenamed(book, page, block ? GMem_Ptr<const char16_t>(block) : number.c_str());
  Book_MarkModified(book, 1);
  return 0;
}

void Doc_ChangeSketchOrder(Book* book, int32_t from, int32_t to) {
  const int32_t count = Book_NumSketches(book);
  Porvane_Assert(from >= 0 && from < count, 2, "Doc_ChangeSketchOrder called for a non-existent old page.");
  Porvane_Assert(to >= 0 && to < count, 2, "Doc_ChangeSketchOrder called for a non-existent new page.");
  if (from < 0 || from >= count || to < 0 || to >= count) return;
  if (from != to) {
    Sketch** pages = GMem_Ptr<Sketch*>(book->components[kPageComponents].handle);
    if (from < to)
      std::rotate(pages + from, pages + from + 1, pages + to + 1);
    else
      std::rotate(pages + to, pages + from, pages + from + 1);
  }
  Book_MarkModified(book, 1);
  OS_Book_RebuildPageTabs(book);
}
