/*
 * Tests a bare file name against each wildcard of a list in turn and stops at the first that fits.
 */
#include "port/file_filter.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
constexpr qsizetype kLongestPatternList = 259;
}

bool Win_MatchFileFilter(const QString& fileName, const QString& patterns) {
  if (patterns.size() > kLongestPatternList) return false;
  const QString name = QFileInfo(fileName).fileName();
  if (name.isEmpty()) return false;
  for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString trimmed = pattern.trimmed();
    if (trimmed.isEmpty()) continue;
    // The converted expression is anchored at both ends, so "*.fgx" takes "A.FGX" but not
    // "a.fgx.bak".
    const QRegularExpression expression(
        QRegularExpression::wildcardToRegularExpression(trimmed),
        QRegularExpression::CaseInsensitiveOption);
    if (expression.match(name).hasMatch()) return true;
  }
  return false;
}
