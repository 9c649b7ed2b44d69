/*
 * Holds the one shared undo record, built with its declared defaults on the first call.
 */
#include "base/settings/UndoSettings.h"

UndoSettings& GetUndoSettings()
{
    static UndoSettings settings;
    return settings;
}
