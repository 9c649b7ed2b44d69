#pragma once
// The document's filter and effect commands as data: what each runs, which enable rule its
// update handler uses and whether it becomes the last filter.

#include <span>

#include "platform/win_types.h"

class CCmdUI;
class CImageDoc;

// The shared enable rules of the document (ImageDoc.h): P UpdateLayerPixelCommand,
// L UpdateLayerCommand, A UpdateActiveLayerCommand.
enum class FilterRule { P, L, A };

// What a dialog command checks before it prepares the layer.
enum class DialogGuard {
    None,
    LayerImage,        // nothing without an active layer image
    ActiveImage,       // nothing without an active image (mask or channel included)
    LayerImageMessage, // "No active layer!" without an active layer image
};

struct DialogCommand {
    UINT id;
    FilterRule rule;
    bool storesLast;
    DialogGuard guard;
    bool prepare; // converts an active text layer first
};

// The commands that open a modeless effect dialog.
std::span<const DialogCommand> DialogCommands();

// Fills the update record by the rule.
void UpdateByRule(CImageDoc& doc, FilterRule rule, CCmdUI* ui);
