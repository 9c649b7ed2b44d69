#pragma once
// The Collage dialog: lays the document's layers out as photos in a grid, with an optional
// featured photo, inside a coloured frame, and opens the result as a new document. Unlike the
// other effect dialogs it never changes its document: the preview is a separate image that
// the dialog shows in its own preview area. It shares their command lock, open-dialog slot,
// settings convention and saved position. CollageDlgView is its window.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/DataExchange.h"
#include "dialogs/EffectFrameWindow.h"
#include "dialogs/ModelessDialogHold.h"
#include "platform/global_memory.h"
#include "platform/progress.h"
#include "platform/window_messages.h"

class CDibImage;
class CImageDoc;

// What the dialog asks of its window beyond the frame's.
class CollageDlgWindow : public EffectFrameWindow {
public:
    virtual void SetSpinRange(int editId, int min, int max) = 0;
    // Shows the collage in the preview area: in place, keeping the scroll position, when the
    // shown picture has its size; else from its top-left corner.
    virtual void ShowCollage(const CDibImage& collage) = 0;
};

// Opens a packed 24-bit DIB as the single layer of a new document; the callee owns `dib`.
using CollageDocumentOpener = std::function<void(HGLOBAL dib, int width, int height)>;

class CCollageDlg : public MessageTarget {
public:
    static constexpr const char* kCaption = "Collage";

    // Reads the "collage" settings and sets the command lock.
    CCollageDlg(HWND parent, CImageDoc* doc, CollageDocumentOpener openDocument);
    ~CCollageDlg() override;

    // --- Window side ------------------------------------------------------------------------
    BOOL OnInitDialog(CollageDlgWindow& window);
    // The window is going: releases the command lock and the open-dialog slot.
    void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // --- Handlers ---------------------------------------------------------------------------
    // A click on an align button or on "Featured photo".
    void OnLayoutChange();
    void OnPreviewCheck();
    void OnColorButton();
    void OnReset();
    void OnMoved(int x, int y);
    void OnOK();
    void OnCancel();

    // --- Protocol ---------------------------------------------------------------------------
    BOOL UpdateData(BOOL save);
    // Writes the settings and, when Preview is on or `force` is set, makes the collage anew.
    void UpdatePreview(BOOL force);
    void WriteSettings();
    void EnableControls(BOOL enable);

    // --- State ------------------------------------------------------------------------------
    const CDibImage* Collage() const { return m_pCollage.get(); }
    BOOL IsStale() const { return m_bStale; }
    BOOL IsPreviewOn() const { return m_bPreview; }

    int m_nColumns;
    int m_nRows;
    int m_nCellSize;
    int m_bFeatured;
    int m_nAlign; // 0 "Left/Top", 1 "Center", 2 "Right/Bottom"
    int m_nFrame;
    COLORREF m_crColor;

private:
    void DoDataExchange(CDataExchange& dx);
    // The message that stops a run before anything is made; null when the numbers allow one.
    const char* RefusalText() const;
    void OpenAsDocument();
    // The seven parameters, to tell whether the collage held was made from those shown.
    std::array<int, 7> Parameters() const;

    CImageDoc* m_pDoc;
    CollageDocumentOpener m_openDocument;
    CollageDlgWindow* m_pWindow = nullptr;
    std::unique_ptr<CDibImage> m_pCollage;
    std::array<int, 7> m_madeWith{};
    BOOL m_bPreview = FALSE;
    BOOL m_bStale = FALSE;
    BOOL m_bMade = FALSE;
    BOOL m_bInitialised = FALSE;
    ModelessDialogHold m_hold;
};
