// Steps shared by the two halves of the notation editor (keys and edits; mouse, caret and
// clipboard). Not for clients.
#pragma once

#include <cstdint>

#include "mfs/mfs_edit.h"

// Measures a dirty root and puts the pen at the rectangle's left on the root's baseline.
void MFSEdit_Measure(MFS_EditContext* session);
// Reintegrates the root with the session's style, then measures it.
void MFSEdit_Normalise(MFS_EditContext* session);
// The client's change callback.
void MFSEdit_Changed(MFS_EditContext* session);
void MFSEdit_ClearTransientStyle(MFS_EditContext* session);

// The root's soft wrapping before an edit, which an edit that takes the stack apart loses.
struct MFSEditSoftWrap {
  int32_t margin;  // 0 when the root does not wrap
  int32_t grow;
};
MFSEditSoftWrap MFSEdit_NoteSoftWrap(MemRef root);
// Wraps the root again at the noted margin when the edit removed its wrapping.
void MFSEdit_RestoreSoftWrap(MFS_EditContext* session, const MFSEditSoftWrap& wrap);

// Asks the client to end the active tracker; one that it did not end is warned about and
// freed.
void MFSEdit_FreeTracker(MFS_EditContext* session, const char* warning);
