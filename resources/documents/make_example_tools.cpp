// Records the Example Tools document with the program's own tool recorder:
//
//   make_example_tools "OUTPUT.fgx"
//
// Each tool is constructed on a page from free points, its objects are selected and the
// recorder makes the tool, named as the user would name it; the book of the tools is saved in
// the current format. The document is kept in this folder and copied beside the program; run
// this again only when the tools are to change.
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "port/system/port_seams.h"
#include "porvane/porv_init.h"
#include "porvane/stream.h"
#include "porvane/web.h"
#include "scripts/custom_tool.h"
#include "scripts/script_record.h"
#include "select/selection.h"
#include "sketch/sketch.h"

namespace {

GObj Make(int32_t relation, std::initializer_list<GObj> parents, std::initializer_list<double> data = {}) {
  WebThread parentThread = kEmptyThread;
  for (const GObj parent : parents) Web_AddCellToThread(&parentThread, parent);
  WebThread dataThread = kEmptyThread;
  for (const double value : data) {
    WebCell cells[2];
    static_assert(sizeof cells == sizeof value, "a double takes two cells");
    std::memcpy(cells, &value, sizeof value);
    Web_AddCellToThread(&dataThread, cells[0]);
    Web_AddCellToThread(&dataThread, cells[1]);
  }
  uint16_t flags = 0;
  const GObj made = GObj_CreateFromRelation(relation, nullptr, parentThread, dataThread, 1, 0, &flags);
  if (made) GObj_constrain(made, nullptr, 0);
  return made;
}

GObj Point(double x, double y) {
  const GObj point = Make(Free_C, {});
  if (point) Point_DriveGeometryTo(point, x, y, 1, nullptr, 0);
  return point;
}

// Records the selection as a tool of the name into the book.
bool Record(Book* book, const char16_t* name, const std::vector<GObj>& selection) {
  DeselectAll();
  for (const GObj g : selection) Select(g);
  const std::u16string wanted = name;
  Port_SetToolNameHandler([wanted](std::u16string& text) {
    text = wanted;
    return 1;
  });
  Sketch* script = nullptr;
  const int32_t result = Script_MakeFromSelections(&script);
  Port_SetToolNameHandler(nullptr);
  if (result || !script) return false;
  if (!book->scriptTable) book->scriptTable = ScriptTable_new(0, book);
  return book->scriptTable && CustomTool_AddEntry(&book->scriptTable, script, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example_tools OUTPUT.fgx\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (Porv_initialize() != 1) return 1;
  Book* book = nullptr;
  Sketch* page = nullptr;
  bool ok = Book_New(&book, nullptr) == 0 && Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0) == 0;
  if (ok) {
    Sketch_activate(page, nullptr);
    Sketch_RegisterFrontmost();

    // Perpendicular bisector of two points.
    const GObj a = Point(100, 100), b = Point(220, 130);
    const GObj ab = Make(Segment_C, {a, b});
    const GObj m = Make(Midpoint_C, {ab});
    const GObj bisector = Make(Perpend_C, {m, ab});
    ok = Record(book, u"Perpendicular Bisector", {a, b, bisector});

    // Equilateral triangle on a segment's endpoints.
    const GObj p = Point(100, 300), q = Point(200, 300);
    const GObj cp = Make(Circle_C, {p, q});
    const GObj cq = Make(Circle_C, {q, p});
    const GObj r = Make(InterCCA_C, {cp, cq});
    const GObj pq = Make(Segment_C, {p, q});
    const GObj qr = Make(Segment_C, {q, r});
    const GObj rp = Make(Segment_C, {r, p});
    ok = ok && Record(book, u"Equilateral Triangle", {p, q, pq, qr, rp});

    // Circumcircle of three points.
    const GObj u = Point(400, 100), v = Point(520, 140), w = Point(450, 220);
    const GObj uv = Make(Segment_C, {u, v});
    const GObj vw = Make(Segment_C, {v, w});
    const GObj l1 = Make(Perpend_C, {Make(Midpoint_C, {uv}), uv});
    const GObj l2 = Make(Perpend_C, {Make(Midpoint_C, {vw}), vw});
    const GObj centre = Make(InterLL_C, {l1, l2});
    const GObj circle = Make(Circle_C, {centre, u});
    ok = ok && Record(book, u"Circumcircle", {u, v, w, centre, circle});
  }
  if (ok) {
    const QString path = QString::fromLocal8Bit(argv[1]);
    StreamID stream = 0;
    ok = StreamCreateFile(reinterpret_cast<const char16_t*>(path.utf16()), &stream) == 0 && stream;
    ok = ok && Book_Save(stream, book, kDocFormat_Current) == 0;
    if (stream) ok = StreamClose(stream, nullptr) == 0 && ok;
  }
  if (book) Book_Dispose(book);
  Porv_terminate();
  if (!ok) std::fprintf(stderr, "make_example_tools: the tools could not be recorded and saved\n");
  return ok ? 0 : 1;
}
