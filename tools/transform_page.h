#pragma once
// A transform tool's options page as the tool sees it: the page shows what the tool reports,
// and its buttons and fields reach the tool it was linked to. The options bar owns the pages;
// the tool reaches them through its view (ToolView::ShowTransformPage).

#include "platform/win_types.h"

class CImageDoc;
class ToolView;
struct ToolRecord;

class TransformPage {
public:
    virtual ~TransformPage() = default;

    // The tool and view the page's buttons and fields act on from now on.
    virtual void LinkTool(ToolRecord* tool, ToolView* view) = 0;
    // A tool's first binding: the fields go back to their defaults.
    virtual void ResetFields() = 0;
    // Apply enabled (FALSE) or disabled (TRUE); the command lock takes the opposite value.
    virtual void SetApplyDisabled(BOOL disabled) = 0;
    // Rotate and straighten: the centre, the angle in degrees and the active image's size.
    virtual void ShowAngle(double, double, double, int, int) {}
    // Scale and content-aware scale: the size the target started with.
    virtual void SetStartSize(double, double) {}
    // Scale and content-aware scale: the target's box and the pending box.
    virtual void ShowTransformBox(double, double, double, double, double, double, double, double,
                                  CImageDoc*)
    {
    }
};
