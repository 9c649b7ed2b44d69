#pragma once
// What an adjustment's own dialog does for the adjustment when it ends: the headless states
// of the adjustment panel have none.

class AdjustmentDialog {
public:
    virtual ~AdjustmentDialog() = default;
    // Commit and cancel hide the dialog; it is never destroyed by them.
    virtual void Hide() = 0;
    // Every value back to 0, controls included.
    virtual void ResetValues() = 0;
};
