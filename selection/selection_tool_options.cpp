/*
 * Defines the one shared g_selectionOptions object, which lives for the whole run.
 */
#include "selection/selection_tool_options.h"

SelectionToolOptions g_selectionOptions;
