#pragma once
// Showing and hiding the docked pane that holds the tool options bar. The main frame owns the
// pane and installs how it is shown; until then nothing is shown or hidden.

#include <functional>

#include "platform/win_types.h"

void SetToolOptionsPaneShower(std::function<void(BOOL show)> shower);
void ShowToolOptionsPane(BOOL show);
