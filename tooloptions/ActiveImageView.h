#pragma once
// The image view of the active child window, which the pages' buttons act on; null when the
// active view is no image view or there is none.

class CImageObjectView;

CImageObjectView* ActiveImageView();
