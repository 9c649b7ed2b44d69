/*
 * Keeps the list of brush files behind the chooser. OnInitDialog fills and sorts it, and OnSelect
 * and OnDelete then take positions in that list, so the caller's rows must stay in the same order.
 */
#include "dialogs/BrushSelectDlg.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/files/DataFolders.h"
#include "dialogs/BrushPreviewImage.h"
#include "platform/message_box.h"
#include "res/paint_palettes.h"
#include "tools/brush_generated.h"

namespace {

// The case of the extension is ignored: "Round.BR" passes.
bool IsBrushFile(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".br";
}

} // namespace

CBrushSelectDlg::CBrushSelectDlg(HWND parent, int cellWidth, int cellHeight)
    : m_pParent(parent), m_cellWidth(cellWidth), m_cellHeight(cellHeight),
      m_folder(GetBrushesFolder())
{
}

BOOL CBrushSelectDlg::OnInitDialog()
{
    namespace fs = std::filesystem;
    m_items.clear();
    std::error_code error;
    // The error_code forms report failures without throwing. A folder that cannot be opened ends
    // the loop at once and leads to the empty-list message.
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error) || !IsBrushFile(it->path()))
            continue;
        // Files that are no generated brushes are passed over.
        std::unique_ptr<CGBrushGenerated> brush(brush_generated_load(it->path().c_str()));
        if (!brush)
            continue;
        // The black cell remains when no preview can be drawn, so a brush that loads is still
        // listed.
        QImage preview(m_cellWidth, m_cellHeight, QImage::Format_Grayscale8);
        preview.fill(Qt::black);
        const QImage drawn = BrushPreviewImage(brush->GetBrush(), preview.size());
        if (!drawn.isNull())
            preview = drawn;
        m_items.push_back({it->path().filename().string(), preview});
    }
    // Names compare byte by byte, so "Zed.br" comes before "ash.br".
    std::sort(m_items.begin(), m_items.end(),
              [](const BrushChoice& a, const BrushChoice& b) { return a.label < b.label; });
    if (m_items.empty()) {
        AfxMessageBox(IDS_NO_CUSTOM_BRUSH);
        return FALSE;
    }
    return TRUE;
}

BOOL CBrushSelectDlg::OnSelect(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size())) {
        AfxMessageBox(IDS_SELECT_A_BRUSH);
        return FALSE;
    }
    m_strFileName = m_items[index].label;
    return TRUE;
}

void CBrushSelectDlg::OnDelete(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size())) {
        AfxMessageBox(IDS_SELECT_A_BRUSH);
        return;
    }
    // This refers into m_items, so the erase has to come after its last use.
    const std::string& label = m_items[index].label;
    // An empty name would make the path below stand for the folder itself.
    if (label.empty())
        return;
    std::error_code error;
    const std::filesystem::path path = std::filesystem::path(m_folder) / label;
    std::filesystem::remove(path, error);
    // The file's presence decides, not the result of remove, so a file that had already gone loses
    // its row as well.
    if (std::filesystem::exists(path, error)) {
        AfxMessageBox("Unable to delete the brush file \"" + label + "\"", MB_OK | MB_ICONWARNING);
        return;
    }
    // The row goes with its file, so Select can never return a file that is gone.
    m_items.erase(m_items.begin() + index);
}
