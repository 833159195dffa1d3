// libFuzzer target of the JSON writer's strings: labels, captions and names come from
// documents. The first byte chooses UTF-16 text (the rest as units) or 8-bit text (the rest as
// bytes, taken only when it is valid UTF-8); the text is written as a key and as a value of
// one object, and the result must parse strictly back to the same text.
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "books/json_writer.h"
#include "fuzz_support.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"

namespace {

// The UTF-8 form of UTF-16 units; false for a lone surrogate, which has none.
bool ToUTF8(const std::u16string& units, std::string* out) {
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (c >> 6)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (c >> 12)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (c >> 18)));
      out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return true;
}

// The object {text : text} as the writer makes it, or nothing when a write failed.
bool Write(const std::u16string* units, const std::string* bytes, std::string* json) {
  StreamID stream = 0;
  if (StreamCreateMemInternal(0, 0, 0, 0, &stream) != 0) return false;
  JSONWriter w{};
  w.streamID = stream;
  JSONSavedState outer{};
  int32_t e = JSON_Container(&w, &outer, nullptr, kJSON_BeginObject);
  if (units) {
    if (!e) e = JSON_BeginKeyedItemUTF16(&w, units->c_str());
    if (!e) e = JSON_WriteStringUTF16(&w, units->c_str());
  } else {
    if (!e) e = JSON_BeginKeyedItem(&w, bytes->c_str());
    if (!e) e = JSON_WriteString(&w, bytes->c_str());
  }
  if (!e) e = JSON_Container(&w, &outer, nullptr, kJSON_EndObject);
  uint32_t size = 0;
  const MemRef block = StreamToMemRef(stream, &size);
  if (block) {
    json->assign(GMem_Ptr<char>(block), size);
    GMem_DisposeHandle(block);
  }
  return e == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string expected, json;
  if (data[0] & 1) {
    std::u16string units;
    for (size_t i = 1; i + 1 < size; i += 2) {
      const char16_t u = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
      if (!u) break;
      units.push_back(u);
    }
    if (!ToUTF8(units, &expected)) return 0;
    if (!Write(&units, nullptr, &json)) return 0;
  } else {
    expected.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    expected = expected.c_str();  // the text ends at its first zero byte
    // Only valid UTF-8 is asked for: other bytes pass through unchanged by design.
    try {
      static_cast<void>(nlohmann::json(expected).dump());
    } catch (const nlohmann::json::exception&) {
      return 0;
    }
    if (!Write(nullptr, &expected, &json)) return 0;
  }
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception&) {
    __builtin_trap();
  }
  if (!parsed.is_object() || parsed.size() != 1) __builtin_trap();
  const auto item = parsed.begin();
  if (item.key() != expected || !item.value().is_string() || item.value().get<std::string>() != expected)
    __builtin_trap();
  return 0;
}
