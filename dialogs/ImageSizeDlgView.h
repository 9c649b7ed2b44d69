/*
 * Declares a window that owns its controls through Qt's parent links but only borrows the
 * CImageSizeDlg it shows, where sizes, units and texts are kept.
 */
#pragma once
// The Resize dialog on screen: a thin Qt view over CImageSizeDlg.

#include <QDialog>

#include "dialogs/ImageSizeDlg.h"

class QComboBox;
class QLabel;
class QLineEdit;

class ImageSizeDlgView : public QDialog {
public:
    explicit ImageSizeDlgView(CImageSizeDlg& dlg, QWidget* parent = nullptr);

    QLineEdit* WidthEdit() const { return m_width; }
    QLineEdit* HeightEdit() const { return m_height; }
    QLineEdit* ResolutionEdit() const { return m_resolution; }
    QComboBox* WidthUnitBox() const { return m_widthUnit; }
    QComboBox* HeightUnitBox() const { return m_heightUnit; }
    QComboBox* ResolutionUnitBox() const { return m_resolutionUnit; }
    QComboBox* QualityBox() const { return m_quality; }
    QComboBox* LockBox() const { return m_lock; }
    QLabel* EstimateLabel() const { return m_estimate; }

    // OK: closes only when the dialog's logic takes the values.
    void accept() override;

private:
    // Copies the logic's current texts into the edits and the estimate label; called after a
    // change that may alter them.
    void ShowTexts();

    // A reference, not a copy: the object has to outlive this window, and the results remain in it
    // after closing.
    CImageSizeDlg& m_dlg;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_resolution = nullptr;
    QComboBox* m_widthUnit = nullptr;
    QComboBox* m_heightUnit = nullptr;
    QComboBox* m_resolutionUnit = nullptr;
    QComboBox* m_quality = nullptr;
    QComboBox* m_lock = nullptr;
    QLabel* m_estimate = nullptr;
};
