// The production and compatibility checks, the help check and the two type graphs: reports
// that look at documents before they are published, and at the program's own tables.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/reports.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_description.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_links.h"
#include "porvane/os/os_strings.h"
#include "porvane/url_params.h"
#include "scripts/script_table.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "transfrm/transform_data.h"

namespace {

// --- Shared.

bool Meets(const INT_Rect& a, const INT_Rect& b) {
  // Edges are compared with <=, so rectangles that merely touch count as meeting: a right edge of
  // 100 meets a left edge of 100.
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Shared edges count as inside, so an object that exactly fills the outer rectangle still passes.
bool Inside(const INT_Rect& inner, const INT_Rect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
}

// --- productionCheck.

struct ProductionValues {
  // The order of the fields is the order of the named parameters:
  // DEBUG_Report_ProductionSketchCheck fills them by position from the parsed array, so moving one
  // here silently swaps options.
  intptr_t noButtonSelection;
  intptr_t noSelection;
  intptr_t outsideBounds;
  intptr_t verboseBounds;
  intptr_t noTranslationWarning;
};

// One instance serves the whole run. The book callback resets the page tallies, the page callback
// resets the header flag and the outside count, and the object checks report through Warn. It
// borrows values, which must outlive the run.
struct ProductionState {
  const ProductionValues* values = nullptr;
  Sketch* page = nullptr;
  bool headerWritten = false;
  bool pagesWithWarnings = false;
  int32_t cleanPages = 0;
  int32_t outside = 0;
};

// Writes the page header just before the page's first message, so a page without findings leaves
// no trace in the report. headerWritten therefore doubles as the mark that the page had a warning,
// which ProductionPage reads at the end of the page.
void LazyHeader(ProductionState* s) {
  if (!s->page || s->headerWritten) return;
  DEBUG_Report_Output(" ");
  DEBUG_Report_PageHeader(s->page, 1);
  s->headerWritten = true;
}

void Warn(ProductionState* s, const char* text, GObj g) {
  LazyHeader(s);
  DEBUG_Report_OutputLabelLine(text, g);
}

const char kProductionTitle[] = "Production Sketch Check Report\n";

int ProductionReport(void*, int32_t phase, void*) { return DEBUG_Report_StandardProc(kProductionTitle, phase); }

int ProductionBook(Book* book, void* data, int32_t phase, void*) {
  auto* s = static_cast<ProductionState*>(data);
  // Phase 0 is the call after the book's pages, any other value the call before them. If no page
  // had a warning, cleanPages has counted all the pages visited, which is why it can serve as the
  // number checked.
  if (!phase) {
    if (s->pagesWithWarnings)
      DEBUG_Report_OutputInt(s->cleanPages, "%i pages had no reported errors.\n");
    else
      DEBUG_Report_OutputInt(s->cleanPages, "No warnings on any page (%i checked).\n");
    return 1;
  }
  DEBUG_Report_BookHeader(book, 1);
  s->cleanPages = 0;
  s->pagesWithWarnings = false;
  DEBUG_Report_Output(" Window size: ");
  DEBUG_Report_OutputInt(book->windowSize.width, "%i x ");
  DEBUG_Report_OutputInt(book->windowSize.height, "%i\n");
  const ScriptTable table = book->scriptTable;
  for (int32_t i = 0; i < ScriptTable_NumEntries(table); ++i) {
    Sketch* script = nullptr;
    // An entry that fails to load or has no script is passed over without a release. A fetched one
    // is released only after its name has been taken, since the name is read from the script.
    if (ScriptTable_FetchEntryScript(table, i, &script) != 0 || !script) continue;
    DEBUG_Report_Output((" Custom Tool: " + DEBUG_Report_PageName(script) + "\n").c_str());
    ScriptTable_ReleaseEntryScript(table, i);
  }
  // Page indexes start at 0, so any positive index means the book opens on a later page. The
  // message goes straight to the output and leaves pagesWithWarnings alone, because the totals
  // count pages.
  if (Book_GetActivePageIndex(book) > 0) DEBUG_Report_Output("  Warning: current visible page in book is not first page.\n");
  return 1;
}

int ProductionPage(Sketch* sketch, void* data, int32_t phase, void*) {
  auto* s = static_cast<ProductionState*>(data);
  if (phase) {
    s->page = sketch;
    s->headerWritten = false;
    s->outside = 0;
    if (!s->values->noSelection) {
      std::vector<GObj> selected;
      // The chain of selected objects ends at either a null or the kGObjUnlinked mark, so both
      // must stop the walk. Inserting at the front reverses the chain, and the warnings come out
      // from its tail to its head.
      for (GObj g = sketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected)
        selected.insert(selected.begin(), g);
      for (const GObj g : selected) Warn(s, "  Warning: selected object: ", g);
    }
    return 1;
  }
  // The count is nonzero only when verboseBounds is off, as CheckBounds otherwise names the
  // objects one by one. This summary must come before the test of headerWritten below: it may be
  // the page's first warning, and the page would otherwise be counted as clean.
  if (s->outside > 0) {
    LazyHeader(s);
    DEBUG_Report_OutputInt(s->outside, s->values->outsideBounds == 1
                                           ? "  Warning: page contains %i objects fully outside of default view\n"
                                           : "  Warning: page contains %i objects at least partially outside of default view\n");
  }
  if (s->headerWritten)
    s->pagesWithWarnings = true;
  else
    ++s->cleanPages;
  // Without a page LazyHeader does nothing, so no header can be written for a page that is already
  // finished.
  s->page = nullptr;
  return 1;
}

// The option word depends on the button type: a link keeps its target there, a show or hide button
// its flags. For a link, 0xFFFB reads as -5 once cast to 16 signed bits and is reported. The link
// check runs whatever noButtonSelection says.
void CheckButton(ProductionState* s, GObj g) {
  const ActionKindData* a = Action_Data(g);
  // A link's target is kept in the option word in its stored form: a negative value names a
  // page id that the book no longer had.
  if (a->buttonType == kButton_LinkToPage && static_cast<int16_t>(a->flags) < 0)
    Warn(s, "  Warning: broken link button: ", g);
  if (s->values->noButtonSelection) return;
  // A show button always qualifies, while a hide button does so only as a toggle, since it then
  // also shows its objects on alternate presses.
  const bool shows = a->buttonType == kButton_Show ||
                     ((a->buttonType == kButton_Hide || a->buttonType == kButton_Show) && (a->flags & kButtonFlag_Toggle));
  if (shows && (a->flags & kButtonFlag_SelectAfterShowing))
    Warn(s, "  Warning: hide/show button will select objects when shown: ", g);
}

// Called with a nonzero mode only. Mode 1 counts objects wholly outside the view, mode 2 also
// those that cross its edge. With a view from 0 to 500 across, bounds from 490 to 520 pass in mode
// 1 and count in mode 2.
void CheckBounds(ProductionState* s, GObj g) {
  const GObjRecord* r = GObj_Deref(g);
  if (r->hidden || !r->defined) return;
  // The view comes from the global gSketch and not from the state's page, so gSketch must be the
  // page being walked when this runs.
  const INT_Rect& view = gSketch->header.windowFrame;
  bool counted = false;
  switch (s->values->outsideBounds) {
    case 1: counted = !Meets(r->bounds, view); break;
    case 2: {
      // Straight objects other than segments, axes and coordinate systems would practically never
      // fit inside the view, so mode 2 asks of them only that they meet it, as mode 1 does.
      const bool unbounded = (Genus_IsA(r->genus, Straight_Genus) && !Genus_IsA(r->genus, Segment_Genus)) ||
                             r->kind == AxisKind || r->kind == CoordSysKind;
      counted = unbounded ? !Meets(r->bounds, view) : !Inside(r->bounds, view);
      break;
    }
    default: Porvane_Assert(0, 1, "Unknown kProductionSketch_OutsideBoundsIntParameter value."); return;
  }
  if (!counted) return;
  if (s->values->verboseBounds)
    Warn(s, s->values->outsideBounds == 1 ? "  Warning: Object fully outside default view: "
                                          : "  Warning: Object at least partially outside default view: ",
         g);
  else
    ++s->outside;
}

// Finds the distances in an object's data by walking its parameter records in their stored order:
// marked angle, marked distances, fixed angle, fixed distances. Angles take 8 cells and distances
// 6, and the mask tells which are present. With a fixed angle and a first fixed distance, the
// distance starts at cell 8 and its unit is cell 12.
void CheckTranslation(ProductionState* s, GObj g) {
  const uint16_t index = Constraint_Row(GObj_Deref(g)->relation).transformIndex;
  // An index beyond the descriptor table means that the relation has no transform descriptor, so
  // there is nothing to check and the table must not be read.
  if (index >= kTransformDescriptorCount) return;
  const uint32_t m = gTransformDescriptors[index].mask;
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(g)->data, &count);
  int32_t at = 0;
  // A marked distance is judged by the sketch's current distance unit, whereas a fixed distance
  // carries a unit of its own in its record.
  const bool pixels = Sketch_GetDistanceUnit() == 0;
  if (m & kTransformParam_AngleMeasure) at += 8;
  for (const uint32_t marked : {kTransformParam_FirstDistance, kTransformParam_SecondDistance}) {
    if (!(m & marked)) continue;
    if (!pixels) Warn(s, "Warning: Object translated by marked distance with non-pixel distance units: ", g);
    at += 6;
  }
  if (m & kTransformParam_DataAngle) at += 8;
  // The bound at + 5 < count requires the whole six-cell record, so data that ends early gives no
  // warning and no read past the end.
  for (const uint32_t fixed : {kTransformParam_DataFirstDistance, kTransformParam_DataSecondDistance}) {
    if (!(m & fixed)) continue;
    // The fifth cell of a distance record is its unit; 0 is pixels.
    if (at + 5 < count && cells[at + 4] != 0) Warn(s, "Warning: Object translated by non-pixel fixed distance: ", g);
    // The offset moves on whether or not a warning was given, as the second distance lies directly
    // behind the first.
    at += 6;
  }
}

int ProductionObject(GObj g, void* data, void*) {
  auto* s = static_cast<ProductionState*>(data);
  if (GObj_Deref(g)->kind == ActionKind) CheckButton(s, g);
  if (s->values->outsideBounds != 0) CheckBounds(s, g);
  if (!s->values->noTranslationWarning) CheckTranslation(s, g);
  return 1;
}

// --- fgx4to5SketchCheck.

struct CompatibilityState {
  // The book title and page name are kept as text so that Headers can print them late, when the
  // first finding turns up. layerables and firstLayerable belong to the current page and are reset
  // by CompatibilityPage.
  intptr_t listBooks;
  intptr_t noProlog;
  std::string title;
  std::string page;
  bool bookHeader = false;
  bool pageHeader = false;
  std::string firstLayerable;
  int32_t layerables = 0;
};

const char kCompatibilityTitle[] = "FGX4 to FGX5 Compatibility Report\n";

int CompatibilityReport(void* data, int32_t phase, void*) {
  const auto* s = static_cast<const CompatibilityState*>(data);
  DEBUG_Report_StandardProc(kCompatibilityTitle, phase);
  if (phase && !s->noProlog) {
    DEBUG_Report_Output("Possible errors produced by this report:\n");
    DEBUG_Report_Output(
        "\taxis label\tFGX4 axes showed labels in different text styles than tickmarks; FGX5 uses same style for both\n");
    DEBUG_Report_Output(
        "\tlayering\tAny FGX4 sketch containing 2 or more layerable objects (interiors) may color-blend differently in "
        "FGX5 when those objects overlap\n");
  }
  return 1;
}

int CompatibilityBook(Book* book, void* data, int32_t phase, void*) {
  auto* s = static_cast<CompatibilityState*>(data);
  if (!phase) return 1;
  s->title = DEBUG_Report_BookTitle(book);
  // With listBooks the heading is printed right here, so the flag is set at once and Headers will
  // not print it again. Otherwise it stays false until the book's first finding.
  s->bookHeader = s->listBooks != 0;
  if (s->listBooks) DEBUG_Report_Output(("\nBook report for  " + s->title + "\n").c_str());
  return 1;
}

int CompatibilityPage(Sketch* sketch, void* data, int32_t phase, void*) {
  auto* s = static_cast<CompatibilityState*>(data);
  if (!phase) return 1;
  s->page = DEBUG_Report_PageName(sketch);
  s->pageHeader = false;
  s->layerables = 0;
  s->firstLayerable.clear();
  return 1;
}

// Must run before any finding is written. Both flags end up true, but the page flag is cleared for
// each page and the book flag for each book, so a second page with findings gets a page heading
// alone.
void Headers(CompatibilityState* s) {
  if (!s->bookHeader) DEBUG_Report_Output(("\nBook report for " + s->title + "\n").c_str());
  if (!s->pageHeader) DEBUG_Report_Output(("Page report for " + s->page + "\n").c_str());
  s->bookHeader = s->pageHeader = true;
}

std::string Description(GObj g, bool sevenBit) {
  char16_t* text = GObj_GetDescriptionString(g);
  // The text is converted before its block is freed, and the block belongs to this function.
  std::string out = DEBUG_Report_UTF8(text);
  if (text) Porv_free(text);
  if (!sevenBit) return out;
  // The kept description is 7-bit text of at most 511 characters.
  std::string plain;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are dropped, so a character outside
  // ASCII becomes a single question mark: the bytes C3 A9 give one, not two.
  for (size_t i = 0; i < out.size() && plain.size() < 511; ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x80) plain.push_back(static_cast<char>(c));
    else if ((c & 0xC0) != 0x80) plain.push_back('?');
  }
  return plain;
}

