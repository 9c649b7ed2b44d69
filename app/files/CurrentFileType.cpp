/*
 * Holds one process-wide file type code, 0 until it is first set.
 */
#include "app/files/CurrentFileType.h"

namespace {
WORD g_currentFileType = 0;
}

WORD GetCurrentFileType()
{
    return g_currentFileType;
}

void SetCurrentFileType(WORD code)
{
    g_currentFileType = code;
}
