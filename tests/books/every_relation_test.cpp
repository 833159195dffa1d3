// One object of every relation, each made by the command a user would give for it, survives
// every way the program copies objects: saved and reopened, copied and pasted, on a
// duplicated page, and stored in a tool and played again. Each object is compared whole:
// its record as a document holds it, and what the user sees of it after the copy is
// recomputed (defined, place, value, text and its style).
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/app_commands.h"
#include "app/construct_commands.h"
#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/object_records.h"
#include "books/sketch_body.h"
#include "calc/calc_edit.h"
#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/document_options.h"
#include "dialogs/transform_dialog.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/calculator_controller.h"
#include "graphing/graph_ui.h"
#include "iterate/iterate_ui.h"
#include "support/scripted_iterate_dialog.h"
#include "dialogs/dlg_item.h"
#include "port/system/port_seams.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/picture_import.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/caption_editing.h"
#include "gobjdefs/text_button_commands.h"
#include "app/color_commands.h"
#include "books/prefs.h"
#include "port/pictures/port_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/porv_init.h"
#include "sketch/sketch_mfs_glim.h"
#include "sketch/sketch_mfs_session.h"
#include "transfrm/custom_transforms.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/text_methods.h"
#include "graphing/coord_sys.h"
#include "graphing/graph_commands.h"
#include "graphing/grid_form.h"
#include "labels/label.h"
#include "labels/label_data.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/byte_order.h"
#include "porvane/os/os_front_end.h"
#include "porvane/stream.h"
#include "porvane/memory/gmem.h"
#include "porvane/uicommnd/appearance_procs.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_procs.h"
#include "porvane/uicommnd/command_table.h"
#include "scripts/paste.h"
#include "scripts/script_build.h"
#include "scripts/script_record.h"
#include "scripts/script_table.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "support/scripted_dialogs.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"
#include "ui/back_track.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<GObj> Objects(Sketch* s) {
  std::vector<GObj> out;
  for (GObj g = s->objectListHead; g; g = GObj_Deref(g)->nextInSketch) out.push_back(g);
  return out;
}

// The triples of a page body as the writer gives them, by object: each object's record
// (2000 to 2007), in writing order.
struct Triple {
  uint32_t key;
  Bytes data;
};
std::vector<Triple> Parse(const Bytes& body) {
  std::vector<Triple> out;
  size_t at = 0;
  while (at + 8 <= body.size()) {
    const uint32_t size = LE_Get32(body.data() + at);
    const uint32_t key = LE_Get32(body.data() + at + 4);
    const size_t padded = (size + 1) & ~size_t{1};
    if (at + 8 + padded > body.size()) break;
    out.push_back({key, Bytes(body.begin() + at + 8, body.begin() + at + 8 + size)});
    at += 8 + padded;
  }
  return out;
}
std::vector<std::vector<Triple>> Records(const Bytes& body) {
  std::vector<std::vector<Triple>> records;
  bool in = false;
  for (Triple& t : Parse(body)) {
    if (t.key == 2000) {
      records.emplace_back();
      in = true;
    }
    if (in) records.back().push_back(t);
    if (t.key == 2007) in = false;
  }
  return records;
}

std::string Hex(const Bytes& b) {
  std::string out;
  char two[4];
  for (uint8_t c : b) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

std::string StyleText(const MFS_Style& s) {
  std::string out;
  for (int16_t a : s.attr) out += std::to_string(a) + ",";
  return out;
}

std::string Markup(MemRef root) {
  if (!root) return "";
  MFS_StreamOutOptions options{nullptr, nullptr, 0, 9};
  std::vector<char> bytes(static_cast<size_t>(MFS_StreamOut(root, nullptr, &options)) + 1, 0);
  MFS_StreamOut(root, bytes.data(), &options);
  return bytes.data();
}

bool OneLineWrappedCaption(GObj g) {
  const MetaTextData* text = GObj_Deref(g)->kind == TextKind ? MetaText_Data(g) : nullptr;
  int32_t margin = 0, lines = 0;
  if (!text || !text->root) return false;
  StackNode_GetSoftWrapInfo(text->root, &margin, &lines, nullptr, nullptr);
  return margin > 0 && lines < 2;
}

// What a user sees of an object once its page is recomputed: whether it exists, where it
// is, its value, its label, and its text with the style it is drawn in.
std::string Seen(Sketch* s, GObj g, bool oneLine) {
  const GObjRecord* rec = GObj_Deref(g);
  std::string d = std::string(Constraint_Row(rec->relation).name) + " kind " + std::to_string(rec->kind) + " genus " +
                  std::to_string(rec->genus) + (rec->defined ? " defined" : " undefined") + " hidden " +
                  std::to_string(rec->hidden) + " parents";
  for (GObj p : TestCells(rec->parents)) {
    int position = 0;
    for (GObj q = s->objectListHead; q && q != p; q = GObj_Deref(q)->nextInSketch) ++position;
    d += " " + std::to_string(position);
  }
  d += " data";
  for (GObj cell : TestCells(rec->data)) d += " " + std::to_string(cell);
  const INT_Rect& b = rec->bounds;
  // A caption of one line keeps no wrap width in documents (its markup stores wraps of two
  // lines or more), so its box is measured afresh: the right edge is what it measures.
  d += " bounds " + std::to_string(b.left) + "," + std::to_string(b.top) + "," +
       (oneLine ? std::string("(one line)") : std::to_string(b.right)) + "," + std::to_string(b.bottom);
  if (rec->kind == PointKind && rec->defined) {
    char at[64];
    std::snprintf(at, sizeof at, " at %.6f,%.6f", Point_Data(g)->location.x, Point_Data(g)->location.y);
    d += at;
  }
  double value = 0;
  if (Value_IsValueKind(g) && Value_GetValue(g, &value)) {
    char v[40];
    std::snprintf(v, sizeof v, " value %.9g", value);
    d += v;
  }
  // A label the user has not given or shown is not stored: the page numbers it afresh.
  if (rec->label.state > 2) {
    char16_t label[128] = {};
    Label_GetLabelString(g, 0, label, 128, 1);
    d += " '" + std::string(label, label + std::char_traits<char16_t>::length(label)) + "'" +
         (rec->label.shown ? " shown" : "");
  }
  d += " style " + StyleText(rec->textStyle);
  if (const MetaTextMethods* text = GObjKind_Row(rec->kind).textMethods; text && text->getTextStyle)
    if (const MFS_Style* own = text->getTextStyle(g)) d += " own " + StyleText(*own);
  if (const MetaTextData* text = MetaText_Data(g)) d += " text " + Markup(text->root);
  return d;
}

// The objects of a page without their order: each described as a user sees it, its parents
// by their own descriptions (a copy that plays objects back in another order is the same
// page when every object has its match).
std::vector<std::string> SeenUnordered(Sketch* s, bool tool) {
  Sketch* previous = nullptr;
  Sketch_activate(s, &previous);
  std::map<GObj, std::string> key;
  std::vector<std::string> out;
  const std::vector<GObj> objects = Objects(s);
  for (size_t i = 0; i < objects.size(); ++i) {
    const GObj g = objects[i];
    // Which caption was of one line is not known without the order: no caption's right edge
    // is compared.
    std::string seen = Seen(s, g, GObj_Deref(g)->kind == TextKind);
    // Parents by what they are: the positions of the list would differ.
    seen = seen.substr(0, seen.find(" parents")) + seen.substr(seen.find(" data"));
    // What a copy makes anew by its own rules: its points given as plain points, whatever
    // their genus, and shown or hidden as the copy's selection says.
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->relation == Free_C && rec->kind == PointKind) seen.replace(seen.find(" genus "), seen.find(" defined") == std::string::npos ? seen.find(" undefined") - seen.find(" genus ") : seen.find(" defined") - seen.find(" genus "), "");
    const size_t hidden = seen.find(" hidden ");
    seen.erase(hidden, seen.find(' ', hidden + 8) - hidden);
    // A tool's productions take names from the page's pool, and show them in their texts.
    if (tool && rec->relation != Free_C) {
      const size_t label = seen.find(" '"), style = seen.find(" style ");
      if (label != std::string::npos && label < style) seen.erase(label, style - label);
      const size_t text = seen.find(" text ");
      if (text != std::string::npos) seen.erase(text);
    }
    std::string k = seen + " of (";
    for (GObj p : TestCells(GObj_Deref(g)->parents)) k += std::to_string(std::hash<std::string>{}(key[p])) + " ";
    key[g] = k + ")";
    out.push_back(key[g]);
  }
  Sketch_activate(previous, nullptr);
  std::sort(out.begin(), out.end());
  return out;
}

