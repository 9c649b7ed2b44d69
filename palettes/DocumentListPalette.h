#pragma once
// The base of the palettes that show the active document as a list of rows (layers,
// channels, paths): the list box with its image list, the row records, the buttons below the
// list, and the following of the document on the idle pass. Rows are held only while the
// palette is shown; a rebuild starts them anew, a sync brings the kept rows in line. A palette
// says how it builds, syncs and enables, and handles the list's own messages.

#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "controls/ImageList.h"
#include "controls/ImageListBox.h"
#include "palettes/PaletteBar.h"

class CImageDoc;
class QHBoxLayout;
class QToolButton;

template <class Item>
class CDocumentListPalette : public CPaletteBar, public ImageListRowRenderer {
public:
    CDocumentListPalette(DocumentPalette which, QWidget* parent);
    ~CDocumentListPalette() override;

    // The document's palette messages first, then the list's (OnListMessage).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // --- Read by tests and the pane ---------------------------------------------------------
    CImageDoc* Document() const { return m_doc; }
    CImageListBox* List() const { return m_list; }
    const std::vector<std::unique_ptr<Item>>& Items() const { return m_items; }
    QToolButton* Button(UINT id) const;

protected:
    // Starts the rows of `doc` anew.
    virtual void RebuildRows(CImageDoc* doc) = 0;
    // Brings the rows in line with the document after it reported a change.
    virtual void SyncRows() = 0;
    virtual void UpdateButtons() = 0;
    // The list's messages (clicks, drags, the context menu); the message's result.
    virtual LRESULT OnListMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // The list, attached to the image list and drawn by this palette, its messages sent here.
    void CreateList(CImageListBox::Kind kind);
    // A flat button showing the picture of `imageCommand`, added to `row` and to Button().
    QToolButton* AddButton(QHBoxLayout* row, UINT id, UINT imageCommand, const QString& tip);
    // Opens the view's menu `menuId` at the screen point packed in `screenPoint`.
    void PopupViewMenu(UINT menuId, LPARAM screenPoint);
    static QPoint ScreenPoint(LPARAM screenPoint);

    void EmptyList();
    // Records the canvas size and the scale that fits the larger side into `cellSize`.
    void ComputePreviewExtents(int cellSize);
    // Starts the rows anew when the canvas size changed since they were made; whether it did.
    bool RebuildWhenResized();

    // A new record at `row` (clamped to the records), owned by the palette.
    Item& InsertRecord(int row);
    int RowOf(const Item* item) const;
    Item* ItemAt(int row) const;
    void RepaintRow(const Item* item);
    // Puts the row's picture back into the image list.
    void ReplaceRow(Item& item);

    // Brings the rows from `firstRow` on in line with `count` keys: keeps the row `find` gives
    // for a key, lets `create(i)` make the row of a key without one, deletes the rows no key
    // kept and moves each kept row to `firstRow` + its key's index.
    template <class KeyAt, class FindRow, class MakeRow>
    void MatchRows(int count, KeyAt keyAt, int firstRow, FindRow find, MakeRow create);

    CImageList m_images;
    CImageListBox* m_list = nullptr;
    std::vector<std::pair<UINT, QToolButton*>> m_buttons;

    CImageDoc* m_doc = nullptr;
    std::vector<std::unique_ptr<Item>> m_items;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    int m_previewWidth = 1;
    int m_previewHeight = 1;
    double m_ratio = 1.0;
    bool m_rebuild = false;
    bool m_changed = false;
    // Set once the controls exist.
    bool m_initialised = false;

private:
    void OnIdleUpdate();
};

template <class Item>
template <class KeyAt, class FindRow, class MakeRow>
void CDocumentListPalette<Item>::MatchRows(int count, KeyAt keyAt, int firstRow, FindRow find,
                                           MakeRow create)
{
    for (const auto& item : m_items)
        item->visited = FALSE;
    for (int i = 0; i < count; ++i) {
        if (Item* item = find(keyAt(i)))
            item->visited = TRUE;
        else
            create(i);
    }
    for (int row = static_cast<int>(m_items.size()) - 1; row >= firstRow; --row)
        if (!m_items[static_cast<size_t>(row)]->visited) {
            m_list->DeleteItem(row);
            m_items.erase(m_items.begin() + row);
        }
    for (int i = 0; i < count; ++i) {
        const int wanted = firstRow + i;
        const int row = RowOf(find(keyAt(i)));
        if (row == wanted || row < 0)
            continue;
        std::unique_ptr<Item> moved = std::move(m_items[static_cast<size_t>(row)]);
        m_items.erase(m_items.begin() + row);
        m_list->DeleteItem(row);
        m_list->InsertItem(wanted, moved->imageIndex, moved.get());
        m_items.insert(m_items.begin() + wanted, std::move(moved));
    }
}
