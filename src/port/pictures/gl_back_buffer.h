// The OpenGL back buffer of transformed pictures: one desktop-GL compatibility context made
// current without a surface (EGL on the surfaceless platform), a framebuffer object of the
// frame's size, the mesh drawn as triangle strips and the pixels read back top row first.
// One for the program; user-interface thread only. A context that cannot start leaves the
// back buffer unavailable for the rest of the run.
#pragma once

#include <cstdint>

#include "port/render/drawing_window.h"

struct INT_Point;
struct MetaPixelCell;

// Makes the context (once); whether the back buffer can be used.
bool OS_OpenGL_InitContext();
bool OS_OpenGL_IsAvailable();
// Makes the context current and a framebuffer of the frame's size (kept while frames keep
// their size) with the frame's rectangle as the projection. width and height (the window's
// size) are not used. false without a context or a complete framebuffer.
bool OS_OpenGL_BeginFrame(int32_t width, int32_t height, const Win_Rect& frame);
Win_Rect OS_OpenGL_GetFrameRect();
int32_t OS_OpenGL_GetWidth();
int32_t OS_OpenGL_GetHeight();
int32_t OS_OpenGL_GetStride();
int32_t OS_OpenGL_GetByteSize();
// The frame's pixels into the buffer in blue, green, red, alpha order, top row first.
void OS_OpenGL_ReadPixels(uint8_t* buffer, int32_t x, int32_t y, int32_t width, int32_t height);
// Makes no context current.
void OS_OpenGL_EndFrame();
void OS_OpenGL_DeleteFramebuffer();
// Draws the cells (rows of columns cells) into the current frame as triangle strips.
void OS_MetaPixelVector_renderVectorSamplesInGL(const MetaPixelCell* cells, int32_t count, int32_t columns);
// Framebuffers made since the program started.
int32_t OS_OpenGL_Debug_FramebuffersMade();

// The vertex sequence of the strips: begin, each vertex (with the colour of its cell, or
// none to keep the current colour), end.
struct OS_MeshStripSink {
  virtual ~OS_MeshStripSink() = default;
  virtual void Begin() = 0;
  virtual void Vertex(const INT_Point& corner, const uint32_t* color) = 0;
  virtual void End() = 0;
};
void OS_Mesh_WalkStrips(const MetaPixelCell* cells, int32_t count, int32_t columns, OS_MeshStripSink& sink);
