// libFuzzer target of the link rule: any link text (UTF-8) has its dot segments taken out and
// is offered to the system's opener, as given and as the resolver makes it, with the opener's
// seam recording instead of opening. Whatever the text, only web and mail addresses and
// local files that nothing would run may come out, and cleaning an address twice changes
// nothing more.
#include <sys/stat.h>

#include <QFileInfo>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "books/rdb_collection.h"
#include "fuzz_support.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_links.h"

namespace {

std::vector<std::u16string> gOpened;

bool Permitted(const std::u16string& text) {
  const QUrl url(QString::fromStdU16String(text));
  const QString scheme = url.scheme();
  if (scheme == QLatin1String("mailto")) return true;
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
  if (!url.isLocalFile()) return false;
  struct stat info {};
  const QByteArray path = QFile::encodeName(QFileInfo(url.toLocalFile()).canonicalFilePath());
  return !path.isEmpty() && ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
         (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
}

void Write(const char* path, const char* text, mode_t mode) {
  if (FILE* f = std::fopen(path, "w")) {
    std::fputs(text, f);
    std::fclose(f);
  }
  ::chmod(path, mode);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  // Files for links to find: one that may be shown, and ones that would run.
  ::mkdir("/tmp/drafton-fuzz-links", 0700);
  Write("/tmp/drafton-fuzz-links/page.html", "<html></html>", 0600);
  Write("/tmp/drafton-fuzz-links/tool", "#!/bin/sh\n", 0700);
  Write("/tmp/drafton-fuzz-links/quiet", "#!/bin/sh\n", 0600);
  Write("/tmp/drafton-fuzz-links/app.desktop", "[Desktop Entry]\n", 0600);
  Port_SetHelpFolder("/tmp/drafton-fuzz-links");
  Port_SetLinkHandler([](const std::u16string& url) {
    gOpened.push_back(url);
    return 0;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::u16string link = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
                                  .toStdU16String();
  if (link.find(u'\0') != std::u16string::npos) return 0;

  std::u16string cleaned = link;
  const int32_t result = URL_RemoveDotSegments(cleaned.data());
  if (result != 0 && result != kLinkNotOpened) __builtin_trap();
  cleaned.resize(std::char_traits<char16_t>::length(cleaned.c_str()));
  if (cleaned.size() > link.size()) __builtin_trap();
  if (result == 0) {
    std::u16string again = cleaned;
    if (URL_RemoveDotSegments(again.data()) != 0 || std::u16string(again.c_str()) != cleaned) __builtin_trap();
  }

  gOpened.clear();
  OS_OpenHelpOrFileURL(link.c_str());
  int32_t kind = 0, error = 0;
  char16_t* url = RDB_ResolveLinkToURL(u"/tmp/drafton-fuzz-links", u"/tmp/drafton-fuzz-links", link.c_str(), &kind,
                                       &error);
  if (url) {
    // Documents and indexes open in the program, never through the system's opener.
    if (kind != kLinkKind_Document && kind != kLinkKind_Index) OS_OpenHelpOrFileURL(url);
    Porv_free(url);
  }
  for (const std::u16string& opened : gOpened)
    if (!Permitted(opened)) __builtin_trap();
  return 0;
}
