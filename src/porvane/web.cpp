// The web of threads: first-fit allocation of threads from an address-ordered free list
// inside one movable block, trimming of over-allocated threads before the block grows.
//
// Invariants: offsets, never addresses, survive a move, so any cell address is dropped
// after an operation that may allocate. Blocks lie back to back from cell 2 to the end of
// the web; the free list is in increasing address order and no two free blocks touch.
//
// Cells: 0 the first free offset (0 none), 1 the web's size in bytes. A thread block is a
// header (capacity in the low 16 bits, length in the high 16 bits) and capacity cells; a
// free block is a link cell and a size cell and spans 1 + size cells.
//
// The walks the allocation rules describe cost time in the number of free blocks, or of all
// blocks, for every allocation, disposal and growth; so beside its block each web keeps an
// index of where its free blocks start, which answers the same questions (the first block
// that fits, the free blocks either side of a place, the last one) without walking. And
// trimming comes before every growth: from a web's first trim on, the web notes the threads
// that may have room to give (made with such room, or losing cells; forgotten when
// disposed), and a trim visits those in address order. A cut never touches another cut, so
// the web ends as the walk of every block leaves it. Without its index (memory refused) a
// web walks as the rules say.
//
// A web that is about to go whole (its sketch is being disposed) is torn down: from then on
// a disposed thread is only marked in its header (capacity kept, length kTornLength) and
// never joins the free list, and no trim notes are kept. Its emptiness check then counts
// every block that is neither free nor marked, so a thread left behind is found as before,
// and a thread disposed twice is fatal.
#include "porvane/web.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "porvane/debug/porv_assert.h"

MemRef ActiveWeb = kNullMemRef;

namespace {

constexpr uint32_t kHeaderBytes = 8;  // the two header cells; the first block starts here
constexpr uint32_t kGrowthCells = kWebGrowthBytes / 4;
constexpr WebShortType kAddSlack = 4;  // slack left to each thread when allocation trims
constexpr char kReaderNoWeb[] = "Web_RemoveCellFromThread() called with no ActiveWeb.";

inline uint32_t* Cells() { return GMem_Ptr<uint32_t>(ActiveWeb); }
inline uint32_t Cell(uint32_t byteOffset) { return byteOffset / 4; }

inline WebShortType CapacityOf(uint32_t header) { return static_cast<WebShortType>(header & 0xFFFFu); }
inline WebShortType LengthOf(uint32_t header) { return static_cast<WebShortType>(header >> 16); }
inline uint32_t MakeHeader(uint32_t capacity, uint32_t length) { return (capacity & 0xFFFFu) | (length << 16); }

void RequireWeb(const char* message) { Porvane_Assert(ActiveWeb != kNullMemRef, 2, message); }

// Whether trimming with the allocation's slack would cut the thread.
bool Trimmable(uint32_t header) {
  return CapacityOf(header) >= std::max<uint32_t>(LengthOf(header) + kAddSlack, 2) + 3;
}
// No thread below this capacity is ever trimmable.
constexpr uint32_t kTrimmableCapacity = kAddSlack + 3;

constexpr uint32_t kNoBlock = UINT32_MAX;

// The length of a disposed thread of the web being torn down; no live thread is this long.
constexpr uint32_t kTornLength = 0xFFFFu;
static_assert(kTornLength > kWebMaxThreadLength);
MemRef gTornWeb = kNullMemRef;
inline bool TearingDown() { return ActiveWeb != kNullMemRef && ActiveWeb == gTornWeb; }
inline bool Torn(uint32_t header) { return LengthOf(header) == kTornLength && TearingDown(); }

// Where the free blocks of a web start, by cell: a bit per cell under two levels of summary
// bits (a bit per word below), and for every 4,096 and every 262,144 cells a bound that no
// free block starting there exceeds. The bounds only ever rise when a block is added or
// grows; a first-fit search that finds nothing under a bound lowers it to the truth.
class FreeIndex {
 public:
  void Resize(uint32_t cellCount) {
    count_ = cellCount;
    bits_[0].resize((cellCount + 63) / 64);
    bits_[1].resize((bits_[0].size() + 63) / 64);
    bits_[2].resize((bits_[1].size() + 63) / 64);
    boxBound_.resize((cellCount + kBoxCells - 1) / kBoxCells);
    groupBound_.resize((boxBound_.size() + 63) / 64);
  }
  void Add(uint32_t cell, uint32_t size) {
    uint32_t i = cell;
    for (int level = 0; level < 3; ++level, i >>= 6) {
      uint64_t& word = bits_[level][i >> 6];
      const bool marked = word != 0;  // then so is every level above
      word |= Bit(i & 63);
      if (marked) break;
    }
    Grew(cell, size);
  }
  void Remove(uint32_t cell) {
    for (int level = 0; level < 3; ++level, cell >>= 6) {
      uint64_t& word = bits_[level][cell >> 6];
      word &= ~Bit(cell & 63);
      if (word != 0) break;  // the levels above still mark it
    }
  }
  // The block at the cell grew to the size.
  void Grew(uint32_t cell, uint32_t size) {
    uint32_t& box = boxBound_[cell / kBoxCells];
    box = std::max(box, size);
    uint32_t& group = groupBound_[cell / kBoxCells / 64];
    group = std::max(group, size);
  }
  // The last free block starting below the cell, or kNoBlock.
  uint32_t Below(uint32_t cell) const {
    const int64_t found = HighestAtOrBelow(0, static_cast<int64_t>(cell) - 1);
    return found < 0 ? kNoBlock : static_cast<uint32_t>(found);
  }
  // The first free block starting above the cell, or kNoBlock.
  uint32_t Above(uint32_t cell) const {
    const int64_t found = LowestAtOrAbove(0, int64_t{cell} + 1);
    return found < 0 ? kNoBlock : static_cast<uint32_t>(found);
  }
  uint32_t Last() const { return Below(count_); }
  // The first free block of at least n cells in address order, or kNoBlock.
  uint32_t FirstFit(uint32_t n, const uint32_t* cells) {
    for (size_t g = 0; g < groupBound_.size(); ++g) {
      if (groupBound_[g] < n) continue;
      uint32_t groupTruth = 0;
      const size_t lastBox = std::min(boxBound_.size(), (g + 1) * 64);
      for (size_t box = g * 64; box < lastBox; ++box) {
        if (boxBound_[box] >= n) {
          uint32_t truth = 0;
          const uint32_t first = static_cast<uint32_t>(box * kBoxCells);
          for (int64_t at = LowestAtOrAbove(0, first); at >= 0 && at < first + kBoxCells;
               at = LowestAtOrAbove(0, at + 1)) {
            const uint32_t size = cells[at + 1];
            if (size >= n) return static_cast<uint32_t>(at);
            truth = std::max(truth, size);
          }
          boxBound_[box] = truth;
        }
        groupTruth = std::max(groupTruth, boxBound_[box]);
      }
      groupBound_[g] = groupTruth;
    }
    return kNoBlock;
  }

