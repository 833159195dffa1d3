// The web export: a book, or one page of it, as the JSON construction spec the web viewer
// loads (its metadata, pictures, fonts, pages with their preferences and objects, and the
// custom tools of its tool pages), alone or inside an HTML page made from a template.
#include "books/web_export.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/file_util.h"
#include "books/font_io.h"
#include "books/json_writer.h"
#include "books/picture_io.h"
#include "books/prefs.h"
#include "books/web_export_context.h"
#include "books/web_objects.h"
#include "books/web_style.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/picture_kind.h"
#include "porvane/os/os_text.h"
#include "gobjutil/picture_blob.h"
#include "labels/label.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/log.h"
#include "books/builtin_documents.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_fonts.h"
#include "porvane/os/os_pictures.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/base64.h"
#include "sketch/sketch.h"

namespace {


// The number of the string table, and below it the two entries read from it: the remote host for
// placeholder 0 and the template used when the caller gives none.
constexpr int32_t kInterfaceTexts = 3;
constexpr uint16_t kRemoteHostEntry = 72;
constexpr uint16_t kDefaultTemplateEntry = 73;
constexpr int32_t kTextUnits = 2048;
constexpr int32_t kTitleUnits = 256;
constexpr const char* kViewerVersion = "4.8.0";
constexpr const char* kBuildText = "3062(dev)";
constexpr const char* kVersionText = "5.11D3062(dev)";

// The position in this list is the number WebExport_FillPlaceholder switches on, so the order here
// and the cases there go together. Entry 1 also serves as a whole template when no other is found.
constexpr const char* kPlaceholders[] = {"{{NMB_Remote_Host}}", "{{NMB_JSON}}", "{{NMB_Export_Date}}",
                                         "{{NMB_Exporter_Build_Number}}", "{{NMB_Exporter_Build_Version}}"};

// The host placeholder stands directly before the script names, so the text put in must bring its
// own closing slash. The variable name "sketch" has to agree with data-var on the canvas element.
constexpr const char kBuiltInTemplate[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<title>Nimbrel Web Sketch</title>\n"
    "<script charset=\"utf-8\" type=\"text/javascript\" src=\"{{NMB_Remote_Host}}jquery-2.1.0.min.js\"></script>\n"
    "<script charset=\"utf-8\" type=\"text/javascript\" src=\"{{NMB_Remote_Host}}nmb-min.js\"></script>\n"
    "<script charset=\"utf-8\" type=\"text/javascript\" src=\"{{NMB_Remote_Host}}nmb-runner.js\"></script>\n"
    "<script>\nvar sketch = {{NMB_JSON}};\n</script>\n"
    "<style>\n.sketch_canvas {border: medium solid lightgray; display: inline-block;}\n</style>\n"
    "</head>\n"
    "<body role=\"main\">\n"
    "<div class=\"sketch_canvas\" data-var=\"sketch\">&nbsp;</div>\n"
    "<footer>\n"
    "<div class=\"legal\">\n"
    "<div class=\"rights\">Drafton sketches belong to their authors.</div>\n"
    "<div class=\"version\">Exported {{NMB_Export_Date}} by FGX {{NMB_Exporter_Build_Version}} "
    "({{NMB_Exporter_Build_Number}})</div>\n"
    "</div>\n"
    "<p>About the viewer: <a href=\"https://nimbrel.drafton.example.org/about.html\">Nimbrel</a></p>\n"
    "</footer>\n"
    "</body>\n"
    "</html>\n";


constexpr int32_t kErrPageOutOfRange = 27;
constexpr int32_t kErrBadTool = 204;
constexpr int32_t kNameUnits = 256;
constexpr int32_t kDebugLock_WebExport = 1;

// A tool page found by saveAsJSON. pageIndex counts the book's pages, not the entries of pageList,
// which leaves tool pages out.
struct ToolRecord {
  std::u16string name;
  int32_t pageIndex;
};

// Folds only A to Z; other letters, accented ones too, must match exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The rest of the name after the prefix (compared ignoring case), or none.
const char16_t* AfterPrefix(const char16_t* name, const char* prefix) {
  // Null means no match, also for a page without a name. A name that ends with the prefix gives a
  // pointer to its terminator instead, so callers can tell an empty rest from no match. The result
  // points into name and lasts no longer than it.
  if (!name) return nullptr;
  for (; *prefix; ++prefix, ++name)
    if (!*name || Lower(*name) != Lower(static_cast<char16_t>(*prefix))) return nullptr;
  return name;
}

bool IsSpace16(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0; }

// A tool page's tool name: after the prefix a colon, white space, then the name. False when
// the page names no tool.
bool ToolNameOf(const char16_t* rest, std::u16string* name) {
  // A page "NMB Tool:  Arc " yields "Arc". "NMB Tools" leaves the rest "s", which has no colon,
  // and is refused; saveAsJSON then ends the export with code 204.
  if (!rest || *rest != u':') return false;
  ++rest;
  while (IsSpace16(*rest)) ++rest;
  *name = rest;
  while (!name->empty() && IsSpace16(name->back())) name->pop_back();
  return !name->empty();
}

bool EqualsIgnoringCase(const char16_t* a, const char* b) {
  const char16_t* rest = AfterPrefix(a, b);
  return rest && !*rest;
}

// --- the page's scan ---------------------------------------------------------------------

// Finds the page's scroll-limiter points: the first two count, and a third or later warns
// once. Two set the context's limits.
void ScanScrollLimiters(WebExportContext* c, Sketch* page) {
  // The context is shared by the pages and tools of one export, so a limit found earlier must be
  // cleared before the scan.
  c->scrollLimited = 0;
  int32_t found = 0;
  bool warned = false;
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->kind != PointKind || rec->label.state != kLabelState_UserAssigned) continue;
    char16_t label[kNameUnits] = {};
    Label_GetLabelString(g, kLabelState_UserAssigned, label, kNameUnits, 1);
    if (!EqualsIgnoringCase(label, "Scroll Limiter")) continue;
    if (found >= 2) {
      if (!warned) Porvane_Assert(0, 1, "Encountered too many scroll limiting points - only 2 are allowed - ignoring.");
      warned = true;
      continue;
    }
    c->scrollLimiters[found].x = static_cast<int16_t>(rec->bounds.left);
    c->scrollLimiters[found].y = static_cast<int16_t>(rec->bounds.top);
    ++found;
  }
  // A single limiter sets nothing: scrollLimited stays 0 and WritePage falls back to the page's
  // window frame.
  if (found == 2) c->scrollLimited = 1;
}

