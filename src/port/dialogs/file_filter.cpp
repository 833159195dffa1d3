/*
 * Reads semicolon-separated wildcard lists, either to match a file name or to derive extensions
 * with their dot.
 */
#include "port/dialogs/file_filter.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
constexpr qsizetype kLongestPatternList = 259;
}

bool Win_MatchFileFilter(const QString& fileName, const QString& patterns) {
  // A longer list matches nothing rather than being cut.
  if (patterns.size() > kLongestPatternList) return false;
  const QString name = QFileInfo(fileName).fileName();
  if (name.isEmpty()) return false;
  for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString trimmed = pattern.trimmed();
    if (trimmed.isEmpty()) continue;
    // The expression is anchored, so the whole name has to match: "*.txt" accepts "A.TXT" but not
    // "a.txt.bak".
    const QRegularExpression expression(
        QRegularExpression::wildcardToRegularExpression(trimmed),
        QRegularExpression::CaseInsensitiveOption);
    if (expression.match(name).hasMatch()) return true;
  }
  return false;
}

QString Win_FileTypeExtension(const QString& patterns) {
  // "*.txt" gives ".txt"; a list, "*.*", "*.t?t" and "*." give an empty string.
  if (patterns.contains(QLatin1Char(';')) || !patterns.startsWith(QStringLiteral("*.")) ||
      patterns.indexOf(QLatin1Char('*'), 1) >= 0 || patterns.indexOf(QLatin1Char('?')) >= 0 || patterns.size() < 3)
    return {};
  return patterns.mid(1);
}

// Unusable patterns are skipped one by one: "*.jpg; *.*; *.png" gives ".jpg" and ".png".
QStringList Win_CompletionExtensions(const QString& patterns) {
  QStringList extensions;
  for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString trimmed = pattern.trimmed();
    if (!trimmed.startsWith(QStringLiteral("*.")) || trimmed.indexOf(QLatin1Char('*'), 1) >= 0 ||
        trimmed.indexOf(QLatin1Char('?')) >= 0 || trimmed.size() < 3)
      continue;
    extensions << trimmed.mid(1);
  }
  return extensions;
}
