#pragma once
// "Last Filter/Effect..." and "Apply Last Filter/Effect" of the document, which run the
// last filter command (document/last_filter.h) again.

class CImageDoc;

void RegisterLastFilterDialogCommand(CImageDoc& doc);
void RegisterApplyLastFilterCommand(CImageDoc& doc);