// --- preferences -------------------------------------------------------------------------

constexpr const char* kLengthUnits[] = {"px", "cm", "in"};
constexpr const char* kAngleUnits[] = {"rad", "deg", "signed deg"};
// Indexed by colour slot, like prefs.colors and the defaults, so the order is fixed: "Background"
// must stay at slot 7, which is tested apart.
constexpr const char* kColorComponents[kSketchColorSlots] = {
    "Points",     "Straights", "Curves",   "Interior",
    "Plot",       "PointLocus", "Selection", "Background",
    "CoordSys",   "TextGObject_BackgroundContrast", "ActionButton", "LabelText_BackgroundContrast",
    "Axis",       "AngleMarker", "Picture"};
constexpr int32_t kBackgroundSlot = 7;

// The style handed to output_MFSStyle as the base for one text type. The position in kTextTypes is
// also the index into prefs.textStyles and is compared with kTextType_Button, so entries cannot be
// reordered on their own.
struct TextTypeDefault {
  const char* name;
  const char* fontName;
  int16_t size, weight, slant;
};
constexpr TextTypeDefault kTextTypes[] = {{"Label", "Times", 24, 2, 1},    {"Caption", "Times", 16, 1, 1},
                                          {"Measurement", "Times", 18, 1, 1}, {"Action", "Arial", 16, 1, 1},
                                          {"Table", "Arial", 14, 1, 1},     {"AxisTicksAndOptionalLabel", "Geneva", 14, 1, 1}};

// A slot gets its object even when its colour is unchanged, but a "color" item only where the
// sketch departs from the default. When something fails the loop stops, the containers opened so
// far are still closed, and the first error code is what returns.
int32_t WriteColorableComponents(JSONWriter* w, const SketchPrefs& prefs) {
  OS_Color defaults[kSketchColorSlots] = {};
  OS_SetDefaultPreferenceColors(defaults);
  JSONSavedState all{};
  JSON_Container(w, &all, "colorableComponents", kJSON_BeginObject);
  JSONResult r;
  for (int32_t i = 0; i < kSketchColorSlots && r.ok(); ++i) {
    const OS_Color color = prefs.colors[i];
    // The background is measured against white by its low 24 bits, whatever the top byte holds:
    // 0xFFFFFFFF and 0x00FFFFFF both write nothing. The other slots are measured against the
    // platform's default preference colours.
    const bool write = i == kBackgroundSlot ? (color & 0xFFFFFF) != 0xFFFFFF : !OS_ColorsEqual(color, defaults[i]);
    JSONSavedState entry{};
    JSON_Container(w, &entry, kColorComponents[i], kJSON_BeginObject);
    if (write) {
      r << JSON_BeginKeyedItem(w, "color");
      if (r.ok()) r << WebExport_WriteColor(w, color, 1);
    }
    const int32_t end = JSON_Container(w, &entry, kColorComponents[i], kJSON_EndObject);
    if (r.ok()) r << end;
  }
  const int32_t end = JSON_Container(w, &all, "colorableComponents", kJSON_EndObject);
  return r.ok() ? end : r.code;
}

