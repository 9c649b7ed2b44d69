#pragma once
// The pictures built into the program (res/pictures, drawn by make_pictures.sh): decorative
// frames, film grain and a swatch, found by resource id and type as PNG or JPEG bytes.

#include <cstddef>
#include <iterator>

// Resource types.
inline constexpr char kPictureTypePng[] = "PNG";
inline constexpr char kPictureTypeJpeg[] = "JPG";

// Resource ids.
inline constexpr unsigned IDR_FRAME_JAGGED = 9191;
inline constexpr unsigned IDR_FRAME_OLD_BLACK = 9192;
inline constexpr unsigned IDR_FRAME_VINTAGE_MATTE = 1703;
inline constexpr unsigned IDR_GRAIN_LARGE = 9198;
inline constexpr unsigned IDR_GRAIN_MEDIUM = 9199;
inline constexpr unsigned IDR_GRAIN_SMALL = 10001;
inline constexpr unsigned IDR_GRAIN_TINY = 10002;
inline constexpr unsigned IDR_PICTURE_SWATCH = 2;

struct BuiltInPicture {
    const unsigned char* bytes;
    std::size_t size;
};

// The picture of that id and type (compared without regard to case); null bytes and size 0
// when there is none.
BuiltInPicture FindBuiltInPicture(unsigned id, const char* type);

// The embedded files by name, written at build time.
struct EmbeddedPicture {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};
extern const EmbeddedPicture kEmbeddedPictures[];
extern const std::size_t kEmbeddedPictureCount;