 private:
  static constexpr uint32_t kBoxCells = 4096;
  static uint64_t Bit(uint32_t i) { return uint64_t{1} << i; }

  // The highest set bit of the level at or below index, or -1.
  int64_t HighestAtOrBelow(int level, int64_t index) const {
    if (index < 0) return -1;
    const std::vector<uint64_t>& bits = bits_[level];
    int64_t w = index >> 6;
    if (w >= static_cast<int64_t>(bits.size())) {
      w = static_cast<int64_t>(bits.size()) - 1;
      index = (w << 6) | 63;
      if (w < 0) return -1;
    }
    const uint64_t below = (index & 63) == 63 ? ~uint64_t{0} : Bit(static_cast<uint32_t>(index & 63) + 1) - 1;
    if (const uint64_t m = bits[w] & below) return (w << 6) | (63 - __builtin_clzll(m));
    if (level == 2) {
      for (int64_t k = w - 1; k >= 0; --k)
        if (bits[k]) return (k << 6) | (63 - __builtin_clzll(bits[k]));
      return -1;
    }
    const int64_t word = HighestAtOrBelow(level + 1, w - 1);
    return word < 0 ? -1 : (word << 6) | (63 - __builtin_clzll(bits[word]));
  }
  // The lowest set bit of the level at or above index, or -1.
  int64_t LowestAtOrAbove(int level, int64_t index) const {
    const std::vector<uint64_t>& bits = bits_[level];
    const int64_t w = index >> 6;
    if (w >= static_cast<int64_t>(bits.size())) return -1;
    if (const uint64_t m = bits[w] & (~uint64_t{0} << (index & 63))) return (w << 6) | __builtin_ctzll(m);
    if (level == 2) {
      for (int64_t k = w + 1; k < static_cast<int64_t>(bits.size()); ++k)
        if (bits[k]) return (k << 6) | __builtin_ctzll(bits[k]);
      return -1;
    }
    const int64_t word = LowestAtOrAbove(level + 1, w + 1);
    return word < 0 ? -1 : (word << 6) | __builtin_ctzll(bits[word]);
  }

