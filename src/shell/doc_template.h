// The document template and the document manager of the application. Documents with their
// frames and views are not built yet: the template makes none, so a new document leaves the
// main window empty and opening a file fails.
#pragma once

#include <QString>
#include <memory>

class CFGXAppDoc;

class CFGXDocTemplate {
 public:
  virtual ~CFGXDocTemplate() = default;
  // A document of the file (a new book for an empty path) in a new frame; none when it
  // cannot be made.
  virtual CFGXAppDoc* OpenDocumentFile(const QString& path, bool makeVisible);
};

class CFgxDocManager {
 public:
  void AddDocTemplate(std::unique_ptr<CFGXDocTemplate> docTemplate);
  CFGXDocTemplate* GetDocTemplate() const { return m_template.get(); }
  // A new document through the template; none without one.
  CFGXAppDoc* OnFileNew();
  CFGXAppDoc* OpenDocumentFile(const QString& path, bool makeVisible = true);

 private:
  std::unique_ptr<CFGXDocTemplate> m_template;
};
