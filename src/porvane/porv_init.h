// Start-up and shutdown of the framework, and the quit-request protocol through which the
// core asks the shell to end the program.
#pragma once

#include <cstdint>

struct BlobLibrary;

extern BlobLibrary* gGlobalBlobLibrary;  // the pictures of all open documents
extern void* gGlobalMenuSet;             // must be null again at shutdown
extern int32_t gDefaultTextEncoding;

// Brings the core up stage by stage; 1 on success, else 0 after undoing what it did.
int Porv_initialize();
// Takes the core down; the memory manager's leak report comes last.
void Porv_terminate();
bool Porv_IsInitialized();

void Porvane_RequestApplicationQuit(int allowSaves, int allowCancellation);
// The requested flag; the outputs are filled only when a quit is requested.
int Porvane_IsQuitRequested(int* allowSaves, int* allowCancellation);
// Requires a pending request that allows cancellation.
void Porvane_CancelQuitRequest();
// Reports user error 100 and returns 1 when memory is low; callers then refuse the action.
int Porvane_ReportIfMemoryLow();

// Test seam: the given stage of Porv_initialize (its step number) fails; 0 clears it.
void Porv_Debug_FailStage(int32_t stage);
