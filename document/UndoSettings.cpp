/*
 * Holds the one UndoSettings object shared by all callers, created on first use.
 */
#include "document/UndoSettings.h"

UndoSettings& GetUndoSettings()
{
    static UndoSettings settings;
    return settings;
}
