/*
 * Asks an installed callback for the active view each time, storing nothing about the view itself,
 * and derives the active document from the answer.
 */
#include "palettes/active_view.h"

#include "view/ImageObjectView.h"

namespace {
std::function<CImageObjectView*()>& Source()
{
    // Created on first use, so installing a source during static initialisation works too.
    static std::function<CImageObjectView*()> source;
    return source;
}
} // namespace

void SetActiveImageViewSource(std::function<CImageObjectView*()> source)
{
    Source() = std::move(source);
}

CImageObjectView* GetActiveImageView()
{
    return Source() ? Source()() : nullptr;
}

CImageDoc* GetActiveImageDoc()
{
    CImageObjectView* view = GetActiveImageView();
    return view ? view->GetImageDoc() : nullptr;
}