int32_t WriteTextTypes(JSONWriter* w, const SketchPrefs& prefs) {
  JSONSavedState types{};
  JSON_Container(w, &types, "textTypes", kJSON_BeginObject);
  JSONResult r;
  for (int32_t i = 0; i < 6 && r.ok(); ++i) {
    const TextTypeDefault& t = kTextTypes[i];
    MFS_Style base{};
    base.attr[kMFSStyle_Font] = 1;
    base.attr[kMFSStyle_Size] = t.size;
    base.attr[kMFSStyle_Weight] = t.weight;
    base.attr[kMFSStyle_Slant] = t.slant;
    JSONSavedState entry{}, label{};
    JSON_Container(w, &entry, t.name, kJSON_BeginObject);
    // A button's text style is its label's.
    if (i == kTextType_Button) JSON_Container(w, &label, "label", kJSON_BeginObject);
    r << output_MFSStyle(w, &prefs.textStyles[i], &base, t.fontName);
    if (i == kTextType_Button) {
      const int32_t end = JSON_Container(w, &label, "label", kJSON_EndObject);
      if (r.ok()) r << end;
    }
    const int32_t end = JSON_Container(w, &entry, t.name, kJSON_EndObject);
    if (r.ok()) r << end;
  }
  const int32_t end = JSON_Container(w, &types, "textTypes", kJSON_EndObject);
  return r.ok() ? end : r.code;
}

int32_t WritePreferences(JSONWriter* w, const SketchPrefs& prefs, bool scrollLimited) {
  JSONSavedState all{}, units{}, precision{}, text{};
  JSONResult r;
  JSON_Container(w, &all, "preferences", kJSON_BeginObject);
  JSON_Container(w, &units, "units", kJSON_BeginObject);
  // Units outside 0 to 2 would index past the name tables, so such an item is left out.
  if (prefs.distanceUnit >= 0 && prefs.distanceUnit < 3)
    r << JSON_WriteStringItem(w, "length", kLengthUnits[prefs.distanceUnit]);
  if (r.ok() && prefs.angleUnit >= 0 && prefs.angleUnit < 3)
    r << JSON_WriteStringItem(w, "angle", kAngleUnits[prefs.angleUnit]);
  if (r.ok()) r << JSON_Container(w, &units, "units", kJSON_EndObject);
  if (r.ok()) {
    JSON_Container(w, &precision, "precision", kJSON_BeginObject);
    r << JSON_WriteIntegerItem(w, "length", prefs.precision[0]);
    if (r.ok()) r << JSON_WriteIntegerItem(w, "angle", prefs.precision[1]);
    if (r.ok()) r << JSON_WriteIntegerItem(w, "scalar", prefs.precision[2]);
    if (r.ok()) r << JSON_Container(w, &precision, "precision", kJSON_EndObject);
  }
  if (r.ok()) r << WriteColorableComponents(w, prefs);
  // Left out when false. The flag comes from ScanScrollLimiters, which must have run for this page
  // first.
  if (r.ok() && scrollLimited) r << JSON_WriteBoolItem(w, "limitScrolling", 1);
  if (r.ok()) {
    JSON_Container(w, &text, "text", kJSON_BeginObject);
    r << JSON_WriteBoolItem(w, "mathItalicization", prefs.italicLabels ? 1 : 0);
    if (r.ok()) r << WriteTextTypes(w, prefs);
    if (r.ok()) r << JSON_Container(w, &text, "text", kJSON_EndObject);
  }
  if (r.ok() && prefs.traceFading > 0) {
    r << JSON_WriteBoolItem(w, "fadeTraces", 1);
    // log 16 / log 2 is 4, so the value is 8 * (17 - traceFading) / 30. A setting of 1 gives about
    // 4.27 and 16 gives about 0.27: higher settings fade sooner.
    const double halfLife = (std::log(16.0) / std::log(2.0)) * 2.0 * (17 - prefs.traceFading) / 30.0;
    if (r.ok()) r << JSON_WriteDoubleItem(w, "fadeHalfLife", halfLife);
  }
  const int32_t end = JSON_Container(w, &all, "preferences", kJSON_EndObject);
  return r.ok() ? end : r.code;
}

// --- pages ---------------------------------------------------------------------------------

int32_t WriteRect(JSONWriter* w, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  JSONSavedState rect{};
  JSON_Container(w, &rect, "sketchRect", kJSON_BeginObject);
  JSONResult r;
  r << JSON_WriteIntegerItem(w, "top", top);
  if (r.ok()) r << JSON_WriteIntegerItem(w, "left", left);
  if (r.ok()) r << JSON_WriteIntegerItem(w, "bottom", bottom);
  if (r.ok()) r << JSON_WriteIntegerItem(w, "right", right);
  const int32_t end = JSON_Container(w, &rect, "sketchRect", kJSON_EndObject);
  return r.ok() ? end : r.code;
}

