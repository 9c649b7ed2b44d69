#pragma once
// The "Image Information and Comment" dialog: the document's sizes, resolution, floating
// layer, selection, paths, channels and layers, and its comment, which OK stores. The
// window itself is CommentDlgView.

#include <string>
#include <vector>

#include "platform/window_messages.h"

class CImageDoc;

class CCommentDlg {
public:
    struct InfoLine {
        int id;             // the control that shows it
        std::string label;
        std::string text;
    };

    CCommentDlg(HWND parent, CImageDoc* doc);

    // IDOK once the comment was stored, else IDCANCEL. Defined with the window.
    int DoModal();

    // The read-only lines, top to bottom.
    std::vector<InfoLine> InformationLines() const;
    // "%d x %d pixels ", the size in inches and, on a new line, in centimetres, by the
    // screen's dots per inch.
    std::string DimensionsText() const;
    // OK: the comment becomes the document's "comment" block (made when there is none).
    void OnOK(const std::string& comment);

    HWND GetParent() const { return m_pParent; }

    std::string m_strComment;  // the comment shown; starts as the document's

private:
    HWND m_pParent;
    CImageDoc* m_pDoc;
};
