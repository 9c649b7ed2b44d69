#include "tools/clone_source.h"

// The clone and heal tools do not keep a source yet, so there is nothing to forget.
void clone_forget_source(CDibImage*) {}
void heal_forget_source(CDibImage*) {}
bool clone_source_is_set()
{
    return false;
}
bool heal_source_is_set()
{
    return false;
}