// One element of "pages". A page of none is the blank page of a book that has only tools:
// an empty page of the book's window size with the preferences of a new page.
int32_t WritePage(JSONWriter* w, WebExportContext* c, Sketch* page) {
  JSONResult r;
  r << JSON_BeginItem(w);
  JSONSavedState element{}, metadata{};
  JSON_Container(w, &element, nullptr, kJSON_BeginObject);
  // The scan comes first because both the rectangle and the preferences below depend on
  // scrollLimited. The blank page has nothing to scan, so its flag is cleared directly.
  if (page) ScanScrollLimiters(c, page);
  else c->scrollLimited = 0;
  JSON_Container(w, &metadata, "metadata", kJSON_BeginObject);
  const char16_t* name = page ? Sketch_GetName(page) : nullptr;
  if (r.ok()) r << JSON_WriteStringUTF16Item(w, "title", name ? name : u"");
  if (r.ok()) {
    r << JSON_BeginKeyedItem(w, "id");
    // Ids are quoted numbers from 1 in the order of writing, which follows pageList; "start-page"
    // uses the same numbering.
    if (r.ok()) r << JSON_WriteQuotedInteger(w, c->pagesWritten + 1);
  }
  if (r.ok()) {
    if (c->scrollLimited) {
      // The points may be any two opposite corners. With (300, 40) and (20, 200) the rectangle is
      // top 40, left 20, bottom 200, right 300.
      const INT_Point a = c->scrollLimiters[0], b = c->scrollLimiters[1];
      r << WriteRect(w, std::min(a.y, b.y), std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x));
    } else if (page) {
      const INT_Rect& f = page->header.windowFrame;
      r << WriteRect(w, f.top, f.left, f.bottom, f.right);
    } else {
      r << WriteRect(w, 0, 0, c->book->windowSize.height, c->book->windowSize.width);
    }
  }
  if (r.ok()) r << JSON_Container(w, &metadata, "metadata", kJSON_EndObject);
  if (r.ok()) r << WritePreferences(w, page ? page->header.prefs : gPrefs.sketch, c->scrollLimited != 0);
  if (r.ok() && page) r << WebExport_WritePageObjects(w, page);
  if (r.ok()) r << JSON_Container(w, &element, nullptr, kJSON_EndObject);
  ++c->pagesWritten;
  return r.code;
}

int32_t WritePages(JSONWriter* w, WebExportContext* c) {
  JSONSavedState pages{};
  JSON_Container(w, &pages, "pages", kJSON_BeginArray);
  JSONResult r;
  for (int32_t i = 0; i < c->pageCount && r.ok(); ++i) {
    Sketch* page = Book_Sketch(c->book, c->pageList[i]);
    ActiveSketch current(page);
    r << WritePage(w, c, page);
  }
  // The viewer needs a page to play tools on; the user's book is left as it is.
  if (r.ok() && c->pageCount == 0) r << WritePage(w, c, nullptr);
  const int32_t end = JSON_Container(w, &pages, "pages", kJSON_EndArray);
  return r.ok() ? end : r.code;
}

// --- tools ---------------------------------------------------------------------------------

int32_t WriteTool(JSONWriter* w, WebExportContext* c, const ToolRecord& tool) {
  Sketch* page = Book_Sketch(c->book, tool.pageIndex);
  ActiveSketch current(page);
  ScanScrollLimiters(c, page);
  // Cleared so that a coordinate system noted for an earlier tool is not carried into this one.
  c->toolCoordSys = kNullMemRef;
  // A page without roles is refused before anything is written for it, and code 204 then ends the
  // whole export. The tool named exactly "Label" is excepted; the comparison heeds case.
  if (!WebExport_PageHasToolRoles(c, page) && tool.name != u"Label") {
    std::string name;
    for (char16_t u : tool.name) name += u < 0x80 ? static_cast<char>(u) : '?';
    std::fprintf(stderr, "Tool '%s' contains no givens.\n", name.c_str());
    return kErrBadTool;
  }
  JSONResult r;
  r << JSON_BeginItem(w);
  JSONSavedState element{}, metadata{};
  JSON_Container(w, &element, nullptr, kJSON_BeginObject);
  JSON_Container(w, &metadata, "metadata", kJSON_BeginObject);
  // The first free picture on the page supplies "image", and the break ends the search there even
  // if it has no index.
  for (GObj g = page->objectListHead; g && r.ok(); g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->kind != PictureKind || rec->relation != Free_C) continue;
    const int32_t index = PictureIO_IsOpen() ? PictureIO_FindBlob(Picture_Data(g)->image) : -1;
    if (index >= 0) r << JSON_WriteIntegerItem(w, "image", index);
    break;
  }
  if (r.ok()) r << JSON_WriteStringUTF16Item(w, "name", tool.name.c_str());
  if (r.ok()) r << JSON_Container(w, &metadata, "metadata", kJSON_EndObject);
  // toolMode and currentTool are set for the object writing alone and cleared whatever its result,
  // so later writing does not run in tool mode. currentTool points at the caller's record, which
  // it must not outlive.
  c->toolMode = 1;
  c->currentTool = &tool;
  if (r.ok()) r << WebExport_WritePageObjects(w, page);
  c->toolMode = 0;
  c->currentTool = nullptr;
  if (r.ok()) r << JSON_Container(w, &element, nullptr, kJSON_EndObject);
  return r.code;
}

