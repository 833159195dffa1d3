#include "shell/doc_template.h"

#include <cstdio>

CFGXAppDoc* CFGXDocTemplate::OpenDocumentFile(const QString& path, bool) {
  if (!path.isEmpty()) std::fprintf(stderr, "drafton: %s: documents cannot be opened yet\n", path.toUtf8().constData());
  return nullptr;
}

void CFgxDocManager::AddDocTemplate(std::unique_ptr<CFGXDocTemplate> docTemplate) {
  m_template = std::move(docTemplate);
}

CFGXAppDoc* CFgxDocManager::OnFileNew() { return m_template ? m_template->OpenDocumentFile(QString(), true) : nullptr; }

CFGXAppDoc* CFgxDocManager::OpenDocumentFile(const QString& path, bool makeVisible) {
  return m_template ? m_template->OpenDocumentFile(path, makeVisible) : nullptr;
}