// An object as a tool makes it again: as a user sees it but for its name and the text that
// shows the name (a tool's productions take names from the page's pool), with its parents
// as they are seen.
std::string MadeAgain(Sketch* s, GObj g) {
  Sketch* previous = nullptr;
  Sketch_activate(s, &previous);
  const auto strip = [s](std::string seen) {
    seen = seen.substr(0, seen.find(" parents")) + seen.substr(seen.find(" data"));
    (void)s;
    const size_t label = seen.find(" '"), style = seen.find(" style ");
    if (label != std::string::npos && label < style) seen.erase(label, style - label);
    const size_t text = seen.find(" text ");
    if (text != std::string::npos) seen.erase(text);
    const size_t hidden = seen.find(" hidden ");
    seen.erase(hidden, seen.find(' ', hidden + 8) - hidden);
    return seen;
  };
  // A box a tool makes (a text, a value, a table, a button) stands at the page's next place.
  const auto place = [](GObj o, std::string seen) {
    if (GObjKind_Row(GObj_Deref(o)->kind).boxMotion) {
      const size_t bounds = seen.find(" bounds ");
      const size_t end = seen.find(" value", bounds) < seen.find(" style ", bounds) ? seen.find(" value", bounds)
                                                                                     : seen.find(" style ", bounds);
      seen.erase(bounds, end - bounds);
    }
    return seen;
  };
  std::string d = place(g, strip(Seen(s, g, GObj_Deref(g)->kind == TextKind)));
  // A text is drawn and stored in its own style; the record's copy is the kind's business.
  if (d.find(" own ") != std::string::npos) {
    const size_t style = d.find(" style ");
    d.erase(style, d.find(" own ") - style);
  }

  // A tool puts a point it makes on a path at a place of its own choosing.
  if (GObj_Deref(g)->relation == OnPath_C) d = d.substr(0, d.find(" data"));
  d += " of";
  for (GObj p : TestCells(GObj_Deref(g)->parents)) d += " [" + place(p, strip(Seen(s, p, GObj_Deref(p)->kind == TextKind))) + "]";
  Sketch_activate(previous, nullptr);
  return d;
}

// oneLine names the objects, by their place in the list, that are captions of one line.
std::vector<std::string> SeenAll(Sketch* s, const std::vector<bool>& oneLine) {
  std::vector<std::string> out;
  Sketch* previous = nullptr;
  Sketch_activate(s, &previous);
  for (GObj g : Objects(s)) out.push_back(Seen(s, g, out.size() < oneLine.size() && oneLine[out.size()]));
  Sketch_activate(previous, nullptr);
  return out;
}

class EveryRelationTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    gFrontmostBook = book;
    sketch->header.windowFrame = INT_Rect{0, 0, 800, 600};
    ASSERT_EQ(Book_AddComponent(book, sketch, kBookComponent_Page, nullptr), 0);
    book->windowSize = BookWindowSize{800, 600};
  }
  void TearDown() override {
    UIC_SetMenuContext(0);
    book->activePage = nullptr;
    while (Book_NumSketches(book) > 1) Book_RemoveIndexedComponent(book, Book_NumSketches(book) - 1, kBookComponent_Page, 1);
    Book_RemoveComponent(book, sketch, kBookComponent_Page, 0);
    for (Book* b : books_) Book_Dispose(b);
    Sketch_activate(sketch, nullptr);
    PlaybackTest::TearDown();
  }

  static void SelectOnly(const std::vector<GObj>& objects) {
    DeselectAll();
    for (GObj g : objects) Select(g);
  }
  // Runs the command on the selection as its menu item would (its appearance chooses the
  // action and argument); the objects it made, in the sketch's order.
  std::vector<GObj> Run(int32_t command, const std::vector<GObj>& selection, int32_t shift = 0) {
    SelectOnly(selection);
    UIC_SetMenuContext(shift);
    auto found = slots_.find(command);
    if (found == slots_.end()) {
      EXPECT_EQ(UIC_PreallocNewAvailableCommands(1), 1);
      const uint8_t data[kUICMenuItemDataSize] = {};
      found = slots_.emplace(command, UIC_AddAvailableCommand(data, command)).first;
    }
    ObjSelection_appProc_initialize();
    const UIC_CommandRow& row = UIC_GetCommandRow(command);
    uint16_t text = 0, embellishment = 0, action = 0;
    int32_t argument = 0;
    const int enabled = UIC_AppearanceProcTable()[row.appearance](found->second, static_cast<int16_t>(row.param), &text,
                                                                   &embellishment, &action, &argument);
    EXPECT_EQ(enabled, 1) << "command " << command;
    std::vector<GObj> made;
    if (enabled) made = Made([&] { UIC_ActionProcTable()[action](argument); });
    UIC_SetMenuContext(0);
    return made;
  }
  // The objects the function adds to the sketch, in the sketch's order.
  template <typename F>
  std::vector<GObj> Made(F f) {
    const std::vector<GObj> before = Objects(gSketch);
    f();
    std::vector<GObj> made;
    for (GObj g : Objects(gSketch))
      if (std::find(before.begin(), before.end(), g) == before.end()) made.push_back(g);
    return made;
  }
  GObj One(const std::vector<GObj>& made, int32_t relation) {
    for (GObj g : made)
      if (GObj_Deref(g)->relation == relation) return g;
    ADD_FAILURE() << "no " << Constraint_Row(relation).name;
    return kNullMemRef;
  }

  // The page: one object of every relation, each by its command.
  void BuildEveryRelation();
  // A smaller page: one object of every kind, each by its command.
  void BuildEveryKind();

  // Runs the command with the platform's dialogs (OS_InvokeDialog) answered by the script.
  template <typename Script, typename Command>
  static void WithDialog(Script script, Command command) {
    const Port_DialogHandler previous =
        Port_SetDialogHandler([&](int32_t type, void* data, int32_t) { return script(type, data); });
    command();
    Port_SetDialogHandler(previous);
  }
  // A calculation (argument 0), function or plotted function made in the calculator: the
  // values clicked, then the tokens typed.
  std::vector<GObj> Calculate(int32_t argument, std::initializer_list<GObj> clicks, std::initializer_list<CalcToken> tokens) {
    DeselectAll();
    ScriptedDialogs dialogs;
    dialogs.AnswerCalculator([&](int32_t, int32_t) {
      int32_t out = 0;
      for (const GObj c : clicks) EXPECT_NE(BackTrack_ClickObject(c, &out), 0);
      for (const CalcToken t : tokens) EXPECT_EQ(CalcEdit_InsertToken(t), 1);
      return 1;
    });
    return Made([&] { UIC_Calculate_actionProc(argument); });
  }

  Bytes SaveBody(Sketch* s) {
    StreamID stream = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &stream), 0);
    EXPECT_EQ(SaveSketchPage(stream, s, 0, kNullMemRef, kDocFormat_Current), 0);
    uint32_t length = 0, copied = 0;
    StreamGetLength(stream, &length);
    Bytes bytes(length);
    if (length) StreamCopyToBuffer(stream, bytes.data(), length, &copied);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    return bytes;
  }
  Bytes SaveBook(Book* b) {
    StreamID stream = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &stream), 0);
    EXPECT_EQ(Book_Save(stream, b, kDocFormat_Current), 0);
    uint32_t length = 0, copied = 0;
    StreamGetLength(stream, &length);
    Bytes bytes(length);
    StreamCopyToBuffer(stream, bytes.data(), length, &copied);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    return bytes;
  }
  Bytes SaveTool(Sketch* tool) {
    StreamID stream = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &stream), 0);
    EXPECT_EQ(SaveScript(stream, tool, kNullMemRef, kDocFormat_Current), 0);
    uint32_t length = 0, copied = 0;
    StreamGetLength(stream, &length);
    Bytes bytes(length);
    if (length) StreamCopyToBuffer(stream, bytes.data(), length, &copied);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    return bytes;
  }
  Book* LoadBook(const Bytes& file, int32_t* result) {
    StreamID stream = 0;
    EXPECT_EQ(PtrCopyToStream(file.data(), static_cast<uint32_t>(file.size()), 1, &stream), 0);
    Book* b = nullptr;
    MemRef message = kNullMemRef;
    int32_t copy = 0;
    *result = Book_LoadFromFile(stream, &b, &copy, nullptr, &message, 0);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    if (message) GMem_DisposeHandle(message);
    if (b) books_.push_back(b);
    return b;
  }

  // Compares the page with the original object by object: their records as a document holds
  // them, and what a user sees of them.
  void ExpectSamePage(Sketch* copy, const char* how) {
    SCOPED_TRACE(how);
    std::vector<bool> oneLine;
    for (GObj g : Objects(sketch)) oneLine.push_back(OneLineWrappedCaption(g));
    const std::vector<std::string> seen = SeenAll(sketch, oneLine), seenCopy = SeenAll(copy, oneLine);
    ASSERT_EQ(seenCopy.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seenCopy[i], seen[i]) << "object " << i;
    const auto records = Records(SaveBody(sketch)), recordsCopy = Records(SaveBody(copy));
    ASSERT_EQ(recordsCopy.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      const auto text = [line = i < oneLine.size() && oneLine[i]](const std::vector<Triple>& record) {
        std::string out;
        for (Triple t : record) {
          if (line && t.key == 2200 && t.data.size() >= 6) t.data[4] = t.data[5] = 0;
          out += std::to_string(t.key) + ":" + Hex(t.data) + " ";
        }
        return out;
      };
      const std::string expected = text(records[i]), got = text(recordsCopy[i]);
      EXPECT_EQ(got, expected) << "record of " << seen[i];
    }
  }

  // Compares a page whose objects may come in another order: every object has a match
  // that a user sees the same, with parents that match too.
  void ExpectSameObjects(Sketch* copy, const char* how, bool tool = false) {
    SCOPED_TRACE(how);
    const std::vector<std::string> seen = SeenUnordered(sketch, tool), seenCopy = SeenUnordered(copy, tool);
    std::vector<std::string> missing, extra;
    std::set_difference(seen.begin(), seen.end(), seenCopy.begin(), seenCopy.end(), std::back_inserter(missing));
    std::set_difference(seenCopy.begin(), seenCopy.end(), seen.begin(), seen.end(), std::back_inserter(extra));
    for (const std::string& m : missing) ADD_FAILURE() << "no match for " << m;
    for (const std::string& e : extra) ADD_FAILURE() << "unmatched copy " << e;
  }

  // A copy draws labels from its page's pool except those the user gave: every label is
  // given as the user would, so that a copy has each object's own.
  void NameEveryLabel() {
    for (GObj g : Objects(sketch)) {
      if (GObj_Deref(g)->label.state <= kLabelState_ParentalTemp || GObj_Deref(g)->label.state == kLabelState_UserAssigned)
        continue;
      char16_t text[128] = {};
      Label_GetLabelString(g, 0, text, 128, 1);
      if (text[0]) {
        EXPECT_EQ(Label_SetUserLabelString(g, text, 0), 0);
      }
    }
  }

  std::map<int32_t, uint16_t> slots_;
  std::vector<Book*> books_;
};

