#pragma once
// The "Text" dialog: the text tool's modeless text entry. Every change of the text goes to
// the document at once: the first one makes (or changes) the text layer as an undo step,
// later ones render it again without steps of their own, so that whatever else the user does
// meanwhile keeps its own steps. The window is FontDlgView.

#include <functional>
#include <string>

#include "dialogs/ModelessDialogHold.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class CImageDoc;
class CSprite;

class CFontDlg : public MessageTarget {
public:
    // A new text at (x, y) of the document's image; locks the document commands while the
    // dialog lives.
    CFontDlg(CImageDoc* doc, int x, int y);
    ~CFontDlg() override;
    CFontDlg(const CFontDlg&) = delete;
    CFontDlg& operator=(const CFontDlg&) = delete;

    // The window is shown: the dialog becomes the program's one open modeless dialog, which
    // a WM_CLOSE from outside closes through `close`, as the Close button does.
    void OnOpened(std::function<void()> close);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The window is closing: the command lock and the open-dialog slot are released. Also
    // run by the destructor; once is enough.
    void OnDestroy();

    // Opened on an existing text layer: its text is edited.
    void EditLayer(CSprite* layer);

    // The user changed the text (lines separated by CR LF).
    void OnTextChanged(const std::string& text);
    // Puts the text on the document: the dialog's layer again, or a new one.
    void ApplyText(const std::string& text);
    // FALSE, with "Please enter the text", for an empty text; the dialog then stays.
    BOOL OnOK(const std::string& text);

    CImageDoc* GetDocument() const { return m_pDoc; }
    // Forgets the document (it is closing); nothing is applied any more.
    void DetachDocument() { m_pDoc = nullptr; }
    CSprite* GetLayer() const { return m_bLayerMade ? m_pLayer : nullptr; }

    std::string m_strText;

private:
    CImageDoc* m_pDoc;
    int m_x;
    int m_y;
    BOOL m_bLayerMade = FALSE;
    CSprite* m_pLayer = nullptr;
    BOOL m_bFirstChange = TRUE;
    std::function<void()> m_close;
    ModelessDialogHold m_hold;
};
