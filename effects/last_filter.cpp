/*
 * Defines the last filter's command id; zero means none stored.
 */
#include "effects/last_filter.h"

UINT g_nLastFilterCommand = 0;
