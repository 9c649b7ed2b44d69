#pragma once
// The program's own clipboard image: what Copy and Cut of a selection last produced, kept
// beside the system clipboard so that a paste inside the program keeps alpha and position.

class CDibImage;

// Replaces the image, deleting the one held before; the clipboard owns `image` (null: none).
void SetLocalClipboardImage(CDibImage* image);
// The image held, or null.
CDibImage* GetLocalClipboardImage();
