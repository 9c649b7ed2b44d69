/*
 * Builds the palette's labels and keeps them filled from one ImageInfoReadout. CreateControls has
 * FieldGroup make the value labels and enter them in m_labels under their control ids. A handled
 * message then updates the readout first, and ShowTexts copies its texts to the labels, so the
 * readout is the one source of what is shown.
 */
#include "palettes/ImageInfo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/dialog_items.h"
#include "res/palette_controls.h"
#include "tooloptions/ActiveImageView.h"

namespace {
struct Field {
    const char* caption;
    UINT id;
};

// A group box of captioned values, two to a row.
QGroupBox* FieldGroup(const char* title, std::initializer_list<Field> fields,
                      std::map<UINT, QLabel*>& labels, QWidget* parent)
{
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(4, 2, 4, 2);
    int i = 0;
    for (const Field& field : fields) {
        // A field takes a caption column and a value column, two fields to a row. The field with i
        // = 3 lands in row 1, its caption in column 2 and its value in column 3.
        const int row = i / 2;
        const int column = (i % 2) * 2;
        // An empty caption gets no label, but the value keeps its own column, so the values stay
        // lined up.
        if (*field.caption)
            grid->addWidget(new QLabel(QString::fromUtf8(field.caption), group), row, column);
        auto* value = new QLabel(group);
        SetDlgCtrlID(value, static_cast<int>(field.id));
        grid->addWidget(value, row, column + 1);
        // Qt deletes the label together with its group; the map just borrows the pointer for
        // ShowTexts.
        labels[field.id] = value;
        ++i;
    }
    return group;
}
} // namespace

CImageInfo::CImageInfo(QWidget* parent) : CPaletteBar(DocumentPalette::Info, parent) {}

BOOL CImageInfo::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(FieldGroup("Color",
                                 {{"R", IDC_INFO_RED},
                                  {"A", IDC_INFO_ALPHA},
                                  {"G", IDC_INFO_GREEN},
                                  {"I", IDC_INFO_INDEX},
                                  {"B", IDC_INFO_BLUE},
                                  {"", IDC_INFO_COLOR}},
                                 m_labels, this));
    layout->addWidget(FieldGroup("Cursor", {{"X", IDC_INFO_X}, {"Y", IDC_INFO_Y}}, m_labels, this));
    layout->addWidget(
        FieldGroup("Size", {{"W", IDC_INFO_WIDTH}, {"H", IDC_INFO_HEIGHT}}, m_labels, this));
    layout->addStretch();
    ShowTexts();
    return TRUE;
}

LRESULT CImageInfo::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_IDLE_UPDATE:
        m_readout.ShowCursor(ReadCursor(ActiveImageView()));
        break;
    case WM_SHOW_COLOR:
        m_readout.ShowColor(static_cast<COLORREF>(wParam));
        break;
    case WM_INFO_TRACK:
        // wParam carries a pointer to the rectangle; a null one is handled by ShowTrack.
        m_readout.ShowTrack(reinterpret_cast<const RECT*>(wParam));
        break;
    default:
        return 0;
    }
    ShowTexts();
    return 0;
}

void CImageInfo::ShowTexts()
{
    for (auto& [id, label] : m_labels)
        label->setText(QString::fromStdString(m_readout.Text(id)));
}
