// The Direct3D-style back buffer cannot exist here: it keeps its names and answers "not
// available", so that renderer choice 1 draws with the painter and keeps its stored value.
#include "port/pictures/back_buffers.h"

bool DXBackBuffer_IsAvailable() { return false; }
bool DXBackBuffer_Create() { return false; }
void DXBackBuffer_Dispose() {}
