// File-name patterns of the "*.fgx;*.fg4" kind, as file choosers and drop targets use them.
#pragma once

#include <QString>

// Whether the file name (a path's folders are ignored) matches one of the ";"-separated
// wildcard patterns, letters compared without case. A list longer than 259 units matches
// nothing.
bool Win_MatchFileFilter(const QString& fileName, const QString& patterns);
