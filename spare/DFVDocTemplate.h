#pragma once
// A document, its frame and its view inside a dialog, in place of a placeholder control:
// CDFVCtrl takes the placeholder's place, CDFVDocTemplate is a single-document template
// that makes its frame as a child of the dialog at the placeholder's rectangle, and
// CDFVFrameWnd is the frame it makes.

#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/Document.h"
#include "view/View.h"

class CDFVDocTemplate;
class CDFVFrameWnd;

// What a new frame needs to make its view.
struct CCreateContext {
    std::function<CView*(CDocument* document)> m_pNewViewClass;
    CDocument* m_pCurrentDoc = nullptr;
    CDFVDocTemplate* m_pNewDocTemplate = nullptr;
    CDFVFrameWnd* m_pCurrentFrame = nullptr;
};

class CDFVFrameWnd : public QWidget {
public:
    CDFVFrameWnd() = default;

    // Becomes a child of `parent` at `rect`, titled by the first line of string `resourceId`
    // (when there is one), with the context's view filling it. FALSE without a parent.
    virtual BOOL CreateInParent(UINT resourceId, DWORD style, const QRect& rect, QWidget* parent,
                                DWORD exStyle, CCreateContext* context);
    // Shows or hides the frame and gives its view its first update.
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible);

    CView* GetActiveView() const { return m_view; }
    UINT GetHelpId() const { return m_helpId; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    UINT m_helpId = 0;
    QPointer<CView> m_view;
};

class CDFVDocTemplate {
public:
    using DocumentClass = std::function<std::unique_ptr<CDocument>()>;
    // Empty: no frame class. A null result: the frame object could not be made.
    using FrameClass = std::function<CDFVFrameWnd*()>;
    using ViewClass = std::function<CView*(CDocument* document)>;

    CDFVDocTemplate(UINT resourceId, DocumentClass documentClass, FrameClass frameClass,
                    ViewClass viewClass);
    ~CDFVDocTemplate();
    CDFVDocTemplate(const CDFVDocTemplate&) = delete;
    CDFVDocTemplate& operator=(const CDFVDocTemplate&) = delete;

    void SetParent(QWidget* parent) { m_parent = parent; }
    void SetFrameRect(const QRect& rect, DWORD style, DWORD exStyle);

    // A frame of the frame class over the frame rectangle; a frame that cannot be created
    // says "cannot load create the frame". Null without a frame class or on failure.
    CDFVFrameWnd* CreateNewFrame(CDocument* document, CDFVFrameWnd* other);
    // Opens `path`, or a new empty document without one, in the template's one document and
    // frame (both made on first use). Null when the document cannot be made or opened.
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible);
    // The file dialog for this template's file type plus "All Files (*.*)"; TRUE after OK
    // with the chosen path in `fileName`.
    virtual BOOL PromptFileName(std::string& fileName, UINT titleId, DWORD flags, BOOL openDialog);

    // The field of the template's string (resourceId): 0 window title, 1 document name,
    // 3 filter name, 4 filter extension.
    std::string GetDocString(int field) const;
    // The filter list of the file dialog and its default extension (without the point).
    std::string FilterList(std::string* defaultExtension) const;

    CDocument* GetDocument() const { return m_document.get(); }
    CDFVFrameWnd* GetFrame() const { return m_frame; }
    QRect GetFrameRect() const { return m_frameRect; }

private:
    void SetDefaultTitle(CDocument* document) const;
    void DestroyFrame();

    UINT m_resourceId;
    DocumentClass m_documentClass;
    FrameClass m_frameClass;
    ViewClass m_viewClass;
    QWidget* m_parent = nullptr;
    QRect m_frameRect;
    DWORD m_frameStyle = 0;
    DWORD m_frameExStyle = 0;
    std::unique_ptr<CDocument> m_document;
    QPointer<CDFVFrameWnd> m_frame;
};

// Takes over a placeholder control of a dialog: the template's frame lies over it and
// follows its size. The template goes with the last holder of it.
class CDFVCtrl : public QObject {
public:
    CDFVCtrl() = default;

    // FALSE when the dialog has no control `controlId`.
    BOOL CreateFromControl(QWidget* parent, UINT controlId, UINT resourceId,
                           CDFVDocTemplate::DocumentClass documentClass,
                           CDFVDocTemplate::FrameClass frameClass, CDFVDocTemplate::ViewClass viewClass,
                           DWORD frameStyle, DWORD frameExStyle);

    std::shared_ptr<CDFVDocTemplate> GetTemplate() const { return m_template; }
    QWidget* Placeholder() const { return m_placeholder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_parent = nullptr;
    QPointer<QWidget> m_placeholder;
    std::shared_ptr<CDFVDocTemplate> m_template;
};
