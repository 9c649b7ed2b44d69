#include "spare/list_row_drop.h"

int RowAfterDrop(int source, int drop)
{
    if (drop < 0 || drop == source)
        return drop;
    // Taking the source out first moves every later row up by one.
    if (source < drop)
        --drop;
    return drop + 1;
}
