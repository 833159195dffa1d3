// A list of user-editable strings for the list-box dialogs: each entry a name of at most 255
// characters and a tag the caller gives it. The dialog selects, renames, reorders and
// deletes entries in place; the callbacks tell the caller which entry is selected and let it
// correct a new name.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

constexpr int32_t kUserStringUnits = 256;  // 255 characters and the terminator

struct UserStringList {
  int32_t count;
  int32_t current;  // the selected entry, 1-based; 0 for none
  int32_t* tags;    // one per entry
  char16_t (*strings)[kUserStringUnits];
  int32_t unused;
  int32_t canEdit;
  int32_t platformCanDeleteEntries;
  int32_t canReorder;
  void* clientData;
  // The tag of the entry now selected, or 0.
  void (*selectionChanged)(int32_t tag, void* clientData);
  // A name the user typed for the entry: 0 when the buffer now holds the name to use instead.
  int (*nameChanged)(int32_t tag, char16_t* name, void* clientData);
  MemRef tagBlock;
  MemRef stringBlock;
};

// Gives the list count entries: tags 1 to count, empty strings, entry 1 selected, the flags,
// client data and callbacks cleared. 0 when memory is refused (the list is left as it was).
int UserStringList_New(UserStringList* list, int32_t count);
// Frees the entries; the count becomes 0.
void UserStringList_Dispose(UserStringList* list);
