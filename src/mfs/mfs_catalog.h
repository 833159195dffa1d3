// gMFSNodeCatalog: one row of procedures per node kind, through which every generic tree
// operation reaches a kind. No slot is ever null: a kind without an operation of its own
// holds the generic default, which does nothing or refuses in the way the slot allows.
#pragma once

#include <cstdint>

#include "mfs/mfs_context.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_style.h"

struct INT_Point;
struct MFSTour;
struct MFS_SoftBreakRequest;
struct MFS_StreamCursor;
struct MFS_StreamOutOptions;

// Flag bits of slot 1.
constexpr int32_t kMFSFlag_CaretEndInLastChild = 1;   // the end caret lies inside the last child
constexpr int32_t kMFSFlag_WordSelectThrough = 2;     // a double-click word may run through it
constexpr int32_t kMFSFlag_RightmostInLastChild = 4;  // the rightmost token node is in the last child

// Alignment codes of slot 2.
constexpr int32_t kMFS_AxisAligned = 0;
constexpr int32_t kMFS_BaselineAligned = 1;

using MFSGetAlignmentProc = int32_t (*)(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height);
using MFSRecalculateMetricsProc = int32_t (*)(MemRef node, MFSDrawContext* context);
using MFSRenderSubtreeProc = void (*)(MemRef node, MFSRenderContext* context);
using MFSPostAllocInitProc = int32_t (*)(MemRef node);
using MFSDisposeDataProc = void (*)(MemRef node);
using MFSTokenTourProc = void (*)(MemRef node, MFSTour* tour);
// Caret index inside *node for a point relative to the node's origin; *node may be moved to
// the deeper node that took the point. *after: the point lay in the left half of the
// character at the caret (1) or in the right half of the one before it (0).
using MFSFindCaretProc = int32_t (*)(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
using MFSCountTokensLeftOfChildProc = int32_t (*)(MemRef parent, MemRef child);
using MFSChildStyleProc = void (*)(MemRef node, MemRef child, const MFS_Style* running, MFS_Style* out);
using MFSReintegrateProc = MemRef (*)(MemRef node, const MFS_Style* style);
using MFSTemplateFactoryProc = MemRef (*)(MemRef* field, MemRef* first, MemRef* last);
// Reads the kind's data and children after its token; 0-3 as the markup reader.
using MFSStreamInProc = int32_t (*)(int32_t kind, MemRef* outNode, MemRef parent, MFS_StreamCursor* cursor);
// Writes the kind's data; the units written (or that would be, with no position).
using MFSStreamDataOutProc = int32_t (*)(MemRef node, MFS_StreamCursor* cursor);
using MFSTextExportProc = int32_t (*)(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
using MFSDataDuplicatorProc = int32_t (*)(MemRef copy, MemRef source);
using MFSNodePredicateProc = int32_t (*)(MemRef node);
using MFSHoldsFieldsProc = int32_t (*)(MemRef parent, MemRef child);
using MFSSoftbreakSplitProc = int32_t (*)(MemRef node, MFS_SoftBreakRequest* request);
using MFSCountTokensProc = void (*)(MemRef node);
using MFSNodeLabelProc = void (*)(MemRef node, char* buffer, int32_t capacity);

struct MFSNodeKindRow {
  uint32_t size;                                        // 0 common fields plus kind data
  int32_t flags;                                        // 1
  MFSGetAlignmentProc getAlignment;                     // 2
  MFSRecalculateMetricsProc recalculateMetrics;         // 3
  MFSRenderSubtreeProc renderSubtree;                   // 4
  MFSPostAllocInitProc postAllocInit;                   // 5
  MFSDisposeDataProc disposeData;                       // 6
  MFSTokenTourProc tokenTour;                           // 7
  MFSFindCaretProc findCaret;                           // 8
  MFSCountTokensLeftOfChildProc countTokensLeftOfChild; // 9
  MFSChildStyleProc childStyle;                         // 10
  MFSReintegrateProc reintegrate;                       // 11
  MFSTemplateFactoryProc templateFactory;               // 12
  MFSStreamInProc streamIn;                             // 13
  MFSStreamDataOutProc streamDataOut;                   // 14
  MFSTextExportProc textExport;                         // 15
  MFSDataDuplicatorProc dataDuplicator;                 // 16
  MFSNodePredicateProc requiresMathParenthesization;    // 17
  MFSHoldsFieldsProc holdsFields;                       // 18
  MFSSoftbreakSplitProc softbreakSplit;                 // 19
  MFSCountTokensProc countTokens;                       // 20
  int32_t manualCleaning;                               // 21
  char streamToken;                                     // 22
  MFSNodeLabelProc getNodeLabel;                        // 23
};

extern const MFSNodeKindRow gMFSNodeCatalog[kMFSNodeKindCount];

// The row of the node's kind (fatal for a kind outside the catalog).
const MFSNodeKindRow& MFS_KindRow(MemRef node);
// Whether the kind imposes a style of its own on its children. Kinds without one hold the
// default procedure, so walks can skip cascading and realizing for them.
int MFS_KindHasChildStyle(int32_t kind);
// Checks every row once at start-up: no slot is null and sizes hold the common fields.
// 1 when the catalog is sound.
int MFS_CheckNodeCatalog();
