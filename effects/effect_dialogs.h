#pragma once
// The effect dialogs live on the window side; the document's commands reach them through
// openers the window side registers by command id. A dialog command stays disabled until its
// opener is registered.

#include <functional>

#include "platform/win_types.h"

class CImageDoc;

// Creates the command's modeless dialog on the document and shows it; the dialog owns
// itself from then on.
using EffectDialogOpener = std::function<void(CImageDoc& doc, UINT commandId)>;

// Registers (or, with an empty opener, removes) the opener of a command.
void SetEffectDialogOpener(UINT commandId, EffectDialogOpener opener);
// The command's opener; null when none is registered.
const EffectDialogOpener* FindEffectDialogOpener(UINT commandId);

// Asks the user for the number of wavelet layers (1-20); false when cancelled. The window
// side registers the modal dialog that asks; an empty asker removes it.
using WaveletScalesAsker = std::function<bool(int& scales)>;
void SetWaveletScalesAsker(WaveletScalesAsker asker);
// The registered asker; null when none.
const WaveletScalesAsker* FindWaveletScalesAsker();
