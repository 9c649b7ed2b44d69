#pragma once
// The new-image request that the creating commands leave in the program state
// block for the document to read while it creates itself.

#include <string>

#include "base/state/program_state.h"

// "Untitled-" followed by `number`: the title of an untitled image.
std::string UntitledTitle(int number);

// A new image of `size` that takes its picture from the clipboard, titled
// `title`: a 24-bit work-file image at the screen's resolution, without
// background colour, source or saved options.
void FillClipboardImageRequest(ProgramState& state, SIZE size, const std::string& title);

// A new image from the New dialog's answers: `content` 0 white, 1 foreground colour, 2
// background colour, 3 transparent; a 24-bit work-file image titled `name`.
void FillNewImageRequest(ProgramState& state, int width, int height, int content,
                         unsigned resolution, const std::string& name);