  uint32_t count_ = 0;
  std::vector<uint64_t> bits_[3];
  std::vector<uint32_t> boxBound_, groupBound_;
};

// What a web keeps of itself outside its block: the index of its free blocks, and from its
// first trim on the trim notes (threads that may have room to give).
struct WebSide {
  FreeIndex free;
  bool noting = false;
  std::unordered_set<uint32_t> threads;
  uint32_t liveThreads = 0;  // threads made and not yet disposed
};
std::unordered_map<MemRef, WebSide> gSides;
std::unordered_set<MemRef> gWalkOnly;  // webs a test keeps to the plain walks
MemRef gSideWeb = kNullMemRef;
WebSide* gSide = nullptr;

void ForgetSide(MemRef web) {
  gSides.erase(web);
  gSideWeb = kNullMemRef;
  gSide = nullptr;
}

// The threads of the active web that are neither free nor disposed, by a walk of its blocks.
uint32_t CountLiveThreads() {
  const uint32_t* cells = Cells();
  const uint32_t total = cells[1];
  uint32_t live = 0, nextFree = cells[0];
  for (uint32_t at = kHeaderBytes; at < total;) {
    if (at == nextFree) {
      nextFree = cells[Cell(at)];
      at += (cells[Cell(at) + 1] + 1) * 4;
    } else {
      live += !Torn(cells[Cell(at)]);
      at += (CapacityOf(cells[Cell(at)]) + 1) * 4;
    }
  }
  return live;
}

// The active web's side, made from its free list the first time; none for a web kept to the
// walks, or when memory for it is refused (the walks then do the work).
WebSide* ActiveSide() {
  if (gSideWeb == ActiveWeb) return gSide;
  gSideWeb = ActiveWeb;
  gSide = nullptr;
  if (ActiveWeb == kNullMemRef || gWalkOnly.count(ActiveWeb)) return nullptr;
  const auto found = gSides.find(ActiveWeb);
  if (found != gSides.end()) return gSide = &found->second;
  try {
    WebSide& side = gSides[ActiveWeb];
    const uint32_t* cells = Cells();
    side.free.Resize(cells[1] / 4);
    for (uint32_t block = cells[0]; block != 0; block = cells[Cell(block)]) side.free.Add(Cell(block), cells[Cell(block) + 1]);
    side.liveThreads = CountLiveThreads();
    gSide = &side;
  } catch (const std::bad_alloc&) {
    ForgetSide(ActiveWeb);
    gSideWeb = ActiveWeb;
  }
  return gSide;
}

FreeIndex* ActiveIndex() {
  WebSide* side = ActiveSide();
  return side ? &side->free : nullptr;
}

// Notes the thread when it has room to give.
void NoteThread(uint32_t thread) {
  if (TearingDown()) return;
  if (WebSide* side = ActiveSide(); side && side->noting && Trimmable(Cells()[thread / 4])) side->threads.insert(thread);
}

void DropThreadNote(uint32_t thread, uint32_t header) {
  if (WebSide* side = ActiveSide(); side && side->noting && CapacityOf(header) >= kTrimmableCapacity)
    side->threads.erase(thread);
}

// The thread's header cell; fatal for an offset that cannot name a block of the active web.
uint32_t* HeaderOf(WebThread thread) {
  uint32_t* cells = Cells();
  const uint32_t total = cells[1];
  if (thread % 4 != 0 || thread < kHeaderBytes || thread > total - 4 ||
      (static_cast<uint64_t>(CapacityOf(cells[Cell(thread)])) + 1) * 4 > total - thread)
    Porvane_Assert(0, 2, "Web: a thread offset that does not lie inside the active web.");
  if (Torn(cells[Cell(thread)])) Porvane_Assert(0, 2, "Web: a thread used after it was disposed.");
  return &cells[Cell(thread)];
}

// The free block before the offset (0 none) and the cell that points at the block after it:
// the header's first free offset or that block's link cell.
void FreeNeighbours(uint32_t at, uint32_t* prev, uint32_t* prevLink, uint32_t* next) {
  const uint32_t* cells = Cells();
  if (FreeIndex* index = ActiveIndex()) {
    const uint32_t below = index->Below(Cell(at));
    *prev = below == kNoBlock ? 0 : below * 4;
    *prevLink = below == kNoBlock ? 0 : below;
    *next = cells[*prevLink];
    return;
  }
  *prev = 0;
  *prevLink = 0;
  *next = cells[0];
  while (*next != 0 && *next < at) {
    *prevLink = Cell(*next);
    *prev = *next;
    *next = cells[Cell(*next)];
  }
}

// Takes n cells from the first free block that fits; the new thread's offset, or 0.
uint32_t TakeFirstFit(uint32_t n) {
  uint32_t* cells = Cells();
  FreeIndex* index = ActiveIndex();
  uint32_t prevLink = 0;  // the cell that points at the block: the header or a link cell
  uint32_t block = cells[0];
  if (index) {
    const uint32_t fit = index->FirstFit(n, cells);
    if (fit == kNoBlock) return 0;
    block = fit * 4;
    const uint32_t below = index->Below(fit);
    prevLink = below == kNoBlock ? 0 : below;
  } else {
    while (block != 0) {
      const uint32_t size = cells[Cell(block) + 1];
      if (size >= n) break;
      prevLink = Cell(block);
      block = cells[Cell(block)];
    }
    if (block == 0) return 0;
  }
  const uint32_t size = cells[Cell(block) + 1];
  const uint32_t link = cells[Cell(block)];
  uint32_t capacity;
  if (index) index->Remove(Cell(block));
  if (size < n + 3) {  // a remainder this small would be a sliver: take all of it
    capacity = size;
    cells[prevLink] = link;
  } else {
    capacity = n;
    const uint32_t rest = block + (n + 1) * 4;
    cells[Cell(rest)] = link;
    cells[Cell(rest) + 1] = size - n - 1;
    cells[prevLink] = rest;
    if (index) index->Add(Cell(rest), size - n - 1);
  }
  cells[Cell(block)] = MakeHeader(capacity, 0);
  return block;
}

// Adds 8,192 bytes at the end of the web as one free block. 0 when memory is refused.
int Grow() {
  const uint32_t total = Cells()[1];
  if (total > UINT32_MAX - kWebGrowthBytes) return 0;
  FreeIndex* index = ActiveIndex();
  if (index) {
    try {
      index->Resize((total + kWebGrowthBytes) / 4);
    } catch (const std::bad_alloc&) {
      ForgetSide(ActiveWeb);
      index = nullptr;
    }
  }
  if (!GMem_SetHandleSize(&ActiveWeb, total + kWebGrowthBytes, 1)) return 0;
  uint32_t* cells = Cells();
  cells[1] = total + kWebGrowthBytes;
  uint32_t prevLink = 0, last = 0;
  if (index) {
    const uint32_t below = index->Last();
    if (below != kNoBlock) prevLink = below, last = below * 4;
  } else {
    for (uint32_t block = cells[0]; block != 0; block = cells[Cell(block)]) {
      prevLink = Cell(block);
      last = block;
    }
  }
  if (last != 0 && last + (cells[Cell(last) + 1] + 1) * 4 == total) {
    cells[Cell(last) + 1] += kGrowthCells;
    if (index) index->Grew(Cell(last), cells[Cell(last) + 1]);
  } else {
    cells[Cell(total)] = 0;
    cells[Cell(total) + 1] = kGrowthCells - 1;
    cells[prevLink] = total;
    if (index) index->Add(Cell(total), kGrowthCells - 1);
  }
  return 1;
}

// Lowers the capacity of every thread that has 3 or more cells beyond max(length + slack, 2)
// and returns the cut-off cells to the free list. Threads never move.
void CompactOverallocations(WebShortType slack) {
  uint32_t* cells = Cells();
  const uint32_t total = cells[1];
  WebSide* side = ActiveSide();
  FreeIndex* index = side ? &side->free : nullptr;
  uint32_t prevLink = 0;
  uint32_t nextFree = cells[0];
  // Cuts the thread at `at`, the free list standing at the first free block above it; the
  // offset of the block after the thread and what it gave.
  const auto cut = [&](uint32_t at, uint32_t header) {
    const uint32_t target = std::max<uint32_t>(LengthOf(header) + slack, 2);
    const uint32_t capacity = CapacityOf(header);
    if (capacity < target + 3) return at + (capacity + 1) * 4;
    const uint32_t from = at + (target + 1) * 4;
    uint32_t size = capacity - target - 1;
    uint32_t link = nextFree;
    if (nextFree == from + (size + 1) * 4) {
      size += cells[Cell(nextFree) + 1] + 1;
      link = cells[Cell(nextFree)];
      if (index) index->Remove(Cell(nextFree));
    }
    cells[Cell(from)] = link;
    cells[Cell(from) + 1] = size;
    cells[prevLink] = from;
    cells[Cell(at)] = MakeHeader(target, LengthOf(header));
    if (index) index->Add(Cell(from), size);
    prevLink = Cell(from);
    nextFree = link;
    return from + (size + 1) * 4;
  };
  if (side && side->noting && slack == kAddSlack) {
    std::vector<uint32_t> threads(side->threads.begin(), side->threads.end());
    side->threads.clear();
    std::sort(threads.begin(), threads.end());
    for (const uint32_t at : threads) {
      uint32_t prev = 0;
      FreeNeighbours(at, &prev, &prevLink, &nextFree);
      if (at != nextFree && at < total) cut(at, cells[Cell(at)]);
    }
    return;
  }
  uint32_t at = kHeaderBytes;
  while (at < total) {
    if (at == nextFree) {
      prevLink = Cell(at);
      nextFree = cells[Cell(at)];
      at += (cells[Cell(at) + 1] + 1) * 4;
      continue;
    }
    at = cut(at, cells[Cell(at)]);
  }
  // From now on the web's trims need only the threads noted after this one.
  if (side && slack == kAddSlack) side->noting = true;
}

// One walk over every block of the active web with the corruption checks; the visitor
// gets (offset, isFree, capacity or size, length).
template <typename Visit>
void WalkWeb(const char* walker, Visit&& visit) {
  char message[160];
  auto fail = [&](const char* format) {
    std::snprintf(message, sizeof message, format, walker);
    Porvane_Assert(0, 2, message);
  };
  const uint32_t* cells = Cells();
  const uint32_t total = cells[1];
  if (GMem_GetHandleSize(ActiveWeb) != total || total % 4 != 0 || total < kHeaderBytes)
    fail("%s: Web's size seems to be incorrectly reported by gMem.");
  uint32_t nextFree = cells[0];
  if (nextFree != 0 && (nextFree < kHeaderBytes || nextFree > total - 8 || nextFree % 4 != 0))
    fail("%s: Web header starts free list outside of web.");
  uint32_t at = kHeaderBytes;
  while (at < total) {
    if (nextFree != 0 && nextFree < at) fail("%s: Free thread link points free list outside of web.");
    if (at == nextFree) {
      if (total - at < 8) fail("%s() has walked past the end of the web. Web is corrupt.");
      const uint32_t link = cells[Cell(at)];
      const uint32_t size = cells[Cell(at) + 1];
      if (size == 0 || (static_cast<uint64_t>(size) + 1) * 4 > total - at)
        fail("%s() has walked past the end of the web. Web is corrupt.");
      if (link != 0 && (link <= at || link > total - 8 || link % 4 != 0))
        fail("%s: Free thread link points free list outside of web.");
      visit(at, true, size, WebShortType{0});
      nextFree = link;
      at += (size + 1) * 4;
      continue;
    }
    const uint32_t header = cells[Cell(at)];
    const WebShortType capacity = CapacityOf(header);
    const WebShortType length = LengthOf(header);
    if ((static_cast<uint64_t>(capacity) + 1) * 4 > total - at)
      fail("%s() has walked past the end of the web. Web is corrupt.");
    if (length > kWebMaxThreadLength && !Torn(header)) fail("%s() has found a thread with > 32767 cells.");
    if (length > capacity && !Torn(header)) fail("%s() has found a cell with thread larger than its allocation.");
    visit(at, false, capacity, length);
    at += (capacity + 1) * 4;
  }
  if (nextFree != 0) fail("%s: Free thread link points free list outside of web.");
}

}  // namespace

