#include "porvane/ini/key_file.h"

#include "porvane/index_lines.h"

namespace {

struct Client {
  KeyFileProc proc;
  void* data;
};

int32_t Hand(const IndexLineRecord* line, void* client) {
  const auto* c = static_cast<const Client*>(client);
  return c->proc(c->data, line->type == kIndexLine_Section ? kKeyFile_Section : kKeyFile_Key, line->name, line->value);
}

}  // namespace

// The line reader of collection indexes is the key-file reader: the two formats are one.
int32_t KeyFile_Read(StreamID stream, int32_t encoding, KeyFileProc proc, void* data) {
  Client client{proc, data};
  return RDB_ParseIndexLines(stream, encoding, Hand, &client);
}
