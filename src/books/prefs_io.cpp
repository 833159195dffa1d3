// For now the file holds only its opening key; the record's keys come with the
// preferences' own module. Writing replaces the old file in one step, so that a failed
// write never leaves a half-written file behind.
#include "books/prefs_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "porvane/os_services.h"
#include "porvane/text/utf8.h"

namespace {
std::string PreferencesPath() {
  char16_t wide[260] = {};
  OS_GetPreferencesPath(wide);
  size_t n = 0;
  while (n < 259 && wide[n]) ++n;
  char path[1024];
  if (Porv_UTF16ToUTF8(wide, n, path, sizeof path) < 0) return {};
  return path;
}

void PutLE32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t GetLE32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

int PrefsIO_ReadPreferencesFile() {
  const std::string path = PreferencesPath();
  if (path.empty()) return 0;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  unsigned char head[8];
  const bool ok = std::fread(head, 1, sizeof head, f) == sizeof head && GetLE32(head + 4) == kPrefsFileKey;
  std::fclose(f);
  return ok ? 1 : 0;
}

int PrefsIO_WritePreferencesFile() {
  const std::string path = PreferencesPath();
  if (path.empty()) return 0;
  std::string temp = path.substr(0, path.find_last_of('/') + 1) + "tmpXXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return 0;
  unsigned char triple[8];
  PutLE32(triple, 0);
  PutLE32(triple + 4, kPrefsFileKey);
  bool ok = write(fd, triple, sizeof triple) == static_cast<ssize_t>(sizeof triple) && fsync(fd) == 0;
  fchmod(fd, 0644);
  ok = close(fd) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return 1;
  unlink(temp.c_str());
  return 0;
}
