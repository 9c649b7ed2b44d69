#pragma once
// Handing image files to the desktop's mail program: a new message with the files attached.

#include <string>
#include <vector>

// Opens a new message of the user's mail program with the files attached (each by its
// absolute path), through xdg-email with one argument list. 0 when no mail program can be
// started; else 1, after showing "Send Mail failed to send message." when the program
// reported a failure.
int SendFilesByMail(const std::vector<std::string>& paths);
