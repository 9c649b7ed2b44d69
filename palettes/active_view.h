#pragma once
// Which image view is active: the palettes follow its document. The main frame installs the
// source (its active child's view); without one there is no active view.

#include <functional>

class CImageDoc;
class CImageObjectView;

void SetActiveImageViewSource(std::function<CImageObjectView*()> source);
CImageObjectView* GetActiveImageView();
// The active view's document; null without one.
CImageDoc* GetActiveImageDoc();
