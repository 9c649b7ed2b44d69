#pragma once
// The Open dialog: which files the user chose, and the filter list it offers.

#include <functional>
#include <string>
#include <vector>

#include "platform/win_types.h"

class QWidget;

struct OpenDialogRequest {
    std::string title;
    std::string folder;  // where the dialog starts
    std::string filter;  // "description|patterns|..." ending in "||"
    int filterIndex = 1; // the filter shown first, from 1
    bool multipleFiles = false;
};

struct OpenDialogAnswer {
    bool ok = false;                // false: cancelled
    int filterIndex = 1;            // the filter in force when the dialog ended, from 1
    std::vector<std::string> files; // full paths, in the order chosen
};

// The request of the image-opening commands: the "Get File Name" title, the program's image
// filter list, several files at once, and the folder and filter of the last open (the
// filter defaulting to `defaultFilterIndex`).
OpenDialogRequest ImageOpenRequest(int defaultFilterIndex);

// Shows the dialog (a test may answer in its place through SetOpenDialogRunner).
OpenDialogAnswer RunOpenDialog(QWidget* owner, const OpenDialogRequest& request);
// Tests install an answerer; an empty function brings the real dialog back.
void SetOpenDialogRunner(std::function<OpenDialogAnswer(const OpenDialogRequest&)> runner);

// A "description|patterns|" filter list as the dialog's name filters: the description
// without any "(...)" of its own, then the patterns in parentheses, separated by blanks.
std::vector<std::string> DialogNameFilters(const std::string& filter);
