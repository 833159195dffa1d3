// The accelerated back buffers of transformed pictures. Neither exists on this system yet:
// each answers "not available", and the pictures are drawn with the painter.
#pragma once

// Whether the Direct3D-style back buffer can be used (never on this system).
bool DXBackBuffer_IsAvailable();
// Makes the back buffer; false when it is not available.
bool DXBackBuffer_Create();
void DXBackBuffer_Dispose();
// Makes the OpenGL back buffer's window; false when OpenGL cannot start.
bool OS_OpenGL_CreateBackBufferWindow();
void OS_OpenGL_DisposeBackBuffer();
