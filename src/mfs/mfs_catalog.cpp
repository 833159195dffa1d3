// The node catalog, one row per kind in kind order. Rows that share procedures share them
// here and nowhere else; MFS_CheckNodeCatalog runs once at start-up.
#include "mfs/mfs_catalog.h"

#include "mfs/mfs_brace_node.h"
#include "mfs/mfs_fract_node.h"
#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_horizontal_node.h"
#include "mfs/mfs_owner_draw.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_supersub_node.h"
#include "mfs/mfs_switch_node.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"

namespace {
// Builds the constant table that generic tree operations use to reach a node kind's own
// procedures. The constexpr builders below fill in the rows of kinds that differ in a few slots,
// while the remaining kinds are written out slot by slot. MFS_KindRow indexes the table directly
// with the kind stored in a node, so a row's position has to equal its kind's number. Nothing is
// registered or changed at run time, and MFS_CheckNodeCatalog walks the finished rows to confirm
// that procedures, tokens and sizes are present.
constexpr uint32_t kHeader = sizeof(MFSNode);

// The rows of the bracket kinds differ only in their stream token and template. A bracket
// is never broken at a soft break: it keeps the soft-break default, which reports no break
// (a split reported without its two halves would leave the re-wrap nothing to place).
constexpr MFSNodeKindRow BraceRow(char token, MFSTemplateFactoryProc factory,
                                   MFSStreamInProc streamIn = MFSGenericNode_StreamIn,
                                   MFSStreamDataOutProc dataOut = MFSGenericNode_NoStreamDataOut) {
  // The values are matched to the fields of MFSNodeKindRow by position alone, and several slots
  // share a signature. The post-allocation, parenthesization and disposal slots show the danger:
  // the first two both take a node and return an int32_t, so exchanging them would still compile
  // and each procedure would be called for the other's purpose. The same goes for the data
  // duplicator, the field test and the left-of-child count. The size covers the common fields and
  // a whole MFSBraceData, which the overbar kind shares for its overline type.
  return {kHeader + sizeof(MFSBraceData), 0, MFSGenericNode_GetChildAlignment, BraceNode_RecalculateMetricsMethod,
          BraceNode_RenderSubtree, MFSGenericNode_NoPostAllocInit, MFSGenericNode_NoDisposeData,
          BraceNode_TokenTour, BraceNode_FindCaret, BraceNode_CountTokensLeftOfChildMethod,
          MFSGenericNode_NoChildStyle, MFSGenericNode_NoReintegration, factory, streamIn, dataOut,
          BraceNode_ExportPlainText,
          BraceNode_DataDuplicator, MFSGenericNode_AlwaysFalse, MFSGenericNode_HoldsFields,
          MFSGenericNode_NeverSoftbreaks, MFSFieldedNode_CountTokens, 0, token, BraceNode_GetNodeLabel_DEBUG};
}

// The text, null and extension kinds share the text record and its drawing procedures;
// only text has characters to write, export, split and count.
constexpr MFSNodeKindRow TextRow(int32_t flags, char token, MFSNodeLabelProc label, MFSStreamInProc streamIn) {
  // The token is what separates text from its two relatives. With 'T' the row gets the procedures
  // for writing data, exporting, splitting and counting, while '0' and 'F' make this false and
  // take the generic defaults in those slots. Changing the text token therefore means changing
  // this test too, or text would lose those four operations and the parenthesization test with
  // them.
  const bool text = token == 'T';
  // Every kind built here reserves a full MFSTextData, even one that counts no tokens, because the
  // shared initialisation, disposal, duplication and drawing procedures work on that record.
  // Shrinking the size for one of the kinds would let these procedures reach past the end of its
  // node.
  return {kHeader + sizeof(MFSTextData), flags, MFSGenericNode_GetBaselineAlignment, MetaTextNode_RecalculateMetrics,
          MetaTextNode_RenderSubtree, MetaTextNode_PostAllocInit, MetaTextNode_DisposeData, MetaTextNode_Tour,
          MetaTextNode_FindCaret, MFSGenericNode_CountTokensLeftOfChild, MFSGenericNode_NoChildStyle,
          MFSGenericNode_NoReintegration, MFSGenericNode_NoTemplate, streamIn,
          text ? TextNode_StreamDataOut : MFSGenericNode_NoStreamDataOut,
          text ? TextNode_ExportPlainText : MFSGenericNode_SumChildrenPlainText, MetaTextNode_DataDuplicator,
          text ? MetaTextNode_RequiresMathParenthesization : MFSGenericNode_AlwaysFalse, MFSGenericNode_HoldsNoFields,
          text ? MetaTextNode_SoftbreakSplit : MFSGenericNode_NeverSoftbreaks,
          text ? MetaTextNode_CountTokens : MFSGenericNode_CountNoTokens, 0, token, label};
}

// Single-token terminals drawn by a procedure of their own.
constexpr MFSNodeKindRow TerminalRow(uint32_t size, char token, MFSGetAlignmentProc alignment,
                                     MFSRecalculateMetricsProc metrics, MFSRenderSubtreeProc render,
                                     MFSTokenTourProc tour, MFSFindCaretProc caret, MFSPostAllocInitProc init,
                                     MFSDisposeDataProc dispose, MFSTextExportProc text,
                                     MFSDataDuplicatorProc duplicate, MFSNodePredicateProc parens,
                                     MFSNodeLabelProc label, MFSStreamInProc streamIn = MFSGenericNode_StreamInUnavailable,
                                     MFSStreamDataOutProc dataOut = MFSGenericNode_NoStreamDataOut) {
  // The parameters arrive in another order than the slots: tour and caret come before init and
  // dispose in the parameter list, but after them in the row. A new caller must follow the
  // parameter list, not the struct. The size is taken as given, so callers add kHeader themselves,
  // unlike with BraceRow and TextRow. The owner-draw row is the one that leaves both stream
  // defaults in place, as it has no reader or writer of its own.
  return {size, 0, alignment, metrics, render, init, dispose, tour, caret, MFSGenericNode_CountTokensLeftOfChild,
          MFSGenericNode_NoChildStyle, MFSGenericNode_NoReintegration, MFSGenericNode_NoTemplate,
          streamIn, dataOut, text, duplicate, parens,
          MFSGenericNode_HoldsNoFields, MFSGenericNode_NeverSoftbreaks, MFSGenericNode_CountOneToken, 0, token, label};
}

// Super- and subscripts share everything but their template, plain text and token.
constexpr MFSNodeKindRow ScriptRow(char token, MFSTemplateFactoryProc factory, MFSTextExportProc text) {
  // The size is kHeader alone, so these kinds have no data record and MFS_KindData must not be
  // used on them. Their child style slot is not the generic default, which makes
  // MFS_KindHasChildStyle answer 1 and keeps walks from skipping the style that a script imposes
  // on its contents.
  return {kHeader, 0, SuperSubNode_GetAlignment, SuperSubNode_RecalculateMetricsMethod, SuperSubNode_RenderSubtree,
          MFSGenericNode_NoPostAllocInit, MFSGenericNode_NoDisposeData, SuperSubNode_TokenTour,
          SuperSubNode_FindCaret, SuperSubNode_CountTokensLeftOfChild, SuperSubNode_GetChildStyle,
          SuperSubNode_ReintegrateSubtreeMethod, factory, MFSGenericNode_StreamIn,
          MFSGenericNode_NoStreamDataOut, text, MFSGenericNode_NoDataDuplicator,
          SubscriptNode_RequiresMathParenthesization, MFSGenericNode_HoldsFields, MFSGenericNode_NeverSoftbreaks,
          SuperSubNode_CountTokens, 0, token, SuperSubNode_DebugName};
}
}  // namespace

