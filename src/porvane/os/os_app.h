// Start-up services of the platform layer and small numeric services.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

// The port's own start-up stage (decimal separator, menu module); 1 on success.
int OS_Initialize();
void OS_Terminate();
// Copies the preferences file's path (at most 260 units with the terminator). Returns 1.
int OS_GetPreferencesPath(char16_t* buffer);
// Sets the shared drawing metrics to their defaults. Returns 1.
int OS_SetDefaultDrawingMetrics();
struct Prefs;

// The system beep: an action could not be done.
void OS_Beep();
// Called after points were merged and after a value was stepped by a gesture; this platform
// has nothing to do there.
void OS_AfterMergeHook();

// The screen resolution in dots per inch.
int32_t OS_GetScreenResolution();
// Puts the screen's resolution into the factory-default preferences.
void OS_SetDefaultScreenResolution(Prefs* prefs);
// The idle pump, callable from any modal loop of the user-interface thread: one tick of the
// core's scheduler (once the default menu bar exists and unless idle is suspended), then the
// front sketch's dirty region is drawn; with gated set also the content bounds and scroll
// bars. Whether the core wants more idle time. A nested call answers 1 at once.
int OS_RunIdle(int32_t gated);
// Queues again (priority 2) the job that loads the tool folder's documents at idle; the
// flag asks it to report its results.
void OS_QueueLoadToolFolder(int32_t flags);
// Releases the cached resource pictures held in the global blob library.
void OS_PictureRes_ReleaseCachedResources();
int32_t OS_EffCon_NumDistinctProcessingResources();
int OS_DoubleIsNaN(const double* value);
int OS_IsFinite(double value);
// A question over the main window. Flags: bit 0 set gives OK, with Cancel when bit 1 is set;
// bit 0 clear with bits 2 and 3 set gives Yes and No, with Cancel when bit 1 is set; anything
// else gives OK alone. Returns 1 for OK or Yes, 0 for No or Cancel. With allowIdle 0 idle
// processing is suspended while the box is shown. The fourth argument is not used.
int OS_MessageBox(const char16_t* title, const char16_t* message, int32_t flags, int32_t unused, int32_t allowIdle);
// The same with the caption taken from an OS string table (at most 256 units).
int OS_MessageBoxFromStringTable(int32_t table, uint16_t entry, const char16_t* message, int32_t flags,
                                 int32_t allowIdle);
// A report box with Abort, Retry and Ignore; the choice as kOSButton_Abort, _Retry or
// _Ignore (Ignore when no answer can be had).
constexpr int32_t kOSButton_Abort = 16;
constexpr int32_t kOSButton_Retry = 32;
constexpr int32_t kOSButton_Ignore = 64;
int32_t OS_AbortRetryIgnoreBox(const char16_t* title, const char16_t* message);
// The decimal separator of number texts.
extern char gDecimalSeparator;