int Web_Allocate(MemRef* web, int32_t cellCount) {
  if (cellCount < 4) cellCount = 1024;
  const uint64_t bytes = (static_cast<uint64_t>(cellCount) + 2) * 4;
  if (bytes > UINT32_MAX - kWebGrowthBytes) return 0;
  const MemRef ref = GMem_NewHandle(static_cast<uint32_t>(bytes), 0, "web.c:Web_Allocate()", 0);
  if (ref == kNullMemRef) return 0;
  uint32_t* cells = GMem_Ptr<uint32_t>(ref);
  cells[0] = kHeaderBytes;
  cells[1] = static_cast<uint32_t>(bytes);
  cells[2] = 0;
  cells[3] = static_cast<uint32_t>(cellCount) - 1;
  ForgetSide(ref);  // a handle of a web disposed some other way
  gWalkOnly.erase(ref);
  if (gTornWeb == ref) gTornWeb = kNullMemRef;
  *web = ref;
  return 1;
}

MemRef Web_SetActiveWeb(MemRef web) {
  const MemRef previous = ActiveWeb;
  ActiveWeb = web;
  return previous;
}

void Web_DisposeActiveWeb() {
  RequireWeb("Web_DisposeActiveWeb() called with no active web.");
  ForgetSide(ActiveWeb);
  gWalkOnly.erase(ActiveWeb);
  if (gTornWeb == ActiveWeb) gTornWeb = kNullMemRef;
  GMem_DisposeHandle(ActiveWeb);
  ActiveWeb = kNullMemRef;
}