// --- metadata and resources ----------------------------------------------------------------

// The items of the preferences page's captions "key = value" that have no parents.
int32_t WriteAuthorPreferences(JSONWriter* w, Sketch* page) {
  ActiveSketch current(page);
  JSONSavedState all{};
  JSON_Container(w, &all, "authorPreferences", kJSON_BeginObject);
  JSONResult r;
  for (GObj g = page->objectListHead; g && r.ok(); g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->kind != TextKind || GObjKind_Row(rec->kind).textType != kTextType_Caption) continue;
    if (GObj_RecordParent(rec, 0)) continue;
    const MetaTextData* text = MetaText_Data(g);
    if (!text || !text->root) continue;
    MFS_StreamOutOptions options{nullptr, nullptr, kMFS_PlainTextOutput, kTextEncoding_UTF8};
    // The first call has no buffer and gives the byte count; the second fills a string made to
    // that size plus a terminator.
    const int32_t bytes = MFS_StreamOut(text->root, nullptr, &options);
    // Three bytes is the least that a key, an equals sign and a value can take, as in "a=b".
    if (bytes < 3) continue;
    std::string plain(static_cast<size_t>(bytes) + 1, '\0');
    MFS_StreamOut(text->root, plain.data(), &options);
    plain.resize(std::strlen(plain.c_str()));
    // isspace is undefined for negative values other than EOF, and bytes of UTF-8 text can be
    // negative as plain char.
    const auto space = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
    size_t begin = 0;
    while (begin < plain.size() && space(plain[begin])) ++begin;
    // The first equals sign divides the caption: " mode = a=b " gives the key "mode" and the value
    // "a=b".
    const size_t equals = plain.find('=', begin);
    if (equals == std::string::npos) continue;
    std::string key = plain.substr(begin, equals - begin), value = plain.substr(equals + 1);
    while (!key.empty() && space(key.back())) key.pop_back();
    size_t v = 0;
    while (v < value.size() && space(value[v])) ++v;
    value.erase(0, v);
    while (!value.empty() && space(value.back())) value.pop_back();
    if (key.empty() || value.empty()) continue;
    r << JSON_WriteStringItem(w, key.c_str(), value.c_str());
  }
  const int32_t end = JSON_Container(w, &all, "authorPreferences", kJSON_EndObject);
  return r.ok() ? end : r.code;
}

int32_t WriteMetadata(JSONWriter* w, WebExportContext* c) {
  JSONSavedState metadata{};
  JSON_Container(w, &metadata, "metadata", kJSON_BeginObject);
  JSONResult r;
  r << JSON_WriteIntegerItem(w, "width", c->book->windowSize.width);
  if (r.ok()) r << JSON_WriteIntegerItem(w, "height", c->book->windowSize.height);
  if (r.ok()) r << JSON_WriteStringItem(w, "nmb-version", kViewerVersion);
  if (r.ok()) r << JSON_WriteStringItem(w, "exporter-version", kVersionText);
  if (r.ok()) r << JSON_WriteStringItem(w, "exporter-build", kBuildText);
  if (r.ok()) r << JSON_WriteBoolItem(w, "exporter-debug", 0);
  if (r.ok()) {
    char16_t title[kTitleUnits] = {};
    OS_Book_GetTitle(c->book, title, kTitleUnits);
    r << JSON_WriteStringUTF16Item(w, "original-document-name", title);
  }
  if (r.ok()) {
    r << JSON_BeginKeyedItem(w, "start-page");
    if (r.ok()) r << JSON_WriteQuotedInteger(w, c->startPage);
  }
  if (r.ok() && c->preferencesPage >= 0)
    r << WriteAuthorPreferences(w, Book_Sketch(c->book, c->preferencesPage));
  const int32_t end = JSON_Container(w, &metadata, "metadata", kJSON_EndObject);
  return r.ok() ? end : r.code;
}

// Carries the writer into the picture callback and its code back out, since WriteResources does
// not read a result from PictureIO_ForEachPicture.
struct PictureWriting {
  JSONWriter* writer;
  int32_t result;
};

