// Turns the string-table files of this folder into the C++ source of OS_StringTableInfo.
//
//   make_string_tables OUTPUT.cpp table_00.txt ... table_28.txt
//
// A table file holds, after comment lines ("#") and blank lines, the header line
// "table N", optionally "empty-slots-after-end K", and one line per entry: its number and
// its text in double quotes, numbered from 0 without gaps. Within the quotes \" \\ \n \r
// and \t stand for themselves; the text must be UTF-8. The tool adds the empty slot 0 and
// the closing "LastData" slot of every table, so the files hold only the entries callers
// read. Any mistake stops the build with the file and line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Table {
  int number = -1;
  int emptySlotsAfterEnd = 0;
  std::vector<std::string> entries;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& why) {
  std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, why.c_str());
  std::exit(1);
}

bool ValidUTF8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp < 0xE000))
      return false;
    i += extra + 1;
  }
  return true;
}

// Reads the quoted text that starts at s[pos] (the opening quote).
std::string ParseQuoted(const std::string& s, size_t pos, const std::string& file, int line) {
  if (pos >= s.size() || s[pos] != '"') Fail(file, line, "expected a quoted text");
  std::string out;
  size_t i = pos + 1;
  for (;; ++i) {
    if (i >= s.size()) Fail(file, line, "unterminated text");
    const char c = s[i];
    if (c == '"') break;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= s.size()) Fail(file, line, "unterminated escape");
    switch (s[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      default: Fail(file, line, std::string("unknown escape \\") + s[i]);
    }
  }
  for (size_t k = i + 1; k < s.size(); ++k)
    if (s[k] != ' ' && s[k] != '\t' && s[k] != '\r') Fail(file, line, "text after the closing quote");
  if (!ValidUTF8(out)) Fail(file, line, "the text is not UTF-8");
  return out;
}

Table ReadTable(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, 0, "cannot be read");
  Table t;
  std::string s;
  int line = 0;
  while (std::getline(in, s)) {
    ++line;
    if (!s.empty() && s.back() == '\r') s.pop_back();
    size_t start = s.find_first_not_of(" \t");
    if (start == std::string::npos || s[start] == '#') continue;
    std::istringstream words(s.substr(start));
    std::string first;
    words >> first;
    if (first == "table") {
      if (t.number >= 0 || !(words >> t.number) || t.number < 0) Fail(file, line, "bad table header");
      continue;
    }
    if (t.number < 0) Fail(file, line, "the file must begin with \"table N\"");
    if (first == "empty-slots-after-end") {
      if (!(words >> t.emptySlotsAfterEnd) || t.emptySlotsAfterEnd < 0) Fail(file, line, "bad slot count");
      continue;
    }
    char* end = nullptr;
    const long n = std::strtol(first.c_str(), &end, 10);
    if (*end || first.empty()) Fail(file, line, "expected an entry number");
    if (n != static_cast<long>(t.entries.size()))
      Fail(file, line, "entry " + first + " out of order; expected " + std::to_string(t.entries.size()));
    const size_t quote = s.find('"', start + first.size());
    t.entries.push_back(ParseQuoted(s, quote == std::string::npos ? s.size() : quote, file, line));
  }
  if (t.number < 0) Fail(file, line, "no table header");
  return t;
}

// A C++ string literal of the bytes: printable ASCII as it is, everything else as three-digit
// octal escapes, which never run into the characters after them.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 0x20 && c < 0x7F && c != '?') {
      out += ch;
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_string_tables OUTPUT.cpp TABLE-FILE...\n");
    return 2;
  }
  std::vector<Table> tables;
  for (int i = 2; i < argc; ++i) {
    Table t = ReadTable(argv[i]);
    if (t.number != static_cast<int>(tables.size()))
      Fail(argv[i], 0, "table " + std::to_string(t.number) + " given where table " + std::to_string(tables.size()) +
                           " belongs");
    tables.push_back(std::move(t));
  }

  std::ostringstream out;
  out << "// Generated by resources/strings/make_string_tables from resources/strings/*.txt; edit those.\n"
         "#include \"porvane/string_tables.h\"\n\nnamespace {\n";
  for (const Table& t : tables) {
    out << "const char* const kStringTable" << t.number << "[] = {\n    nullptr,\n";
    for (const std::string& e : t.entries) out << "    " << Literal(e) << ",\n";
    out << "    \"LastData\",\n";
    for (int k = 0; k < t.emptySlotsAfterEnd; ++k) out << "    nullptr,\n";
    out << "};\n";
  }
  out << "}  // namespace\n\nconst OS_StringTable OS_StringTableInfo[" << tables.size() << "] = {\n";
  for (const Table& t : tables)
    out << "    {" << t.number << ", kStringTable" << t.number << ", " << (t.entries.size() + 2 + t.emptySlotsAfterEnd)
        << "},\n";
  out << "};\n";

  // Rewrite the output only when it changed, so an unchanged table costs no recompilation.
  const std::string text = out.str();
  {
    std::ifstream old(argv[1], std::ios::binary);
    std::ostringstream was;
    was << old.rdbuf();
    if (old && was.str() == text) return 0;
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << text;
  if (!file) Fail(argv[1], 0, "cannot be written");
  return 0;
}
