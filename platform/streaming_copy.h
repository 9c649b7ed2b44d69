#pragma once
// A copy whose destination is not read again by this processor soon (a block handed to the
// disk): the stores go around the cache, so they neither first read the old lines nor push
// out the caller's working data. The bytes of lines only partly covered are copied plainly.

#include <cstddef>

void CopyAroundCache(void* to, const void* from, std::size_t bytes);
