// What a command shows and does while the module that implements it does not exist yet:
// its item is disabled with the command's first text, and its action, should anything run
// it, tells the log that the command is not available instead of acting.
#pragma once

#include <cstdint>

// Writes the line "UIC <procedure> not available yet" to the log.
void UIC_ReportCommandNotAvailable(const char* procedure);
// The appearance of a command whose appearance procedure is not built: the row's text, no
// embellishment, action 0 with argument 0, disabled (returns 0).
int32_t UIC_UnavailableAppearance(uint16_t slot, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                                  int32_t* actionArgument);

// Defines an action procedure that reports that its command is not available yet.
#define UIC_UNAVAILABLE_ACTION(name) \
  void name(int32_t) { UIC_ReportCommandNotAvailable(#name); }

// Defines an appearance procedure that shows its command disabled.
#define UIC_UNAVAILABLE_APPEARANCE(name)                                                                 \
  int32_t name(uint16_t slot, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex, \
               int32_t* actionArgument) {                                                                \
    return UIC_UnavailableAppearance(slot, textID, embellishment, actionIndex, actionArgument);          \
  }
