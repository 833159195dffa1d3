// The document template and the document manager. The template makes each document
// together with its child frame and view, keeps the list of its open documents (it owns
// them), and takes the new frame away again when the document cannot be made or read.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "porvane/stream.h"

class CChildFrame;
class CFGXAppDoc;
class QMdiArea;

class CFGXDocTemplate {
 public:
  CFGXDocTemplate();
  virtual ~CFGXDocTemplate();
  CFGXDocTemplate(const CFGXDocTemplate&) = delete;
  CFGXDocTemplate& operator=(const CFGXDocTemplate&) = delete;

  // A document of the file (a new book for an empty path) in a new frame; none when it
  // cannot be made or read (the error has been reported).
  virtual CFGXAppDoc* OpenDocumentFile(const QString& path, bool makeVisible);
  // The same for a document already fetched into the stream (which the document disposes);
  // the path names it.
  CFGXAppDoc* OpenDocumentStream(const QString& path, StreamID stream, bool makeVisible);
  // Another frame with a view for the document.
  CChildFrame* CreateNewFrame(CFGXAppDoc* document);

  // Frames go into this area; without one they are windows of their own.
  void SetMdiArea(QMdiArea* area) { m_pMdiArea = area; }
  int32_t DocumentCount() const { return static_cast<int32_t>(m_documents.size()); }
  CFGXAppDoc* DocumentAt(int32_t index) const { return m_documents[static_cast<size_t>(index)].get(); }
  // Deletes the document (its frames must be gone).
  void RemoveDocument(CFGXAppDoc* document);
  // Closes every document.
  void CloseAllDocuments();

 private:
  CFGXAppDoc* Open(const QString& path, StreamID stream, bool makeVisible);

  std::vector<std::unique_ptr<CFGXAppDoc>> m_documents;
  QMdiArea* m_pMdiArea = nullptr;
};

class CFgxDocManager {
 public:
  // The file prompt of Open (open set) and of the saves, titled by the resource string.
  // Open offers the document types and every file; a save prompt for a document about to
  // be saved as a web page or construction spec (save kind 3 or 4) offers those two, any
  // other the document's own types. fileName is the proposed name in, the chosen path out;
  // an Open may give several paths in chosen. After OK on a save prompt the document's save
  // kind (and loaded format) is what the chosen type says; the typed name never decides it.
  // True on OK.
  static bool DoPromptFileName(QString& fileName, int32_t titleId, bool open, CFGXDocTemplate* docTemplate,
                               CFGXAppDoc* document, QStringList* chosen = nullptr);
  // The Open command: every file chosen opens in a window of its own, in the order given; one
  // that fails does not stop the rest.
  void OnFileOpen();
  void AddDocTemplate(std::unique_ptr<CFGXDocTemplate> docTemplate);
  CFGXDocTemplate* GetDocTemplate() const { return m_template.get(); }
  // A new document through the template; none without one.
  CFGXAppDoc* OnFileNew();
  CFGXAppDoc* OpenDocumentFile(const QString& path, bool makeVisible = true);

 private:
  std::unique_ptr<CFGXDocTemplate> m_template;
};
