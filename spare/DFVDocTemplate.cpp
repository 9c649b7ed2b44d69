/*
 * Hosts one document with its frame and view over a placeholder control in a dialog.
 * CreateFromControl measures the placeholder, gives the template the parent and rectangle, then
 * opens an empty document. OpenDocumentFile makes whatever is missing, document before frame,
 * loads or resets the document and only then updates the view. The template owns the document; the
 * frame is also a child of the dialog, so a QPointer tracks it in case the dialog deletes it
 * first. Size changes pass from the placeholder through the event filter to the frame, and from
 * there to the view.
 */
#include "spare/DFVDocTemplate.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QResizeEvent>

#include "controls/dialog_items.h"
#include "controls/open_dialog.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/document_strings.h"

namespace {

// Fields are separated by newlines and counted from 0; too few fields give an empty string. In
// "A\nB\n\nD", field 1 starts at offset 2 and ends at the newline at 3, giving "B"; field 2 is
// empty.
std::string FieldOf(const std::string& text, int field)
{
    size_t start = 0;
    for (int i = 0; i < field; ++i) {
        start = text.find('\n', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    // For the last field find returns npos; the huge count that results is cut by substr at the
    // end of the text.
    return text.substr(start, text.find('\n', start) - start);
}

}  // namespace

BOOL CDFVFrameWnd::CreateInParent(UINT resourceId, DWORD, const QRect& rect, QWidget* parent, DWORD,
                                  CCreateContext* context)
{
    if (!parent)
        return FALSE;
    m_helpId = resourceId;
    if (HasResString(resourceId))
        setWindowTitle(QString::fromStdString(FieldOf(LoadResString(resourceId), 0)));
    // Qt hides a widget when its parent changes, so the frame stays invisible until
    // InitialUpdateFrame shows it.
    setParent(parent);
    setGeometry(rect);
    if (context && context->m_pNewViewClass && context->m_pCurrentDoc) {
        m_view = context->m_pNewViewClass(context->m_pCurrentDoc);
        if (m_view) {
            m_view->setParent(this);
            m_view->setGeometry(0, 0, rect.width(), rect.height());
            m_view->show();
        }
    }
    return TRUE;
}

void CDFVFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible)
{
    // The view is updated before the frame appears, so it is first shown with the document's
    // content already taken in.
    if (m_view)
        m_view->OnInitialUpdate();
    setVisible(makeVisible);
    // The frame and the placeholder share the same area; raising puts the frame on top of its
    // siblings.
    if (makeVisible)
        raise();
}

void CDFVFrameWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->resize(event->size());
}

CDFVDocTemplate::CDFVDocTemplate(UINT resourceId, DocumentClass documentClass, FrameClass frameClass,
                                 ViewClass viewClass)
    : m_resourceId(resourceId), m_documentClass(std::move(documentClass)),
      m_frameClass(std::move(frameClass)), m_viewClass(std::move(viewClass))
{
}

CDFVDocTemplate::~CDFVDocTemplate()
{
    // Runs before the members are destroyed, so the frame and its view go while the document they
    // refer to still exists.
    DestroyFrame();
}

void CDFVDocTemplate::DestroyFrame()
{
    // The pointer is already null if the dialog deleted the frame, and deleting null does nothing.
    delete m_frame.data();
    m_frame = nullptr;
}

void CDFVDocTemplate::SetFrameRect(const QRect& rect, DWORD style, DWORD exStyle)
{
    m_frameRect = rect;
    m_frameStyle = style;
    m_frameExStyle = exStyle;
}

CDFVFrameWnd* CDFVDocTemplate::CreateNewFrame(CDocument* document, CDFVFrameWnd* other)
{
    if (!m_frameClass)
        return nullptr;
    CDFVFrameWnd* frame = m_frameClass();
    if (!frame)
        return nullptr;
    // The context lives on the stack, so a frame class may use it only during CreateInParent.
    CCreateContext context;
    context.m_pNewViewClass = m_viewClass;
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = other;
    if (!frame->CreateInParent(m_resourceId, m_frameStyle, m_frameRect, m_parent, m_frameExStyle, &context)) {
        delete frame;
        MessageBox("cannot load create the frame", "", MB_OK);
        return nullptr;
    }
    m_frame = frame;
    return frame;
}

std::string CDFVDocTemplate::GetDocString(int field) const
{
    return FieldOf(LoadResString(m_resourceId), field);
}

void CDFVDocTemplate::SetDefaultTitle(CDocument* document) const
{
    const std::string name = GetDocString(1);
    document->SetTitle(name.empty() ? "Untitled" : name);
}

