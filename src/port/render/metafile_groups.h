// Pictures of the selection as vector documents. A recording binds an SVG painter to a
// drawing window; while it lasts, OS_Metafile_BeginGroup and OS_Metafile_EndGroup open and
// close one fragment per object, and the end of the recording joins the fragments into one
// SVG document in which each object is a <g data-bounds="l t r b"> group, in drawing order.
// Groups asked for on any other drawing window (the screen, a printer) mark nothing.
#pragma once

#include <QByteArray>
#include <cstdint>

struct OS_DrawingWindow;

// Starts recording the window's drawing: a picture of width x height pixels whose frame is
// frameWidth x frameHeight hundredths of a millimetre. The window's current painter becomes
// the recording's until Win_Metafile_EndRecording. False when a recording runs already or
// the sizes are not positive.
bool Win_Metafile_BeginRecording(OS_DrawingWindow* window, int32_t width, int32_t height, int32_t frameWidth,
                                 int32_t frameHeight);
// Ends the recording of the window (a group still open is closed) and detaches its painter;
// the SVG document, empty when the window was not recording.
QByteArray Win_Metafile_EndRecording(OS_DrawingWindow* window);
// Whether the window's drawing is being recorded.
bool Win_Metafile_IsRecording(const OS_DrawingWindow* window);