// The picture as PNG in base64 behind its data-URL prefix, into the string.
int32_t EncodePicture(const PictureBlob* blob, std::string* out) {
  StreamID stream = 0;
  if (StreamCreateMemInternal(0, 0, 0, 0, &stream)) return kFileErr_Memory;
  uint32_t size = 0;
  const int32_t e = OS_Picture_WriteToStream(stream, blob, &size);
  uint32_t bytes = 0;
  // The memory is taken out of the stream before the code is tested, so that a failed write can
  // still release the block. A missing block counts as a failure as well, and both come back as
  // the memory code.
  const MemRef block = StreamToMemRef(stream, &bytes);
  if (e || !block) {
    if (block) GMem_DisposeHandle(block);
    return kFileErr_Memory;
  }
  *out = "data:image/png;base64,";
  const size_t prefix = out->size();
  // Base64 turns 3 bytes into 4 characters, with a partial group rounded up: 10 bytes need 4 * (12
  // / 3) = 16. Four more leave room for what the closing call adds, and the last resize cuts the
  // string to the length really written.
  out->resize(prefix + 4 * ((static_cast<size_t>(bytes) + 2) / 3) + 4);
  Base64EncodeState state{};
  Base64_InitEncodeState(&state);
  int32_t n = Base64_EncodeBlock(GMem_Ptr<uint8_t>(block), static_cast<int32_t>(bytes), out->data() + prefix, &state);
  // One or two bytes left over from the last group of three wait in state; the closing call writes
  // them at offset n, right after the block's output.
  n += Base64_EncodeBlockEnd(out->data() + prefix + n, &state);
  out->resize(prefix + static_cast<size_t>(n));
  GMem_DisposeHandle(block);
  return 0;
}

// Writes one entry of "pictures". A picture that is absent or cannot be encoded still gets its
// entry, with height and width but no "src", and its code is passed on. An error of the writer
// takes precedence over one of the encoding.
int32_t WritePicture(void* user, const void* picture, int32_t) {
  PictureWriting* p = static_cast<PictureWriting*>(user);
  JSONWriter* w = p->writer;
  const PictureBlob* blob = static_cast<const PictureBlob*>(picture);
  JSONResult r;
  r << JSON_BeginItem(w);
  JSONSavedState entry{};
  JSON_Container(w, &entry, nullptr, kJSON_BeginObject);
  if (r.ok()) r << JSON_WriteIntegerItem(w, "height", blob ? blob->height : 0);
  if (r.ok()) r << JSON_WriteIntegerItem(w, "width", blob ? blob->width : 0);
  std::string src;
  const int32_t encoded = blob ? EncodePicture(blob, &src) : kFileErr_Memory;
  if (r.ok() && !encoded) r << JSON_WriteStringItem(w, "src", src.c_str());
  if (r.ok()) r << JSON_Container(w, &entry, nullptr, kJSON_EndObject);
  p->result = r.ok() ? encoded : r.code;
  return p->result;
}

int32_t WriteResources(JSONWriter* w) {
  JSONSavedState resources{}, pictures{}, fonts{};
  JSON_Container(w, &resources, "resources", kJSON_BeginObject);
  JSONResult r;
  JSON_Container(w, &pictures, "pictures", kJSON_BeginArray);
  PictureWriting writing{w, 0};
  PictureIO_ForEachPicture(WritePicture, &writing);
  r << writing.result;
  const int32_t picturesEnd = JSON_Container(w, &pictures, "pictures", kJSON_EndArray);
  if (r.ok()) r << picturesEnd;
  // Relies on the font table that saveAsJSON opened through ExportTables. Names are written in
  // table order, so a font's position in "fontList" is its table index; without fonts the list is
  // left out.
  const int32_t count = Font_GetFontCount();
  if (r.ok() && count > 0) {
    JSON_Container(w, &fonts, "fontList", kJSON_BeginArray);
    for (int32_t i = 0; i < count && r.ok(); ++i) {
      char16_t css[256] = {};
      OS_GetFontCSSFamily(css, Font_GetPlatformFontID(i));
      r << JSON_BeginItem(w);
      if (r.ok()) r << JSON_WriteStringUTF16(w, css);
    }
    if (r.ok()) r << JSON_Container(w, &fonts, "fontList", kJSON_EndArray);
  }
  const int32_t end = JSON_Container(w, &resources, "resources", kJSON_EndObject);
  return r.ok() ? end : r.code;
}

int32_t NoPictureProc(void*, const void*, int32_t) { return 0; }

// Claims the export's debug lock for the scope.
class ExportLock {
 public:
  ExportLock() { Assert_Lock(kDebugLock_WebExport, "skwebfgx JSON output"); }
  ~ExportLock() { Assert_Unlock(kDebugLock_WebExport); }
  ExportLock(const ExportLock&) = delete;
  ExportLock& operator=(const ExportLock&) = delete;
};

