// The style of an exported object: what every object has (hidden, selectable, traced), each
// written only when it differs from what the viewer assumes.
#include "books/web_style.h"

#include "books/json_writer.h"

int32_t WebExport_WriteStyle(JSONWriter* writer, GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  JSONSavedState style{};
  JSON_Container(writer, &style, "style", kJSON_BeginObject);
  int32_t e = 0;
  if (rec->hidden) e = JSON_WriteBoolItem(writer, "hidden", 1);
  if (!e && !rec->arrowSelectable) e = JSON_WriteBoolItem(writer, "selectable", 0);
  if (!e && rec->traced) e = JSON_WriteBoolItem(writer, "traced", 1);
  const int32_t end = JSON_Container(writer, &style, "style", kJSON_EndObject);
  return e ? e : end;
}
