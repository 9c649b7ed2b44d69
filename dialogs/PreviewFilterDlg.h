#pragma once
// The Filters Browser (and, in styles mode, the Styles Browser): walks through the filters
// of the catalogue or the layer styles, shows each applied to a small copy of the document's
// active image, and applies the chosen one to the document or opens its own dialog. The
// previews run the real routines on a private document that holds only the scaled copy, so
// the document itself is never touched by them. Modeless, one at a time, holding the command
// lock; PreviewFilterDlgView is its window.

#include <memory>
#include <string>

#include "dialogs/CommandCatalogue.h"
#include "dialogs/ModelessDialogHold.h"
#include "platform/progress.h"
#include "platform/window_messages.h"

class CDibImage;
class CImageDoc;

// What the browser asks of its window.
class PreviewFilterDlgWindow {
public:
    virtual ~PreviewFilterDlgWindow() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetProgressStyle(int style) = 0;
    virtual CProgressCtrl* Progress() = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    // The preview area's client size.
    virtual SIZE PreviewClientSize() const = 0;
    // Shows the image (CreateDisplayImage: transparency over the checkerboard), centred when
    // smaller than the area. With `inPlace` and a shown picture of the same size the scroll
    // position stays; else the layout starts anew.
    virtual void ShowPreview(const CDibImage& image, bool inPlace) = 0;
    // Empties the preview area.
    virtual void ClearPreview() = 0;
    // Shows the tree fully expanded.
    virtual void ShowCommandTree(const CommandTree& tree) = 0;
    // Selects the item with this data, or nothing when no item has it, without telling the
    // dialog; the tree takes the focus.
    virtual void SelectTreeCommand(int commandId) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void DestroyWindow() = 0;
};

class CPreviewFilterDlg : public MessageTarget {
public:
    static constexpr int kFilterMode = 0;
    static constexpr int kStylesMode = 1;

    // Sets the command lock.
    CPreviewFilterDlg(HWND parent, CImageDoc* doc);
    ~CPreviewFilterDlg() override;

    // --- Window side ------------------------------------------------------------------------
    BOOL OnInitDialog(PreviewFilterDlgWindow& window);
    // The window is going: releases the command lock and the open-dialog slot.
    void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // --- Handlers ---------------------------------------------------------------------------
    // The tree's selection changed to an item with this data (0 for a root or category).
    void OnTreeSelChanged(int data);
    void OnNext();
    void OnBack();
    void OnApply();
    void OnGoTo();
    void OnClose();
    void OnMoved(int x, int y);

    // The commands after and before `current` in the browser's ring: the catalogue (Warp
    // between Twirl and Wave) or the styles, closed at both ends. With no current command
    // (-1 or 0) the first and the last; 0 and 0 for a command outside the ring.
    void GetNeighbourCommands(int current, int& next, int& previous) const;
    // Renders the command on a fresh copy of the base image and shows the result.
    void RenderCommandPreview(UINT commandId);

    // --- State ------------------------------------------------------------------------------
    int CurrentCommand() const { return m_nCurrent; }
    const CDibImage* BaseImage() const { return m_pBaseImage.get(); }
    CImageDoc* PreviewDocument() const { return m_pPreviewDoc.get(); }
    const CommandTree& Tree() const { return m_tree; }

    int m_nMode = kFilterMode;
    std::string m_strCaption; // empty keeps the window's own

private:
    void MakeBaseImage();
    void PreparePreviewDocument();
    void Show(const CDibImage& image, bool inPlace);
    // A command that may enlarge the canvas: the grown image scaled back for display.
    void ShowResized(const CDibImage& image, SIZE before, UINT commandId);

    CImageDoc* m_pDoc;
    std::unique_ptr<CImageDoc> m_pPreviewDoc;
    std::unique_ptr<CDibImage> m_pBaseImage;
    PreviewFilterDlgWindow* m_pWindow = nullptr;
    CommandTree m_tree;
    int m_nCurrent = -1;
    ModelessDialogHold m_hold;
};
