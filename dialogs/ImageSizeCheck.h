#pragma once
// The check the size dialogs make at OK: a size that is not positive brings "No zero width or
// height", one beyond the image limit its own message. FALSE after the message.

#include "platform/win_types.h"

BOOL AcceptImageSize(long long width, long long height);
