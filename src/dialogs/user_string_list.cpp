/*
 * Allocates two parallel blocks, strings and tags, keeps them locked while the list holds direct
 * pointers into them, and releases both together.
 */
#include "dialogs/user_string_list.h"

#include <cstring>

int UserStringList_New(UserStringList* list, int32_t count) {
  if (count < 0) return 0;
  // A count of 0 still allocates one zeroed entry, though list->count stays 0.
  const uint32_t entries = static_cast<uint32_t>(count > 0 ? count : 1);
  const MemRef strings = GMem_NewHandle(entries * kUserStringUnits * sizeof(char16_t), 0, "UserStringList_New:strings", 0);
  if (!strings) return 0;
  const MemRef tags = GMem_NewHandle(entries * sizeof(int32_t), 0, "UserStringList_New:tags", 0);
  if (!tags) {
    // The list is written only after both allocations succeed, so a failure leaves it untouched.
    GMem_DisposeHandle(strings);
    return 0;
  }
  // The dialog holds the addresses while it runs: the blocks stay where they are.
  int32_t was = 0;
  GMem_Lock(strings, &was);
  GMem_Lock(tags, &was);
  *list = UserStringList{};
  list->count = count;
  list->current = 1;
  list->stringBlock = strings;
  list->tagBlock = tags;
  list->strings = static_cast<char16_t(*)[kUserStringUnits]>(GMem_Deref(strings));
  list->tags = static_cast<int32_t*>(GMem_Deref(tags));
  std::memset(list->strings, 0, entries * kUserStringUnits * sizeof(char16_t));
  // Tags start at 1: a count of 3 gives 1, 2, 3.
  for (int32_t i = 0; i < count; ++i) list->tags[i] = i + 1;
  return 1;
}

void UserStringList_Dispose(UserStringList* list) {
  for (const MemRef block : {list->stringBlock, list->tagBlock}) {
    // Disposal nulls both handles, so a repeated call skips them here.
    if (!block) continue;
    GMem_Unlock(block, 0);
    GMem_DisposeHandle(block);
  }
  list->stringBlock = list->tagBlock = kNullMemRef;
  list->strings = nullptr;
  list->tags = nullptr;
  list->count = 0;
}
