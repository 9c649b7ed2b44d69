#include "base/helpers/record_chains.h"

namespace {

// Walks the chain instead of recursing along it, so a long chain cannot exhaust the stack.
template <typename Record, typename FreeContents>
void release_each(Record* record, FreeContents freeContents)
{
    while (record) {
        Record* next = record->next;
        freeContents(record);
        delete record;
        record = next;
    }
}

} // namespace

void ReleaseChain(ChainNode* first)
{
    release_each(first, [](ChainNode*) {});
}

void ReleaseChain(ChainItem* first)
{
    release_each(first, [](ChainItem*) {});
}

void ReleaseChain(ChainGroup* first)
{
    release_each(first, [](ChainGroup* group) { ReleaseChain(group->nodes); });
}

void ReleaseChain(ChainEntry* first)
{
    release_each(first, [](ChainEntry* entry) { ReleaseChain(entry->nodes); });
}