void Web_BeginTeardown() {
  RequireWeb("Web_BeginTeardown() called with no active web.");
  gTornWeb = ActiveWeb;
}

int Web_PreallocateThread(WebShortType capacity, WebShortType length, WebThread* thread) {
  RequireWeb("Web_PreallocateThread called with no active Web.");
  Porvane_Assert(capacity > 0, 2, "Web_PreallocateThread called with non-positive numCells.");
  Porvane_Assert(length <= capacity, 2,
                 "Web_PreallocateThread() called with a request to use more cells than to allocate.");
  if (capacity > kWebMaxThreadLength) {
    *thread = kEmptyThread;
    return 0;
  }
  const uint32_t n = std::max<uint32_t>(capacity, 2);
  bool trimmed = false;
  uint32_t block;
  while ((block = TakeFirstFit(n)) == 0) {
    if (!trimmed) {
      trimmed = true;
      CompactOverallocations(kAddSlack);
    } else if (!Grow()) {
      *thread = kEmptyThread;
      return 0;
    }
  }
  *thread = block;
  uint32_t* header = &Cells()[Cell(block)];
  *header = MakeHeader(CapacityOf(*header), length);
  if (WebSide* side = ActiveSide()) ++side->liveThreads;
  NoteThread(block);
  return 1;
}

