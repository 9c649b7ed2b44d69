#pragma once
// The Help buttons of the dialogs ask the program's help for a topic number; how the topic
// is shown is the application's choice. The window side installs the handler; tests record
// the topics. Without a handler nothing opens.

#include <functional>

using HelpHandler = std::function<void(int topic)>;

// Installs the handler used from now on (empty: none).
void SetHelpHandler(HelpHandler handler);

// Asks the program's help for `topic`.
void ShowHelpTopic(int topic);
