#include "porvane/stream.h"

namespace {
bool gStreamsReady = false;
}

int StreamInit() {
  gStreamsReady = true;
  return 1;
}

void StreamTerminate() { gStreamsReady = false; }

bool Stream_IsInitialized() { return gStreamsReady; }