int Web_AddCellToThread(WebThread* thread, WebCell value) {
  RequireWeb("Web_AddCellToThread() called with no ActiveWeb.");
  if (*thread == kEmptyThread && !Web_PreallocateThread(2, 0, thread)) return 0;
  uint32_t header = *HeaderOf(*thread);
  const uint32_t capacity = CapacityOf(header);
  const uint32_t length = LengthOf(header);
  if (length >= kWebMaxThreadLength) return 0;  // a longer length would read as corruption
  if (length >= capacity) {
    uint32_t grown = capacity <= 30 ? capacity * 2 : capacity + 32;
    grown = std::min<uint32_t>(grown, kWebMaxThreadLength);
    WebThread larger;
    if (!Web_PreallocateThread(static_cast<WebShortType>(grown), 0, &larger)) return 0;
    uint32_t* cells = Cells();  // the web may have moved
    std::memcpy(&cells[Cell(larger) + 1], &cells[Cell(*thread) + 1], length * sizeof(WebCell));
    cells[Cell(larger)] = MakeHeader(CapacityOf(cells[Cell(larger)]), length);
    Web_DisposeThread(thread);
    *thread = larger;
    header = cells[Cell(larger)];
  }
  uint32_t* cells = Cells();
  cells[Cell(*thread) + 1 + length] = value;
  cells[Cell(*thread)] = MakeHeader(CapacityOf(header), length + 1);
  return 1;
}

void Web_RemoveCellFromThread(WebThread thread, WebCell value, int keepOrder) {
  RequireWeb("Web_RemoveCellFromThread() called with no ActiveWeb.");
  const int32_t index = Web_FindCellInThread(thread, value);
  Porvane_Assert(index >= 0, 2, "Web_RemoveCellFromThread() called on a non-existent cell.");
  uint32_t* header = HeaderOf(thread);
  const uint32_t length = LengthOf(*header);
  WebCell* cells = header + 1;
  if (keepOrder)
    std::memmove(&cells[index], &cells[index + 1], (length - 1 - index) * sizeof(WebCell));
  else
    cells[index] = cells[length - 1];
  cells[length - 1] = kWebReleasedCell;
  *header = MakeHeader(CapacityOf(*header), length - 1);
  NoteThread(thread);
}

void Web_RemoveLastCellFromThread(WebThread thread, WebCell value) {
  RequireWeb("Web_RemoveCellFromThread() called with no ActiveWeb.");
  WebShortType length;
  WebCell* cells = Web_GetThreadCellsAndLength(thread, &length);
  int32_t index = length - 1;
  while (index >= 0 && cells[index] != value) --index;
  Porvane_Assert(index >= 0, 2, "Web_RemoveCellFromThread() called on a non-existent cell.");
  if (index < 0) return;
  std::memmove(&cells[index], &cells[index + 1], (length - 1 - index) * sizeof(WebCell));
  cells[length - 1] = kWebReleasedCell;
  Web_UpdateThreadLength(thread, static_cast<WebShortType>(length - 1));  // notes it
}

void Web_DisposeThread(WebThread* thread) {
  RequireWeb("Web_DisposeThread() called with no active web.");
  if (*thread == kEmptyThread) return;
  const uint32_t at = *thread;
  uint32_t* cells = HeaderOf(at) - Cell(at);
  DropThreadNote(at, cells[Cell(at)]);
  if (WebSide* side = ActiveSide()) --side->liveThreads;
  if (TearingDown()) {
    cells[Cell(at)] = MakeHeader(CapacityOf(cells[Cell(at)]), kTornLength);
    *thread = kEmptyThread;
    return;
  }
  uint32_t size = CapacityOf(cells[Cell(at)]);
  for (uint32_t i = 2; i <= size; ++i) cells[Cell(at) + i] = kWebReleasedCell;

  uint32_t prevLink = 0, prev = 0, next = 0;
  FreeNeighbours(at, &prev, &prevLink, &next);
  FreeIndex* index = ActiveIndex();
  uint32_t link = next;
  if (next != 0 && at + (size + 1) * 4 == next) {
    size += cells[Cell(next) + 1] + 1;
    link = cells[Cell(next)];
    if (index) index->Remove(Cell(next));
  }
  if (prev != 0 && prev + (cells[Cell(prev) + 1] + 1) * 4 == at) {
    cells[Cell(prev) + 1] += size + 1;
    cells[Cell(prev)] = link;
    cells[Cell(at)] = kWebReleasedCell;
    cells[Cell(at) + 1] = kWebReleasedCell;
    if (index) index->Grew(Cell(prev), cells[Cell(prev) + 1]);
  } else {
    cells[Cell(at)] = link;
    cells[Cell(at) + 1] = size;
    cells[prevLink] = at;
    if (index) index->Add(Cell(at), size);
  }
  *thread = kEmptyThread;
}