int CompatibilityObject(GObj g, void* data, void*) {
  auto* s = static_cast<CompatibilityState*>(data);
  const GObjRecord* r = GObj_Deref(g);
  if (r->kind == AxisKind) {
    if (r->label.shown) {
      Headers(s);
      DEBUG_Report_Output(("\taxis label: " + Description(g, false) + "\n").c_str());
    }
    // Axes leave here whether or not their label is shown, so they never enter the layering count.
    return 1;
  }
  if (GObj_GetLayerClass(g) == 0) return 1;
  // One layerable object has nothing to blend with, so the first is merely remembered. The second
  // prints the remembered one and then itself, and later ones print themselves: three objects give
  // three lines, one object gives none.
  if (s->layerables == 0) {
    s->firstLayerable = Description(g, true);
  } else {
    Headers(s);
    if (s->layerables == 1) DEBUG_Report_Output(("\tlayering: " + s->firstLayerable + "\n").c_str());
    DEBUG_Report_Output(("\tlayering: " + Description(g, false) + "\n").c_str());
  }
  ++s->layerables;
  return 1;
}

// --- validateHelpSystem.

const char kHelpTitle[] = "Validate Help System\n";

int HelpReport(void*, int32_t phase, void*) {
  DEBUG_Report_StandardProc(kHelpTitle, phase);
  // All the work is done in the opening call; the closing call gets only the standard footer
  // handling above.
  if (!phase) return 1;
  DEBUG_Report_Output("ValidateHelpSysytem: Validate the current build of the Help system\n");
  int32_t checked = 0, valid = 0;
  for (uint16_t entry = 1; entry <= 67; ++entry) {
    ++checked;
    if (URL_VerifyStringTableHelpURL(entry)) ++valid;
  }
  char16_t item[512], link[512];
  // String table 22 holds pairs, an item text in the even row and its link in the next, so row 4
  // goes with row 5. An empty item ends the table. A lone hyphen is skipped without being counted,
  // yet still takes up two rows, which keeps the pairing intact.
  for (uint16_t entry = 0;; entry = static_cast<uint16_t>(entry + 2)) {
    if (!OS_GetStringAsUTF16(22, entry, item, 512) || !item[0]) break;
    if (item[0] == u'-' && item[1] == 0) continue;
    if (!OS_GetStringAsUTF16(22, static_cast<uint16_t>(entry + 1), link, 512)) break;
    ++checked;
    if (OS_Verify_HelpUrl(link)) ++valid;
  }
  char line[256];
  std::snprintf(line, sizeof line, "Total valid Help URLs found: %d\n", static_cast<int>(valid));
  DEBUG_Report_Output(line);
  std::snprintf(line, sizeof line, "Total Help URLs checked: %d\n", static_cast<int>(checked));
  DEBUG_Report_Output(line);
  return 1;
}

