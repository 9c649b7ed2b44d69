#pragma once
// The list of the layers, channels and paths palettes. A row is a picture from the attached
// image list, painted on the row's background; the palette redraws a row's picture in the
// row's text colour just before it is painted. The box selects nothing with the mouse: it
// turns presses, releases and double clicks on rows into palette messages (listMessage,
// with the window-message numbers of platform/window_messages.h), and the palette decides
// by the reported x which part of the row was hit. String messages are refused.

#include <QListView>

#include "controls/ImageList.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

// The size of every row picture.
inline constexpr int kPaletteRowWidth = 350;
inline constexpr int kPaletteRowHeight = 32;

// The item data the box keeps per row: the picture index and the palette's row record.
struct ImageListItem {
    int nImage = -1;
    void* pData = nullptr;
};

// The palette's side of the drawing.
class ImageListRowRenderer {
public:
    virtual ~ImageListRowRenderer() = default;
    // Redraws the row's picture with its text in `textColor` and puts it back into the list.
    virtual void RenderRow(void* rowData, COLORREF textColor) = 0;
    // An unusable row is painted greyed whatever its selection.
    virtual bool IsRowUsable(void* rowData) const { return true; }
};

class CImageListBox : public QListView, public MessageTarget {
    Q_OBJECT
public:
    // Layers and paths report clicks; channels report drags and drops and select several.
    enum class Kind { Layers, Channels, Paths };

    explicit CImageListBox(Kind kind, QWidget* parent = nullptr);
    ~CImageListBox() override;

    Kind BoxKind() const { return m_kind; }
    void SetRowRenderer(ImageListRowRenderer* renderer) { m_renderer = renderer; }

    // Attaches the list (the caller keeps it) and returns the one attached before. The item
    // height follows the first picture: its height + 2, or kPaletteRowHeight + 2 without one.
    CImageList* SetImageList(CImageList* list);
    CImageList* GetImageList() const { return m_pImageList; }

    // Each refuses a picture index greater than the number of pictures with -1 (one equal
    // to it names the picture added next). The new item's index.
    int AddItem(int image, void* data);
    // -1 for `index` appends.
    int InsertItem(int index, int image, void* data);
    // 0, or -1 for a bad picture or item index.
    int SetItem(int index, int image, void* data);
    int SetItemImage(int index, int image);
    // The item with its top-left corner in view and under the client point; -1 for none.
    int HitTestItem(int x, int y) const;

    int GetCount() const;
    // The item's record; null for a bad index.
    const ImageListItem* Item(int index) const;
    void DeleteItem(int index);
    void ResetContent();
    int GetItemHeight() const { return m_itemHeight; }
    // Single selection (layers, paths); -1 for none.
    int GetCurSel() const;
    void SetCurSel(int index);
    // Any selection (channels).
    bool GetSel(int index) const;
    void SetSel(int index, bool selected);
    // Repaints one row.
    void InvalidateItem(int index);

    // LB_* messages from outside (platform/list_box_messages.h).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The press being tracked, read by the palettes.
    int m_nPressedItem = -1;
    int m_nPressedX = -1;
    WORD m_wShiftState = 0;
    WORD m_wCtrlState = 0;
    WORD m_wAltState = 0;

signals:
    void listMessage(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    class Model;
    class Delegate;

    void ClearPressState();
    int CheckedInsert(int index, int image, void* data);
    void Send(UINT message, int item, LPARAM lParam);
    LPARAM ScreenPoint(const QMouseEvent* event) const;
    void OnLeftPress(int item, int x, Qt::KeyboardModifiers modifiers);
    void OnLeftRelease(int item, int x);
    void OnLeftDoubleClick(int item, int x);
    void OnRightPress(int item, int x, LPARAM screen);
    void OnRightRelease(int item, int x, LPARAM screen);

    Kind m_kind;
    Model* m_model;
    ImageListRowRenderer* m_renderer = nullptr;
    CImageList* m_pImageList = nullptr;
    QSize m_sizeImage{0, 0};
    int m_itemHeight = kPaletteRowHeight + 2;
    bool m_bPressMissed = false;   // the last left press hit no item
    bool m_bRightPressed = false;  // a right press on an item waits for its release

    friend class Delegate;
};
