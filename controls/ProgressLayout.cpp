/*
 * Turns the state of a progress bar into pixels and text, as free functions that keep nothing
 * between calls. The fraction of the range is the base: both the filled width and the percentage
 * are derived from it. The filled width is then what limits the blocks. The text is chosen by
 * style flag, shortened against a width by a measuring function the caller passes in, and coloured
 * by the contrast with what lies under it.
 */
#include "controls/ProgressLayout.h"

#include <cmath>

double progress_fraction(int lower, int upper, int position)
{
    if (upper == lower)
        return 0.0;
    // Subtracting in double keeps the span of a very wide int range from overflowing.
    return static_cast<double>(position) / (static_cast<double>(upper) - lower);
}

int progress_filled_width(int width, int lower, int upper, int position)
{
    // The cast truncates: a width of 150 at position 1 of 0..4 gives 37.5, so 37 pixels.
    return static_cast<int>(width * progress_fraction(lower, upper, position));
}

std::vector<QRect> progress_blocks(int width, int height, int count, int filled)
{
    // A negative count, or a count of 0 with a height under 2, leaves no blocks and an empty
    // result.
    const int blocks = count ? count : height / 2;
    std::vector<QRect> drawn;
    if (blocks <= 0)
        return drawn;
    // Integer division: the pixels left over stay empty at the right end of the bar.
    const int slot = width / blocks;
    for (int k = 0; k < blocks; ++k) {
        const int right = k * slot + slot - 1; // exclusive, so a pixel stays free between
        // A block appears only once its slot is full. With width 100 and 10 blocks the slots are
        // 10 wide; filled 30 gives three blocks, and so does 35, as the fourth needs 40.
        if (right >= filled)
            break;
        drawn.push_back(QRect(QPoint(k * slot, 1), QPoint(right - 1, height - 2)));
    }
    return drawn;
}

QString progress_text(int style, int lower, int upper, int position, const QString& ownerText)
{
    if (style & PROGRESS_OWNER_TEXT)
        return ownerText;
    if (style & PROGRESS_PERCENT)
        return QString("%1%").arg(
            static_cast<int>(progress_fraction(lower, upper, position) * 100));
    return QString();
}

QString progress_fit_text(QString text, int width,
                          const std::function<int(const QString&)>& measure)
{
    qsizetype lengthBefore = text.size();
    // The length tested is the one before the previous cut, which lets a text of 4 be cut once
    // more: "Saving" becomes "Sa...", "S..." and at last "...", where the loop ends whatever the
    // width.
    while (lengthBefore >= 5 && measure(text) > width) {
        lengthBefore = text.size();
        text.chop(1);
        text.replace(text.size() - 3, 3, "...");
    }
    return text;
}

namespace {

// The relative luminance of an sRGB colour, 0 for black to 1 for white.
double RelativeLuminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

} // namespace

QColor progress_text_ink(const QColor& under)
{
    // The contrast ratios against white and against black, (L1 + 0.05) / (L2 + 0.05).
    const double luminance = RelativeLuminance(under);
    const double onWhite = 1.05 / (luminance + 0.05);
    const double onBlack = (luminance + 0.05) / 0.05;
    // A tie goes to black. Mid-grey 0x808080 has a luminance near 0.216, giving about 3.9 on white
    // and 5.3 on black, so black.
    return onWhite > onBlack ? Qt::white : Qt::black;
}