// --- The type graphs.

constexpr int32_t kTreeGenera = 77;  // rows 0..76 form the tree, 77..90 are unions

// Tree genera are named after their functional genus, so genera that share one fall together into
// one graph node. Union rows use that field for a member instead and must be named directly. Codes
// outside the table get fixed names.
const char* GenusName(int32_t genus) {
  if (genus >= 0 && genus < kTreeGenera) return gGenusTable[gGenusTable[genus].functionalGenus].name;
  if (genus >= kTreeGenera && genus < kGenusCount) return gGenusTable[genus].name;
  switch (genus) {
    case 92: return "SpecialPicture_PseudoGenus";
    case 93: return "InheritTransformedBase_PseudoGenus";
    case 94: return "SpecialLocus_PseudoGenus";
    case 97: return "kExactMatch_PseudoGenus";
    case 101: return "kIgnoreRemainder_PseudoGenus";
    default: return "NeverHeardOfThisPseudoGenus";
  }
}

const char* KindName(int32_t kind) {
  // The table range is tested first, so 21 and 22 get their special names only where the table
  // does not cover them.
  if (kind >= 0 && kind < kGObjKindCount) return GObjKind_Row(kind).name;
  if (kind == 21) return "SpecialCaseGObjKind";
  if (kind == 22) return "InheritedGObjKind";
  return "NeverHeardOfThisGObjKind";
}

