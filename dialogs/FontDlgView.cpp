/*
 * Puts the text dialog on screen and passes its events to CFontDlg, which the window owns. Edits
 * go straight to OnTextChanged, OK is first checked by OnOK, and the end of the dialog runs
 * OnDestroy. Lines end in LF inside the edit and in CR LF on the CFontDlg side, so the text is
 * converted on each crossing. The two open functions build the logic object, wrap it in a window
 * and show it.
 */
#include "dialogs/FontDlgView.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogPlacement.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "platform/help_topic.h"
#include "res/help_topics.h"
#include "view/ImageObjectView.h"

namespace {

// The edit's lines joined by CR LF, the way text layers keep them.
std::string TextOf(const QPlainTextEdit* edit)
{
    return edit->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

} // namespace

FontDlgView::FontDlgView(std::unique_ptr<CFontDlg> dlg, CImageObjectView* view)
    : QDialog(view ? view->window() : nullptr), m_dlg(std::move(dlg))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Text"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter or paste your text in here:"), this));
    m_edit = new QPlainTextEdit(this);
    // The edit is filled before textChanged is connected below, so showing an existing layer's
    // text does not count as a change by the user.
    m_edit->setPlainText(QString::fromStdString(m_dlg->m_strText).replace(
        QStringLiteral("\r\n"), QStringLiteral("\n")));
    layout->addWidget(m_edit, 1);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Close | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShowHelpTopic(kHelpTopicText); });
    layout->addWidget(buttons);
    KeepDialogPosition(this);
    // The hold is released when the dialog finishes, without waiting for the deferred deletion
    // that WA_DeleteOnClose brings.
    connect(this, &QDialog::finished, this, [this] { m_dlg->OnDestroy(); });
    connect(m_edit, &QPlainTextEdit::textChanged, this,
            [this] { m_dlg->OnTextChanged(TextOf(m_edit)); });
    if (view) {
        // The document goes with its view: nothing is applied to it after that.
        connect(view, &QObject::destroyed, this, [this] {
            // Detaching precedes close, so that nothing run by the closing can reach the document
            // through the dialog.
            m_dlg->DetachDocument();
            close();
        });
    }
}

void FontDlgView::accept()
{
    if (m_dlg->OnOK(TextOf(m_edit)))
        QDialog::accept();
}

void FontDlgView::Open()
{
    show();
    m_edit->setFocus();
    // The function captures this window, and OnDestroy drops it when the dialog finishes.
    m_dlg->OnOpened([this] { close(); });
}

FontDlgView* OpenTextDialog(CImageObjectView* view, int x, int y)
{
    auto* window = new FontDlgView(std::make_unique<CFontDlg>(view->GetImageDoc(), x, y), view);
    window->Open();
    return window;
}

FontDlgView* OpenTextDialogOnLayer(CImageObjectView* view)
{
    CImageDoc* doc = view->GetImageDoc();
    CSprite* layer = doc ? doc->GetActiveLayer() : nullptr;
    if (!layer || !layer->IsTextLayer())
        return nullptr;
    auto dlg = std::make_unique<CFontDlg>(doc, 0, 0);
    // The position 0, 0 is only a placeholder, replaced here by the layer's anchor. This must
    // precede the window, whose constructor copies m_strText into the edit.
    dlg->EditLayer(layer);
    auto* window = new FontDlgView(std::move(dlg), view);
    window->Open();
    return window;
}