CDocument* CDFVDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible)
{
    CDocument* document = m_document.get();
    bool newDocument = false;
    if (document) {
        // A refusal here leaves the current document and frame as they were.
        if (!document->SaveModified())
            return nullptr;
    } else {
        m_document = m_documentClass ? m_documentClass() : nullptr;
        document = m_document.get();
        newDocument = true;
        if (!document) {
            AfxMessageBox(IDS_CANNOT_CREATE_DOC);
            return nullptr;
        }
    }

    // The template's own frame, not the application's main window.
    bool newFrame = false;
    // Also true for an existing document whose frame has been destroyed; it then gets a new one.
    if (!m_frame) {
        if (!CreateNewFrame(document, nullptr)) {
            AfxMessageBox(IDS_CANNOT_CREATE_DOC);
            if (newDocument)
                m_document.reset();
            return nullptr;
        }
        newFrame = true;
    }

    // Removes only what this call made, the frame before the document its view points to. After
    // it, `document` may dangle, so the callers return null at once.
    auto undoNew = [&] {
        if (newFrame)
            DestroyFrame();
        if (newDocument)
            m_document.reset();
    };
    if (path) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const BOOL opened = document->OnOpenDocument(path);
        QApplication::restoreOverrideCursor();
        if (!opened) {
            // A document that existed before the call is kept, but a failed load may have left it
            // half filled, so it is reset to an empty one with the default title.
            if (!newDocument) {
                SetDefaultTitle(document);
                document->OnNewDocument();
            }
            undoNew();
            return nullptr;
        }
        document->SetPathName(path);
    } else {
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            undoNew();
            return nullptr;
        }
    }
    m_frame->InitialUpdateFrame(document, makeVisible);
    return document;
}

// With the name "Logs" and the extension ".log" the list starts with "Logs|*.log|" and the default
// extension is "log". If either field is empty, only the all-files entry remains and
// `defaultExtension` is not written.
std::string CDFVDocTemplate::FilterList(std::string* defaultExtension) const
{
    std::string filter;
    const std::string name = GetDocString(3);
    const std::string extension = GetDocString(4);
    if (!name.empty() && !extension.empty()) {
        filter += name + "|*" + extension + "|";
        if (defaultExtension)
            *defaultExtension = extension[0] == '.' ? extension.substr(1) : extension;
    }
    filter += LoadResString(IDS_ALL_FILES_FILTER) + "|*.*||";
    return filter;
}

// `fileName` changes only when a file was chosen. The default extension is used only for saving,
// where the dialog adds it to a name typed without one.
BOOL CDFVDocTemplate::PromptFileName(std::string& fileName, UINT titleId, DWORD, BOOL openDialog)
{
    std::string extension;
    const std::string filter = FilterList(&extension);
    if (openDialog) {
        OpenDialogRequest request;
        request.title = LoadResString(titleId);
        request.filter = filter;
        const OpenDialogAnswer answer = RunOpenDialog(m_parent, request);
        if (!answer.ok || answer.files.empty())
            return FALSE;
        fileName = answer.files.front();
        return TRUE;
    }
    QFileDialog dialog(m_parent, QString::fromStdString(LoadResString(titleId)),
                       QString::fromStdString(fileName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromStdString(extension));
    QStringList names;
    for (const std::string& entry : DialogNameFilters(filter))
        names << QString::fromStdString(entry);
    dialog.setNameFilters(names);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FALSE;
    fileName = dialog.selectedFiles().front().toStdString();
    return TRUE;
}

BOOL CDFVCtrl::CreateFromControl(QWidget* parent, UINT controlId, UINT resourceId,
                                 CDFVDocTemplate::DocumentClass documentClass,
                                 CDFVDocTemplate::FrameClass frameClass,
                                 CDFVDocTemplate::ViewClass viewClass, DWORD frameStyle,
                                 DWORD frameExStyle)
{
    QWidget* placeholder = parent ? GetDlgItem(parent, static_cast<int>(controlId)) : nullptr;
    if (!placeholder)
        return FALSE;
    m_parent = parent;
    m_placeholder = placeholder;
    placeholder->installEventFilter(this);
    m_template = std::make_shared<CDFVDocTemplate>(resourceId, std::move(documentClass),
                                                   std::move(frameClass), std::move(viewClass));
    m_template->SetParent(parent);
    // mapTo also covers a placeholder nested in another widget: at (5, 5) inside a group box at
    // (10, 20) of the dialog, it gives (15, 25).
    const QRect rect(placeholder->mapTo(parent, QPoint(0, 0)), placeholder->size());
    m_template->SetFrameRect(rect, frameStyle, frameExStyle);
    // The parent and rectangle must be set by now, because this call creates the frame from them.
    m_template->OpenDocumentFile(nullptr, TRUE);
    return TRUE;
}

bool CDFVCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed before the template exists, hence the check of m_template. The event
    // type makes the cast below valid.
    if (watched == m_placeholder && event->type() == QEvent::Resize && m_template) {
        if (CDFVFrameWnd* frame = m_template->GetFrame())
            frame->resize(static_cast<QResizeEvent*>(event)->size());
    }
    // The base class returns false, so the placeholder still handles its own resize.
    return QObject::eventFilter(watched, event);
}
