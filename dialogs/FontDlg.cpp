/*
 * Keeps one text layer of the document in step with the text being typed. Each change arrives in
 * OnTextChanged, which removes the layer for an empty text and otherwise lets ApplyText render it.
 * m_pLayer counts only while m_bLayerMade is set, and the two are changed together. OnOpened and
 * OnDestroy bracket the time in which the dialog can be closed from outside.
 */
#include "dialogs/FontDlg.h"

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/TextToolSettings.h"
#include "platform/message_box.h"
#include "res/layer_strings.h"

CFontDlg::CFontDlg(CImageDoc* doc, int x, int y) : m_pDoc(doc), m_x(x), m_y(y)
{
}

CFontDlg::~CFontDlg()
{
    OnDestroy();
}

void CFontDlg::OnDestroy()
{
    if (!m_hold.Release())
        return;
    m_close = nullptr;
}

void CFontDlg::OnOpened(std::function<void()> close)
{
    m_close = std::move(close);
    m_hold.Open(this);
}

LRESULT CFontDlg::WindowProc(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // A copy: closing the window releases the dialog's own.
    if (message == WM_CLOSE && m_close) {
        const std::function<void()> close = m_close;
        close();
    }
    return 0;
}

void CFontDlg::EditLayer(CSprite* layer)
{
    m_pLayer = layer;
    m_bLayerMade = layer != nullptr;
    if (layer) {
        m_strText = layer->GetText();
        POINT anchor = layer->GetTextAnchor();
        m_x = anchor.x;
        m_y = anchor.y;
    }
}

void CFontDlg::OnTextChanged(const std::string& text)
{
    m_strText = text;
    if (!m_pDoc)
        return;
    if (text.empty()) {
        // The layer is removed only while it is the active one. If another layer is active, an
        // emptied text leaves the dialog's layer as it was last rendered.
        if (m_bLayerMade && m_pDoc->GetActiveLayer() == m_pLayer) {
            m_pDoc->RemoveLayer(m_pLayer, TRUE);
            m_pDoc->UpdateAll();
            m_bLayerMade = FALSE;
            m_pLayer = nullptr;
        }
        return;
    }
    ApplyText(text);
    // Cleared only after ApplyText, which reads the flag to decide whether this rendering is an
    // undo step.
    m_bFirstChange = FALSE;
}

void CFontDlg::ApplyText(const std::string& text)
{
    if (!m_pDoc || text.empty())
        return;
    if (m_bLayerMade && m_pDoc->GetActiveLayer() != m_pLayer) {
        // Contains comes first because the user may have deleted the layer meanwhile. m_pLayer may
        // be dereferenced only once the list is known to hold it; otherwise the dialog forgets it
        // and starts a new layer.
        if (!m_pDoc->GetLayerList().Contains(m_pLayer) || !m_pLayer->IsTextLayer()) {
            m_bLayerMade = FALSE;
            m_pLayer = nullptr;
        } else {
            m_pDoc->SetActiveLayer(m_pLayer);
        }
    }
    // A layer made by this dialog was recorded when it was made.
    BOOL recordUndo = m_bFirstChange;
    RenderTextLayer(m_pDoc, text, m_bLayerMade, m_x, m_y, m_bLayerMade ? m_pLayer : nullptr,
                    recordUndo);
    // The new layer is recognised as the active text layer with exactly this text. If none
    // matches, nothing is adopted and the next change asks for a new layer again.
    if (!m_bLayerMade) {
        CSprite* active = m_pDoc->GetActiveLayer();
        if (active && active->IsTextLayer() && active->GetText() == text) {
            m_pLayer = active;
            m_bLayerMade = TRUE;
        }
    }
}

BOOL CFontDlg::OnOK(const std::string& text)
{
    if (text.empty()) {
        AfxMessageBox(IDS_ENTER_TEXT);
        return FALSE;
    }
    m_strText = text;
    return TRUE;
}
