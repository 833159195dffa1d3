/*
 * Reads an index of documents from a key file into a collection, turns links into URLs that may be
 * opened, fetches a URL into a memory stream, and launches, measures and draws the entries.
 * Parsing gathers entries in a temporary state whose strings then pass to the collection, which
 * owns them until it is disposed. Reading also classifies each entry by its complete URL, and that
 * stored kind later decides both the icon and how a selection is launched. Failures travel as
 * nonzero result codes, with partly built data freed on the way out.
 */
#include "books/rdb_collection.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "books/file_util.h"
#include "gobjutil/picture_blob.h"
#include "gobjutil/picture_resources.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/affine.h"
#include "porvane/ini/key_file.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_delay.h"
#include "porvane/os/os_http.h"
#include "porvane/os/os_links.h"
#include "porvane/os/os_pictures.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"
#include "porvane/os/os_ticks.h"
#include "porvane/text/utf16char.h"
#include "porvane/text/utf8.h"
#include "porvane/user_errors.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"

namespace {

constexpr int32_t kNoMemory = 100;
constexpr int32_t kCancelled = 105;
// Stands in as the result when a request ends without an error status of its own but also without
// any data.
constexpr int32_t kDownloadFailed = 404;
constexpr int32_t kGrowth = 64;
constexpr int32_t kPollMilliseconds = 20;
constexpr int32_t kInterfaceTexts = 3;
constexpr uint16_t kChooseDocument = 68;

// One row per link kind, found by using the kind as the index, so the order of the rows must agree
// with the kind constants. The extension check lets the end of the link override the kind of its
// scheme; the launch class chooses the icon and whether an entry counts as an index when launched.
struct LinkKindRow {
  const char* scheme;  // with its solidi; none for the relative row
  bool extensionCheck;
  int32_t launchClass;
};

// Rows by kind; kind 0 is reserved.
constexpr LinkKindRow kLinkKinds[] = {
    {nullptr, false, 1},        {nullptr, false, 1},      {"sketchapp://", true, 1}, {"sketchdoc://", true, 1},
    {"help://", false, 1},      {"http://", true, 1},     {"https://", true, 1},     {"file://", true, 1},
    {"rdl://", false, 0},       {"rdb://", false, 2},
};
constexpr int32_t kLinkKindCount = static_cast<int32_t>(sizeof kLinkKinds / sizeof kLinkKinds[0]);

// Returns a terminated copy that the caller frees with Porv_free, or null when memory runs out.
// Empty text still gives a block holding just the terminator, so null can only mean no memory.
char16_t* Duplicate(std::u16string_view s) {
  auto* copy = static_cast<char16_t*>(Porv_malloc((s.size() + 1) * sizeof(char16_t), "RDB string"));
  if (!copy) return nullptr;
  std::copy(s.begin(), s.end(), copy);
  copy[s.size()] = 0;
  return copy;
}


bool EndsWithIgnoringCase(std::u16string_view s, std::u16string_view tail) {
  if (s.size() < tail.size()) return false;
  const std::u16string_view end = s.substr(s.size() - tail.size());
  for (size_t i = 0; i < tail.size(); ++i)
    if (UTF16char_tolower(end[i]) != UTF16char_tolower(tail[i])) return false;
  return true;
}

// The length of the scheme with its colon and the solidi after it (0 when the link has no
// scheme): the leading run of letters must be followed by ":".
size_t SchemeEnd(std::u16string_view link, size_t* colon) {
  size_t i = 0;
  while (i < link.size() && UTF16char_isalpha(link[i])) ++i;
  // Text without a leading run of letters and a colon right after it has no scheme: "docs/a.fgx"
  // gives 0.
  if (i == 0 || i >= link.size() || link[i] != u':') return 0;
  if (colon) *colon = i;
  ++i;
  if (i < link.size() && link[i] == u'/') {
    ++i;
    if (i < link.size() && link[i] == u'/') ++i;
  }
  return i;
}

// --- Index reading.

struct ParseState {
  char16_t* description = nullptr;
  // The entries own their strings through raw pointers, so whoever empties this vector must first
  // free them or have handed them on.
  std::vector<RDBDocument> documents;  // grown by 64 entries, as the index format's readers expect
  int32_t section = 0;                 // 0 none, 1 CollectionInfo, 2 Document
  bool open = false;                   // the last document still takes keys
  int32_t error = 0;
};

// The primary description may be the very same block as the URL, so it is compared before freeing;
// without that test the block would be freed twice. The entry is cleared afterwards, so freeing it
// again does nothing.
void FreeDocument(RDBDocument* d) {
  if (d->primaryDescription && d->primaryDescription != d->url) Porv_free(d->primaryDescription);
  if (d->secondaryDescription) Porv_free(d->secondaryDescription);
  if (d->fileName) Porv_free(d->fileName);
  if (d->url) Porv_free(d->url);
  *d = RDBDocument{};
}

// Closes the entry being read, if there is one. An entry without a URL is freed and removed, and
// the index is rejected; calling this with no open entry is harmless and returns 0.
int32_t FinishDocument(ParseState* s) {
  if (!s->open) return 0;
  s->open = false;
  RDBDocument& d = s->documents.back();
  if (!d.url) {
    FreeDocument(&d);
    s->documents.pop_back();
    return kRDBErr_BadIndex;
  }
  // The URL doubles as the shown text by sharing the pointer, not by copying it. This has to wait
  // until the entry is complete, because a PrimaryDescription key may come after the URL key.
  if (!d.primaryDescription) d.primaryDescription = d.url;
  return 0;
}

// A key given twice in the same entry makes the index bad, rather than replacing and leaking the
// first value.
int32_t SetField(char16_t** field, const char16_t* value) {
  if (*field) return kRDBErr_BadIndex;
  *field = Duplicate(value);
  return *field ? 0 : kNoMemory;
}

// A file name from an index names a file and nothing above it: only its last part is kept.
std::u16string_view BareFileName(std::u16string_view name) {
  // Both kinds of slash end a folder name, so "a/b\c.txt" becomes "c.txt". A name ending in a
  // slash becomes empty.
  const size_t slash = name.find_last_of(u"/\\");
  if (slash != std::u16string_view::npos) name.remove_prefix(slash + 1);
  if (name == u"." || name == u"..") return {};
  return name;
}

// Called for each line of the key file, with the parse state as its data. Section lines switch the
// state and key lines fill the current target; unknown sections and keys are ignored, so an index
// may carry additional ones. Any nonzero return is an error code.
int32_t ParseLine(void* data, int32_t lineKind, const char16_t* name, const char16_t* value) {
  auto* s = static_cast<ParseState*>(data);
  const std::u16string_view key(name);
  if (lineKind == kKeyFile_Section) {
    // This section does not close an open document; that happens at the next other section or at
    // the end of the file. Until then its keys go to the collection, since the section number has
    // changed. A repeated CollectionInfo discards the earlier description.
    if (key == u"CollectionInfo") {
      if (s->description) Porv_free(s->description);
      s->description = nullptr;
      s->section = 1;
      return 0;
    }
    // The previous entry must be checked before a new one is pushed, because finishing works on
    // the last element of the vector.
    if (const int32_t finished = FinishDocument(s)) return finished;
    if (key == u"Document") {
      // Reserving first makes the capacity grow in steps of 64: the first entry reserves 64
      // places, the 65th raises that to 128.
      if (s->documents.size() == s->documents.capacity()) s->documents.reserve(s->documents.size() + kGrowth);
      s->documents.push_back(RDBDocument{});
      s->open = true;
      s->section = 2;
    } else {
      s->section = 0;
    }
    return 0;
  }
  if (s->section == 1) {
    if (key == u"Description") return SetField(&s->description, value);
    return 0;
  }
  if (s->section != 2 || !s->open) return 0;
  RDBDocument& d = s->documents.back();
  if (key == u"PrimaryDescription") return SetField(&d.primaryDescription, value);
  if (key == u"SecondaryDescription") return SetField(&d.secondaryDescription, value);
  if (key == u"URL") return SetField(&d.url, value);
  if (key == u"Filename") {
    if (d.fileName) return kRDBErr_BadIndex;
    d.fileName = Duplicate(BareFileName(value));
    return d.fileName ? 0 : kNoMemory;
  }
  return 0;
}

// --- Link resolution.

void AppendUTF8(std::string* out, std::u16string_view s) {
  // One UTF-16 unit needs at most three UTF-8 bytes, as a surrogate pair takes four bytes for two
  // units. The buffer therefore holds any input, with one byte over.
  std::string utf8(s.size() * 3 + 1, '\0');
  const long n = Porv_UTF16ToUTF8(s.data(), s.size(), utf8.data(), utf8.size());
  if (n > 0) out->append(utf8.data(), static_cast<size_t>(n));
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The rest of a link as a path below its folder: percent escapes decoded, "." and ".."
// segments taken out. False when the path would leave the folder or holds a zero byte.
bool PathInsideFolder(std::u16string_view rest, std::string* path) {
  std::string raw;
  AppendUTF8(&raw, rest);
  std::string decoded;
  for (size_t i = 0; i < raw.size(); ++i) {
    // An escape counts only when two hex digits follow: "%20" gives 2 * 16 + 0 = 32, a space. A
    // "%" without them stays as an ordinary character. Decoding runs once, so "%2541" becomes the
    // text "%41" and not "A".
    if (raw[i] == '%' && i + 2 < raw.size() && HexValue(raw[i + 1]) >= 0 && HexValue(raw[i + 2]) >= 0) {
      decoded.push_back(static_cast<char>(HexValue(raw[i + 1]) * 16 + HexValue(raw[i + 2])));
      i += 2;
    } else {
      decoded.push_back(raw[i] == '\\' ? '/' : raw[i]);
    }
  }
  // This test comes after decoding because "%00" only turns into a zero byte there.
  if (decoded.find('\0') != std::string::npos) return false;
  std::vector<std::string> parts;
  size_t start = 0;
  // Splitting works on the decoded text, so "%2e%2e" counts as "..". For example "a/../b//c" gives
  // "b/c", while "a/../../b" finds no part left to remove and fails. Empty input passes and gives
  // an empty path.
  while (start <= decoded.size()) {
    size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    const std::string part = decoded.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  path->clear();
  for (const std::string& part : parts) {
    if (!path->empty()) path->push_back('/');
    *path += part;
  }
  return true;
}

// Percent-encodes what a file URL cannot hold as it is.
void AppendEncodedPath(std::string* url, std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    // "%", "?" and "#" are not in the plain set, so a file name holding them cannot be taken for
    // an escape, a query or a fragment.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::strchr("/-._~!$&'()*+,;=:@", c) != nullptr;
    // strchr also finds the terminator of its string, so a zero byte would look plain without the
    // second test.
    if (plain && c != 0) {
      url->push_back(static_cast<char>(c));
    } else {
      url->push_back('%');
      url->push_back(kHex[c >> 4]);
      url->push_back(kHex[c & 15]);
    }
  }
}

// "file://" + the folder + "/" + the path below it, or 403 when the path leaves the folder.
int32_t FileURLBelow(std::u16string_view folder, std::u16string_view rest, std::u16string* url) {
  std::string below;
  if (!PathInsideFolder(rest, &below)) return kRDBErr_Refused;
  std::string base;
  AppendUTF8(&base, folder);
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::string out = "file://";
  if (base.empty() || base.front() != '/') out.push_back('/');
  AppendEncodedPath(&out, base);
  out.push_back('/');
  AppendEncodedPath(&out, below);
  // The encoded text is pure ASCII, so widening it byte by byte changes nothing.
  url->assign(out.begin(), out.end());
  return 0;
}

// The help folder's URL, or empty.
std::u16string HelpFolderURL() {
  const MemRef block = OS_GetHelpDir();
  if (!block) return {};
  // The string copies the text out of the block, which is disposed on the next line.
  std::u16string url(GMem_Ptr<const char16_t>(block));
  GMem_DisposeHandle(block);
  return url;
}

// The scheme is passed in lower case and without its colon, since only the link's letters are
// lowered. The colon's position must equal the scheme's length, so a longer scheme with the same
// beginning does not match.
bool IsScheme(std::u16string_view link, const char* scheme) {
  size_t colon = 0;
  if (!SchemeEnd(link, &colon)) return false;
  const size_t n = std::strlen(scheme);
  if (colon != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (UTF16char_tolower(link[i]) != static_cast<unsigned char>(scheme[i])) return false;
  return true;
}

}  // namespace

// Gives the kind after the extension check, and through rawKind the kind of the scheme alone. A
// null link, or one whose scheme is not in the table, counts as relative.
int32_t RDB_ClassifyLink(const char16_t* link, int32_t* rawKind) {
  const std::u16string_view text(link ? link : u"");
  const size_t end = SchemeEnd(text, nullptr);
  int32_t kind = kLinkKind_Relative;
  if (end) {
    // The search starts at 2 because the first two rows have no scheme text to measure.
    for (int32_t k = 2; k < kLinkKindCount; ++k) {
      const char* scheme = kLinkKinds[k].scheme;
      // Comparing whole lengths, solidi included, means that "http:/x" with its single solidus
      // matches no row.
      if (std::strlen(scheme) != end) continue;
      bool same = true;
      for (size_t i = 0; i < end && same; ++i)
        same = UTF16char_tolower(text[i]) == UTF16char_tolower(static_cast<unsigned char>(scheme[i]));
      if (same) {
        kind = k;
        break;
      }
    }
  }
  if (rawKind) *rawKind = kind;
  if (kLinkKinds[kind].extensionCheck) {
    if (EndsWithIgnoringCase(text, u".fgx")) return kLinkKind_Document;
    if (EndsWithIgnoringCase(text, u".rdb")) return kLinkKind_Index;
  }
  return kind;
}

int32_t RDB_LaunchClassOfKind(int32_t kind) {
  return kind > 0 && kind < kLinkKindCount ? kLinkKinds[kind].launchClass : kRDB_LaunchOther;
}

// Joins three parts, each of which may be null and then adds nothing. The prefix is widened byte
// by byte, so it should be ASCII. On success the caller owns the block in out; on failure out is
// null.
int32_t Concat_URL(char16_t** out, const char* prefix, const char16_t* a, const char16_t* b) {
  *out = nullptr;
  const size_t np = prefix ? std::strlen(prefix) : 0;
  const size_t na = a ? static_cast<size_t>(UTF16char_strlen(a)) : 0;
  const size_t nb = b ? static_cast<size_t>(UTF16char_strlen(b)) : 0;
  auto* url = static_cast<char16_t*>(Porv_malloc((np + na + nb + 1) * sizeof(char16_t), "Concat_URL"));
  if (!url) return kNoMemory;
  for (size_t i = 0; i < np; ++i) url[i] = static_cast<unsigned char>(prefix[i]);
  std::copy(a, a + na, url + np);
  std::copy(b, b + nb, url + np + na);
  url[np + na + nb] = 0;
  *out = url;
  return 0;
}

// The raw kind decides how the URL is built, the classified kind is what the caller is told.
// Returns a block for the caller to free with Porv_free, or null with the reason in error; kind is
// set even when the link is refused.
char16_t* RDB_ResolveLinkToURL(const char16_t* documentFolder, const char16_t* applicationFolder,
                               const char16_t* link, int32_t* kind, int32_t* error) {
  *error = 0;
  int32_t raw = kLinkKind_Relative;
  const int32_t classified = RDB_ClassifyLink(link, &raw);
  if (kind) *kind = classified;
  const std::u16string_view text(link ? link : u"");
  const std::u16string_view rest = text.substr(SchemeEnd(text, nullptr));
  std::u16string url;
  int32_t result = 0;
  switch (raw) {
    case kLinkKind_SketchApp:
      if (!applicationFolder) result = kRDBErr_Refused;
      else result = FileURLBelow(applicationFolder, rest, &url);
      break;
    case kLinkKind_SketchDoc:
      // An empty folder counts as a document not yet saved and has its own error, so it can be
      // told apart from a refused path.
      if (!documentFolder || !*documentFolder) result = kRDBErr_UnsavedDocument;
      else result = FileURLBelow(documentFolder, rest, &url);
      break;
    case kLinkKind_Help: {
      const std::u16string help = HelpFolderURL();
      std::string below, encoded;
      if (help.empty()) {
        result = kRDBErr_NoHelp;
      } else if (!PathInsideFolder(rest, &below)) {
        result = kRDBErr_Refused;
      } else {
        AppendEncodedPath(&encoded, below);
        url = help + std::u16string(encoded.begin(), encoded.end());
      }
      break;
    }
    case kLinkKind_Document:
    case kLinkKind_Index: url = u"http://" + std::u16string(rest); break;
    default: url = text; break;
  }
  // Only web and mail addresses, documents, indexes, help pages and local files are opened
  // from a link: anything else (a script or data address, an unknown scheme) could make the
  // system run something the document's author chose. Whether a local file would run is
  // for the platform's opener to tell; the program's own schemes stay inside their folders.
  if (!result) {
    // A link without a scheme, such as "notes.fgx", is refused here: the relative row has no
    // extension check, so it never becomes a document. A mail address has no row either and is
    // recognised by its scheme.
    const bool openable = classified == kLinkKind_Document || classified == kLinkKind_Index ||
                          raw == kLinkKind_Help || raw == kLinkKind_HTTP || raw == kLinkKind_HTTPS ||
                          IsScheme(text, "mailto") || raw == kLinkKind_File || raw == kLinkKind_SketchApp ||
                          raw == kLinkKind_SketchDoc;
    if (!openable) result = kRDBErr_Refused;
  }
  if (result) {
    *error = result;
    return nullptr;
  }
  char16_t* out = nullptr;
  if (Concat_URL(&out, nullptr, url.c_str(), nullptr)) *error = kNoMemory;
  return out;
}

char16_t* RDB_CreateBaseURL(const char16_t* address) {
  if (!address) return nullptr;
  const std::u16string_view text(address);
  const size_t slash = text.find_last_of(u'/');
  if (slash == std::u16string_view::npos) return nullptr;
  return Duplicate(text.substr(0, slash + 1));
}

// The result is either borrowed from the collection or the same block as allocated. Callers free
// allocated when it is set, never the result itself, and must not use the result after that.
const char16_t* RDB_GetFullyQualifiedUrl(const RDBCollection* collection, int32_t index, char16_t** allocated) {
  *allocated = nullptr;
  if (!collection || index < 0 || index >= collection->documentCount) {
    Porvane_Assert(0, 2, "RDB_GetFullyQualifiedUrl passed a bogus index");
    return nullptr;
  }
  const char16_t* url = collection->documents[index].url;
  if (!collection->baseURL || !url) return url;
  // A scheme (RFC 3986): letters, digits, "+", "-" and "." before a colon.
  const std::u16string_view text(url);
  size_t i = 0;
  while (i < text.size() && (UTF16char_isalpha(text[i]) || (text[i] >= u'0' && text[i] <= u'9') || text[i] == u'+' ||
                             text[i] == u'-' || text[i] == u'.'))
    ++i;
  // A solidus stops the scan, so "docs/a:b" is still relative while "mailto:x" is returned as it
  // is.
  if (i > 0 && i < text.size() && text[i] == u':') return url;
  size_t skip = 0;
  while (skip < text.size() && text[skip] == u'/') ++skip;
  auto* joined = static_cast<char16_t*>(
      Porv_malloc((UTF16char_strlen(collection->baseURL) + text.size() - skip + 1) * sizeof(char16_t), "RDB_LaunchItem"));
  if (!joined) return nullptr;
  UTF16char_strcpy(joined, collection->baseURL);
  UTF16char_strcat(joined, url + skip);
  *allocated = joined;
  return joined;
}

// Parses, then moves the strings into a new collection, then classifies. A step runs only while
// the result is still 0, and all paths meet in the cleanup at the end, so collection is set only
// on full success.
int32_t RDB_ReadCollectionIndex(StreamID stream, const char16_t* address, RDBCollection** collection) {
  *collection = nullptr;
  ParseState s;
  int32_t result = KeyFile_Read(stream, kTextEncoding_UTF8, ParseLine, &s);
  if (result == kStreamEndOfData) result = 0;
  // No section line follows the last document, so it has to be finished here.
  if (!result) result = FinishDocument(&s);
  if (!result && s.documents.empty() && !s.description) result = kRDBErr_NotAnIndex;
  // The default description is filled in after the test above; earlier, it would make a file with
  // no index content look like a valid collection.
  if (!result && !s.description) {
    if (!OS_GetStringAsUTF16(kInterfaceTexts, kChooseDocument, &s.description, 0)) result = kNoMemory;
  }
  auto* c = result ? nullptr : static_cast<RDBCollection*>(Porv_malloc(sizeof(RDBCollection), "RDBCollection"));
  if (!result && !c) result = kNoMemory;
  if (c) {
    *c = RDBCollection{s.description, static_cast<int32_t>(s.documents.size()), nullptr, nullptr};
    // Ownership has passed to the collection, and clearing the pointer keeps the cleanup below
    // from freeing the text.
    s.description = nullptr;
    if (!s.documents.empty()) {
      // Rounds up to whole steps of 64: 64 entries give 64 places, 65 give 128.
      const size_t capacity = (s.documents.size() + kGrowth - 1) / kGrowth * kGrowth;
      c->documents = static_cast<RDBDocument*>(Porv_malloc(capacity * sizeof(RDBDocument), "RDBDocument"));
      if (c->documents) {
        std::copy(s.documents.begin(), s.documents.end(), c->documents);
        // The copies now own the strings, so the vector is emptied without freeing them. In the
        // other branch the entries stay here for the cleanup, and the count goes to 0 so that
        // disposal does not walk a null array.
        s.documents.clear();
      } else {
        c->documentCount = 0;
        result = kNoMemory;
      }
    }
    // The solidus is tested first so that a null base afterwards can only mean no memory. An
    // address without one leaves the collection with no base.
    if (!result && address && std::u16string_view(address).find(u'/') != std::u16string_view::npos) {
      c->baseURL = RDB_CreateBaseURL(address);
      if (!c->baseURL) result = kNoMemory;
    }
    for (int32_t i = 0; !result && i < c->documentCount; ++i) {
      char16_t* allocated = nullptr;
      const char16_t* url = RDB_GetFullyQualifiedUrl(c, i, &allocated);
      if (!url) result = kNoMemory;
      else c->documents[i].linkKind = RDB_ClassifyLink(url, nullptr);
      if (allocated) Porv_free(allocated);
    }
  }
  for (RDBDocument& d : s.documents) FreeDocument(&d);
  if (s.description) Porv_free(s.description);
  if (result) {
    RDB_DisposeCollection(c);
    return result;
  }
  *collection = c;
  return 0;
}

// Accepts null and partly built collections, which the failure path of reading relies on. The
// entries' strings go before the array that holds them.
void RDB_DisposeCollection(RDBCollection* collection) {
  if (!collection) return;
  for (int32_t i = 0; i < collection->documentCount; ++i) FreeDocument(&collection->documents[i]);
  if (collection->documents) Porv_free(collection->documents);
  if (collection->description) Porv_free(collection->description);
  if (collection->baseURL) Porv_free(collection->baseURL);
  Porv_free(collection);
}

int32_t RDB_FetchURLToStream(const char16_t* url, int32_t mode, int32_t connectTimeout, StreamID* stream) {
  return RDB_FetchURLToStreamBounded(url, mode, connectTimeout, 0, stream);
}

// Waits for the download by polling, while a progress display allows the user to cancel. The call
// returns only when the request has ended or been aborted, and stream stays 0 unless data arrived.
int32_t RDB_FetchURLToStreamBounded(const char16_t* url, int32_t mode, int32_t connectTimeout, int64_t maxBytes,
                                    StreamID* stream) {
  *stream = 0;
  MemRef tracker = kNullMemRef;
  OS_CommenceUserDelayTracking(kUserDelay_Downloading, 0, 1, &tracker);
  int32_t result = 0;
  OS_HTTPRequest* request = OS_HTTP_StartBoundedRequest(url, mode, connectTimeout, maxBytes, &result);
  if (!request && !result) result = 101;
  while (request) {
    if (!OS_UpdateUserDelayTracking(0, tracker)) {
      OS_HTTP_AbortRequest(request);
      result = kCancelled;
      break;
    }
    HTTP_Result status{};
    if (OS_HTTP_PollRequest(request, &status)) {
      if (status.state == kHTTPState_Finished && status.size > 0) {
        // On success the stream takes over the data block, so it is disposed here only when the
        // stream could not be created.
        result = StreamCreateMemFromMemRef(status.data, static_cast<uint32_t>(status.size), 0, stream);
        if (result) GMem_DisposeHandle(status.data);
      } else {
        if (status.data) GMem_DisposeHandle(status.data);
        // An empty body is no document: say so rather than hand back nothing as success.
        result = status.errorStatus ? status.errorStatus : kDownloadFailed;
      }
      break;
    }
    OS_SleepMilliseconds(kPollMilliseconds);
    // Idle work and redrawing go on between polls, so the program stays alive during the wait.
    // That work can run at this point, before the caller has its result.
    if (Drafton_Idle()) OS_Draw_UpdateDirtyRect(1);
  }
  OS_FinishUserDelayTracking(tracker);
  return result;
}

// One index alone may be launched, and so may any selection with at least one entry that is not an
// index. Two indexes and nothing else give false. Numbers out of range are not counted.
bool RDB_CanLaunchItems(const RDBCollection* collection, const int32_t* selected, int32_t count) {
  int32_t indexes = 0, others = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t item = selected[i];
    if (!collection || item < 0 || item >= collection->documentCount) continue;
    if (RDB_LaunchClassOfKind(collection->documents[item].linkKind) == kRDB_LaunchIndex) ++indexes;
    else ++others;
  }
  return (indexes == 1 && others == 0) || others > 0;
}

int32_t RDB_LaunchItem(const RDBCollection* collection, int32_t index) {
  char16_t* allocated = nullptr;
  const char16_t* url = RDB_GetFullyQualifiedUrl(collection, index, &allocated);
  if (!url) return kNoMemory;
  const int32_t result = OS_OpenLink(url, collection->documents[index].fileName, 0);
  if (allocated) Porv_free(allocated);
  // Only errors that File_ErrorIsFatal accepts reach the caller; others count as success.
  return File_ErrorIsFatal(result) ? result : 0;
}

// Tries every valid entry even after one fails, and returns 0 if any of them failed.
int RDB_LaunchItems(const RDBCollection* collection, const int32_t* selected, int32_t count) {
  int ok = 1;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t item = selected[i];
    if (!collection || item < 0 || item >= collection->documentCount) continue;
    // Indexes are passed over in a selection of several; they open only when selected alone.
    if (count > 1 && RDB_LaunchClassOfKind(collection->documents[item].linkKind) == kRDB_LaunchIndex) continue;
    Sketch* saved = gSketch;
    const int32_t result = RDB_LaunchItem(collection, item);
    // Opening an entry may change the current sketch, so the one from before is made current
    // again, ahead of any error report and the next entry.
    Sketch_activate(saved, nullptr);
    if (result) {
      // Cancelling is the user's own choice and is not reported, yet it still makes the result 0.
      if (result != kCancelled) SoftError_ReportUserError(result, 0);
      ok = 0;
    }
  }
  return ok;
}

