/*
 * Declares the window that CCanvasDlg::DoModal runs. The accessors give out the controls, which
 * the window owns as their Qt parent.
 */
#pragma once
// The Canvas Size dialog on screen: a thin Qt view over CCanvasDlg.

#include <array>

#include <QDialog>

#include "dialogs/CanvasDlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CanvasDlgView : public QDialog {
public:
    explicit CanvasDlgView(CCanvasDlg& dlg, QWidget* parent = nullptr);

    QLineEdit* WidthEdit() const { return m_width; }
    QLineEdit* HeightEdit() const { return m_height; }
    QComboBox* WidthUnitBox() const { return m_widthUnit; }
    QComboBox* HeightUnitBox() const { return m_heightUnit; }
    QComboBox* PositionBox() const { return m_position; }
    QCheckBox* AllLayersBox() const { return m_allLayers; }
    // Takes 0 for white or 1 for the background colour; the index is not checked.
    QRadioButton* ContentButton(int content) const
    {
        return m_content[static_cast<size_t>(content)];
    }

    // OK: closes only when the dialog's logic takes the values.
    void accept() override;

private:
    void ShowTexts();
    void EnableContents();

    // Held by reference and written to by accept, so the logic object must outlive the window.
    CCanvasDlg& m_dlg;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QComboBox* m_widthUnit = nullptr;
    QComboBox* m_heightUnit = nullptr;
    QComboBox* m_position = nullptr;
    QCheckBox* m_allLayers = nullptr;
    // The index is the value of CCanvasDlg::Content, which accept relies on when it stores the
    // choice.
    std::array<QRadioButton*, 2> m_content{};
};
