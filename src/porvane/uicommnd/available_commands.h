// The registry of menu commands, in the least form the core needs until the command table
// exists: the table's disposal and the stale marks of the command families, which the
// appearance remanufacture will read and clear.
#pragma once

#include <cstdint>

constexpr int32_t kUICFamilyCount = 32;

// Frees the table of registered menu commands, if any, and clears the counts.
void UIC_DisposeAvailableCommands();
// Marks a command family's menu and tool-bar state stale, to be rebuilt at idle.
void UIC_MarkFamilyStale(int32_t family);
// Whether the family is marked stale.
int UIC_IsFamilyStale(int32_t family);
// Clears every stale mark (the remanufacture has rebuilt them).
void UIC_ClearStaleFamilies();
