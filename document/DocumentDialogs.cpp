/*
 * Holds the one shared dialog table, created on first use with null entries.
 */
#include "document/DocumentDialogs.h"

DocumentDialogs& TheDocumentDialogs()
{
    static DocumentDialogs dialogs;
    return dialogs;
}
