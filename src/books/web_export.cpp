// The web export in its least form: the book's metadata and its pages, each with its title,
// number, rectangle and objects, inside the template. Pictures, fonts, page preferences and
// tools are not exported yet.
#include "books/web_export.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/file_util.h"
#include "books/json_writer.h"
#include "books/web_export_context.h"
#include "books/web_objects.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_strings.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kInterfaceTexts = 3;
constexpr uint16_t kRemoteHostEntry = 72;
constexpr uint16_t kDefaultTemplateEntry = 73;
constexpr int32_t kTextUnits = 2048;
constexpr int32_t kTitleUnits = 256;
constexpr const char* kViewerVersion = "4.8.0";
constexpr const char* kBuildText = "3062(dev)";
constexpr const char* kVersionText = "5.11D3062(dev)";

constexpr const char* kPlaceholders[] = {"{{NMB_Remote_Host}}", "{{NMB_JSON}}", "{{NMB_Export_Date}}",
                                         "{{NMB_Exporter_Build_Number}}", "{{NMB_Exporter_Build_Version}}"};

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

struct Writer {
  StreamID stream;
  int32_t result = 0;

  void Raw(const char* text) {
    if (!File_ErrorIsFatal(result)) File_AccumulateError(&result, StreamWriteBytes(stream, text, static_cast<uint32_t>(std::strlen(text))));
  }
  void Raw(const char* text, size_t length) {
    if (length && !File_ErrorIsFatal(result))
      File_AccumulateError(&result, StreamWriteBytes(stream, text, static_cast<uint32_t>(length)));
  }
  void Quoted(const char* text) {
    Raw("\"");
    if (!File_ErrorIsFatal(result)) File_AccumulateError(&result, JSON_StreamWriteEscaped(stream, text));
    Raw("\"");
  }
  void Quoted(const char16_t* text) {
    Raw("\"");
    if (!File_ErrorIsFatal(result)) File_AccumulateError(&result, JSON_WriteEscapedUTF16String(stream, text));
    Raw("\"");
  }
  void Integer(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    Raw(text);
  }
};

// The page's objects, inside its object (whose first item has been written).
int32_t WriteObjects(StreamID stream, Book* book, Sketch* page, int32_t pages) {
  Sketch* previous = nullptr;
  Sketch_activate(page, &previous);
  WebExport_NumberObjects(page);
  std::vector<int32_t> list(static_cast<size_t>(pages));
  for (int32_t i = 0; i < pages; ++i) list[static_cast<size_t>(i)] = i;
  WebExportContext context{};
  context.book = book;
  context.pageList = list.data();
  context.pageCount = pages;
  context.preferencesPage = -1;
  JSONWriter writer{};
  writer.streamID = stream;
  writer.context = &context;
  writer.indent = 6;
  writer.itemCount = 1;
  const int32_t result = WebExport_WritePageObjects(&writer, page);
  Sketch_activate(previous, nullptr);
  return result;
}

