#pragma once
// The "Brushes" chooser: every generated-brush file ("*.br") of the user's Brushes folder as
// an icon of its brush, sorted by file name. Select returns the chosen file's name; Delete
// removes a brush file. The window itself is BrushSelectDlgView.

#include <string>
#include <vector>

#include <QImage>

#include "platform/win_types.h"
#include "platform/window_messages.h"

struct BrushChoice {
    std::string label; // the file name without its folder
    QImage preview;    // the brush in a cell of the dialog's cell size
};

class CBrushSelectDlg {
public:
    CBrushSelectDlg(HWND parent, int cellWidth, int cellHeight);

    // IDOK once a brush was chosen (GetFileName), else IDCANCEL. Defined with the window.
    int DoModal();

    // Lists the brush files that load, sorted by name; without any, the message that there
    // is no customised brush and FALSE (the dialog then cancels).
    BOOL OnInitDialog();
    // Select with row `index` (-1 for none): TRUE after taking its name; without a row the
    // message asks for one and the dialog stays.
    BOOL OnSelect(int index);
    // Delete with row `index`: the file goes, and its row with it; a file that cannot be
    // deleted is reported and keeps its row. Without a row the same message as Select.
    void OnDelete(int index);

    const std::vector<BrushChoice>& Items() const { return m_items; }
    const std::string& GetFileName() const { return m_strFileName; }
    const std::string& Folder() const { return m_folder; }
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    HWND GetParent() const { return m_pParent; }

private:
    HWND m_pParent;
    int m_cellWidth;
    int m_cellHeight;
    std::string m_folder;
    std::vector<BrushChoice> m_items;
    std::string m_strFileName;
};
