/*
 * Gathers a text layer's path points, text, font and path options into one request by value, so
 * the caller can measure or draw from it.
 */
#include "document/TextLayerPath.h"

#include <memory>

#include "document/PathRecord.h"
#include "document/Sprite.h"

TextOnPathRequest MakeTextPathRequest(const CSprite& layer, int ox, int oy)
{
    TextOnPathRequest request;
    bool bezier = layer.GetTextPath() && layer.GetTextPath()->type == TEXT_CURVE_BEZIER;
    // Count and array are both picked by the same flag; mixing them could read past the array's
    // end.
    int count = bezier ? layer.CountTextPathSegments() : layer.CountTextPathAnchors();
    std::unique_ptr<float[]> pairs(bezier ? layer.GetTextPathPoints(ox, oy)
                                          : layer.GetTextPathAnchors(ox, oy));
    // The array is flat x, y pairs: point 2 sits at indices 4 and 5. A null array leaves the
    // points empty.
    for (int i = 0; pairs && i < count; ++i)
        request.points.push_back({pairs[i * 2], pairs[i * 2 + 1]});
    request.text = layer.GetText();
    request.font = *layer.GetTextFont();
    request.alignment = layer.GetTextAlignment();
    request.position = layer.GetTextPathValue();
    request.color = layer.GetTextColor();
    request.antialias = layer.IsTextAntialiased() != FALSE;
    request.rotationOffset = static_cast<int>(layer.GetTextAngle());
    request.closed = layer.IsTextPathClosed() != FALSE;
    request.curveType = layer.GetTextPath() ? layer.GetTextPath()->type : TEXT_CURVE_SPLINE;
    request.outline = layer.GetTextRenderValue() != FALSE;
    return request;
}
