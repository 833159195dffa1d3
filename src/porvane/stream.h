// The stream table.
#pragma once

// Prepares the stream table; 1 on success.
int StreamInit();
void StreamTerminate();
bool Stream_IsInitialized();