// The index is the node kind, so inserting or moving a row shifts the procedures and sizes of the
// kinds after it. With too few rows the language fills the rest of the array with zeros, which
// MFS_CheckNodeCatalog reports as empty slots; too many rows do not compile. The flags are sums of
// the kMFSFlag bits: 7 is 1 + 2 + 4 for runs and styles, 1 the stack's end caret, 2 the word bit
// of text. Tokens are not unique, since rows 14 and 18 both hold '0', so a token cannot stand in
// for a kind.
const MFSNodeKindRow gMFSNodeCatalog[kMFSNodeKindCount] = {
    // 0 '#' placeholder box
    TerminalRow(kHeader, '#', MFSGenericNode_GetAxisAlignment, KLOOGENode_RecalculateMetricsMethod,
                KLOOGENode_RenderSubtree, KLOOGENode_TokenTour, GenericSingleTerminalNode_FindCaret,
                MFSGenericNode_NoPostAllocInit, MFSGenericNode_NoDisposeData, KLOOGENode_ExportPlainText,
                MFSGenericNode_NoDataDuplicator, MFSGenericNode_AlwaysFalse, KLOOGENode_DebugName,
                MFSGenericNode_StreamInLeaf),
    // 1 'H' horizontal run
    {kHeader, 7, MFSGenericNode_GetChildAlignment, HorizontalNode_RecalculateMetricsMethod,
     MFSGenericNode_RenderSubtree, MFSGenericNode_NoPostAllocInit, MFSGenericNode_NoDisposeData,
     HorizontalNode_TokenTour, HorizontalNode_FindCaret, MFSGenericNode_CountTokensLeftOfChild,
     MFSGenericNode_NoChildStyle, HorizontalNode_Reintegration, MFSGenericNode_NoTemplate, MFSGenericNode_StreamIn,
     MFSGenericNode_NoStreamDataOut, MFSGenericNode_SumChildrenPlainText, MFSGenericNode_NoDataDuplicator,
     MFSGenericNode_AnyChildRequiresParentheses, MFSGenericNode_HoldsNoFields, HorizontalNode_SoftbreakSplit_TourAction,
     MFSGenericNode_SumChildTokens, 0, 'H', HorizontalNode_DebugName},
    // 2 'V' stack: cleans its own lines
    {kHeader + sizeof(MFSStackData), 1, StackNode_GetAlignment, StackNode_RecalculateMetricsMethod,
     MFSGenericNode_RenderSubtree, StackNode_PostAllocInit, StackNode_DisposeData, StackNode_TokenTour,
     StackNode_FindCaret, MFSFieldedNode_CountTokensLeftOfChild, MFSGenericNode_NoChildStyle,
     StackNode_ReintegrateSubtree, MFSGenericNode_NoTemplate, StackNode_StreamIn, VerticalNode_StreamDataOut,
     StackNode_ExportPlainText, StackNode_DataDuplicator, MFSGenericNode_AlwaysTrue, MFSGenericNode_HoldsNoFields,
     MFSGenericNode_NeverSoftbreaks, MFSFieldedNode_CountTokens, 1, 'V', StackNode_DebugName},
    BraceRow('(', BraceNode_NewTemplate<kMFSKind_Parens>),    // 3
    BraceRow('[', BraceNode_NewTemplate<kMFSKind_Brackets>),  // 4
    BraceRow('{', BraceNode_NewTemplate<kMFSKind_Braces>),    // 5
    BraceRow('|', BraceNode_NewTemplate<kMFSKind_AbsBars>),   // 6
    BraceRow('R', BraceNode_NewTemplate<kMFSKind_Radical>),   // 7 radical
    // 8 'T' text
    TextRow(2, 'T', MetaTextNode_DebugName, TextNode_StreamIn),
    // 9 '/' fraction
    {kHeader + sizeof(MFSFractData), 0, MFSGenericNode_GetAxisAlignment, FractNode_RecalculateMetricsMethod,
     FractNode_RenderSubtree, MFSGenericNode_NoPostAllocInit, MFSGenericNode_NoDisposeData, FractNode_TokenTour,
     FractNode_FindCaret, FractNode_CountTokensLeftOfChild, MFSGenericNode_NoChildStyle,
     MFSGenericNode_HoistCommonStyle, FractNode_NewTemplate, MFSGenericNode_StreamIn,
     MFSGenericNode_NoStreamDataOut, FractNode_ExportPlainText, FractNode_DataDuplicator, MFSGenericNode_AlwaysFalse,
     MFSGenericNode_HoldsFields, MFSGenericNode_NeverSoftbreaks, FractNode_CountTokens, 0, '/',
     FractNode_DebugName},
    // 10 'S' style
    {kHeader + sizeof(MFS_Style), 7, MFSGenericNode_GetChildAlignment, MFSGenericNode_DelegateChildMetrics,
     StyleNode_RenderSubtree, StyleNode_PostAllocInit, MFSGenericNode_NoDisposeData, StyleNode_TokenTour,
     MFSGenericNode_FindCaret, MFSGenericNode_CountTokensLeftOfChild, StyleNode_GetChildStyle,
     StyleNode_ReintegrateSubtreeMethod, MFSGenericNode_NoTemplate, StyleNode_StreamIn, StyleNode_StreamDataOut,
     MFSGenericNode_SumChildrenPlainText, StyleNode_DataDuplicator, MFSGenericNode_AnyChildRequiresParentheses,
     MFSGenericNode_HoldsNoFields, StyleNode_SoftbreakSplit,
     MFSGenericNode_SumChildTokens, 0, 'S', StyleNode_DebugName},
    ScriptRow('+', SuperSubNode_NewSuperscriptTemplate, SuperSubNode_ExportSuperscriptPlainText),  // 11 superscript
    // 12 '!' symbol
    TerminalRow(kHeader + sizeof(MFSSymbolData), '!', MFSGenericNode_GetBaselineAlignment,
                SymbolNode_RecalculateMetrics, SymbolNode_RenderSubtree, GenericSingleTerminalNode_TokenTour,
                GenericSingleTerminalNode_FindCaret, MFSGenericNode_NoPostAllocInit, MFSGenericNode_NoDisposeData,
                SymbolNode_ExportPlainText, SymbolNode_DataDuplicator, SymbolNode_RequiresMathParenthesization,
                SymbolNode_DebugName, SymbolNode_StreamIn, SymbolNode_StreamDataOut),
    ScriptRow('-', SuperSubNode_NewSubscriptTemplate, SuperSubNode_ExportSubscriptPlainText),  // 13 subscript
    // 14 '0' null place holder
    TextRow(0, '0', NullNode_DebugName, MFSGenericNode_StreamInLeaf),
    // 15 '%' parameter: exists only while markup is read, never as a node
    {0, 0, MFSGenericNode_GetBaselineAlignment, MFSGenericNode_EmptyTerminalMetrics, MFSGenericNode_RenderNothing,
     MFSGenericNode_NoPostAllocInit, MFSGenericNode_NoDisposeData, GenericSingleTerminalNode_TokenTour,
     GenericSingleTerminalNode_FindCaret, MFSGenericNode_CountTokensLeftOfChild, MFSGenericNode_NoChildStyle,
     MFSGenericNode_NoReintegration, MFSGenericNode_NoTemplate, MFSParameterNode_StreamIn,
     MFSGenericNode_NoStreamDataOut, MFSGenericNode_SumChildrenPlainText, MFSGenericNode_NoDataDuplicator,
     MFSGenericNode_AlwaysFalse, MFSGenericNode_HoldsNoFields, MFSGenericNode_NeverSoftbreaks,
     MFSGenericNode_CountNoTokens, 0, '%', MFSGenericNode_DebugName},
    // 16 '?' switch
    TerminalRow(kHeader + sizeof(MFSSwitchData), '?', SwitchNode_GetAlignment, SwitchNode_RecalculateMetrics,
                SwitchNode_RenderSubtree, GenericSingleTerminalNode_TokenTour, GenericSingleTerminalNode_FindCaret,
                SwitchNode_PostAllocInit, SwitchNode_DisposeData, SwitchNode_ExportPlainText,
                SwitchNode_DataDuplicator, SwitchNode_RequiresMathParenthesization, SwitchNode_DebugName,
                SwitchNode_StreamIn, SwitchNode_StreamDataOut),
    // 17 'F' field text
    TextRow(0, 'F', MetaTextNode_DebugName, PseudoNode_StreamIn),
    // 18 '0' owner-draw: written as its surrogate; the token reads as a null node
    TerminalRow(kHeader + sizeof(MFSOwnerDrawData), '0', OwnerDrawNode_GetAlignment,
                OwnerDrawNode_RecalculateMetricsMethod, OwnerDrawNode_RenderSubtree, GenericSingleTerminalNode_TokenTour,
                GenericSingleTerminalNode_FindCaret, OwnerDrawNode_PostAllocInit, OwnerDrawNode_DisposeData,
                OwnerDrawNode_ExportPlainText, OwnerDrawNode_DataDuplicator, MFSGenericNode_AlwaysFalse,
                OwnerDrawNode_DebugName),
    // 19 overbar: only in copies for export, never laid out, so no template makes one
    BraceRow('O', MFSGenericNode_NoTemplate, OverbarNode_StreamIn, OverbarNode_StreamDataOut),
};

