// The font table over Qt's font database. Entries 1.. stay sorted by face in code-unit
// order (case-sensitive, so faces differing only in case are two entries); lookups by face
// are case-insensitive and take the first. Coverage of the symbol set is asked of the
// family's own glyphs (QRawFont, no fallback) once per entry, when first needed.
#include "port/text/font_table.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "gobjutil/recent_fonts.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_style.h"
#include "mfs/mfs_symbol_node.h"
#include "port/text/font_fallback.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/string_tables.h"

// Builds a sorted list of font faces, turns faces and style attributes into Qt fonts through it,
// and fills the font menu. FontTable_Initialize inserts the enumerator's reports by face and keeps
// a copy of the default font in entry 0; FontTable_SetDefaults must follow, because it records
// indices that inserts would shift. Two numberings meet here: a table index starts at 0, while the
// font number in a style is that index plus 1. Symbol coverage is filled in for an entry when a
// character is first asked about.
int32_t gSymbolFontIndex = 0;
int32_t gArialFontIndex = 0;
int32_t gTimesFontIndex = 0;
int32_t gDefaultFontIndex = 0;
char16_t gSymbolFaceName[kFontFaceUnits] = {};
char16_t gShellDlgSubstitute[kFontFaceUnits] = {};
char16_t gShellDlg2Substitute[kFontFaceUnits] = {};

