#pragma once
// The Layer Location dialog: moves the active layer, and the layers linked to it, to a typed
// place. Apply moves without closing; only the first move is an undo step, so that Cancel
// can take every move back with one undo. The window is ObjectOptionDlgView.

#include <string>

#include "platform/window_messages.h"

class CDataExchange;
class CImageDoc;
class CSprite;
class DataExchangeControls;

class CObjectOptionDlg {
public:
    // x and y start at the layer's place.
    CObjectOptionDlg(HWND parent, CImageDoc* doc, CSprite* layer);

    // Runs the window until Close or Cancel. Defined with the window.
    int DoModal();

    // "Layer size: w x h" of the layer's image.
    std::string SizeText() const;
    void DoDataExchange(CDataExchange& dx);
    // Apply: moves the layers to the typed place; a refused entry moves nothing. The dialog
    // stays open either way.
    void OnApply(DataExchangeControls& controls);
    // Close: the moves stay, undo recording is on again.
    void OnClose();
    // Cancel: undo recording on again and the first move's step undone (kept for redo), which
    // puts the layers back.
    void OnCancel();

    HWND GetParent() const { return m_pParent; }
    BOOL HasMoved() const { return !m_bFirstMove; }

    int m_nX = 0, m_nY = 0;
    int m_nAppliedX = 0, m_nAppliedY = 0;

private:
    HWND m_pParent;
    CImageDoc* m_pDoc;
    CSprite* m_pLayer;
    BOOL m_bFirstMove = TRUE;
};