void EveryRelationTest::BuildEveryRelation() {
  // A coordinate system of the plain command, made first so that measurements of
  // coordinates find it marked.
  const std::vector<GObj> grid = Run(58, {});
  ASSERT_EQ(grid.size(), 6u);
  const GObj system = One(grid, CoordSys_C);

  const GObj A = PointAt(100, 100), B = PointAt(220, 110), C = PointAt(150, 200), D = PointAt(300, 160);
  const GObj E = PointAt(60, 260), H = PointAt(100, 40);
  const GObj ab = One(Run(3, {A, B}), Segment_C);
  const GObj ac = One(Run(3, {A, C}), Segment_C);
  const GObj lineBE = One(Run(70, {B, E}), Line_C);
  const GObj lineCD = One(Run(70, {C, D}), Line_C);
  One(Run(71, {A, E}), Ray_C);
  const GObj circle = One(Run(7, {A, B}), Circle_C);
  const GObj other = One(Run(7, {D, C}), Circle_C);
  const GObj triangle = One(Run(9, {A, B, C}), Polygon_C);
  const GObj arc = One(Run(117, {PointAt(400, 100), PointAt(450, 150), PointAt(500, 100)}), Arc3Points_C);
  One(Run(1, {ab}), Midpoint_C);
  One(Run(5, {D, ab}), Perpend_C);
  One(Run(4, {D, ac}), Parallel_C);
  One(Run(6, {B, A, C}), Bisector_C);
  One(Run(8, {D, ab}), CircleRadius_C);
  One(Run(9, {circle}), CircleInterior_C);
  One(Run(2, {ac, lineBE}), InterLL_C);
  const std::vector<GObj> lc = Run(2, {lineCD, circle});
  One(lc, InterLCA_C);
  One(lc, InterLCB_C);
  const std::vector<GObj> cc = Run(2, {circle, other});
  One(cc, InterCCA_C);
  One(cc, InterCCB_C);
  const GObj inside = PointAt(140, 130);
  One(Run(2, {One(Run(71, {inside, PointAt(400, 130)}), Ray_C), triangle}), InterRayPolgon_C);
  const GObj onPath = One(Run(0, {ac}), OnPath_C);
  const GObj onCircle = One(Run(0, {circle}), OnPath_C);
  One(Run(116, {circle, B, onCircle}), ArcOnCircle_C);
  One(Run(116, {A, B, onCircle}), ArcAroundPoint_C);
  // The interior of an arc is a sector or a segment as the user last chose.
  const int32_t sector = gArcInteriorIsSector;
  gArcInteriorIsSector = 1;
  One(Run(9, {arc}), ArcSector_C);
  gArcInteriorIsSector = 0;
  One(Run(9, {arc}), ArcSegment_C);
  gArcInteriorIsSector = sector;

  const GObj length = One(Run(35, {ab}), LengthM_C);
  const GObj angle = One(Run(39, {B, A, C}), Angle3PointsMeasure_C);
  One(Run(36, {A, D}), DistanceM_C);
  One(Run(36, {D, lineBE}), gLineDistanceM_C);
  One(Run(37, {triangle}), PerimeterM_C);
  One(Run(38, {circle}), CircumferenceM_C);
  One(Run(40, {triangle}), AreaM_C);
  One(Run(41, {arc}), ArcAngle3PointsMeasure_C);
  One(Run(42, {arc}), ArcLengthM_C);
  One(Run(43, {lineBE}), GeometricSlopeM_C);
  One(Run(44, {circle}), RadiusM_C);
  One(Run(45, {ab, ac}), RatioM_C);
  One(Run(47, {D}), RectCoordinateM_C);
  One(Run(84, {D}), AbscissaM_C);
  One(Run(85, {D}), OrdinateM_C);
  One(Run(48, {lineBE}), LinearEquationM_C);
  One(Run(48, {circle}), QuadraticEquationM_C);
  One(Run(121, {A, D}), CoordinateDistanceM_C);
  One(Run(122, {lineBE}), AnalyticSlopeM_C);
  One(Run(125, {length}), UserTabulation_C);
  One(Run(128, {onPath}), ValueOfPointOnPathM_C);
  One(Run(62, {length, angle}), PlotMarkedXMarkedY_C);

  // Points plotted from the Plot Points dialog: typed coordinates, or a coordinate given by
  // a measurement clicked while the dialog is up.
  const auto plot = [&](int32_t rectangular, GObj first, GObj second, double x, double y) {
    return Made([&] {
      WithDialog([&](int32_t, void* data) {
        auto& r = *static_cast<PlotPointsRecord*>(data);
        r.items[kPlotPoints_Mode].SetWord(static_cast<uint32_t>(rectangular));
        PlotPointsChangedRectPolarCallback(&r);
        int32_t out = 0;
        if (first) {
          BackTrack_ChangeContext(kPlotPoints_FirstObject);
          EXPECT_EQ(BackTrack_ClickObject(first, &out), 1);
        }
        if (second) {
          BackTrack_ChangeContext(kPlotPoints_SecondObject);
          EXPECT_EQ(BackTrack_ClickObject(second, &out), 1);
        }
        r.items[kPlotPoints_First].SetNumber(x);
        r.items[kPlotPoints_Second].SetNumber(y);
        return 1;
      }, [] { UIC_PlotPoints_actionProc(0); });
    });
  };
  One(plot(1, kNullMemRef, kNullMemRef, 2, 3), PlotFixedXFixedY_C);
  One(plot(1, kNullMemRef, length, 1, 0), PlotFixedXMarkedY_C);
  One(plot(1, length, kNullMemRef, 0, -1), PlotMarkedXFixedY_C);

  // Functions and calculations through the calculator, a parameter through its dialog.
  const GObj twice = One(Calculate(0, {length}, {times_Token, 2}), CalculationM_C);
  // A function of x alone is free; one that calls another depends on it.
  const GObj f = One(Calculate(kCalculate_Function, {}, {independent_Token, times_Token, independent_Token}), Free_C);
  const GObj g = One(Calculate(kCalculate_Function, {f}, {independent_Token, rightParen_Token, plus_Token, 1}), Function_C);
  const GObj plotted =
      One(Calculate(kCalculate_Function | kCalculate_Plot, {}, {2, times_Token, independent_Token}), FunctionPlot_C);
  One(Made([&] {
        SelectOnly({f});
        UIC_Derivative_actionProc(0);
      }),
      Derivative_C);
  const GObj parameter = One(Made([] {
                               ScriptedDialogs dialogs;
                               dialogs.Answer(kDialogKind_Parameters, 6, [](ScriptedDialogCall&) { return 1; });
                               UIC_NewParameter_actionProc(0);
                             }),
                             Free_C);
  // A curve of two functions, in the rectangular and the polar form.
  const auto curve = [&](int32_t polar) {
    return Made([&] {
      WithDialog([polar](int32_t, void* data) {
        static_cast<PlotCurveRecord*>(data)->items[kPlotCurve_Mode].SetWord(static_cast<uint32_t>(polar));
        return 1;
      }, [&] {
        SelectOnly({f, g});
        UIC_PlotParametricCurve_actionProc(0);
      });
    });
  };
  One(curve(0), ParametricCartesianCurvePlot_C);
  One(curve(1), ParametricPolarCurvePlot_C);
  (void)twice;
  (void)parameter;

  // Transformations of one point, by what the dialog is set to and what is marked.
  const GObj pre = PointAt(330, 60);
  const GObj ratio = One(Run(45, {ab, ac}), RatioM_C);
  const GObj marker = Build(AngleMarker_Simple_C, {B, A, C});  // as the marker tool makes it
  const auto transform = [&](int32_t transformation, std::vector<std::pair<int32_t, int32_t>> controls) {
    return Made([&] {
      ScriptedDialogs dialogs;
      if (transformation != kTransform_Reflect)
        dialogs.Answer(transformation, kTransformDialogControls, [&](ScriptedDialogCall& call) {
          for (const auto& [control, index] : controls)
            call.Change(0, control, [index = index](DialogControl& c) { c.value.index = index; });
          return 1;
        });
      SelectOnly({pre});
      UIC_Transform_actionProc(transformation);
    });
  };
  Run(75, {D});  // the centre
  Run(76, {lineCD});
  Run(80, {A, B});
  Run(79, {length});
  One(transform(kTransform_Reflect, {}), Reflect_C);
  One(transform(kTransform_Translate, {{kTransformCtl_TranslationKind, 2}}), TranslateVector_C);
  const std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>> rectangular = {
      {TranslatefXfY_C, {{kTransformCtl_DistanceSource, 0}, {kTransformCtl_VerticalSource, 0}}},
      {TranslatefXmY_C, {{kTransformCtl_DistanceSource, 0}, {kTransformCtl_VerticalSource, 1}}},
      {TranslatemXfY_C, {{kTransformCtl_DistanceSource, 1}, {kTransformCtl_VerticalSource, 0}}},
      {TranslatemXmY_C, {{kTransformCtl_DistanceSource, 1}, {kTransformCtl_VerticalSource, 1}}},
  };
  GObj shifted = kNullMemRef;
  for (auto [relation, controls] : rectangular) {
    controls.insert(controls.begin(), {kTransformCtl_TranslationKind, 1});
    const GObj made = One(transform(kTransform_Translate, controls), relation);
    if (!shifted) shifted = made;
  }
  const auto polar = [&](int32_t relation, int32_t angleMarked, int32_t distanceMarked) {
    One(transform(kTransform_Translate, {{kTransformCtl_TranslationKind, 0},
                                         {kTransformCtl_PolarAngleSource, angleMarked},
                                         {kTransformCtl_DistanceSource, distanceMarked}}),
        relation);
  };
  polar(TranslatefDfA_C, 0, 0);
  polar(TranslatemDfA_C, 0, 1);
  One(transform(kTransform_Rotate, {{kTransformCtl_RotationSource, 0}}), RotatefA_C);
  One(transform(kTransform_Dilate, {{kTransformCtl_RatioSource, 0}}), DilatefR_C);
  // Marked angles: by three points, by a measurement, by a marker.
  Run(77, {B, A, C});
  polar(TranslatefD3A_C, 1, 0);
  polar(TranslatemD3A_C, 1, 1);
  One(transform(kTransform_Rotate, {{kTransformCtl_RotationSource, 1}}), Rotate3A_C);
  Role_UnmarkAll(kRole_Angle3Points);
  Run(77, {angle});
  polar(TranslateFixedDistanceMarkedAngleMeasure_C, 1, 0);
  polar(TranslateMarkedDistanceMarkedAngleMeasure_C, 1, 1);
  One(transform(kTransform_Rotate, {{kTransformCtl_RotationSource, 1}}), RotateByMarkedAngleMeasure_C);
  Role_UnmarkAll(kRole_AngleMeasure);
  Run(77, {marker});
  polar(TranslateFixedDataMarkedAngleMarker_C, 1, 0);
  polar(TranslateMarkedDistanceMarkedAngleMarker_C, 1, 1);
  One(transform(kTransform_Rotate, {{kTransformCtl_RotationSource, 1}}), RotateByMarkedAngleMarker_C);
  // Marked ratios: of two segments, of three points, a measurement.
  Run(78, {ab, ac});
  One(transform(kTransform_Dilate, {{kTransformCtl_RatioSource, 1}}), Dilate2R_C);
  Role_UnmarkAll(kRole_Ratio2Segments);
  Run(78, {PointAt(500, 300), PointAt(560, 300), PointAt(640, 300)});
  One(transform(kTransform_Dilate, {{kTransformCtl_RatioSource, 1}}), Dilate3R_C);
  Role_UnmarkAll(kRole_Ratio3Points);
  Run(78, {ratio});
  One(transform(kTransform_Dilate, {{kTransformCtl_RatioSource, 1}}), DilatemR_C);
  One(Run(39, {marker}), AngleMarkerMeasure_C);
  // The other markers, as the marker tool makes them from a drag; a tick on a segment.
  Build(AngleMarker_Reflex_C, {B, A, C});
  Build(AngleMarker_CCW_C, {C, A, B});
  Build(AngleMarker_CW_C, {A, C, B});
  Build(PathMarker_C, {ab});

  // Where a plot meets a line.
  const GObj level = One(Run(70, {PointAt(10, 280), PointAt(790, 320)}), Line_C);
  One(Run(2, {plotted, level}), InterApproxPathStitchedPath_C);
  // Values plotted on a path: typed, and measured.
  const auto plotValue = [&](GObj measurement, double value) {
    return Made([&] {
      WithDialog([value](int32_t, void* data) {
        auto* items = static_cast<DlgItem*>(data);
        if (!items[kPlotValue_Measurement].Word()) items[kPlotValue_Value].SetNumber(value);
        return 1;
      }, [&] {
        SelectOnly(measurement ? std::vector<GObj>{measurement, ab} : std::vector<GObj>{ab});
        UIC_PlotValue_actionProc(0);
      });
    });
  };
  One(plotValue(kNullMemRef, 0.25), PlotFixedValueOnPath_C);
  TestReports_SetMessageBoxAnswer(1);  // plotted even while the value lies outside the path
  One(plotValue(ratio, 0), PlotMarkedValueOnPath_C);
  TestReports_TakeMessageBoxes();

  // Loci: of a point driven along a path, and of a point driven by a parameter.
  const GObj driven = One(Run(0, {lineCD}), OnPath_C);
  const GObj follower = One(Run(1, {One(Run(3, {driven, E}), Segment_C)}), Midpoint_C);
  One(Run(22, {driven, follower}), GeomLocus_C);

  // Iteration of a point to its midpoint image, and its last image's point.
  const GObj seed = PointAt(600, 400);
  const GObj image = One(Run(1, {One(Run(3, {seed, PointAt(700, 450)}), Segment_C)}), Midpoint_C);
  const auto iterate = [&](const std::vector<GObj>& preImages, GObj toImage, int32_t argument) {
    return Made([&] {
      const Port_DialogHandler previous = Port_SetDialogHandler([&](int32_t, void* data, int32_t) {
        return ScriptedIterateDlg(static_cast<IterateSheet*>(data))
            .Run({IterateDlgStep{IterateDlgStep::kPick, 0, toImage}, IterateDlgStep{IterateDlgStep::kConfirm, 0, kNullMemRef}});
      });
      SelectOnly(preImages);
      UIC_Iterate_actionProc(argument);
      Port_SetDialogHandler(previous);
    });
  };
  const std::vector<GObj> iteration = iterate({seed}, image, 0);
  One(iteration, IterateMap_C);
  GObj pointImages = kNullMemRef;
  for (GObj g : iteration)
    if (GObj_Deref(g)->relation == IterateImage_C && GObj_GetParent(g, 0) == image) pointImages = g;
  ASSERT_NE(pointImages, kNullMemRef);
  One(Run(119, {pointImages}), TerminalIterationPoint_C);
  const GObj depth = One(Made([] {
                           ScriptedDialogs dialogs;
                           dialogs.Answer(kDialogKind_Parameters, 6, [](ScriptedDialogCall&) { return 1; });
                           UIC_NewParameter_actionProc(0);
                         }),
                         Free_C);
  One(iterate({depth, seed}, image, 0x100), IterateMapByParametricDepth_C);
  // Iterated values are tabulated.
  const GObj next = One(Calculate(0, {depth}, {plus_Token, 1}), CalculationM_C);
  One(iterate({depth}, next, 0), IteratedValuesTable_C);
  // The locus of a point that a parameter drives.
  const GObj byParameter = One(plot(1, kNullMemRef, depth, 3, 0), PlotFixedXMarkedY_C);
  One(Run(22, {depth, byParameter}), ParametricLocus_C);

  // Texts: a caption typed, one that refers to a measurement, and a caption pegged to a point.
  const auto caption = [&](int32_t x, int32_t y, const std::u16string& text, GObj reference) {
    return Made([&] {
      ASSERT_EQ(Caption_CommenceNewCaptionEditing(x, y, 0, 0), 0);
      SketchMFS_HandleCharacterInput(text.data(), static_cast<int32_t>(text.size()));
      if (reference) {
        EXPECT_EQ(SketchMFS_InsertGlimTextReference(nullptr, reference, 0), 1);
      }
      SketchMFS_TerminateSession(1);
    });
  };
  const GObj title = One(caption(400, 20, u"Every relation", kNullMemRef), Free_C);
  One(caption(400, 500, u"The side is ", length), CompositeText_C);
  SelectOnly({title, E});
  One(Made([] { UIC_MergeTextToPoint_actionProc(0); }), PeggedText_C);

  // Buttons: one that hides, one that animates a point along its path (with its options).
  SelectOnly({C});
  One(Made([] { UIC_ActionButtonConstructor_actionProc(kButton_Hide); }), ActionButton_C);
  SelectOnly({driven});
  One(Made([] { UIC_ActionButtonConstructor_actionProc(kButton_Animate); }), ActionButton_C);

  // A value colours a point.
  One(Made([&] {
        ScriptedDialogs dialogs;
        dialogs.Answer(kDialogKind_UnivariateColorization, 4, [](ScriptedDialogCall&) { return 1; });
        SelectOnly({ratio, H});
        UIC_ColorizeObject_actionProc(0);
      }),
      Colorization_C);

  // Pictures: imported with no, one, two and three points selected; hung on a point as an
  // import without room for its placement makes it; cropped; read as a function.
  QImage picture(40, 30, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  for (int x = 0; x < 40; ++x)
    for (int y = 30 - x * 3 / 4; y < 30; ++y) picture.setPixel(x, y, 0xFF2060A0u);
  const auto import = [&](const std::vector<GObj>& points) {
    return Made([&] {
      SelectOnly(points);
      QImage copy = picture;
      EXPECT_TRUE(PictureGObj_ImportPlatformPicture(&copy, nullptr, ChooseBestSketchDestAndIgnorePoint_DestinationSemantics, 0));
    });
  };
  One(import({}), Free_C);
  const GObj centred = One(import({inside}), PictureCenteredOnOnePoint_C);
  One(import({PointAt(600, 100), PointAt(700, 160)}), PictureBetweenTwoPoints_C);
  One(import({PointAt(600, 200), PointAt(700, 260), PointAt(600, 260)}), PictureAcrossThreePoints_C);
  {
    GObjAllocSpec spec{};
    spec.relation = PictureHungOnOnePoint_C;
    spec.kind = PictureKind;
    spec.genus = ImportedPicture_Genus;
    spec.layerOrder = kLayerOrderUnassigned;
    spec.opacity = 1.0f;
    spec.width = 1;
    spec.stroke = 2;
    spec.pointStyle = 1;
    spec.color = gPrefs.pictureColor;
    PictureInitData sizes{40, 30, 40, 30};
    uint16_t flags = 0;
    const GObj hung = GObj_Create(&spec, &sizes, TestThread({PointAt(650, 500)}), kEmptyThread, nullptr, 1, 0, &flags, 0);
    ASSERT_NE(hung, kNullMemRef);
    PictureKindData* data = Picture_Data(hung);
    data->image = BlobMgr_AddBlob(gGlobalBlobLibrary, PortPicture_NewBlob(picture), 1);
    ++data->imageChanges;
    GObj_constrain(hung, nullptr, 0);
  }
  One(Run(140, {centred, triangle}), PictureCroppedByInterior_C);
  One(Run(147, {centred}), PictureFunction_C);

  // A custom transform, applied to a point, a segment and a picture.
  const GObj halfway = One(Run(1, {One(Run(3, {pre, A}), Segment_C)}), Midpoint_C);
  CustomTransform_AddToSketchList(CustomTransform_New(pre, halfway, u"Halfway"));
  const auto custom = [&](GObj object) {
    return Made([&] {
      SelectOnly({object});
      CustomTransform_ApplyTransformToSelection(0);
    });
  };
  One(custom(H), CustomTransformedPoint_C);
  One(custom(ac), CustomTransformedPath_C);
  One(custom(centred), CustomTransformedPicture_C);
  (void)shifted;

  // Coordinate systems of every other form, each defined anew (the question answered yes):
  // rectangular; on a unit distance, square and rectangular; on a unit circle; polar, with
  // the values and points that only a polar system gives.
  TestReports_SetMessageBoxAnswer(1);
  const auto define = [&](const std::vector<GObj>& selection, int32_t form) {
    SelectOnly(selection);
    std::vector<GObj> made = Made([&] { UIC_DefineCoordSys_actionProc(selection.empty() ? 0 : 2); });
    if (form >= 0)
      for (GObj g : Made([form] { UIC_ChangeGridForm_actionProc(form); })) made.push_back(g);
    return made;
  };
  One(define({}, kGridForm_Rectangular), InternalRectangleUnitPoint_C);
  const GObj unit = One(Run(3, {PointAt(20, 560), PointAt(70, 560)}), Segment_C);
  const std::vector<GObj> onUnit = define({unit}, -1);
  One(onUnit, ExternalDistAxis_C);
  One(onUnit, ExternalSquareUnitPoint_C);
  const GObj unit2 = One(Run(3, {PointAt(20, 580), PointAt(90, 580)}), Segment_C);
  // A rectangular grid on a unit distance, as the search for a grid of that form builds it.
  SelectOnly({unit2});
  One(Made([] { CreateNewCoordinateSystem(0x02, 0, 0, 1, 1, kGridForm_Rectangular, nullptr, nullptr); }),
      ExternalRectangleUnitPoint_C);
  SelectOnly({other});
  One(Made([] { UIC_DefineCoordSys_actionProc(8); }), UnitCircleAxis_C);
  define({}, kGridForm_Polar);
  One(Run(47, {D}), PolarCoordinateM_C);
  One(Run(84, {D}), PolarDistanceM_C);
  One(Run(85, {D}), PolarDirectionM_C);
  One(Run(62, {length, angle}), PlotMarkedRhoMarkedTheta_C);
  One(plot(0, kNullMemRef, kNullMemRef, 2, 30), PlotFixedRhoFixedTheta_C);
  One(plot(0, kNullMemRef, angle, 1, 0), PlotFixedRhoMarkedTheta_C);
  One(plot(0, length, kNullMemRef, 0, 45), PlotMarkedRhoFixedTheta_C);
  TestReports_TakeMessageBoxes();
  // A vertical unit point: no command makes one now, but documents hold them; made as their
  // reader makes it.
  Build(VerticalUnitPoint_C, {One(grid, Free_C)}, {40});
  (void)system;
}

void EveryRelationTest::BuildEveryKind() {
  ASSERT_EQ(Run(58, {}).size(), 6u);  // points, axes and a coordinate system
  const GObj A = PointAt(100, 100), B = PointAt(220, 110), C = PointAt(150, 200);
  const GObj ab = One(Run(3, {A, B}), Segment_C);
  const GObj circle = One(Run(7, {A, B}), Circle_C);
  One(Run(9, {A, B, C}), Polygon_C);
  One(Run(9, {circle}), CircleInterior_C);
  const GObj arc = One(Run(117, {PointAt(400, 100), PointAt(450, 150), PointAt(500, 100)}), Arc3Points_C);
  One(Run(9, {arc}), gArcInteriorIsSector ? ArcSector_C : ArcSegment_C);
  const GObj length = One(Run(35, {ab}), LengthM_C);
  One(Calculate(0, {length}, {times_Token, 2}), CalculationM_C);
  One(Run(125, {length}), UserTabulation_C);
  One(Made([] {
        ASSERT_EQ(Caption_CommenceNewCaptionEditing(400, 20, 0, 0), 0);
        const std::u16string text = u"Every kind";
        SketchMFS_HandleCharacterInput(text.data(), static_cast<int32_t>(text.size()));
        SketchMFS_TerminateSession(1);
      }),
      Free_C);
  SelectOnly({C});
  One(Made([] { UIC_ActionButtonConstructor_actionProc(kButton_Hide); }), ActionButton_C);
  Build(AngleMarker_Simple_C, {B, A, C});  // as the marker tool makes them
  Build(PathMarker_C, {ab});
  const GObj driven = One(Run(0, {ab}), OnPath_C);
  const GObj follower = One(Run(1, {One(Run(3, {driven, C}), Segment_C)}), Midpoint_C);
  One(Run(22, {driven, follower}), GeomLocus_C);
  QImage picture(20, 16, QImage::Format_ARGB32);
  picture.fill(0xFF2060A0u);
  SelectOnly({PointAt(300, 300)});
  One(Made([&] {
        EXPECT_TRUE(PictureGObj_ImportPlatformPicture(&picture, nullptr, ChooseBestSketchDestAndIgnorePoint_DestinationSemantics, 0));
      }),
      PictureCenteredOnOnePoint_C);
  const GObj seed = PointAt(600, 400);
  const GObj image = One(Run(1, {One(Run(3, {seed, PointAt(700, 450)}), Segment_C)}), Midpoint_C);
  const std::vector<GObj> iteration = Made([&] {
    const Port_DialogHandler previous = Port_SetDialogHandler([&](int32_t, void* data, int32_t) {
      return ScriptedIterateDlg(static_cast<IterateSheet*>(data))
          .Run({IterateDlgStep{IterateDlgStep::kPick, 0, image}, IterateDlgStep{IterateDlgStep::kConfirm, 0, kNullMemRef}});
    });
    SelectOnly({seed});
    UIC_Iterate_actionProc(0);
    Port_SetDialogHandler(previous);
  });
  One(iteration, IterateMap_C);
  One(iteration, IterateImage_C);
  std::set<int32_t> kinds;
  for (GObj g : Objects(sketch)) kinds.insert(GObj_Deref(g)->kind);
  EXPECT_EQ(kinds.size(), static_cast<size_t>(kGObjKindCount)) << "one object of every kind";
}

TEST_F(EveryRelationTest, EveryRelationComesBackFromASaveAndAReopen) {
  BuildEveryRelation();
  std::set<int32_t> relations;
  for (GObj g : Objects(sketch)) relations.insert(GObj_Deref(g)->relation);
  std::string missing;
  for (int32_t r = 0; r < kConstraintCount; ++r)
    if (!relations.count(r)) missing += std::string(" ") + Constraint_Row(r).name;
  EXPECT_EQ(missing, "") << "relations the page lacks";

  int32_t result = -1;
  Book* back = LoadBook(SaveBook(book), &result);
  ASSERT_EQ(result, 0);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(Book_NumSketches(back), 1);
  ExpectSamePage(Book_Sketch(back, 0), "saved and reopened");
  for (const auto& box : TestReports_TakeMessageBoxes()) ADD_FAILURE() << std::string(box.message.begin(), box.message.end());
  TestReports_TakeAssertions();
}

TEST_F(EveryRelationTest, EveryRelationComesBackFromACopyAndAPasteOnAnotherPage) {
  BuildEveryRelation();
  NameEveryLabel();
  DeselectAll();
  for (GObj g : Objects(sketch)) Select(g);
  MemRef block = kNullMemRef;
  uint32_t size = 0;
  INT_Rect bounds{};
  ASSERT_EQ(Clip_MakeScriptStreamFromSelections(0, &block, &size, &bounds), 0);
  Paste_RememberCopyLocation(gSketch, bounds.left, bounds.top);
  Paste_ResetPasteLocations(book);
  Sketch* page = nullptr;
  ASSERT_EQ(Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0), 0);
  page->header.windowFrame = sketch->header.windowFrame;
  Sketch_activate(page, nullptr);
  Sketch_RegisterFrontmost();
  EXPECT_EQ(Paste_PasteScriptFromBlock(block, size, &bounds, 0), 0);  // the paste takes the block
  Sketch_activate(sketch, nullptr);
  ExpectSameObjects(page, "copied and pasted");
  TestReports_TakeMessageBoxes();
  TestReports_TakeAssertions();
}

