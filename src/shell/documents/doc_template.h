// The document template and the document manager. The template makes each document
// together with its child frame and view, keeps the list of its open documents (it owns
// them), and takes the new frame away again when the document cannot be made or read.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "port/front_end/front_end_app.h"
#include "porvane/stream.h"

class CChildFrame;
class CFGXAppDoc;
class QMdiArea;

class CFGXDocTemplate {
 public:
  // How well the template fits a path (MatchDocType).
  enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

  CFGXDocTemplate();
  virtual ~CFGXDocTemplate();
  CFGXDocTemplate(const CFGXDocTemplate&) = delete;
  CFGXDocTemplate& operator=(const CFGXDocTemplate&) = delete;

  // A document of the file (a new book for an empty path) in a new frame; none when it
  // cannot be made or read (the error has been reported). A file that is open already
  // opens again as a further document.
  virtual CFGXAppDoc* OpenDocumentFile(const QString& path, bool makeVisible);
  // A document of a book already fetched into the stream (which the document disposes),
  // titled with the name; it has no path, so that its first Save asks for one.
  CFGXAppDoc* OpenDocumentFile(StreamID stream, const QString& name, bool makeVisible);
  // Whether the template opens the path: a document file is native; one that is open
  // already opens again (never yesAlreadyOpen), so *matching is always none.
  virtual Confidence MatchDocType(const QString& path, CFGXAppDoc** matching) const;
  // A new document's title: the core's next unique untitled name.
  virtual void SetDefaultTitle(CFGXAppDoc* document);
  // Another frame with a view for the document.
  CChildFrame* CreateNewFrame(CFGXAppDoc* document);

  // The filter name and extension (with its dot) of the template's document string.
  static QString FilterName();
  static QString FilterExtension();

  // Frames go into this area; without one they are windows of their own.
  void SetMdiArea(QMdiArea* area) { m_pMdiArea = area; }
  int32_t DocumentCount() const { return static_cast<int32_t>(m_documents.size()); }
  CFGXAppDoc* DocumentAt(int32_t index) const { return m_documents[static_cast<size_t>(index)].get(); }
  // Deletes the document (its frames must be gone).
  void RemoveDocument(CFGXAppDoc* document);
  // Closes every document.
  void CloseAllDocuments();

 private:
  CFGXAppDoc* Open(const QString& path, StreamID stream, const QString& name, bool makeVisible);

  std::vector<std::unique_ptr<CFGXAppDoc>> m_documents;
  QMdiArea* m_pMdiArea = nullptr;
};

// Where the last web page or construction spec was saved, ending in "/"; empty until the
// first web prompt, which starts in the user's documents folder.
extern char16_t gLastWebExportFolder[kAppPathCapacity];

// The folder part of the path: everything up to its last "/" (so "/" for "/a.fgx" and for
// "/"); empty for a bare name, which names no folder.
QString StripToFolder(const QString& path);
// The name with the text after its last "." replaced by the extension, when that dot is
// not the first character of the file name; other names are given back as they are.
QString ReplaceFileExtension(const QString& name, const QString& extension);
// gLastWebExportFolder, filled with the documents folder on first use.
QString GetLastWebExportFolder();

class CFgxDocManager {
 public:
  // The file prompt of Open (open set) and of the saves, titled by the resource string.
  // Open offers the document types and every file and may give several paths (in chosen,
  // in the dialog's order; fileName is the first). A save prompt for a document about to
  // be saved as a web page or construction spec (save kind 3 or 4) offers those two and
  // starts where the last one went; any other offers the document's own types. fileName is
  // the proposed name in, the chosen path out. After OK on a save prompt the document's
  // save kind (and loaded format) is the type meant: the selected type when the chosen file
  // name holds its extension, else the first type whose extension it holds, else the
  // selected one. OK also remembers the chosen folder for the next prompt of its kind.
  // Cancel changes nothing. The document is the frontmost sketch's when none is given.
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
