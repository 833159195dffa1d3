// Deferred user interactions, offered one per idle call.
#pragma once

// Tells every pending interaction to cancel and empties the queue.
void Porvane_FlushInteractions();
