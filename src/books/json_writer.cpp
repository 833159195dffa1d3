// The JSON writer. Containers open lazily: the first item of a container writes, through the
// chain of saved states, the separator, indentation and key of the container in its parent
// and then its opener, so a named container that never gets an item never appears. Closers
// stand at the indentation of the items inside them.
#include "books/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "porvane/memory/gmem.h"
#include "porvane/os/os_text.h"

namespace {

// Writes indented JSON text to a stream, converting UTF-16 text to UTF-8, and expands templates
// with placeholders. Callers open a container, begin each item (with a key inside an object),
// write its value, and close the container with the same saved state they opened it with. The
// writer holds the state of the innermost container; the states of the outer ones lie in the
// callers' JSONSavedState records, linked from inner to outer. The JSON functions return 0 or the
// first error, and a caller should stop at an error, since the text is then incomplete.
constexpr int32_t kUTF8Encoding = 9;
constexpr int32_t kErrMemory = 100;
// Index 0 is for objects and 1 for arrays, as in kClosers. The opener ends its line and the closer
// does not, so that a comma can follow the closer directly.
constexpr const char* kOpeners[2] = {"{\n", "[\n"};
constexpr const char* kClosers[2] = {"}", "]"};
constexpr const char* kItemSeparator = ",\n";
constexpr const char* kKeySeparator = " : ";
constexpr char kSpaces[] = "                                                                ";

// The number text of a double; one buffer for the whole program, as the export is not
// re-entrant.
char gNumberBuffer[256];

// The second character of the escape of c, or 0 when c has no two-character escape.
char EscapeOf(char c) {
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    default: return 0;
  }
}

int32_t Write(StreamID stream, const char* bytes, size_t count) {
  return count ? StreamWriteBytes(stream, bytes, static_cast<uint32_t>(count)) : 0;
}
int32_t Write(StreamID stream, const char* text) { return Write(stream, text, std::strlen(text)); }

// Copies unescaped stretches whole and breaks them only at a character that needs an escape. For
// a"b it writes a, then \", then b.
int32_t WriteEscaped(StreamID stream, const char* text, size_t length) {
  size_t run = 0;  // start of the bytes not yet written
  for (size_t i = 0; i < length; ++i) {
    // Unsigned, so that the bytes of multi-byte UTF-8 characters count as 128 and more and pass
    // through; as signed values they would look like control characters.
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    const char escape = EscapeOf(text[i]);
    // A raw control character is not allowed inside a JSON string.
    if (!escape && byte >= 0x20) continue;
    if (const int32_t e = Write(stream, text + run, i - run)) return e;
    if (escape) {
      const char pair[2] = {'\\', escape};
      if (const int32_t e = Write(stream, pair, 2)) return e;
    } else {
      char control[8];
      std::snprintf(control, sizeof control, "\\u%04x", byte);
      if (const int32_t e = Write(stream, control, 6)) return e;
    }
    run = i + 1;
  }
  return Write(stream, text + run, length - run);
}

StreamID StreamOf(const JSONWriter* w) { return static_cast<StreamID>(w->streamID); }

int32_t WriteIndent(const JSONWriter* w) {
  // Written in pieces, so the depth of nesting is not limited by the length of kSpaces.
  for (int32_t left = w->indent; left > 0;) {
    const int32_t n = left < static_cast<int32_t>(sizeof kSpaces - 1) ? left : static_cast<int32_t>(sizeof kSpaces - 1);
    if (const int32_t e = Write(StreamOf(w), kSpaces, static_cast<size_t>(n))) return e;
    left -= n;
  }
  return 0;
}

// Save and Load must cover the same fields. The stream is not among them, as it is the same for
// every container.
void Save(const JSONWriter* w, JSONSavedState* s) {
  *s = JSONSavedState{w->itemCount, w->indent, w->containerKind, w->pendingName, w->savedLink};
}
void Load(JSONWriter* w, const JSONSavedState& s) {
  w->itemCount = s.itemCount;
  w->indent = s.indent;
  w->containerKind = s.containerKind;
  w->pendingName = s.pendingName;
  w->savedLink = s.savedLink;
}

// Opens the current container unless an item has already opened it.
int32_t EnsureOpen(JSONWriter* w) {
  // The count stays 0 after the opener is written; only JSON_BeginItem raises it. So whoever calls
  // this must go on to begin an item or close the container, or a second call would write the
  // opener again.
  if (w->itemCount > 0) return 0;
  JSONSavedState current;
  Save(w, &current);
  int32_t e = 0;
  if (JSONSavedState* parent = current.savedLink) {
    // The writer steps into the parent for a moment to begin an item there. JSON_BeginItem calls
    // back into this function, so unopened ancestors are opened from the outside in: for an item
    // in b inside a, a's opener and b's key come before b's opener.
    Load(w, *parent);
    // A container without a name writes nothing in its parent here, so inside another container
    // the caller must have begun its item, and any key, beforehand.
    if (current.pendingName) {
      e = JSON_BeginItem(w);
      if (!e) e = JSON_WriteKey(w, current.pendingName);
    }
    // Stores the parent's raised item count; without it the next item of the parent would get no
    // comma and the parent would be opened twice.
    Save(w, parent);
    Load(w, current);
  }
  if (!e) e = Write(StreamOf(w), kOpeners[w->containerKind == 1 ? 1 : 0]);
  return e;
}

