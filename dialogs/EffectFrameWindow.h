#pragma once
// What the frame of the modeless effect dialogs (the effect dialogs built from a parameter
// table, and Collage) asks of its window beyond the data exchange: the progress bar along the
// bottom, the controls a run disables, the saved position, the colour chooser and the end.

#include <string>

#include "dialogs/DataExchange.h"
#include "platform/progress.h"

class EffectFrameWindow : public virtual DataExchangeControls {
public:
    virtual void SetProgressStyle(int style) = 0;
    virtual CProgressCtrl* Progress() = 0;
    // Every control a run disables (for Collage, all but the colour swatch).
    virtual void EnableAll(bool enable) = 0;
    // Shows `text` on the progress control and repaints it at once.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual bool FocusInNumberEdit() const = 0;
    // A preview of the current values reached the image, whatever started it.
    virtual void PreviewShown() {}
    virtual void MoveTo(int x, int y) = 0;
    virtual void Repaint() = 0;
    // The colour chooser on `colour`, modal to the dialog; true after OK.
    virtual bool ChooseColor(COLORREF& colour) = 0;
    virtual void DestroyWindow() = 0;
};
