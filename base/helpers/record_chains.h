#pragma once
// Singly linked chains of records, of a kind the program keeps release routines for but never
// builds: plain nodes, items, groups that own a chain of nodes, and entries that own a chain
// of nodes and five texts. Each release frees the whole chain from the record given, with
// every record's sub-chain; null releases nothing.

#include <string>

struct ChainNode {
    ChainNode* next = nullptr;
};

struct ChainItem {
    ChainItem* next = nullptr;
};

struct ChainGroup {
    ChainNode* nodes = nullptr;
    ChainGroup* next = nullptr;
};

struct ChainEntry {
    ChainNode* nodes = nullptr;
    ChainEntry* next = nullptr;
    std::string texts[5];
};

void ReleaseChain(ChainNode* first);
void ReleaseChain(ChainItem* first);
void ReleaseChain(ChainGroup* first);
void ReleaseChain(ChainEntry* first);
