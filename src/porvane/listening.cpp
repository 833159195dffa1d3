#include "porvane/listening.h"

Shouter gApplicationShouter = {nullptr};

void Listening_StopAllListeners(Shouter* shouter) { shouter->head = nullptr; }