// The codes of a template as the .dot record structure.
void WriteSequence(const uint8_t* codes, int32_t n, std::string* out);

// Returns the number of codes used, by which the caller advances: 3 for a choice of two genera,
// otherwise 1. The bar is written with a backslash because a bare one would split the record into
// fields.
int32_t WriteItem(const uint8_t* codes, int32_t n, std::string* out) {
  if (n >= 3 && codes[0] == kGenera_Either) {
    *out += std::string("(") + GenusName(codes[1]) + " \\| " + GenusName(codes[2]) + ")";
    return 3;
  }
  *out += GenusName(codes[0]);
  return 1;
}

// A zero code or the end of the n codes ends the sequence. Bars separate the fields, and braces
// nest them in the record.
void WriteSequence(const uint8_t* codes, int32_t n, std::string* out) {
  if (n <= 0 || codes[0] == 0) return;
  if (codes[0] == kGenera_ForCount && n >= 3) {
    // The two alternatives: the codes that follow the three-code head, and the rest after
    // the skip length.
    const int32_t first = std::min<int32_t>(codes[1], n - 3), skip = std::min<int32_t>(codes[2], n - 3);
    *out += "{{";
    WriteSequence(codes + 3, first, out);
    *out += "}|{";
    WriteSequence(codes + 3 + skip, n - 3 - skip, out);
    *out += "}}";
    return;
  }
  int32_t used = 0;
  if (codes[0] == kGenera_Repeat && n >= 2) {
    // The repeat code itself adds one to what its item used, so a repeated choice advances by 4
    // and a repeated single genus by 2.
    used = 1 + WriteItem(codes + 1, n - 1, out);
    *out += " *";
  } else {
    used = WriteItem(codes, n, out);
  }
  if (used < n && codes[used] != 0) {
    *out += "|";
    WriteSequence(codes + used, n - used, out);
  }
}

}  // namespace