namespace {
// The program's resource texts the table reads.
constexpr char16_t kSymbolFaceResource[] = u"Symbol";             // 1357
constexpr char16_t kPreferredDefaultFace[] = u"Tahoma";           // 1358
constexpr char16_t kSecondDefaultFace[] = u"System";              // 1359
constexpr char16_t kDialogFaces[] = u"Segoe UI|Arial";            // 1432
constexpr char16_t kDialogFaceFallback[] = u"MS Sans Serif";
constexpr char16_t kShellDlg[] = u"MS Shell Dlg";
constexpr char16_t kShellDlg2[] = u"MS Shell Dlg 2";
// Faces that documents made on another system name and fontconfig knows substitutes for.
constexpr const char16_t* kAliasFaces[] = {u"Arial", u"Times New Roman", u"Tahoma", u"Segoe UI", u"Symbol"};

constexpr int32_t kNamedSymbolTable = 23;
constexpr int32_t kInterfaceTextTable = 3;
constexpr int32_t kRecentFontsHeaderEntry = 32;
constexpr int32_t kSymbolCharSet = 2;
constexpr char16_t kEnDash = 0x2013;
constexpr uint8_t kEnDashSymbolCode = 45;

struct CodePageCharSet {
  uint32_t codePage;
  uint8_t charSet;
};
constexpr CodePageCharSet kCodePageCharSets[] = {
    {874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},  {1250, 238}, {1251, 204},
    {1252, 0},   {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186}, {1361, 130},
    {0, 0},
};
// Text here is handed to Qt as UTF-16, so the 8-bit code page of the enumeration is Latin 1.
constexpr uint32_t kAnsiCodePage = 1252;

struct NamedSymbol {
  char16_t ch;
  std::u16string name;
};

// FontTable_Initialize refills everything here but the enumerator, which survives a rebuild. The
// array has a slot for every char16_t value, so a character indexes it without a range check; 0
// means the character is not in the symbol set.
struct TableState {
  std::vector<FontTableEntry> entries;
  bool built = false;
  std::vector<NamedSymbol> namedSymbols;  // sorted by character
  std::vector<char16_t> namedSymbolChars;
  std::vector<char16_t> symbolFontChars;
  std::array<uint8_t, 0x10000> symbolCodeForChar{};
  FontTable_Enumerator enumerator = nullptr;
};

TableState& State() {
  static TableState state;
  return state;
}

QString ToQString(const char16_t* s) { return QString::fromUtf16(s, static_cast<qsizetype>(std::char_traits<char16_t>::length(s))); }

// Cuts a long face to kFontFaceUnits - 1 units so that the terminator fits. Reported faces are cut
// before they are compared, so two that differ only past that point share one entry.
void CopyFace(char16_t (&dst)[kFontFaceUnits], const char16_t* src, size_t n) {
  n = std::min<size_t>(n, kFontFaceUnits - 1);
  std::copy(src, src + n, dst);
  dst[n] = 0;
}
void CopyFace(char16_t (&dst)[kFontFaceUnits], const QString& src) {
  CopyFace(dst, reinterpret_cast<const char16_t*>(src.utf16()), static_cast<size_t>(src.size()));
}

bool SameFace(const char16_t* a, const char16_t* b) {
  for (int i = 0; i < kFontFaceUnits; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

bool SameFaceIgnoringCase(const char16_t* a, const char16_t* b) {
  return QStringView(a).compare(QStringView(b), Qt::CaseInsensitive) == 0;
}

// The code-unit order of faces.
bool FaceLess(const char16_t* a, const char16_t* b) {
  for (int i = 0; i < kFontFaceUnits; ++i) {
    if (a[i] != b[i]) return a[i] < b[i];
    // Both faces end here and are equal. The order must answer false for equals, or
    // std::lower_bound could not rely on it.
    if (!a[i]) return false;
  }
  return false;
}

// The application's font, which the table stands for before it is built. Before the
// application object exists (static initialisation) it has no face yet.
const FontTableEntry& ApplicationEntry() {
  static FontTableEntry entry{};
  // While the family is empty the lookup is tried again on the next call; once found, it is kept.
  if (entry.family.isEmpty() && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    entry.family = QFontInfo(QGuiApplication::font()).family();
    CopyFace(entry.faceName, entry.family);
    entry.fontType = kFontTypeTrueType;
  }
  return entry;
}

// Before the table is built this guarantees an entry 0 and fills it as soon as the application has
// a font. A built table is returned untouched, so entry 0 may have an empty family when nothing
// was reported; MakeMFSLogFont covers that case.
std::vector<FontTableEntry>& Entries() {
  TableState& s = State();
  if (!s.built) {
    if (s.entries.empty()) s.entries.push_back(FontTableEntry{});
    if (s.entries[0].family.isEmpty()) s.entries[0] = ApplicationEntry();
  }
  return s.entries;
}

// The high four bits hold the family and the low four the pitch. The chain sets at most one of
// serif, script and fixed pitch, so 0x11, a fixed-pitch serif face, is flagged as serif alone.
uint16_t FlagsOf(const FontFamilyReport& r) {
  uint16_t flags = 0;
  const int family = r.pitchAndFamily & 0xF0, pitch = r.pitchAndFamily & 0x0F;
  if (family == 0x10)
    flags |= kFontFlagSerif;
  else if (family == 0x40)
    flags |= kFontFlagScript;
  else if (pitch == 1)
    flags |= kFontFlagFixedPitch;
  if (r.charSet == kSymbolCharSet) flags |= kFontFlagSymbol;
  // 400 is normal: 300 sets light and 700 sets bold. A weight of 0, which ReportOf gives for a
  // family without styles, sets neither.
  if (r.weight > 0 && r.weight < 400) flags |= kFontFlagLight;
  if (r.weight > 400) flags |= kFontFlagBold;
  if (r.italic) flags |= kFontFlagItalic;
  return flags;
}

FontTableEntry EntryOf(const FontFamilyReport& r) {
  FontTableEntry e{};
  CopyFace(e.faceName, r.face.data(), r.face.size());
  e.charSet = r.charSet;
  e.pitchAndFamily = r.pitchAndFamily;
  e.flags = FlagsOf(r);
  e.fontType = r.fontType;
  e.family = r.family.isEmpty() ? ToQString(e.faceName) : r.family;
  return e;
}

// One family reported by the enumeration, placed by face; then the default entry's rule,
// which sees duplicates too.
void InsertReported(std::vector<FontTableEntry>& entries, const FontFamilyReport& r) {
  if (r.face.empty() || r.face[0] == 0) return;
  FontTableEntry e = EntryOf(r);
  // Entry 0 lies outside the sorted range, so the search starts at entry 1. The caller must have
  // pushed entry 0 already.
  const auto first = entries.begin() + 1;
  const auto at = std::lower_bound(first, entries.end(), e,
                                   [](const FontTableEntry& a, const FontTableEntry& b) { return FaceLess(a.faceName, b.faceName); });
  if (at != entries.end() && SameFace(at->faceName, e.faceName)) {
    // For a face reported twice, a TrueType report replaces one of another type; otherwise the
    // earlier one stays.
    if (e.fontType == kFontTypeTrueType && at->fontType != kFontTypeTrueType) *at = e;
  } else {
    entries.insert(at, e);
  }
  FontTableEntry& zero = entries[0];
  // Tahoma takes entry 0 whenever it is reported, System only while Tahoma does not hold it, and
  // another face only while the name is empty. Reports of Arial, System and Tahoma in that order
  // put each of them there in turn and leave Tahoma.
  if (SameFace(e.faceName, kPreferredDefaultFace) ||
      (SameFace(e.faceName, kSecondDefaultFace) && !SameFace(zero.faceName, kPreferredDefaultFace)) ||
      zero.faceName[0] == 0)
    zero = e;
}

// Reads the string table as pairs, a name and then its character: entries 0 and 1, then 2 and 3.
// The first empty name ends the list, while a pair without a character is only skipped. The list
// stays sorted by character for the binary search in GetMissingSymbolName.
void LoadNamedSymbols(TableState& s) {
  s.namedSymbols.clear();
  const int32_t count = OS_StringTableInfo[kNamedSymbolTable].count;
  char name[256], chars[256];
  for (int32_t entry = 0; entry + 1 < count; entry += 2) {
    GetOS_StringAsCStringOptionallyAsserting(kNamedSymbolTable, entry, name, sizeof name, 0);
    if (!name[0]) break;
    GetOS_StringAsCStringOptionallyAsserting(kNamedSymbolTable, entry + 1, chars, sizeof chars, 0);
    const QString key = QString::fromUtf8(chars);
    if (key.isEmpty()) continue;
    const char16_t ch = key.at(0).unicode();
    const QString value = QString::fromUtf8(name);
    const std::u16string text(reinterpret_cast<const char16_t*>(value.utf16()), static_cast<size_t>(value.size()));
    const auto at = std::lower_bound(s.namedSymbols.begin(), s.namedSymbols.end(), ch,
                                     [](const NamedSymbol& n, char16_t c) { return n.ch < c; });
    if (at != s.namedSymbols.end() && at->ch == ch)
      at->name = text;  // a later pair names the character
    else
      s.namedSymbols.insert(at, NamedSymbol{ch, text});
  }
  s.namedSymbolChars.clear();
  for (const NamedSymbol& n : s.namedSymbols) s.namedSymbolChars.push_back(n.ch);
}

// Inverts the code-to-character table. Codes start at 1, which leaves 0 free to mean that a
// character has no symbol code.
void BuildSymbolCharSet(TableState& s) {
  s.symbolFontChars.clear();
  s.symbolCodeForChar.fill(0);
  for (int32_t code = 1; code <= 255; ++code) {
    const char16_t ch = MFS_SymbolUnicode(code);
    if (!ch) continue;
    s.symbolCodeForChar[ch] = static_cast<uint8_t>(code);
    s.symbolFontChars.push_back(ch);
  }
  // The symbol table lists no character for code 45, so the en dash is added by hand, after the
  // fill and the loop. SymbolCoverage walks the table alone and does not count it.
  s.symbolCodeForChar[kEnDash] = kEnDashSymbolCode;
  s.symbolFontChars.push_back(kEnDash);
}

// Family and pitch in the enumeration's byte from the OS/2 table: the IBM class first,
// the PANOSE family and serif style when the font gives no class.
uint8_t PitchAndFamilyOf(const QString& family, bool fixed) {
  uint8_t familyNibble = 0;
  // OS/2 fields are big-endian, so byte 30 is the high byte of the family class, which is the
  // class itself; bytes 32 and 33 open the PANOSE record. A missing or short table leaves the
  // nibble at 0.
  const QByteArray os2 = QRawFont::fromFont(QFont(family)).fontTable("OS/2");
  if (os2.size() >= 36) {
    const int familyClass = static_cast<uint8_t>(os2[30]);
    const int panoseFamily = static_cast<uint8_t>(os2[32]), panoseSerif = static_cast<uint8_t>(os2[33]);
    if ((familyClass >= 1 && familyClass <= 5) || familyClass == 7)
      familyNibble = 0x10;  // roman
    else if (familyClass == 10 || panoseFamily == 3)
      familyNibble = 0x40;  // script
    else if (familyClass == 8)
      familyNibble = 0x20;  // swiss
    else if (familyClass == 9 || familyClass == 12 || panoseFamily == 4 || panoseFamily == 5)
      familyNibble = 0x50;  // decorative
    else if (familyClass == 0 && panoseFamily == 2)
      familyNibble = (panoseSerif >= 11 && panoseSerif <= 13) ? 0x20 : (panoseSerif >= 2 ? 0x10 : 0);
  }
  // Fixed pitch decides the family only when nothing above did: 0x30 | 1 = 0x31. A proportional
  // face of class 8 with PANOSE family 2 gives 0x20 | 2 = 0x22.
  if (!familyNibble && fixed) familyNibble = 0x30;  // modern
  return static_cast<uint8_t>(familyNibble | (fixed ? 1 : 2));
}

FontFamilyReport ReportOf(const QString& family) {
  FontFamilyReport r{};
  r.face.assign(reinterpret_cast<const char16_t*>(family.utf16()), static_cast<size_t>(family.size()));
  r.family = family;
  const bool symbol = QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
  r.charSet = symbol ? kSymbolCharSet : 0;
  r.pitchAndFamily = PitchAndFamilyOf(family, QFontDatabase::isFixedPitch(family));
  // The style the family is known by: upright, of the weight nearest normal.
  int bestWeight = 0;
  // Starting as italic lets an upright style win over an italic one. Styles of 400 italic, 700
  // upright and 300 upright are taken in turn and end at 300, which is 100 from normal where 700
  // is 300 away. Equal distances keep the earlier style.
  bool bestItalic = true;
  for (const QString& style : QFontDatabase::styles(family)) {
    const int weight = QFontDatabase::weight(family, style);
    const bool italic = QFontDatabase::italic(family, style);
    const bool better = bestWeight == 0 || (bestItalic && !italic) ||
                        (italic == bestItalic && std::abs(weight - 400) < std::abs(bestWeight - 400));
    if (better) {
      bestWeight = weight;
      bestItalic = italic;
    }
  }
  r.weight = bestWeight;
  // For a family without styles bestItalic still has its starting value, so the weight is tested
  // too.
  r.italic = bestWeight && bestItalic ? 1 : 0;
  r.fontType = QFontDatabase::isScalable(family) ? kFontTypeTrueType : kFontTypeRaster;
  return r;
}

// How many characters of the Symbol character set the family draws with its own glyphs.
int32_t SymbolCoverage(const QString& family) {
  const QRawFont raw = QRawFont::fromFont(QFont(family));
  if (!raw.isValid()) return 0;
  int32_t count = 0;
  for (int32_t code = 1; code <= 255; ++code)
    if (const char16_t ch = MFS_SymbolUnicode(code); ch && raw.supportsCharacter(QChar(ch))) ++count;
  return count;
}

// Another family must cover strictly more to displace the resolved one, so a tie keeps it. The
// result is empty when no family draws even one symbol character, and the enumeration then adds no
// Symbol alias.
QString BestSymbolFamily(const QString& resolved, const QStringList& families) {
  int32_t best = families.contains(resolved) ? SymbolCoverage(resolved) : 0;
  int32_t wanted = 0;
  for (int32_t code = 1; code <= 255; ++code) wanted += MFS_SymbolUnicode(code) != 0;
  if (best == wanted) return resolved;
  QString chosen = best ? resolved : QString();
  for (const QString& family : families) {
    const int32_t coverage = SymbolCoverage(family);
    if (coverage > best) {
      best = coverage;
      chosen = family;
    }
    if (best == wanted) break;
  }
  return chosen;
}

// The QPointer members turn null when Qt deletes the menu or an action, so a later update finds
// null instead of a dangling pointer.
struct MenuState {
  QPointer<QMenu> fontMenu;
  QPointer<QMenu> parentMenu;
  int32_t position = 0;
  int32_t itemsBefore = 0;
  QPointer<QAction> header;
  QPointer<QAction> separator;
  std::vector<QPointer<QAction>> recent;
};

MenuState& Menu() {
  static MenuState menu;
  return menu;
}

// Raised by each FontTable_Initialize, so a caller that cached indices or entries can compare
// values and notice a rebuild.
int32_t gGeneration = 0;
}  // namespace

// Returns 0 when memory ran out while fonts were collected. The steps after the catch still run,
// so the symbol set and the dialog substitutes exist, and the table keeps what was inserted before
// the failure.
int32_t FontTable_Initialize() {
  TableState& s = State();
  int32_t result = 1;
  uint8_t charSet = 0;
  for (const CodePageCharSet* row = kCodePageCharSets; row->codePage; ++row)
    if (row->codePage == kAnsiCodePage) charSet = row->charSet;
  LoadNamedSymbols(s);
  // Pointers from FontTable_GetEntry end here, and the coverage held in the entries goes with
  // them, so it is computed afresh against the new symbol set.
  s.entries.clear();
  s.entries.push_back(FontTableEntry{});
  s.entries[0].charSet = charSet;
  s.built = true;
  try {
    const std::vector<FontFamilyReport> reports = s.enumerator ? s.enumerator() : FontTable_EnumerateInstalledFamilies();
    for (const FontFamilyReport& r : reports) InsertReported(s.entries, r);
  } catch (const std::bad_alloc&) {
    result = 0;
  }
  // The two dialog names stand for the family of the application's font. Without an application
  // they map to themselves, and FontTable_FindFontIndex searches for them literally.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    const QString shellDlg = QFontInfo(QGuiApplication::font()).family();
    CopyFace(gShellDlgSubstitute, shellDlg);
    CopyFace(gShellDlg2Substitute, shellDlg);
  } else {
    CopyFace(gShellDlgSubstitute, kShellDlg, std::char_traits<char16_t>::length(kShellDlg));
    CopyFace(gShellDlg2Substitute, kShellDlg2, std::char_traits<char16_t>::length(kShellDlg2));
  }
  BuildSymbolCharSet(s);
  gDefaultFontIndex = 1;
  ++gGeneration;
  return result;
}

int32_t FontTable_SetDefaults() {
  std::vector<FontTableEntry>& entries = Entries();
  CopyFace(gSymbolFaceName, kSymbolFaceResource, std::char_traits<char16_t>::length(kSymbolFaceResource));
  char16_t defaultFace[kFontFaceUnits];
  std::copy(std::begin(entries[0].faceName), std::end(entries[0].faceName), defaultFace);
  Porvane_Assert(defaultFace[0] != 0, 1, "FontTable_SetDefaults finds no default font name.");
  // This stands when no face is named Symbol. If the table has only entry 0, the font number
  // becomes 2, which is out of range, and FontTable_GetEntry gives the default font.
  gSymbolFontIndex = 1;
  for (int32_t i = 1; i < static_cast<int32_t>(entries.size()); ++i) {
    const char16_t* face = entries[i].faceName;
    if (SameFace(face, gSymbolFaceName)) gSymbolFontIndex = i;
    if (SameFace(face, u"Arial")) gArialFontIndex = i;
    if (SameFace(face, u"Times New Roman")) gTimesFontIndex = i;
    if (defaultFace[0] && SameFace(face, defaultFace)) {
      // When a face is reported twice, entry 0 may hold the later raster report while the list
      // kept the TrueType one. Copying the listed entry brings the two into step.
      entries[0] = entries[i];
      gDefaultFontIndex = i;
    }
  }
  return 1;
}

void FontTable_Terminate() {}

int32_t FontTable_GetGeneration() { return gGeneration; }

int32_t FontTable_GetSize() { return static_cast<int32_t>(Entries().size()); }

// Takes a font number, not an index: 1 gives entry 0 and 2 gives entry 1; in a table of 40
// entries, 41 gives entry 0. The pointer leads into the vector and must not be kept across
// FontTable_Initialize.
FontTableEntry* FontTable_GetEntry(int32_t fontNumber) {
  std::vector<FontTableEntry>& entries = Entries();
  // Font numbers come from document markup: one beyond the table is the default font.
  if (fontNumber <= 0 || fontNumber > static_cast<int32_t>(entries.size())) return &entries[0];
  return &entries[static_cast<size_t>(fontNumber - 1)];
}

// Returns an index, or 0 for a null or unknown face. Callers add 1 before FontTable_GetEntry, so a
// miss becomes font number 1, the default entry. The dialog names are matched with exact case and
// replaced before the search.
int32_t FontTable_FindFontIndex(const char16_t* face) {
  if (!face) return 0;
  if (SameFace(face, kShellDlg)) face = gShellDlgSubstitute;
  else if (SameFace(face, kShellDlg2)) face = gShellDlg2Substitute;
  const std::vector<FontTableEntry>& entries = Entries();
  for (int32_t i = 1; i < static_cast<int32_t>(entries.size()); ++i)
    if (SameFaceIgnoringCase(entries[i].faceName, face)) return i;
  return 0;
}

int32_t FontTable_FindFirstFontInList(const char16_t* list) {
  std::u16string rest = list ? list : u"";
  while (!rest.empty()) {
    // Looking for the bar from unit 1 makes each pass consume at least one unit, so the loop ends.
    // Segoe UI|Arial splits at 8: Segoe UI is tried first, then Arial.
    const size_t bar = rest.size() > 1 ? rest.find(u'|', 1) : std::u16string::npos;
    std::u16string face;
    if (bar != std::u16string::npos) {
      face = rest.substr(0, bar);
      rest.erase(0, bar + 1);
    } else {
      face.swap(rest);
    }
    if (const int32_t index = FontTable_FindFontIndex(face.c_str())) return index;
  }
  return 0;
}

// The fallback name is given even when the table has no such face. FontTable_GetDialogFontIndex
// then answers 0, and FontTable_CreateDialogFont uses the default entry.
void FontTable_GetDialogFontName(char16_t face[kFontFaceUnits]) {
  const int32_t index = FontTable_FindFirstFontInList(kDialogFaces);
  const char16_t* name = index ? Entries()[static_cast<size_t>(index)].faceName : kDialogFaceFallback;
  const size_t n = std::min<size_t>(std::char_traits<char16_t>::length(name), kFontFaceUnits - 1);
  std::copy(name, name + n, face);
  face[n] = 0;
}

int32_t FontTable_GetDialogFontIndex() {
  char16_t face[kFontFaceUnits];
  FontTable_GetDialogFontName(face);
  return FontTable_FindFontIndex(face);
}

QFont FontTable_CreateDialogFont(QFont* lf) {
  lf->setFamily(FontTable_GetEntry(FontTable_GetDialogFontIndex() + 1)->family);
  return *lf;
}

// Needs gSymbolFaceName, which FontTable_SetDefaults fills. When the table lacks that face, the
// name itself goes to Qt, which picks a substitute.
QFont FontTable_CreateSymbolFont(QFont* lf) {
  const int32_t index = FontTable_FindFontIndex(gSymbolFaceName);
  lf->setFamily(index ? FontTable_GetEntry(index + 1)->family : ToQString(gSymbolFaceName));
  return *lf;
}

void FontTable_GetStatusFontName(char16_t face[kFontFaceUnits]) {
  QString name;
  // Fonts per widget class belong to QApplication, so a plain QGuiApplication does not pass this
  // test and the Tahoma name is used.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) name = QFontInfo(QApplication::font("QStatusBar")).family();
  if (name.isEmpty()) name = ToQString(kPreferredDefaultFace);
  const size_t n = std::min<size_t>(static_cast<size_t>(name.size()), kFontFaceUnits - 1);
  std::copy(name.utf16(), name.utf16() + n, face);
  face[n] = 0;
}

void FontTable_InitStatusLogFont(QFont* lf) {
  char16_t face[kFontFaceUnits];
  FontTable_GetStatusFontName(face);
  *lf = QFont(ToQString(face));
}

void MakeMFSLogFont(const MFS_Style* style, QFont* lf) {
  *lf = QFont();
  const int32_t size = MFS_GetPhysicalFontSize_UTIL(style);
  Porvane_Assert(size > 0, 1,
                 "MakeMFSLogFont() encounters size zero. Is this a legit req? And does the OS work with it? See comment.");
  // Qt has no font of no height: such a size keeps the default one. A size from a document
  // may be anything: glyphs far larger than any screen would take their weight in memory.
  if (size > 0) lf->setPixelSize(std::min(size, kMaxFontPixelSize));
  // For weight, slant and underline, 2 switches the feature on and other values leave it off.
  // Width differs: 0 and 1 are normal, 2 narrows to 80 percent and 3 widens to 125.
  lf->setWeight(style->attr[kMFSStyle_Weight] == 2 ? QFont::Bold : QFont::Normal);
  lf->setItalic(style->attr[kMFSStyle_Slant] == 2);
  lf->setUnderline(style->attr[kMFSStyle_Underline] == 2);
  const int16_t width = style->attr[kMFSStyle_Width];
  if (width != 0 && width != 1) {
    if (width == 2) {
      lf->setStretch(80);
    } else {
      Porvane_Assert(width == 3, 1, "MakeMFSLogFont found an unrecognized style.");
      lf->setStretch(125);
    }
  }
  const FontTableEntry* entry = FontTable_GetEntry(style->attr[kMFSStyle_Font]);
  lf->setFamily(entry->family.isEmpty() ? ApplicationEntry().family : entry->family);
}

QFont MakeMFSFont(const MFS_Style* style, QFont* lfOut) {
  QFont font;
  MakeMFSLogFont(style, &font);
  if (lfOut) *lfOut = font;
  return font;
}

// Works on a copy so that the caller's style keeps its own font. The attribute holds a font
// number, hence the index plus 1.
QFont MakeMFSSymbolFont(const MFS_Style* style, QFont* lfOut) {
  MFS_Style symbol = *style;
  symbol.attr[kMFSStyle_Font] = static_cast<int16_t>(gSymbolFontIndex + 1);
  return MakeMFSFont(&symbol, lfOut);
}

void FontTableEntry::EnsureCoverage() {
  if (coverageComputed) return;
  static const QImage screen(1, 1, QImage::Format_ARGB32_Premultiplied);
  ComputeCoverage(const_cast<QImage*>(&screen));
  coverageComputed = 1;
}

void FontTableEntry::ComputeCoverage(QPaintDevice*) {
  TableState& s = State();
  symbolFallbacks.clear();
  namedSymbolGlyphs.clear();
  // With both maps empty, GetSymbolFallback finds no fallback, while GetMissingSymbolName counts a
  // named symbol as missing.
  if (family.isEmpty()) return;  // no font can be made: no coverage maps
  Win_FontDC dc;
  dc.font = QFont(family);
  const bool raster = fontType & kFontTypeRaster;
  std::vector<char16_t> chars = s.symbolFontChars;
  if (Uniscribe_ReplaceMissingGlyphs(dc, chars.data(), static_cast<int32_t>(chars.size()))) {
    for (size_t i = 0; i < chars.size(); ++i) {
      const char16_t ch = s.symbolFontChars[i];
      // A missing character is already 0 in chars, so the state's unchanged list tells which one
      // it was. A family without an en dash stores the pair (0x2013, 45).
      if (chars[i] == 0 || (raster && ch >= 0x100)) symbolFallbacks.emplace_back(ch, s.symbolCodeForChar[ch]);
    }
    std::sort(symbolFallbacks.begin(), symbolFallbacks.end());
  }
  std::vector<char16_t> named = s.namedSymbolChars;
  Uniscribe_ReplaceMissingGlyphs(dc, named.data(), static_cast<int32_t>(named.size()));
  // The second value is 0 when the glyph is missing. The named characters come in sorted order, so
  // these pairs need no sort before the binary search.
  for (size_t i = 0; i < named.size(); ++i) namedSymbolGlyphs.emplace_back(s.namedSymbolChars[i], named[i]);
}

uint8_t FontTableEntry::GetSymbolFallback(char16_t ch) {
  // Nearly every character of a text is outside the symbol set: answer those at once.
  if (!State().symbolCodeForChar[ch]) return 0;
  EnsureCoverage();
  // Stored codes are never 0, so (ch, 0) sorts just before the pair of ch and the search lands on
  // it.
  const auto at = std::lower_bound(symbolFallbacks.begin(), symbolFallbacks.end(), std::make_pair(ch, uint8_t{0}));
  return at != symbolFallbacks.end() && at->first == ch ? at->second : 0;
}

// Returns null for a character without a listed name and for one the family can draw. The text
// belongs to the table and must not be kept across FontTable_Initialize.
const char16_t* FontTableEntry::GetMissingSymbolName(char16_t ch) {
  EnsureCoverage();
  const TableState& s = State();
  const auto named = std::lower_bound(s.namedSymbols.begin(), s.namedSymbols.end(), ch,
                                      [](const NamedSymbol& n, char16_t c) { return n.ch < c; });
  if (named == s.namedSymbols.end() || named->ch != ch) return nullptr;
  const auto glyph = std::lower_bound(namedSymbolGlyphs.begin(), namedSymbolGlyphs.end(), std::make_pair(ch, char16_t{0}));
  if (glyph != namedSymbolGlyphs.end() && glyph->first == ch && glyph->second != 0) return nullptr;
  return named->name.c_str();
}

// Adds the faces after whatever the menu already holds and remembers that count, so
// FontTable_UpdateRecentFontsMenu can place its items between the two. Resetting the header,
// separator and recent items makes the next update build them anew.
int32_t FontTable_AppendFontMenuItems(QMenu* fontMenu, QMenu* parentMenu, int32_t position) {
  MenuState& m = Menu();
  m.fontMenu = fontMenu;
  m.parentMenu = parentMenu;
  m.position = position;
  m.itemsBefore = fontMenu ? static_cast<int32_t>(fontMenu->actions().size()) : 0;
  m.header = nullptr;
  m.separator = nullptr;
  m.recent.clear();
  const std::vector<FontTableEntry>& entries = Entries();
  if (fontMenu) {
    for (int32_t i = 1; i < static_cast<int32_t>(entries.size()); ++i) {
      // Entry 1 gets kFontMenuFirstCommand; entry 0 only repeats the default font and gets no
      // item. Faces beyond the last command are left out of the menu.
      const int32_t id = kFontMenuFirstCommand - 1 + i;
      if (id > kFontMenuLastCommand) break;
      // Faces are user data: an ampersand is a character, not a mnemonic.
      QAction* action = fontMenu->addAction(ToQString(entries[i].faceName).replace(u'&', QStringLiteral("&&")));
      action->setData(id);
    }
  }
  return static_cast<int32_t>(entries.size());
}

void FontTable_UpdateRecentFontsMenu() {
  MenuState& m = Menu();
  const int32_t count = RecentFonts_GetCount();
  if (count <= 0 || !m.fontMenu) return;
  QMenu* menu = m.fontMenu;
  if (!m.header) {
    const QList<QAction*> actions = menu->actions();
    // This is the first face item, so the header lands right above it. It is null when no face was
    // added, and insertAction then appends.
    QAction* before = m.itemsBefore < actions.size() ? actions[m.itemsBefore] : nullptr;
    char text[256];
    GetOS_StringAsCStringOptionallyAsserting(kInterfaceTextTable, kRecentFontsHeaderEntry, text, sizeof text, 0);
    m.header = new QAction(QString::fromUtf8(text), menu);
    m.header->setEnabled(false);
    menu->insertAction(before, m.header);
    m.separator = new QAction(menu);
    m.separator->setSeparator(true);
    m.separator->setEnabled(false);
    menu->insertAction(before, m.separator);
  }
  while (static_cast<int32_t>(m.recent.size()) < count) {
    QAction* item = new QAction(menu);
    // Inserting before the separator keeps the order header, recent fonts, separator, faces, with
    // new items below the earlier ones.
    menu->insertAction(m.separator, item);
    m.recent.emplace_back(item);
  }
  for (int32_t i = 0; i < count; ++i) {
    const RecentFontEntry* e = RecentFonts_GetSortedEntry(i);
    QAction* item = m.recent[static_cast<size_t>(i)];
    if (!e || !item) continue;
    // FontTable_NoteRecentFont passes the table index as the font number, so this gives the same
    // command as the item for that face further down the menu.
    item->setData(kFontMenuFirstCommand - 1 + e->fontNumber);
    item->setText(ToQString(e->name).replace(u'&', QStringLiteral("&&")));
  }
}

void FontTable_NoteRecentFont(int32_t fontIndex) {
  RecentFonts_AddFont(fontIndex, fontIndex, FontTable_GetEntry(fontIndex + 1)->faceName);
}

// The new source is used at the next FontTable_Initialize; null brings back the installed
// families.
FontTable_Enumerator FontTable_SetEnumerator(FontTable_Enumerator enumerator) {
  return std::exchange(State().enumerator, enumerator);
}

std::vector<FontFamilyReport> FontTable_EnumerateInstalledFamilies() {
  std::vector<FontFamilyReport> reports, symbols;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return reports;
  QStringList families;
  for (const QString& family : QFontDatabase::families()) {
    // Generic names ("Sans Serif", "Monospace") stand for other families: not faces.
    if (QFontDatabase::isPrivateFamily(family) || QFontInfo(QFont(family)).family() != family) continue;
    families.append(family);
    FontFamilyReport r = ReportOf(family);
    // Symbol fonts come from the enumeration's second pass, after the text fonts.
    (r.charSet == kSymbolCharSet ? symbols : reports).push_back(std::move(r));
  }
  for (FontFamilyReport& r : symbols) reports.push_back(std::move(r));
  // An alias entry has the wanted face but draws in the family Qt resolved: if Arial is absent and
  // family F replaces it, the entry has face Arial and family F. An aliased Tahoma can therefore
  // still become the default font.
  for (const char16_t* alias : kAliasFaces) {
    const QString face = ToQString(alias);
    if (families.contains(face)) continue;
    QString resolved = QFontInfo(QFont(face)).family();
    // A symbol face whose glyphs Qt cannot reach by character (an old 8-bit encoding)
    // would draw nothing: the Symbol entry then draws in the family that has the most of
    // the symbol set.
    if (SameFace(alias, kSymbolFaceResource) && !families.isEmpty()) resolved = BestSymbolFamily(resolved, families);
    if (resolved.isEmpty() || !families.contains(resolved)) continue;
    FontFamilyReport r = ReportOf(resolved);
    r.face.assign(alias);
    reports.push_back(std::move(r));
  }
  return reports;
}

const std::vector<char16_t>& FontTable_SymbolFontChars() { return State().symbolFontChars; }

uint8_t FontTable_SymbolCodeForChar(char16_t ch) { return State().symbolCodeForChar[ch]; }
