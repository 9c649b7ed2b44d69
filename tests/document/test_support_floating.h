#pragma once
// Documents with a floating piece for the tests of commands that meet one, and what the user
// sees of them.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class CImageDoc;
class CSprite;

// What the piece floats over.
enum class PieceOver { Image, Mask, Channel };

// Three layers side by side as the window shows them: "Top" covers x 0 to 3, "Middle" x 4 to 7
// and "Bottom" x 8 to 11, each lying over the whole of the ones above it, and an alpha channel.
// With the named layer active a 2 x 2 piece floats over the middle of its part: pasted grey
// 250 over its image, or floated off its mask (revealing all) or off the channel.
std::unique_ptr<CImageDoc> NewDocumentWithPiece(const std::string& target, PieceOver over);

// The layer of the stack named `name`, or null.
CSprite* FindLayer(const CImageDoc& doc, const std::string& name);
// Where the piece floats: "<layer> image", "<layer> mask", "channel <n>", "none", or
// "elsewhere" for an image that is not in the document.
std::string FloatPlace(const CImageDoc& doc);
// The active layer's name, "(none)" without one.
std::string ActiveName(const CImageDoc& doc);
// The picture the window shows, each pixel's colour and alpha; composing it lends the
// piece's pixels to its target as a redraw does.
std::vector<long> ShownPicture(CImageDoc& doc);

// What the user sees of a document: the stack, the piece's place and the picture.
struct SeenDocument {
    std::vector<std::string> stack;
    std::string place;
    int floatingIndex;
    std::vector<long> picture;
    bool operator==(const SeenDocument&) const = default;
};
SeenDocument Look(CImageDoc& doc);
void PrintTo(const SeenDocument& seen, std::ostream* os);

// Every layer the document names is in its stack: the active one, and the piece's target.
void ExpectWholeStack(const CImageDoc& doc);
