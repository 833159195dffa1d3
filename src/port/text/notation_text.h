// The plain text of a notation tree: what a message in notation reads as without its layout.
#pragma once

#include <QString>

#include "porvane/memory/gmem.h"

// Empty for none.
QString Win_NotationPlainText(MemRef notation);
