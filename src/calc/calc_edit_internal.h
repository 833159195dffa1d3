// What the parts of the calculator editor share inside the session's record.
#pragma once

#include "calc/calc_edit.h"

// The session's token entries; null before a session.
CalcEditToken* CalcEdit_Tokens();
// Frees the token's notation, which is built again on the next draw.
void CalcEdit_DisposeTokenNode(CalcEditToken* token);
