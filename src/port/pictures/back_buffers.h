// The accelerated back buffers of transformed pictures. The Direct3D-style one cannot exist
// here and answers "not available"; the OpenGL one (port/pictures/gl_back_buffer.h) runs on EGL.
#pragma once

// Whether the Direct3D-style back buffer can be used (never on this system).
bool DXBackBuffer_IsAvailable();
// Makes the back buffer; false when it is not available.
bool DXBackBuffer_Create();
void DXBackBuffer_Dispose();
// Makes the OpenGL back buffer's context (there is no window); false when OpenGL cannot
// start, and then the meshes are drawn with the painter.
bool OS_OpenGL_CreateBackBufferWindow();
// Deletes the framebuffer and the context.
void OS_OpenGL_DisposeBackBuffer();
