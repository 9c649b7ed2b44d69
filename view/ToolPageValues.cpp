/*
 * Defines the one shared instance, starting from the struct's defaults.
 */
#include "view/ToolPageValues.h"

ToolPageValues g_toolPageValues;
