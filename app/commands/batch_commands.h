#pragma once
// The batch dialog and the filters and styles browser as the program opens them: over the
// active document, every open document or a folder, and the browser on a document.

#include <vector>

#include "platform/win_types.h"

class CImageDoc;
class CMainFrame;
class CZentroApp;

// The batch dialog over the documents, in that order.
void OpenBatchForDocuments(const std::vector<CImageDoc*>& documents);
// "Batch for All Ima&ges...": every open document.
void OpenBatchForAllImages(CZentroApp& app);
// "Batch for F&older...": the folder chosen in the folder chooser, which starts at the last
// folder chosen ("batch"/"folder1", the user's pictures folder at first); nothing after
// Cancel.
void OpenBatchForFolder(CZentroApp& app);
// The filters browser on the document, or the styles browser with `styles`.
void OpenFilterBrowser(CImageDoc* doc, BOOL styles);
