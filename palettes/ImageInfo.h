#pragma once
// The "Info" palette: reads out the colour, alpha and position under the cursor, the
// selection's size, a colour the swatches show and the rectangle the view is tracking.

#include <map>

#include "palettes/ImageInfoReadout.h"
#include "palettes/PaletteBar.h"

class QLabel;

class CImageInfo : public CPaletteBar {
public:
    explicit CImageInfo(QWidget* parent = nullptr);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    const ImageInfoReadout& Readout() const { return m_readout; }

protected:
    BOOL CreateControls() override;

private:
    void ShowTexts();

    ImageInfoReadout m_readout;
    std::map<UINT, QLabel*> m_labels;
};