namespace {

const PictureBlob* IconOf(const RDBCollection* collection, int32_t index) {
  // Indexed by launch class, so the order must follow the classes 0, 1 and 2 of the link table.
  static constexpr int32_t kIconOfClass[] = {kPicRes_SketchEntry, kPicRes_DocumentEntry, kPicRes_FolderEntry};
  const int32_t launch = RDB_LaunchClassOfKind(collection->documents[index].linkKind);
  return OS_PictureRes_LoadResource(kIconOfClass[launch]);
}

// Makes a temporary text node that the caller must dispose; a missing description gives an empty
// text.
MemRef DescriptionNode(const RDBCollection* collection, int32_t index) {
  const char16_t* text = collection->documents[index].primaryDescription;
  if (!text) text = u"";
  return MFS_NewTextNodeW(text, UTF16char_strlen(text), kNullMemRef);
}

}  // namespace

// The widest and the tallest icon of the whole collection set the size, so the descriptions of all
// rows start at the same x. The 8 is spacing: icons up to 32 wide give a column of 40. Without
// entries the size is 8 by 0.
INT_Point RDB_GetIconColumnSize(const RDBCollection* collection) {
  int32_t width = 0, height = 0;
  for (int32_t i = 0; collection && i < collection->documentCount; ++i) {
    if (const PictureBlob* icon = IconOf(collection, i)) {
      width = std::max(width, icon->width);
      height = std::max(height, icon->height);
    }
  }
  return INT_Point{static_cast<INT_Coord>(width + 8), static_cast<INT_Coord>(height)};
}