bool DEBUG_Report_ProductionSketchCheck(int32_t last, const char* const* argv) {
  intptr_t values[5] = {};
  if (!DEBUG_Report_ParseNamed("productionCheck", last, argv, values)) return false;
  const ProductionValues parsed{values[0], values[1], values[2], values[3], values[4]};
  ProductionState state;
  // The state and the parsed values live on this stack frame, so the callbacks may use them only
  // until the run returns.
  state.values = &parsed;
  DEBUG_Report_RunOverDomain(ProductionReport, nullptr, ProductionBook, &state, ProductionPage, &state,
                             ProductionObject, &state, const_cast<ProductionValues*>(&parsed));
  return true;
}

bool DEBUG_Report_FGX4to5SketchCheck(int32_t last, const char* const* argv) {
  intptr_t values[2] = {};
  if (!DEBUG_Report_ParseNamed("fgx4to5SketchCheck", last, argv, values)) return false;
  CompatibilityState state;
  state.listBooks = values[0];
  state.noProlog = values[1];
  DEBUG_Report_RunOverDomain(CompatibilityReport, &state, CompatibilityBook, &state, CompatibilityPage, &state,
                             CompatibilityObject, &state, nullptr);
  return true;
}

bool DEBUG_Report_ValidateHelpSystem(int32_t, const char* const*) {
  DEBUG_Report_RunOverDomain(HelpReport, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return true;
}

bool DEBUG_Report_GeneraGraph(int32_t, const char* const*) {
  std::vector<std::vector<int32_t>> groups(kTreeGenera);
  for (int32_t g = 1; g < kTreeGenera; ++g) {
    const int32_t representative = gGenusTable[g].functionalGenus;
    // Genera are gathered under their functional genus, so a row that represents no one keeps an
    // empty group and gets neither a node nor an edge.
    if (representative >= 0 && representative < kTreeGenera) groups[representative].push_back(g);
  }
  DEBUG_Report_Output("digraph {\n");
  DEBUG_Report_Output("graph [label=\"Drafton Genera (build 3062)\"];\n");
  for (int32_t g = 1; g < kTreeGenera; ++g) {
    if (groups[g].empty()) continue;
    // The node takes the name of the group's first member, while the edges below use GenusName,
    // the representative's name. The two agree as long as the representative is the lowest row of
    // its group.
    std::string line = std::string(gGenusTable[groups[g][0]].name) + " [shape=hexagon,label=\"";
    for (size_t i = 0; i < groups[g].size(); ++i) line += (i ? "\\n" : "") + std::string(gGenusTable[groups[g][i]].name);
    DEBUG_Report_Output((line + "\"];\n").c_str());
  }
  for (int32_t g = 1; g < kTreeGenera; ++g) {
    // Edges from row 0 are left out, as that row has no node of its own.
    if (gGenusTable[g].parent == 0 || groups[g].empty()) continue;
    DEBUG_Report_Output((std::string(GenusName(gGenusTable[g].parent)) + " -> " + GenusName(g) + " [style=bold];\n").c_str());
  }
  for (int32_t u = kTreeGenera; u < kGenusCount; ++u) {
    DEBUG_Report_Output((std::string(gGenusTable[u].name) + " [shape=hexagon, style=dotted];\n").c_str());
    // In a union row the parent and functionalGenus fields hold its two members, and the arrows
    // run from member to union.
    for (const int32_t member : {gGenusTable[u].parent, gGenusTable[u].functionalGenus})
      DEBUG_Report_Output((std::string(GenusName(member)) + " -> " + gGenusTable[u].name + " [style=bold];\n").c_str());
  }
  DEBUG_Report_Output("}\n");
  return true;
}

bool DEBUG_Report_ConstraintsGraph(int32_t, const char* const*) {
  DEBUG_Report_Output("digraph {\n");
  DEBUG_Report_Output("graph [label=\"Drafton Constraints (build 3062)\", rankdir=LR];\n");
  // This is the name KindName gives for kind 22, so the edges written later lead to this dotted
  // node.
  DEBUG_Report_Output("InheritedGObjKind [style=dotted]");
  for (int32_t r = 0; r < kConstraintCount; ++r)
    DEBUG_Report_Output((std::string(Constraint_Row(r).name) + " [shape=diamond, style=bold];\n").c_str());
  for (int32_t r = 0; r < kConstraintCount; ++r) {
    const ConstraintRecord& row = Constraint_Row(r);
    const uint16_t t = row.generaTemplate;
    if (t == 0) continue;
    // A dynamic template has no row to read, so the test must come before the template table is
    // indexed.
    const bool dynamic = t > 61 || t >= kParentGeneraTemplateCount;
    const std::string name = dynamic ? "DynamicallyDetermined_ParentGeneraTemplate" : gParentGeneraTemplateTable[t].name;
    std::string structure;
    if (dynamic)
      structure = "DynamicallyDetermined_ParentGeneraTemplate";
    else
      WriteSequence(gParentGeneraTemplateTable[t].codes, 10, &structure);
    // The constraint's name is part of the node name, so constraints that share a template still
    // get separate boxes.
    const std::string node = name + "_" + row.name;
    DEBUG_Report_Output((node + " [shape=record,label=\"" + structure + "\"];\n").c_str());
    DEBUG_Report_Output((node + " -> " + row.name + ";\n").c_str());
  }
  for (int32_t r = 0; r < kConstraintCount; ++r) {
    const ConstraintRecord& row = Constraint_Row(r);
    const std::string g = GenusName(row.genus), k = KindName(row.kind), rel = row.name;
    // A node default in DOT applies to nodes first mentioned after it, so the shape is switched
    // before each kind of node appears. Genus nodes carry the constraint's name and are separate
    // per constraint, whereas kind nodes are shared, which draws the constraints together at the
    // kinds they produce.
    DEBUG_Report_Output("node [shape=octagon];\n");
    DEBUG_Report_Output((g + "_" + rel + " [label=" + g + "];\n").c_str());
    DEBUG_Report_Output((rel + " -> " + g + "_" + rel + ";\n").c_str());
    DEBUG_Report_Output("node [shape=ellipse];\n");
    DEBUG_Report_Output((g + "_" + rel + " -> " + k + ";\n").c_str());
  }
  DEBUG_Report_Output("}\n");
  return true;
}
