// Shouters and their listeners.
#pragma once

struct Listener;

struct Shouter {
  Listener* head;
};

// The application's shouter; its listeners hear the goodbye at shutdown.
extern Shouter gApplicationShouter;

// Says goodbye to every listener of the shouter and removes them.
void Listening_StopAllListeners(Shouter* shouter);
