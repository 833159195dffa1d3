/*
 * Each query or creation answers false, and both disposals do nothing.
 */
#include "port/back_buffers.h"

bool DXBackBuffer_IsAvailable() { return false; }
bool DXBackBuffer_Create() { return false; }
void DXBackBuffer_Dispose() {}
bool OS_OpenGL_CreateBackBufferWindow() { return false; }
void OS_OpenGL_DisposeBackBuffer() {}