// The picture and font tables of one export, ended whatever happens.
class ExportTables {
 public:
  ExportTables() { PictureIO_Open(); }
  ~ExportTables() {
    // The font table is ended only if OpenFonts succeeded, and before the picture table.
    if (fontsOpen_) Font_TerminateFontIOForWriting();
    PictureIO_Close();
  }
  ExportTables(const ExportTables&) = delete;
  ExportTables& operator=(const ExportTables&) = delete;
  int32_t OpenFonts(std::vector<SaveTableEntry>& entries) {
    // The count leaves out element 0, the filler that saveAsJSON puts in front of the objects.
    const int32_t e = Font_InitializeFontIOForWriting(entries.data(), static_cast<int32_t>(entries.size()) - 1);
    fontsOpen_ = e == 0;
    return e;
  }

 private:
  bool fontsOpen_ = false;
};

// The fill data of the page's placeholders.
struct FillData {
  Book* book;
  const char16_t* pictureFolder;
  const char16_t* documentName;
  int32_t result;
};

void WriteText(StreamID stream, const char* text) {
  StreamWriteBytes(stream, text, static_cast<uint32_t>(std::strlen(text)));
}

}  // namespace

// Runs in two passes: the first numbers the objects, collects the pictures and sorts the pages
// into ordinary, tool and preferences pages; the second writes. The split is needed because
// metadata and resources precede the pages in the output, yet hold the start page and the full
// picture list. pageIndex is one page, or -1 for the book. A nonzero result can leave partial JSON
// in the stream.
int32_t saveAsJSON(StreamID stream, Book* book, int32_t pageIndex, const char16_t* documentName,
                   const char16_t* pictureFolder) {
  if (!book) return kErrPageOutOfRange;
  const int32_t pages = Book_NumSketches(book);
  if (pageIndex != -1 && (pageIndex < 0 || pageIndex >= pages)) return kErrPageOutOfRange;
  // Pictures go inline as data; files beside the page are not supported.
  if (pictureFolder && *pictureFolder) return kFileErr_BadName;
  // A book without pages exported with -1 gives the range 0 to -1, so the loops over it do not run
  // and WritePages writes its blank page.
  const int32_t first = pageIndex == -1 ? 0 : pageIndex;
  const int32_t last = pageIndex == -1 ? pages - 1 : pageIndex;

  // Destroyed in reverse order, so on each return from here on the tables end before the lock is
  // given up.
  ExportLock lock;
  ExportTables tables;
  std::vector<SaveTableEntry> entries(1, SaveTableEntry{kNullMemRef, -1});
  for (int32_t i = first; i <= last; ++i)
    for (GObj g = Book_Sketch(book, i)->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      entries.push_back(SaveTableEntry{g, -1});
  if (const int32_t e = tables.OpenFonts(entries)) {
    char where[256];
    std::snprintf(where, sizeof where, "%s:%d: code %d", __FILE__, __LINE__, static_cast<int>(e));
    Log_AppendEntry("web export", "the font table could not be made", where);
    return e;
  }

  WebExportContext context{};
  context.book = book;
  context.documentName = documentName;
  context.pictureFolder = pictureFolder;
  context.preferencesPage = -1;
  std::vector<int32_t> pageList;
  std::vector<ToolRecord> tools;
  for (int32_t i = first; i <= last; ++i) {
    Sketch* page = Book_Sketch(book, i);
    ActiveSketch current(page);
    WebExport_NumberObjects(page);
    if (const int32_t e = PictureIO_AddSketchPictures(page, NoPictureProc, nullptr)) return e;
    const char16_t* name = Sketch_GetName(page);
    if (const char16_t* rest = AfterPrefix(name, "NMB Tool")) {
      ToolRecord tool{{}, i};
      // One tool page without a usable name stops the export before any JSON is written.
      if (!ToolNameOf(rest, &tool.name)) return kErrBadTool;
      tools.push_back(std::move(tool));
    } else if (AfterPrefix(name, "NMB Preferences")) {
      // With several such pages the last one wins; none of them is listed in "pages".
      context.preferencesPage = i;
    } else {
      pageList.push_back(i);
    }
  }
  // Taken after the list is complete, since push_back can move the vector's storage.
  context.pageList = pageList.data();
  context.pageCount = static_cast<int32_t>(pageList.size());
  // Stays 1 when the active page is a tool or preferences page or outside the range. With a tool
  // at index 0, ordinary pages at 1 and 2, and page 2 active, pageList is {1, 2} and the start
  // page becomes 2.
  context.startPage = 1;
  const int32_t active = Book_GetActivePageIndex(book);
  for (size_t k = 0; k < pageList.size(); ++k)
    if (pageList[k] == active) context.startPage = static_cast<int32_t>(k) + 1;

  JSONWriter w{};
  w.streamID = stream;
  w.context = &context;
  JSONSavedState outer{}, toolArray{};
  JSONResult r;
  JSON_Container(&w, &outer, nullptr, kJSON_BeginObject);
  r << WriteMetadata(&w, &context);
  if (r.ok()) r << WriteResources(&w);
  if (r.ok()) r << WritePages(&w, &context);
  if (r.ok()) {
    JSON_Container(&w, &toolArray, "tools", kJSON_BeginArray);
    for (const ToolRecord& tool : tools) {
      if (!r.ok()) break;
      r << WriteTool(&w, &context, tool);
    }
    if (r.ok()) r << JSON_Container(&w, &toolArray, "tools", kJSON_EndArray);
  }
  if (r.ok()) r << JSON_Container(&w, &outer, nullptr, kJSON_EndObject);
  return r.code;
}

int32_t WebExport_WriteJSON(StreamID stream, Book* book, const char16_t* documentName,
                            const char16_t* pictureFolder) {
  // Exports the active page alone, while the HTML page takes the whole book. For a null book the
  // -1 is a filler: saveAsJSON returns 27 before it looks at the index.
  return saveAsJSON(stream, book, book ? Book_GetActivePageIndex(book) : -1, documentName, pictureFolder);
}

int32_t WebExport_FillPlaceholder(StreamID stream, int32_t placeholder, void* fillData) {
  FillData* data = static_cast<FillData*>(fillData);
  char text[kTextUnits] = {};
  switch (placeholder) {
    case 0: {
      char16_t host[kTextUnits] = {};
      OS_GetStringAsUTF16(kInterfaceTexts, kRemoteHostEntry, host, kTextUnits);
      size_t n = 0;
      for (; host[n] && n + 1 < sizeof text; ++n) {
        Porvane_Assert(host[n] < 0x80, 1, "WebExport_FillPlaceholder: the remote host is not 7-bit text.");
        text[n] = static_cast<char>(host[n] & 0x7F);
      }
      text[n] = 0;
      break;
    }
    case 1:
      // The JSON goes straight to the stream and not through text, which holds 2048 bytes. Its
      // code is kept in the fill data, because this function returns 0 on every path.
      File_AccumulateError(&data->result,
                           saveAsJSON(stream, data->book, -1, data->documentName, data->pictureFolder));
      return 0;
    case 2: {
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      std::strftime(text, sizeof text, "%c", &local);
      break;
    }
    case 3: std::snprintf(text, sizeof text, "%s", kBuildText); break;
    case 4: std::snprintf(text, sizeof text, "%s", kVersionText); break;
    default: Porvane_Assert(0, 1, "Unimplemented parameter in case!"); return 0;
  }
  WriteText(stream, text);
  return 0;
}

// The page index is unnamed and unused: the export covers the whole book. The result is the code
// of the JSON writing alone, so a template without that placeholder gives 0.
int32_t WebExport_WriteHTMLPage(StreamID stream, Book* book, int32_t, const char16_t* documentName,
                                const char16_t* pictureFolder, const char* pageTemplate) {
  std::string fallback;
  if (!pageTemplate) {
    char16_t units[kTextUnits] = {};
    OS_GetStringAsUTF16(kInterfaceTexts, kDefaultTemplateEntry, units, kTextUnits);
    for (size_t i = 0; units[i]; ++i) fallback += static_cast<char>(units[i] < 0x80 ? units[i] : '?');
    // With no string either, the template is the JSON placeholder alone, and the output is the
    // bare JSON.
    if (fallback.empty()) fallback = kPlaceholders[1];
    // Points into fallback, which is declared outside the block so that it lasts through
    // Template_Expand.
    pageTemplate = fallback.c_str();
  }
  ActiveSketch current(book ? book->activePage : nullptr);
  FillData data{book, pictureFolder, documentName, 0};
  Template_Expand(pageTemplate, stream, kPlaceholders, static_cast<int32_t>(std::size(kPlaceholders)),
                  WebExport_FillPlaceholder, &data);
  return data.result;
}

const char* WebExport_GetPageTemplate() {
  // Read once per run: the support file when the program has one, else the built-in page.
  static const std::string cached = [] {
    uint32_t size = 0;
    const MemRef file = BuiltInDocument_Read(kBuiltInDocument_WebTemplate, &size);
    if (!file) return std::string(kBuiltInTemplate);
    std::string text(GMem_Ptr<char>(file), size);
    GMem_DisposeHandle(file);
    return text.empty() ? std::string(kBuiltInTemplate) : text;
  }();
  // The static string lives until the program ends, so the pointer stays valid and callers do not
  // free it.
  return cached.c_str();
}
