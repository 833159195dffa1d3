#include "shell/doc_template.h"

#include <QFileInfo>
#include <QMdiArea>
#include <algorithm>

#include "books/file_util.h"
#include "porvane/stream.h"
#include "shell/cfgx_doc.h"
#include "shell/cfgx_view.h"
#include "shell/child_frame.h"

namespace {

constexpr int32_t kUntitledCapacity = 64;

QString UntitledName() {
  char16_t name[kUntitledCapacity] = {};
  File_GenerateUniqueUntitledName(name, kUntitledCapacity);
  return QString::fromUtf16(name);
}

}  // namespace

CFGXDocTemplate::CFGXDocTemplate() = default;

CFGXDocTemplate::~CFGXDocTemplate() { CloseAllDocuments(); }

CChildFrame* CFGXDocTemplate::CreateNewFrame(CFGXAppDoc* document) {
  auto* frame = new CChildFrame(document);
  if (m_pMdiArea) m_pMdiArea->addSubWindow(frame);
  frame->resize(640, 480);
  return frame;
}

CFGXAppDoc* CFGXDocTemplate::Open(const QString& path, StreamID stream, bool makeVisible) {
  m_documents.push_back(std::make_unique<CFGXAppDoc>(this));
  CFGXAppDoc* document = m_documents.back().get();
  CChildFrame* frame = CreateNewFrame(document);
  const bool made = path.isEmpty() && stream == 0 ? document->OnNewDocument() : document->OpenBook(path, stream);
  if (!made) {
    // The new frame goes; nothing else changes.
    frame->DestroyFrame();
    RemoveDocument(document);
    return nullptr;
  }
  if (path.isEmpty()) {
    document->SetTitle(UntitledName());
  } else {
    document->SetPathName(path);
    document->SetTitle(QFileInfo(path).fileName());
  }
  if (CFGXView* view = frame->GetView()) {
    view->OnInitialUpdate();
    view->AttachToBook(document->GetBook());
  }
  document->RebuildPageTabs();
  if (makeVisible) frame->ActivateFrame();
  return document;
}

CFGXAppDoc* CFGXDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible) {
  return Open(path, 0, makeVisible);
}

CFGXAppDoc* CFGXDocTemplate::OpenDocumentStream(const QString& path, StreamID stream, bool makeVisible) {
  return Open(path, stream, makeVisible);
}

void CFGXDocTemplate::RemoveDocument(CFGXAppDoc* document) {
  const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                  [document](const std::unique_ptr<CFGXAppDoc>& d) { return d.get() == document; });
  if (found == m_documents.end()) return;
  std::unique_ptr<CFGXAppDoc> gone = std::move(*found);
  m_documents.erase(found);
}

void CFGXDocTemplate::CloseAllDocuments() {
  while (!m_documents.empty()) m_documents.back()->OnCloseDocument();
}

void CFgxDocManager::AddDocTemplate(std::unique_ptr<CFGXDocTemplate> docTemplate) {
  m_template = std::move(docTemplate);
}

CFGXAppDoc* CFgxDocManager::OnFileNew() { return m_template ? m_template->OpenDocumentFile(QString(), true) : nullptr; }

CFGXAppDoc* CFgxDocManager::OpenDocumentFile(const QString& path, bool makeVisible) {
  return m_template ? m_template->OpenDocumentFile(path, makeVisible) : nullptr;
}