TEST_F(EveryRelationTest, EveryRelationComesBackOnADuplicatedPage) {
  BuildEveryRelation();
  EXPECT_EQ(Doc_DuplicatePage(book, sketch, 0, nullptr), 0);
  ASSERT_EQ(Book_NumSketches(book), 2);
  ExpectSamePage(Book_Sketch(book, 1), "duplicated");
  TestReports_TakeMessageBoxes();
  TestReports_TakeAssertions();
}

// Each constructed object recorded as a tool with its parents (the parents selected as a
// user selects a tool's objects) and stored in the book, the book saved and reopened: every
// tool comes back holding what was stored, record by record. Each tool is then applied to
// the same givens on a copy of the page from which that object and what depends on it were
// taken away: every tool makes its object again. A tool puts the points it makes on paths at
// places of its own, so what stands on them is compared by what it is.
TEST_F(EveryRelationTest, EveryRelationComesBackFromAStoredToolPlayedAgain) {
  // Objects whose tool is not applied to their parents alone, and so only stored and read
  // back (recorded with everything they are built from): iteration, which a tool records as
  // a whole; loci and custom-transformed images, whose tools carry the chain that drives
  // them; points plotted on a coordinate system only, which give nothing to select; and
  // those whose givens a tool matches in an order of its own, or whose coordinate system it
  // chooses by itself.
  static const std::set<int32_t> kNotByParents = {
      IterateImage_C, IterateMap_C, IterateMapByParametricDepth_C, GeomLocus_C, ParametricLocus_C,
      CustomTransformedPoint_C, CustomTransformedPath_C, CustomTransformedPicture_C, PlotFixedXFixedY_C,
      PlotFixedRhoFixedTheta_C, ArcAroundPoint_C, ValueOfPointOnPathM_C, TranslatemD3A_C, PolarCoordinateM_C};
  BuildEveryRelation();
  NameEveryLabel();
  const std::vector<GObj> original = Objects(sketch);
  const Port_ToolNameHandler previous = Port_SetToolNameHandler([](std::u16string& text) {
    text = u"One";
    return 1;
  });
  struct Recorded {
    GObj object;
    std::vector<GObj> givens;  // in the tool's order
    bool played;
  };
  std::vector<Recorded> recorded;
  for (GObj g : original) {
    if (GObj_Deref(g)->relation == Free_C) continue;
    const bool played = !kNotByParents.count(GObj_Deref(g)->relation);
    std::vector<GObj> selection = TestCells(GObj_Deref(g)->parents);
    selection.push_back(g);
    // A tool that is only stored holds the object with everything it is built from.
    if (!played) {
      std::set<GObj> from = {g};
      for (size_t i = original.size(); i-- > 0;)
        if (from.count(original[i]))
          for (GObj p : TestCells(GObj_Deref(original[i])->parents)) from.insert(p);
      selection.clear();
      for (GObj o : original)
        if (from.count(o)) selection.push_back(o);
    }
    SelectOnly(selection);
    Sketch* tool = nullptr;
    EXPECT_EQ(Script_MakeFromSelections(&tool), 0) << Constraint_Row(GObj_Deref(g)->relation).name;
    if (!tool) continue;
    if (!played) {
      ASSERT_EQ(Book_AddComponent(book, tool, kBookComponent_Script, nullptr), 0);
      recorded.push_back({g, {}, false});
      continue;
    }
    // Played again on the same parents, selected in the same order, but for a coordinate
    // system that the tool finds by itself (the parent a tool may leave unmatched).
    std::vector<GObj> order(selection.begin(), selection.end() - 1);
    if (const int32_t unmatched = Constraint_Row(GObj_Deref(g)->relation).unmatchedParent; unmatched > 0)
      order.erase(std::remove(order.begin(), order.end(), GObj_GetParent(g, unmatched - 1)), order.end());
    ASSERT_EQ(Book_AddComponent(book, tool, kBookComponent_Script, nullptr), 0);
    recorded.push_back({g, order, true});
  }
  Port_SetToolNameHandler(previous);
  int32_t result = -1;
  Book* back = LoadBook(SaveBook(book), &result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(ScriptTable_NumEntries(back->scriptTable), static_cast<int32_t>(recorded.size()));

  for (size_t k = 0; k < recorded.size(); ++k) {
    const GObj object = recorded[k].object;
    SCOPED_TRACE(Constraint_Row(GObj_Deref(object)->relation).name);
    // The tool read back holds every object as it was stored, record by record.
    const int32_t entry = static_cast<int32_t>(k);
    Sketch *stored = nullptr, *read = nullptr;
    ASSERT_EQ(ScriptTable_FetchEntryScript(book->scriptTable, entry, &stored), 0);
    ASSERT_EQ(ScriptTable_FetchEntryScript(back->scriptTable, entry, &read), 0);
    const auto records = Records(SaveTool(stored)), recordsRead = Records(SaveTool(read));
    bool holdsIt = false;
    const int32_t genus = GObj_Deref(object)->genus;
    for (GObj g = read->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->relation == GObj_Deref(object)->relation) {
        holdsIt = true;
        // (A derivative's genus says how it is taken, which a tool decides when played.)
        EXPECT_TRUE(GObj_Deref(g)->genus == genus || Genus_IsA(genus, GObj_Deref(g)->genus) ||
                    GObj_Deref(g)->relation == Derivative_C)
            << "genus " << genus << " read as " << GObj_Deref(g)->genus;
      }
    ScriptTable_ReleaseEntryScript(back->scriptTable, entry);
    ScriptTable_ReleaseEntryScript(book->scriptTable, entry);
    EXPECT_TRUE(holdsIt) << "the tool read back lacks the object";
    EXPECT_GT(records.size(), 0u);
    ASSERT_EQ(recordsRead.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      // A tool read back makes its objects again from its givens, whose genus is what the
      // tool matches, and they take their genus from them (the reflection of a given that may
      // be any transformable object is such an object): above, the object is held to its own
      // genus or a more general one.
      std::vector<Triple> stored = records[i], read = recordsRead[i];
      if (!stored.empty() && !read.empty() && stored[0].data.size() >= 10 && read[0].data.size() >= 10 &&
          LE_Get16(stored[0].data.data()) != Constraint_Row(Free_C).universalId)
        stored[0].data[8] = stored[0].data[9] = read[0].data[8] = read[0].data[9] = 0;
      std::string expected, got;
      for (const Triple& t : stored) expected += std::to_string(t.key) + ":" + Hex(t.data) + " ";
      for (const Triple& t : read) got += std::to_string(t.key) + ":" + Hex(t.data) + " ";
      EXPECT_EQ(got, expected) << "tool object " << i;
    }
    if (!recorded[k].played) continue;
    ASSERT_EQ(Doc_DuplicatePage(book, sketch, 0, nullptr), 0);
    Sketch* target = Book_Sketch(book, Book_NumSketches(book) - 1);
    const std::vector<GObj> copies = Objects(target);
    const auto copyOf = [&](GObj g) {
      return copies[static_cast<size_t>(std::find(original.begin(), original.end(), g) - original.begin())];
    };
    // The object and what depends on it taken away.
    Sketch_activate(target, nullptr);
    std::set<GObj> gone = {copyOf(object)};
    for (GObj g : copies)
      for (GObj p : TestCells(GObj_Deref(g)->parents))
        if (gone.count(p)) gone.insert(g);
    for (size_t i = copies.size(); i-- > 0;)
      if (gone.count(copies[i])) GObj_dispose(copies[i], 1, 1);
    Sketch_RegisterFrontmost();
    std::vector<GObj> givens;
    for (GObj g : recorded[k].givens) givens.push_back(copyOf(g));
    SelectOnly(givens);
    Sketch* tool = nullptr;
    ASSERT_EQ(ScriptTable_FetchEntryScript(back->scriptTable, static_cast<int32_t>(k), &tool), 0);
    const std::vector<GObj> made = Made([&] { EXPECT_EQ(Script_CommandPlayOnSelections(tool, 1, 0), 0); });
    ScriptTable_ReleaseEntryScript(back->scriptTable, static_cast<int32_t>(k));
    GObj again = kNullMemRef;
    bool onMadePoint = false;
    for (GObj g : made) {
      if (GObj_Deref(g)->relation == GObj_Deref(object)->relation) again = g;
      if (GObj_Deref(g)->relation == OnPath_C && g != again) onMadePoint = true;
    }
    EXPECT_NE(again, kNullMemRef) << "the tool made no such object";
    if (again) {
      std::string expected = MadeAgain(sketch, object), got = MadeAgain(target, again);
      if (onMadePoint) expected = expected.substr(0, expected.find(" data")), got = got.substr(0, got.find(" data"));
      EXPECT_EQ(got, expected);
    }
    Sketch_activate(sketch, nullptr);
    book->activePage = nullptr;
    Book_RemoveIndexedComponent(book, Book_NumSketches(book) - 1, kBookComponent_Page, 1);
  }
  TestReports_TakeMessageBoxes();
  TestReports_TakeAssertions();
}

// An open that runs out of memory at any one request (a resize among them), for each request
// in turn: it never crashes or leaks, and it either refuses the document (with the memory
// message's code), opens it as a read-only copy, or opens it exactly as it is, so that saving
// it again writes what a clean open writes.
TEST_F(EveryRelationTest, AnOpenThatRunsOutOfMemoryAnywhereRefusesOrOpensTheDocumentWhole) {
  BuildEveryKind();
  const Bytes file = SaveBook(book);
  int32_t clean = -1;
  Book* reference = LoadBook(file, &clean);
  ASSERT_EQ(clean, 0);
  const Bytes resaved = SaveBook(reference);
  TestReports_TakeAssertions();
  const int32_t blocks = GMem_GetBlockCount();
  int32_t tried = 0, refused = 0, copies = 0, identical = 0;
  for (int32_t n = 1; n < 100000; ++n) {
    StreamID stream = 0;
    ASSERT_EQ(PtrCopyToStream(file.data(), static_cast<uint32_t>(file.size()), 1, &stream), 0);
    Book* back = nullptr;
    MemRef message = kNullMemRef;
    int32_t copy = 0;
    GMem_Debug_CountResizesInCountdown(true);
    gMemStressCountdown = n;
    const int32_t result = Book_LoadFromFile(stream, &back, &copy, nullptr, &message, 0);
    const bool failed = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    GMem_Debug_CountResizesInCountdown(false);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    if (message) GMem_DisposeHandle(message);
    if (!failed) {
      EXPECT_EQ(result, 0);
      if (back) {
        EXPECT_EQ(SaveBook(back), resaved);
        Book_Dispose(back);
      }
      break;
    }
    ++tried;
    if (File_ErrorIsFatal(result)) {
      ++refused;
      EXPECT_EQ(back, nullptr) << n;
      EXPECT_EQ(result, kFileErr_Memory) << "step " << n << ": a refusal for memory says so";
    } else if (copy) {
      ++copies;
    } else {
      ++identical;
      EXPECT_EQ(SaveBook(back), resaved) << "step " << n << ": a writable document that is not the file";
    }
    if (back) Book_Dispose(back);
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << "step " << n << " leaves blocks behind";
    // A computation that memory stopped is no fault of the order of computing.
    for (const RecordedAssertion& a : TestReports_TakeAssertions())
      EXPECT_EQ(a.message.find("called before its map was reconstrained"), std::string::npos) << "step " << n;
    TestReports_TakeMessageBoxes();
  }
  std::printf("countdown walk: %d steps tried, %d refused, %d read-only copies, %d identical\n", tried, refused,
              copies, identical);
  EXPECT_GT(tried, 100);
}

}  // namespace