int32_t WriteUTF16(JSONWriter* w, const char16_t* text, bool quoted) {
  if (quoted) {
    if (const int32_t e = Write(StreamOf(w), "\"")) return e;
  }
  if (const int32_t e = JSON_WriteEscapedUTF16String(StreamOf(w), text)) return e;
  return quoted ? Write(StreamOf(w), "\"") : 0;
}

}  // namespace

// Opening writes nothing to the stream. Both the saved record and the name are kept by pointer, so
// they must stay valid until the container is closed.
int32_t JSON_Container(JSONWriter* w, JSONSavedState* saved, const char* name, int32_t kind) {
  if (kind == kJSON_BeginObject || kind == kJSON_BeginArray) {
    Save(w, saved);
    w->containerKind = kind;
    w->pendingName = name;
    w->savedLink = saved;
    w->itemCount = 0;
    w->indent += 2;
    return 0;
  }
  int32_t e = 0;
  // A named container without items skips this block and leaves no trace, not even its key.
  if (!w->pendingName || w->itemCount > 0) {
    // An unnamed container without items opens here, so that the text stays well-formed.
    e = EnsureOpen(w);
    if (!e) e = Write(StreamOf(w), "\n");
    if (!e) e = WriteIndent(w);
    if (!e) e = Write(StreamOf(w), kClosers[w->containerKind == 1 ? 1 : 0]);
  }
  // Done after an error too, so the writer returns to the parent. The record may have changed
  // since the opening, as EnsureOpen updates the parent's item count in it.
  Load(w, *saved);
  return e;
}

// The order matters: opener, comma if an item came before, then indentation. Two items in an
// object at indent 2 start as "{", newline, two spaces, and later comma, newline, two spaces.
int32_t JSON_BeginItem(JSONWriter* w) {
  if (const int32_t e = EnsureOpen(w)) return e;
  if (w->itemCount > 0) {
    if (const int32_t e = Write(StreamOf(w), kItemSeparator)) return e;
  }
  if (const int32_t e = WriteIndent(w)) return e;
  ++w->itemCount;
  return 0;
}

int32_t JSON_WriteKey(JSONWriter* w, const char* name) {
  if (const int32_t e = JSON_WriteString(w, name)) return e;
  return Write(StreamOf(w), kKeySeparator);
}

int32_t JSON_WriteKeyUTF16(JSONWriter* w, const char16_t* name) {
  if (const int32_t e = JSON_WriteStringUTF16(w, name)) return e;
  return Write(StreamOf(w), kKeySeparator);
}

int32_t JSON_BeginKeyedItem(JSONWriter* w, const char* name) {
  if (const int32_t e = JSON_BeginItem(w)) return e;
  return JSON_WriteKey(w, name);
}

int32_t JSON_BeginKeyedItemUTF16(JSONWriter* w, const char16_t* name) {
  if (const int32_t e = JSON_BeginItem(w)) return e;
  return JSON_WriteKeyUTF16(w, name);
}

// JSON keys must be strings, so the number is quoted: 7 with text x gives "7" : "x".
int32_t JSON_WriteIntegerKeyedItem(JSONWriter* w, int32_t number, const char* text) {
  if (const int32_t e = JSON_BeginItem(w)) return e;
  if (const int32_t e = JSON_WriteQuotedInteger(w, number)) return e;
  if (const int32_t e = Write(StreamOf(w), kKeySeparator)) return e;
  return JSON_WriteString(w, text);
}

int32_t JSON_WriteBool(JSONWriter* w, int32_t value) { return Write(StreamOf(w), value ? "true" : "false"); }

int32_t JSON_WriteInteger(JSONWriter* w, int32_t value) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return Write(StreamOf(w), text, static_cast<size_t>(n));
}

int32_t JSON_WriteQuotedInteger(JSONWriter* w, int32_t value) {
  // The longest case, -2147483648 with its quotes, takes 13 characters and the terminator.
  char text[16];
  const int n = std::snprintf(text, sizeof text, "\"%d\"", static_cast<int>(value));
  return Write(StreamOf(w), text, static_cast<size_t>(n));
}

int32_t JSON_WriteDouble(JSONWriter* w, double value) {
  // The text of %.17g in the C locale: a point whatever the user's decimal separator.
  const auto [end, ec] =
      std::to_chars(gNumberBuffer, gNumberBuffer + sizeof gNumberBuffer - 1, value, std::chars_format::general, 17);
  if (ec != std::errc{}) return Write(StreamOf(w), "\"nan\"");
  *end = 0;
  // JSON has no number for infinity or NaN, so these are written as strings.
  const bool quoted = !std::isfinite(value);
  if (quoted) {
    if (const int32_t e = Write(StreamOf(w), "\"")) return e;
  }
  if (const int32_t e = Write(StreamOf(w), gNumberBuffer, static_cast<size_t>(end - gNumberBuffer))) return e;
  return quoted ? Write(StreamOf(w), "\"") : 0;
}

