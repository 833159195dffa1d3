// File-name patterns of the "*.fgx;*.fg4" kind, as file choosers and drop targets use them.
#pragma once

#include <QString>
#include <QStringList>

// Whether the file name (a path's folders are ignored) matches one of the ";"-separated
// wildcard patterns, letters compared without case. A list longer than 259 units matches
// nothing.
bool Win_MatchFileFilter(const QString& fileName, const QString& patterns);

// The extension a file type gives a name, with its dot: that of its only pattern "*.ext"
// (".fgx" for "*.fgx"); empty for a type of several patterns or of further wildcards.
QString Win_FileTypeExtension(const QString& patterns);

// The extensions, with their dots and in order, that complete a name typed without one
// for the ";"-separated patterns: each pattern without its leading "*"; patterns with a
// further wildcard ("*.*", "*") complete nothing.
QStringList Win_CompletionExtensions(const QString& patterns);
