// Least form; see the header.
#include "scripts/script_record.h"

namespace {
constexpr int32_t kNoToolDefined = 200;
int32_t (*sRecorder)(Sketch** script) = nullptr;
}  // namespace

int32_t Script_MakeFromSelections(Sketch** script) {
  *script = nullptr;
  return sRecorder ? sRecorder(script) : kNoToolDefined;
}

void ScriptRecord_Debug_UseRecorder(int32_t (*recorder)(Sketch** script)) { sRecorder = recorder; }
