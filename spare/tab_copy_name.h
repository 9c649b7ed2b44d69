#pragma once
// The label a copied tab gets: its source's label with the first free counter from 2 on,
// "Name (2)", or "Name(3)" after a label that already ends in a counter.

#include <string>
#include <vector>

// `existing` holds every tab's label; the result equals none of them (exact comparison).
std::string TabCopyName(const std::string& source, const std::vector<std::string>& existing);