void Web_UpdateThreadLength(WebThread thread, WebShortType length) {
  RequireWeb("Web_UpdateThreadLength() called with no ActiveWeb.");
  if (thread == kEmptyThread) {
    Porvane_Assert(length == 0, 2, "Web_UpdateThreadLength() called with a size bigger than Web_PreallocateThread().");
    return;
  }
  uint32_t* header = HeaderOf(thread);
  Porvane_Assert(length <= CapacityOf(*header) && length <= kWebMaxThreadLength, 2,
                 "Web_UpdateThreadLength() called with a size bigger than Web_PreallocateThread().");
  *header = MakeHeader(CapacityOf(*header), length);
  NoteThread(thread);
}

WebShortType Web_GetThreadLength(WebThread thread, WebShortType* length) {
  RequireWeb(kReaderNoWeb);
  if (thread == kEmptyThread) {
    if (length) *length = 0;
    return 0;
  }
  const uint32_t header = *HeaderOf(thread);
  if (length) *length = LengthOf(header);
  return CapacityOf(header);
}

WebCell* Web_GetThreadCells(WebThread thread) {
  RequireWeb(kReaderNoWeb);
  return thread == kEmptyThread ? nullptr : HeaderOf(thread) + 1;
}

void Web_ReportReaderWithoutWeb() {
  Porvane_Assert(0, 2, kReaderNoWeb);
  std::_Exit(1);  // not reached: a fatal report exits
}

void Web_ReportThreadOutsideWeb() {
  Porvane_Assert(0, 2, "Web: a thread offset that does not lie inside the active web.");
  std::_Exit(1);
}

WebCell Web_GetCellFromThread(WebThread thread, WebShortType index) {
  RequireWeb(kReaderNoWeb);
  if (thread == kEmptyThread) return 0;
  const uint32_t* header = HeaderOf(thread);
  return index < LengthOf(*header) ? header[1 + index] : 0;
}

int32_t Web_FindCellInThread(WebThread thread, WebCell value) {
  WebShortType length;
  const WebCell* cells = Web_GetThreadCellsAndLength(thread, &length);
  for (int32_t i = 0; i < length; ++i)
    if (cells[i] == value) return i;
  return -1;
}

int Web_CopyThread(WebThread source, WebThread* copy) {
  RequireWeb(kReaderNoWeb);
  WebShortType length = 0;
  Web_GetThreadLength(source, &length);
  if (length == 0) {
    *copy = kEmptyThread;
    return 1;
  }
  if (!Web_PreallocateThread(length, length, copy)) return 0;
  const uint32_t* cells = Cells();
  std::memcpy(Web_GetThreadCells(*copy), &cells[Cell(source) + 1], length * sizeof(WebCell));
  return 1;
}

WebThread Web_CopyThreadWithoutDuplicates(WebThread source, int cyclic, WebShortType* count) {
  RequireWeb(kReaderNoWeb);
  if (count) *count = 0;
  WebShortType length = 0;
  Web_GetThreadLength(source, &length);
  WebThread copy;
  if (length == 0 || !Web_PreallocateThread(length, length, &copy)) return kEmptyThread;
  const WebCell* from = Web_GetThreadCells(source);
  WebCell* to = Web_GetThreadCells(copy);
  uint32_t taken = 0;
  if (cyclic) {
    for (uint32_t i = 0; i < length; ++i)
      if (taken == 0 || from[i] != to[taken - 1]) to[taken++] = from[i];
    if (taken > 1 && to[taken - 1] == to[0]) --taken;
  } else if (length <= 64) {
    for (uint32_t i = 0; i < length; ++i)
      if (std::find(to, to + taken, from[i]) == to + taken) to[taken++] = from[i];
  } else {  // long lists (children of a coordinate system): no quadratic scan
    std::unordered_set<WebCell> seen;
    seen.reserve(length);
    for (uint32_t i = 0; i < length; ++i)
      if (seen.insert(from[i]).second) to[taken++] = from[i];
  }
  for (uint32_t i = taken; i < length; ++i) to[i] = kWebReleasedCell;
  Web_UpdateThreadLength(copy, static_cast<WebShortType>(taken));
  if (count) *count = static_cast<WebShortType>(taken);
  return copy;
}

int32_t Web_CountDistinctCyclicCells(WebThread thread) {
  WebShortType length;
  const WebCell* cells = Web_GetThreadCellsAndLength(thread, &length);
  if (length == 0) return 0;
  int32_t distinct = 0;
  for (uint32_t i = 0; i < length; ++i)
    if (cells[i] != cells[i == 0 ? length - 1 : i - 1]) ++distinct;
  return std::max(distinct, 1);
}