INT_Point RDB_MeasureItem(const RDBCollection* collection, int32_t index, const MFSDrawContext* context) {
  INT_Point size = RDB_GetIconColumnSize(collection);
  if (!collection || index < 0 || index >= collection->documentCount) return size;
  const MemRef node = DescriptionNode(collection, index);
  if (!node) return size;
  MFS_EnsureMeasured(node, context);
  // The metrics are copied out because the node is disposed on the next line.
  const MFSMetrics m = MFS_Node(node)->metrics;
  MFS_DisposeSubexpression(node);
  size.x = static_cast<INT_Coord>(size.x + m.width);
  size.y = static_cast<INT_Coord>(std::max<int32_t>(size.y, m.ascent + m.descent));
  return size;
}

void RDB_DrawItem(const RDBCollection* collection, int32_t index, MFSDrawContext* context, const INT_Rect* rect,
                  float opacity) {
  if (!collection || index < 0 || index >= collection->documentCount || !context || !rect) return;
  const INT_Point column = RDB_GetIconColumnSize(collection);
  if (const PictureBlob* icon = IconOf(collection, index); icon && context->window) {
    // Centres the icon in the column: an icon 16 wide in a column of 40 starts 12 from the left
    // edge.
    const double left = rect->left + (column.x - icon->width) / 2.0;
    const double top = rect->top + (rect->bottom - rect->top - icon->height) / 2.0;
    const AffineTransform at{1, 0, left, 0, 1, top};
    OS_Picture_Render(static_cast<OS_DrawingWindow*>(context->window), icon, &at, 0.85f * opacity);
  }
  const MemRef node = DescriptionNode(collection, index);
  if (!node) return;
  MFS_EnsureMeasured(node, context);
  const MFSMetrics m = MFS_Node(node)->metrics;
  // The pen is moved in a copy, so the caller's context keeps its own position.
  MFSDrawContext at = *context;
  at.penX = static_cast<int16_t>(rect->left + column.x);
  // Places the baseline so that the text is centred in height. With top 0, bottom 40, ascent 12
  // and descent 4 it is (40 + 12 - 4) / 2 = 24, and the text spans 12 to 28.
  at.penY = static_cast<int16_t>((rect->top + rect->bottom + m.ascent - m.descent) / 2);
  MFS_Render(node, &at, rect);
  MFS_DisposeSubexpression(node);
}
