// Recording a custom tool from the selection, in the least form the current custom tool
// needs until recording exists: no selection defines a tool yet.
#pragma once

#include <cstdint>

struct Sketch;

// A new script recorded from the current sketch's selection and named by the user: 0 with
// the script, 100 out of memory, 105 cancelled, 200 the selection defines no tool. Least
// form: 200, with no script.
int32_t Script_MakeFromSelections(Sketch** script);
// Tests only: the recorder that Script_MakeFromSelections runs instead (null restores it).
void ScriptRecord_Debug_UseRecorder(int32_t (*recorder)(Sketch** script));
