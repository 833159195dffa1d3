// The web of threads: a small heap inside one memory block that holds many short arrays of
// 32-bit cells (threads). Every list of a sketch's objects is a thread of the sketch's web.
// A thread is named by the byte offset of its header cell, so it stays valid when the web's
// block moves. Every operation but Web_Allocate and Web_SetActiveWeb acts on ActiveWeb and
// is fatal when there is none.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

using WebThread = uint32_t;     // byte offset of a thread's header cell; 0 is the empty thread
using WebShortType = uint16_t;  // a thread's capacity or length
using WebCell = uint32_t;       // one cell: a handle, an id or a packed value

constexpr WebThread kEmptyThread = 0;
constexpr WebShortType kWebMaxThreadLength = 32767;
constexpr uint32_t kWebGrowthBytes = 8192;
constexpr WebCell kWebReleasedCell = 0xFFFFFFFFu;  // what a cell out of use holds (-1)

// The web on which all thread operations act; the sketch layer switches it with the sketch.
extern MemRef ActiveWeb;

// A new web of cellCount cells after its two header cells (below 4 means 1,024), stored in
// *web. 1, or 0 when memory is refused (*web is then untouched).
int Web_Allocate(MemRef* web, int32_t cellCount);
// Makes the web (or none) active and returns the previous one, which the caller stores back
// into the record that owns it.
MemRef Web_SetActiveWeb(MemRef web);
// Disposes the active web's block; ActiveWeb becomes none.
void Web_DisposeActiveWeb();
// For a web that goes whole once its threads are disposed: from now until the web is
// disposed, disposing a thread only marks it (its cells are not returned for reuse), and no
// trim notes are kept. Web_AssertWebIsEmpty still finds every thread not disposed.
void Web_BeginTeardown();

// A new thread of at least capacity cells (2 at least) and the given length, in *thread
// (whatever it held is overwritten). 1, or 0 with *thread 0 when the web cannot grow or the
// capacity exceeds 32,767. The cells are not cleared.
int Web_PreallocateThread(WebShortType capacity, WebShortType length, WebThread* thread);
// Appends the value, creating or replacing the thread as needed (*thread may change). 1, or
// 0 when memory is refused or the thread already holds 32,767 cells (the thread unchanged).
int Web_AddCellToThread(WebThread* thread, WebCell value);
// Removes the first cell equal to the value: keepOrder moves the rest down, otherwise the
// last cell fills the hole. The thread keeps its block. Fatal when the value is absent.
void Web_RemoveCellFromThread(WebThread thread, WebCell value, int keepOrder);
// Removes the last cell equal to the value and moves the rest down. Where every copy of the
// value goes in turn (a child leaving each of its parents) the thread ends as the first-cell
// removals leave it, but the newest cells, found first, cost nothing to find. Fatal when
// the value is absent.
void Web_RemoveLastCellFromThread(WebThread thread, WebCell value);
// Returns the thread's block to the web and sets *thread to 0; the empty thread is ignored.
void Web_DisposeThread(WebThread* thread);
// Sets the length; fatal above the capacity.
void Web_UpdateThreadLength(WebThread thread, WebShortType length);

// The capacity, with the length stored in *length; both 0 for the empty thread.
WebShortType Web_GetThreadLength(WebThread thread, WebShortType* length);
// The first cell; null for the empty thread. Valid until the next allocating operation.
WebCell* Web_GetThreadCells(WebThread thread);
// The first cell and the length; null and 0 for the empty thread. Valid as above. Inline,
// since every walk over objects reads their threads; an offset that cannot name a thread of
// the active web is still fatal.
inline WebCell* Web_GetThreadCellsAndLength(WebThread thread, WebShortType* length);
// The cell at the index, or 0 when the index is not below the length.
WebCell Web_GetCellFromThread(WebThread thread, WebShortType index);
// The index of the first cell equal to the value, or -1.
int32_t Web_FindCellInThread(WebThread thread, WebCell value);

// A copy whose capacity and length are the source's length, in *copy (0 for an empty source).
// 1, or 0 when memory is refused.
int Web_CopyThread(WebThread source, WebThread* copy);
// A new thread of the source's cells less duplicates: first occurrences in order, or with
// cyclic set, runs of equal neighbours collapsed (the last dropped when it equals the first).
// Its length goes to *count when count is not null. 0 for an empty source or refused memory.
WebThread Web_CopyThreadWithoutDuplicates(WebThread source, int cyclic, WebShortType* count);
// The cells that differ from their predecessor, the first cell's predecessor being the last;
// 0 for the empty thread, at least 1 otherwise.
int32_t Web_CountDistinctCyclicCells(WebThread thread);
// 1 when both threads hold equal cells in order, or with reverseAllowed, in reverse order
// (then *reversed is 1). *reversed may be null.
int Web_ThreadsEqual(WebThread a, WebThread b, int reverseAllowed, int* reversed);

// Fatal, after listing the web, when any thread of the active web is still allocated.
void Web_AssertWebIsEmpty();
// Prints the active web's blocks (listing) and its statistics to standard output; fatal
// when the web is corrupt.
void DebugWeb(int listing, int statistics);
// Walks the active web (fatal when corrupt); true when a thread block starts at the offset.
// Offset 0 counts as valid.
bool DEBUG_Web_ValidateThread(WebThread thread);
// Keeps the active web to the plain walks of its free list and blocks, without the index
// and trim notes that spare them, until it is disposed: what tests compare the index with.
void DEBUG_Web_KeepToWalks();

// Fatal reports of the inline readers: no active web, or an offset outside it.
[[noreturn]] void Web_ReportReaderWithoutWeb();
[[noreturn]] void Web_ReportThreadOutsideWeb();

inline WebCell* Web_GetThreadCellsAndLength(WebThread thread, WebShortType* length) {
  if (ActiveWeb == kNullMemRef) [[unlikely]]
    Web_ReportReaderWithoutWeb();
  if (thread == kEmptyThread) {
    *length = 0;
    return nullptr;
  }
  uint32_t* cells = GMem_Ptr<uint32_t>(ActiveWeb);
  const uint32_t total = cells[1];
  if (thread % 4 != 0 || thread < 8 || thread > total - 4) [[unlikely]]
    Web_ReportThreadOutsideWeb();
  uint32_t* header = &cells[thread / 4];
  if ((uint64_t{*header & 0xFFFFu} + 1) * 4 > total - thread) [[unlikely]]
    Web_ReportThreadOutsideWeb();
  *length = static_cast<WebShortType>(*header >> 16);
  return header + 1;
}
