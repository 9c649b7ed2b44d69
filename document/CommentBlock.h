#pragma once
// The document's comment: the text of its "comment" metadata block, kept with its
// terminating zero.

#include <string>

class CImageDoc;

// The comment text, empty without a block.
std::string ReadCommentBlock(const CImageDoc& doc);
// An existing block takes the text (an empty text leaves a block of its zero alone); without
// a block one is added unless the text is empty.
void StoreCommentBlock(CImageDoc& doc, const std::string& text);