// Null text gives an empty string, "", so the item keeps a value.
int32_t JSON_WriteString(JSONWriter* w, const char* text) {
  if (const int32_t e = Write(StreamOf(w), "\"")) return e;
  if (const int32_t e = JSON_StreamWriteEscaped(StreamOf(w), text)) return e;
  return Write(StreamOf(w), "\"");
}

int32_t JSON_WriteStringUTF16(JSONWriter* w, const char16_t* text) { return WriteUTF16(w, text, true); }
// The text goes out as it stands, with no quotes, escapes or item bookkeeping; the caller answers
// for its being valid JSON.
int32_t JSON_WriteRaw(JSONWriter* w, const char* text) { return text ? Write(StreamOf(w), text) : 0; }
int32_t JSON_WriteChar(JSONWriter* w, char c) { return Write(StreamOf(w), &c, 1); }
// Without quotes, so a string can be put together from several pieces between quotes the caller
// writes.
int32_t JSON_WriteEscaped(JSONWriter* w, const char* text) { return JSON_StreamWriteEscaped(StreamOf(w), text); }
int32_t JSON_WriteEscapedUTF16(JSONWriter* w, const char16_t* text) { return WriteUTF16(w, text, false); }

int32_t JSON_WriteBoolItem(JSONWriter* w, const char* name, int32_t value) {
  if (const int32_t e = JSON_BeginKeyedItem(w, name)) return e;
  return JSON_WriteBool(w, value);
}
int32_t JSON_WriteIntegerItem(JSONWriter* w, const char* name, int32_t value) {
  if (const int32_t e = JSON_BeginKeyedItem(w, name)) return e;
  return JSON_WriteInteger(w, value);
}
int32_t JSON_WriteDoubleItem(JSONWriter* w, const char* name, double value) {
  if (const int32_t e = JSON_BeginKeyedItem(w, name)) return e;
  return JSON_WriteDouble(w, value);
}
int32_t JSON_WriteStringItem(JSONWriter* w, const char* name, const char* text) {
  if (const int32_t e = JSON_BeginKeyedItem(w, name)) return e;
  return JSON_WriteString(w, text);
}
int32_t JSON_WriteStringUTF16Item(JSONWriter* w, const char* name, const char16_t* text) {
  if (const int32_t e = JSON_BeginKeyedItem(w, name)) return e;
  return JSON_WriteStringUTF16(w, text);
}

int32_t JSON_StreamWriteEscaped(StreamID stream, const char* text) {
  if (!text) return 0;
  return WriteEscaped(stream, text, std::strlen(text));
}

int32_t JSON_WriteEscapedUTF16String(StreamID stream, const char16_t* text) {
  if (!text) return 0;
  int32_t count = 0;
  while (text[count]) ++count;
  if (count == 0) return 0;
  char* utf8 = nullptr;
  const int32_t bytes = OS_TextConvert_ConvertTo8BitText(text, count, &utf8, 0, kUTF8Encoding, nullptr);
  // The text is not empty at this point, so a result without bytes is a failure, reported as 100.
  // The converted buffer belongs to this function and is freed on both paths.
  if (bytes <= 0 || !utf8) {
    if (utf8) Porv_free(utf8);
    return kErrMemory;
  }
  const int32_t result = WriteEscaped(stream, utf8, static_cast<size_t>(bytes));
  Porv_free(utf8);
  return result;
}

// Copies the text and calls the callback with a placeholder's index wherever that placeholder
// stands. What the callback writes goes straight to the stream and is not searched for
// placeholders.
void Template_Expand(const char* text, StreamID stream, const char* const* placeholders, int32_t count,
                     TemplateCallback callback, void* userData) {
  if (!text) return;
  const char* at = text;
  for (;;) {
    const char* earliest = nullptr;
    int32_t found = -1;
    for (int32_t i = 0; i < count; ++i) {
      // An empty placeholder would match at every position without moving forward, and the loop
      // would never end.
      if (!placeholders[i] || !*placeholders[i]) continue;
      const char* hit = std::strstr(at, placeholders[i]);
      // When two placeholders match at the same place, the one earlier in the array wins. With $A
      // listed before $AB, the text $AB is taken as $A followed by B, so list the longer one
      // first.
      if (hit && (!earliest || hit < earliest)) {
        earliest = hit;
        found = i;
      }
    }
    if (found < 0) {
      Write(stream, at);
      return;
    }
    Write(stream, at, static_cast<size_t>(earliest - at));
    if (callback) callback(stream, found, userData);
    at = earliest + std::strlen(placeholders[found]);
  }
}
