/*
 * Defines the single program-wide variable that the header declares extern.
 */
#include "document/last_filter.h"

UINT g_nLastFilterCommand = 0;