// The construction spec of the whole book.
int32_t WriteBookJSON(StreamID stream, Book* book) {
  Writer out{stream};
  const int32_t pages = Book_NumSketches(book);
  const int32_t active = Book_GetActivePageIndex(book);
  char16_t title[kTitleUnits] = {};
  OS_Book_GetTitle(book, title, kTitleUnits);
  char number[16];

  out.Raw("{\n  \"metadata\": {\n    \"width\": ");
  out.Integer(book->windowSize.width);
  out.Raw(",\n    \"height\": ");
  out.Integer(book->windowSize.height);
  out.Raw(",\n    \"nmb-version\": ");
  out.Quoted(kViewerVersion);
  out.Raw(",\n    \"exporter-version\": ");
  out.Quoted(kVersionText);
  out.Raw(",\n    \"exporter-build\": ");
  out.Quoted(kBuildText);
  out.Raw(",\n    \"exporter-debug\": false,\n    \"original-document-name\": ");
  out.Quoted(title);
  out.Raw(",\n    \"start-page\": ");
  std::snprintf(number, sizeof number, "%d", static_cast<int>(active >= 0 ? active + 1 : 1));
  out.Quoted(number);
  out.Raw("\n  },\n  \"resources\": {\n    \"pictures\": []\n  },\n  \"pages\": [");
  for (int32_t i = 0; i < pages; ++i) {
    const Sketch* page = Book_Sketch(book, i);
    const char16_t* name = Sketch_GetName(page);
    out.Raw(i ? ",\n    {\n" : "\n    {\n");
    out.Raw("      \"metadata\": {\n        \"title\": ");
    out.Quoted(name ? name : u"");
    out.Raw(",\n        \"id\": ");
    std::snprintf(number, sizeof number, "%d", static_cast<int>(i + 1));
    out.Quoted(number);
    out.Raw(",\n        \"sketchRect\": {\"top\": ");
    out.Integer(page->header.windowFrame.top);
    out.Raw(", \"left\": ");
    out.Integer(page->header.windowFrame.left);
    out.Raw(", \"bottom\": ");
    out.Integer(page->header.windowFrame.bottom);
    out.Raw(", \"right\": ");
    out.Integer(page->header.windowFrame.right);
    out.Raw("}\n      }");
    if (!File_ErrorIsFatal(out.result))
      File_AccumulateError(&out.result, WriteObjects(stream, book, Book_Sketch(book, i), pages));
    out.Raw("\n    }");
  }
  out.Raw(pages ? "\n  ],\n  \"tools\": []\n}" : "],\n  \"tools\": []\n}");
  return out.result;
}

void FillPlaceholder(Writer& out, int32_t index) {
  char text[kTextUnits] = {};
  switch (index) {
    case 0: {
      char16_t host[kTextUnits] = {};
      OS_GetStringAsUTF16(kInterfaceTexts, kRemoteHostEntry, host, kTextUnits);
      size_t n = 0;
      for (; host[n] && n + 1 < sizeof text; ++n) {
        Porvane_Assert(host[n] < 0x80, 1, "WebExport_FillPlaceholder: the remote host is not 7-bit text.");
        text[n] = static_cast<char>(host[n] & 0x7F);
      }
      text[n] = 0;
      out.Raw(text);
      return;
    }
    case 2: {
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      std::strftime(text, sizeof text, "%c", &local);
      out.Raw(text);
      return;
    }
    case 3: out.Raw(kBuildText); return;
    case 4: out.Raw(kVersionText); return;
    default: Porvane_Assert(0, 1, "Unimplemented parameter in case!");
  }
}

}  // namespace

int32_t WebExport_WriteHTMLPage(StreamID stream, Book* book, int32_t, const char16_t*, const char16_t*,
                                const char* pageTemplate) {
  std::string fallback;
  if (!pageTemplate) {
    char16_t units[kTextUnits] = {};
    OS_GetStringAsUTF16(kInterfaceTexts, kDefaultTemplateEntry, units, kTextUnits);
    for (size_t i = 0; units[i]; ++i) fallback += static_cast<char>(units[i] < 0x80 ? units[i] : '?');
    if (fallback.empty()) fallback = kPlaceholders[1];
    pageTemplate = fallback.c_str();
  }
  Sketch* previous = nullptr;
  Sketch_activate(book ? book->activePage : nullptr, &previous);
  Writer out{stream};
  int32_t json = 0;
  const char* at = pageTemplate;
  while (*at) {
    const char* open = std::strstr(at, "{{");
    if (!open) {
      out.Raw(at);
      break;
    }
    out.Raw(at, static_cast<size_t>(open - at));
    int32_t found = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kPlaceholders)); ++i)
      if (std::strncmp(open, kPlaceholders[i], std::strlen(kPlaceholders[i])) == 0) found = i;
    if (found < 0) {
      out.Raw(open, 2);
      at = open + 2;
      continue;
    }
    // The JSON's result counts; the page around it is written regardless.
    if (found == 1)
      File_AccumulateError(&json, WriteBookJSON(stream, book));
    else
      FillPlaceholder(out, found);
    at = open + std::strlen(kPlaceholders[found]);
  }
  Sketch_activate(previous, nullptr);
  File_AccumulateError(&json, out.result);
  return json;
}

const char* WebExport_GetPageTemplate() { return kBuiltInTemplate; }
