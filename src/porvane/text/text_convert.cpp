// Text conversion of the core. UTF-16 to UTF-16 is a copy done here; every 8-bit side goes
// through the platform's converters, which decide what counts as lossy.
#include "porvane/text/text_convert.h"

#include <cstring>

#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"

int32_t TextConvert_ConvertCharacterRun(void* destination, int32_t destinationEncoding, const void* source,
                                        int32_t count, int32_t sourceEncoding, int32_t* lossy) {
  if (destinationEncoding == kTextEncoding_UTF16) {
    if (sourceEncoding == kTextEncoding_UTF16) {
      if (destination && count > 0) std::memcpy(destination, source, static_cast<size_t>(count) * sizeof(char16_t));
      if (lossy) *lossy = 0;
      return count;
    }
    char16_t* out = static_cast<char16_t*>(destination);
    return OS_TextConvert_ConvertToUTF16(static_cast<const char*>(source), count, sourceEncoding,
                                         destination ? &out : nullptr, 0, lossy);
  }
  Porvane_Assert(sourceEncoding == kTextEncoding_UTF16, 2,
                 "TextConvert_ConvertCharacterRun() currently only supports UTF16 <-> MBCS 8-bit.");
  char* out = static_cast<char*>(destination);
  return OS_TextConvert_ConvertTo8BitText(static_cast<const char16_t*>(source), count, destination ? &out : nullptr, 0,
                                          destinationEncoding, lossy);
}

int TextConvert_ConvertMemRefConversion(MemRef* block, int32_t count, int terminate, int32_t* newCount,
                                        int32_t sourceEncoding, int32_t destinationEncoding, uint16_t allocFlags,
                                        int32_t* lossy) {
  int32_t sourceLocked = 0;
  GMem_Lock(*block, &sourceLocked);
  const void* source = GMem_Deref(*block);
  const int32_t n = TextConvert_ConvertCharacterRun(nullptr, destinationEncoding, source, count, sourceEncoding, lossy);
  const int32_t total = n + (terminate ? 1 : 0);
  // Room for four bytes a unit, whatever the destination's unit size.
  const uint32_t bytes = total > 0 ? static_cast<uint32_t>(total) * 4u : 4u;
  const MemRef converted = GMem_NewHandle(bytes, allocFlags, "TextConvert_ConvertMemRefConversion", 0);
  if (!converted) {
    GMem_Unlock(*block, sourceLocked);
    *newCount = count;
    return 0;
  }
  int32_t convertedLocked = 0;
  GMem_Lock(converted, &convertedLocked);
  void* out = GMem_Deref(converted);
  if (n > 0) TextConvert_ConvertCharacterRun(out, destinationEncoding, source, count, sourceEncoding, lossy);
  if (terminate) {
    if (destinationEncoding == kTextEncoding_UTF16)
      static_cast<char16_t*>(out)[total - 1] = 0;
    else
      static_cast<char*>(out)[total - 1] = 0;
  }
  GMem_Unlock(converted, convertedLocked);
  GMem_Unlock(*block, sourceLocked);
  GMem_DisposeHandle(*block);
  *block = converted;
  *newCount = total;
  return 1;
}

char16_t* TextConvert_ConvertToNativeLinebreaks(const char16_t* text) {
  Porvane_Assert(text != nullptr, 2, "TextConvert_ConvertToNativeLinebreaks passed a NULL iString");
  size_t length = 0;
  for (const char16_t* c = text; *c; ++c) {
    if (*c == u'\r' && c[1] == u'\n') ++c;
    length += (*c == u'\r' || *c == u'\n') ? 2 : 1;
  }
  auto* out = static_cast<char16_t*>(Porv_malloc((length + 1) * sizeof(char16_t), "TextConvert_ConvertToNativeLinebreaks"));
  if (!out) return nullptr;
  char16_t* o = out;
  for (const char16_t* c = text; *c; ++c) {
    if (*c == u'\r' || *c == u'\n') {
      if (*c == u'\r' && c[1] == u'\n') ++c;
      *o++ = u'\r';
      *o++ = u'\n';
    } else {
      *o++ = *c;
    }
  }
  *o = 0;
  return out;
}