// The result refers into the constant table, not into the node, so it stays valid after the node
// is moved or disposed. The kind is read from the node before anything is checked, so the caller
// has to pass a live node.
const MFSNodeKindRow& MFS_KindRow(MemRef node) {
  const int32_t kind = MFS_Node(node)->kind;
  // The range is tested ahead of the indexing below, because a kind outside 0 to kMFSNodeKindCount
  // - 1 would select memory beyond the table and the caller would then jump through whatever
  // procedure address it found there.
  Porvane_Assert(kind >= 0 && kind < kMFSNodeKindCount, 2, "MFS_KindRow() found a node of an unknown kind.");
  return gMFSNodeCatalog[kind];
}

// Compares procedure addresses instead of keeping a separate flag, so the answer cannot drift from
// the row. The fraction holds the default and gives 0, while styles and both script kinds give 1.
// A procedure of its own that happened to do nothing would still count as a style. The kind
// indexes the table unchecked, so it must be a catalog kind.
int MFS_KindHasChildStyle(int32_t kind) { return gMFSNodeCatalog[kind].childStyle != MFSGenericNode_NoChildStyle; }

// Goes through the whole table even after a failure, so that one run names every unsound row and
// not just the first.
int MFS_CheckNodeCatalog() {
  int sound = 1;
  for (int32_t kind = 0; kind < kMFSNodeKindCount; ++kind) {
    const MFSNodeKindRow& r = gMFSNodeCatalog[kind];
    // A procedure left off a row becomes null without a compile error, and that is what this test
    // catches. The flags and manualCleaning are not tested, because 0 is an ordinary value for
    // them. A procedure placed in the wrong slot is not noticed either.
    const bool slotsFilled = r.getAlignment && r.recalculateMetrics && r.renderSubtree && r.postAllocInit &&
                             r.disposeData && r.tokenTour && r.findCaret && r.countTokensLeftOfChild && r.childStyle &&
                             r.reintegrate && r.templateFactory && r.streamIn && r.streamDataOut && r.textExport &&
                             r.dataDuplicator && r.requiresMathParenthesization && r.holdsFields && r.softbreakSplit &&
                             r.countTokens && r.getNodeLabel && r.streamToken != 0;
    // The parameter kind never becomes a node, so its size must be exactly 0. For the others the
    // test proves room for the common fields but not for the kind's data: a style row sized
    // kHeader alone would pass.
    const bool sized = kind == kMFSKind_Parameter ? r.size == 0 : r.size >= sizeof(MFSNode);
    Porvane_AssertFormatted(slotsFilled && sized, 1, kind, "MFS_CheckNodeCatalog() found an unsound row %ld.");
    if (!slotsFilled || !sized) sound = 0;
  }
  return sound;
}
