// Soft wrapping of stacks, in its least form: no stack wraps yet, so nothing is written,
// and a stored soft-break element is stepped over (its count covers its payload exactly)
// so that documents of wrapping stacks read as plain stacks.
#include "mfs/mfs_soft_wrap.h"

#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_stream.h"

int32_t InternalizeSoftbreakDataPseudoNode(MFS_StreamCursor* c, MemRef, int, int, int) {
  // Nested elements are taken in a loop, not by recursion, whatever their number.
  int32_t open = 0;
  do {
    MFS_StreamSkipUnits(c, 3);
    const uint32_t payload = MFS_StreamReadHex(c);
    if (MFS_CONSUME_STREAM_CHAR(c) != 'x') return kMFSStream_SyntaxError;
    if (MFS_StreamSkipUnits(c, payload) != kMFSStream_OK) return kMFSStream_SyntaxError;
    ++open;
  } while (StackNode_AtSoftbreakData(c));
  for (; open > 1; --open)
    if (MFS_CONSUME_STREAM_CHAR(c) != '>') return kMFSStream_SyntaxError;
  return kMFSStream_OK;
}

int32_t StackNode_StreamOutSoftBreaks(MemRef, MFS_StreamCursor*) { return 0; }