int Web_ThreadsEqual(WebThread a, WebThread b, int reverseAllowed, int* reversed) {
  if (reversed) *reversed = 0;
  WebShortType lengthA, lengthB;
  const WebCell* cellsA = Web_GetThreadCellsAndLength(a, &lengthA);
  const WebCell* cellsB = Web_GetThreadCellsAndLength(b, &lengthB);
  if (lengthA != lengthB) return 0;
  if (lengthA == 0 || std::equal(cellsA, cellsA + lengthA, cellsB)) return 1;
  if (reverseAllowed && std::equal(cellsA, cellsA + lengthA, std::reverse_iterator<const WebCell*>(cellsB + lengthB))) {
    if (reversed) *reversed = 1;
    return 1;
  }
  return 0;
}

void Web_AssertWebIsEmpty() {
  RequireWeb("Web_AssertWebIsEmpty() called with no active web.");
  // The count spares the walk when it says the web is empty; the walk decides otherwise.
  if (const WebSide* side = ActiveSide(); side && side->liveThreads == 0) return;
  bool anyThread = false;
  WalkWeb("Web_AssertWebIsEmpty", [&](uint32_t at, bool isFree, uint32_t, WebShortType) {
    anyThread |= !isFree && !Torn(Cells()[Cell(at)]);
  });
  if (anyThread) {
    DebugWeb(1, 1);
    Porvane_Assert(0, 2, "Web_AssertWebIsEmpty failed: the web has the above contents.");
  }
}

void DebugWeb(int listing, int statistics) {
  RequireWeb("DebugWeb() called with no active web.");
  constexpr int kBuckets = 10;
  long used[kBuckets] = {}, over[kBuckets] = {}, freeSizes[kBuckets] = {};
  long dataCells = 0, overCells = 0, freeCells = 0, maintenance = 2;
  auto bucket = [](uint32_t n) { return n >= kBuckets - 1 ? kBuckets - 1 : static_cast<int>(n); };
  const char* base = GMem_Ptr<char>(ActiveWeb);
  WalkWeb("DebugWeb", [&](uint32_t at, bool isFree, uint32_t size, WebShortType length) {
    if (!isFree && Torn(GMem_Ptr<uint32_t>(ActiveWeb)[Cell(at)])) {
      // A disposed thread of a web being torn down: its cells are as good as free.
      if (listing) std::printf("%ld. Disposed (%ld).\n", static_cast<long>(at), static_cast<long>(size));
      freeCells += size;
      maintenance += 1;
    } else if (isFree) {
      if (listing) std::printf("%ld. Free (%ld).\n", static_cast<long>(at), static_cast<long>(size));
      ++freeSizes[bucket(size)];
      freeCells += size - 1;
      maintenance += 2;
    } else {
      if (listing)
        std::printf("%ld. Data (%i logical+%i overalloc) - address: %lx\n", static_cast<long>(at),
                    static_cast<int>(length), static_cast<int>(size - length),
                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(base + at)));
      ++used[bucket(length)];
      ++over[bucket(size - length)];
      dataCells += length;
      overCells += size - length;
      maintenance += 1;
    }
  });
  if (statistics) {
    auto histogram = [](const char* title, const long* counts) {
      std::printf("%s:", title);
      for (int i = 0; i < kBuckets - 1; ++i) std::printf(" %d:%ld", i, counts[i]);
      std::printf(" >=%d:%ld\n", kBuckets - 1, counts[kBuckets - 1]);
    };
    histogram("Cells in use per thread", used);
    histogram("Overallocated cells per thread", over);
    histogram("Free block sizes", freeSizes);
    const long total = dataCells + overCells + freeCells + maintenance;
    std::printf("%ld data, %ld overallocated, %ld free, %ld maintenance cells (%ld total)\n", dataCells, overCells,
                freeCells, maintenance, total);
    std::printf("%.1f%% data, %.1f%% overallocated, %.1f%% free, %.1f%% maintenance\n", 100.0 * dataCells / total,
                100.0 * overCells / total, 100.0 * freeCells / total, 100.0 * maintenance / total);
  }
  std::printf("DebugWeb() complete: web is ok\n");
}

bool DEBUG_Web_ValidateThread(WebThread thread) {
  RequireWeb("DEBUG_Web_ValidateThread() called with no active web.");
  if (thread == kEmptyThread) return true;
  bool found = false;
  WalkWeb("DEBUG_Web_ValidateThread", [&](uint32_t at, bool isFree, uint32_t, WebShortType) {
    if (at == thread && !isFree && !Torn(Cells()[Cell(at)])) found = true;
  });
  return found;
}

void DEBUG_Web_KeepToWalks() {
  ForgetSide(ActiveWeb);
  gWalkOnly.insert(ActiveWeb);
}
