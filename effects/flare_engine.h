#pragma once
// A camera lens flare painted onto a 24-bit image (others are left alone): a core, a glow,
// an inner and an outer light and a halo around a centre, and nineteen reflections along the
// line from the centre through the middle of the image, all sized from the image width. It
// only lightens pixels, inside the selection's bounding rectangle; alpha is untouched and no
// undo is recorded.

class CDibImage;
class CImageDoc;

// One reflection: colour (level / 255), size in pixels, position, type 1 disc, 2 soft disc,
// 3 soft disc with a dimmed inside, 4 ring.
struct FlareReflection {
    float red, green, blue;
    float size;
    int x, y;
    int type;
};

inline constexpr int kFlareReflectionCount = 19;

// The reflections for a flare centred at (x, y) on a width x height image; `scale` (the
// width) sizes them.
void flare_init_reflections(FlareReflection* reflections, int x, int y, int width, int height,
                            int scale);

// Moves each colour byte of a blue, green, red pixel toward 255 by `p` times the colour's
// share of what is left.
void flare_fix_pixel(unsigned char* pixel, float p, float red, float green, float blue);

void flare_render(CDibImage* image, CImageDoc* doc, int x, int y);
