#pragma once
// Recoding a one-scan sequential Huffman JPEG with other tables: every symbol and its extra
// bits stay, only their codes change, and the file's table segments are replaced. The result
// is the file libjpeg writes when it codes the same image with those tables, made without
// transforming the image a second time.

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "formats/jpeg/jpeg_optimal_tables.h"
#include "formats/jpeg/jpeg_symbol_counts.h"

// `coded` is a whole file whose one scan has the MCUs of `layout`, coded with the layout's
// tables and no restart markers. Each table segment is written again with the table of
// `tables` in its slot where that slot is used, the scan's data with those codes. False for
// a file that does not follow the layout or a symbol the new tables have no code for.
bool jpeg_recode_tables(const std::vector<JOCTET>& coded, const JpegScanLayout& layout,
                        const JpegPerTable<JHUFF_TBL>& tables, std::vector<JOCTET>* out);
