/*
 * Defines the shared options record, which starts from its member defaults.
 */
#include "document/selection/selection_tool_options.h"

SelectionToolOptions g_selectionOptions;
