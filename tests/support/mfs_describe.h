// Notation trees in a short form for tests: text 'x', runs [a b], style nodes by their
// attributes (i italic, u underlined, oN overline type N, sN other attributes), sub(..) and
// sup(..), frac(..), ( ) for parentheses, sqrt(..), |..|, {..}, !code for symbols, 0 for null
// nodes, kN(..) for other kinds. Greek letters alpha, Delta; other units above 127 as ?.
#pragma once

#include <string>

#include "porvane/memory/gmem.h"

std::string MFS_Describe(MemRef node);
// The tree as plain text (UTF-8), as the plain-text export writes it.
std::string MFS_PlainText(MemRef node);
// Everything measuring leaves in the tree, node by node, hidden cases included: states,
// child counts, offsets, metrics and what text and brace nodes keep of their measuring.
std::string MFS_DescribeMeasured(MemRef node);
