// Object descriptions: the sentences of the information tool, the object properties and
// the construction descriptions of custom tools ("^A connects ^B and ^C.^#"), built from the
// description templates (string table 11) and the existence texts (string table 12), and the
// debug description of an object written to a log file. Every function works on the current
// sketch.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

constexpr int32_t kDescriptionTable = 11;
constexpr int32_t kExistenceTable = 12;
// Values of parameters are cut to this many units.
constexpr int32_t kDescriptionValueUnits = 256;

// The entry of table 11 that describes the object (detail asks for the longer form where
// there is one).
int32_t objDescriptionString(GObj gobj, int detail);
// A new terminated text (Porv_malloc, tag "GObj_DescriptionText"; the caller frees it with
// Porv_free) describing the object; null when memory is refused.
char16_t* GObj_GetDescriptionString(GObj gobj);
// The template of the table's entry, filled for the object; as above.
char16_t* GObj_InstantiateDescriptionText(GObj gobj, int32_t table, int32_t entry);
// The value of one parameter of a description template for the object the context names
// (a DescriptionContext): its length, and with a buffer at most capacity units of it written
// (not terminated). Parameters are those of the description templates.
struct DescriptionContext {
  GObj gobj;
};
int32_t getDescriptionTextCallbackProc(char16_t parameter, int32_t flavor, void* context, int32_t capacity,
                                       char16_t* out);
// 1 with the existence text (table 12, terminated in out) when the object does not exist and
// is not in a custom tool; *parent is the one undefined parent the text names, when there is
// exactly one (*hasParent 1).
int getDescriptionTextExistenceParam(GObj gobj, char16_t* out, int32_t capacity, int* hasParent, GObj* parent);
