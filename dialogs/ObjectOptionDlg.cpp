/*
 * Moves a document's active and linked layers by the difference between the typed place and the
 * place applied last. DoDataExchange carries x and y between the members and the controls, and
 * OnApply turns them into a move. The flag for the first move ties the calls together: it decides
 * whether OnApply switches undo off and whether OnClose and OnCancel have anything to restore.
 */
#include "dialogs/ObjectOptionDlg.h"

#include <cstdio>

#include "dialogs/DataExchange.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/document_dialogs.h"

CObjectOptionDlg::CObjectOptionDlg(HWND parent, CImageDoc* doc, CSprite* layer)
    : m_pParent(parent), m_pDoc(doc), m_pLayer(layer)
{
    // Without a layer both places stay 0, 0, and OnApply later returns before moving anything.
    if (m_pLayer)
        m_pLayer->GetPosition(&m_nX, &m_nY);
    m_nAppliedX = m_nX;
    m_nAppliedY = m_nY;
}

std::string CObjectOptionDlg::SizeText() const
{
    // A missing layer or image is shown as size 0 by 0.
    const CDibImage* image = m_pLayer ? m_pLayer->GetImage() : nullptr;
    char text[64];
    std::snprintf(text, sizeof text, kLayerSizeFormat,
                  image ? static_cast<unsigned>(image->GetWidth()) : 0u,
                  image ? static_cast<unsigned>(image->GetHeight()) : 0u);
    return text;
}

void CObjectOptionDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Int(IDC_LOCATION_X, m_nX, -kLocationLimit, kLocationLimit);
    dx.Int(IDC_LOCATION_Y, m_nY, -kLocationLimit, kLocationLimit);
}

void CObjectOptionDlg::OnApply(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    DoDataExchange(dx);
    if (!dx.Succeeded() || !m_pDoc || !m_pLayer)
        return;
    // An unchanged place is no move: it neither uses up the recorded first move nor switches undo
    // off.
    if (m_nX == m_nAppliedX && m_nY == m_nAppliedY)
        return;
    // Only the first move is recorded: Cancel undoes it and so every later one.
    if (m_bFirstMove)
        m_bFirstMove = FALSE;
    else
        m_pDoc->DisableUndo();
    // The document takes an offset, not a place. With 10 applied and 25 typed, x moves by 15;
    // typing 40 next moves it by 15 again, because the applied place has become 25.
    const unsigned locked =
        m_pDoc->MoveActiveAndLinkedLayersBy(m_nX - m_nAppliedX, m_nY - m_nAppliedY);
    m_nAppliedX = m_nX;
    m_nAppliedY = m_nY;
    if (locked > 0) {
        char text[96];
        std::snprintf(text, sizeof text, locked == 1 ? kLockedLayerNotMoved : kLockedLayersNotMoved,
                      locked);
        AfxMessageBox(text, MB_OK);
    }
}

void CObjectOptionDlg::OnClose()
{
    if (HasMoved())
        m_pDoc->EnableUndo();
}

void CObjectOptionDlg::OnCancel()
{
    if (!HasMoved())
        return;
    // Recording is switched back on before the undo, as later moves may have left it off.
    m_pDoc->EnableUndo();
    m_pDoc->UndoLast(TRUE, TRUE, nullptr);
}
