// The platform's part of ink, in its least form until the view draws ink: events are only
// told to an installed sink, so a stroke draws nothing on screen and collection ending makes
// no picture yet.
#include "porvane/os/os_ink.h"

#include "port/port_state.h"

void OS_Ink_HandleEvent(int32_t event) {
  if (const Port_InkEventSink& sink = Port_State().inkEvents) sink(event);
}
