#pragma once
// The arithmetic of the self-drawn progress bar (CStatusProgressControl): how much of the
// bar is filled, where its blocks lie, what text it centres and in which colour.

#include <functional>
#include <vector>

#include <QColor>
#include <QRect>
#include <QString>

// Style flags of the progress bar.
inline constexpr int PROGRESS_SYSTEM = 0x100; // the system draws it; the rest is ignored
inline constexpr int PROGRESS_BLOCKS = 0x200; // the filled part as separate blocks
inline constexpr int PROGRESS_SOLID = 0x400;  // the filled part as one bar
inline constexpr int PROGRESS_PERCENT = 1;    // centred text "37%"
inline constexpr int PROGRESS_OWNER_TEXT = 2; // centred text set by the owner (wins over 1)

// Position as a fraction of upper - lower; 0 for an empty range.
double progress_fraction(int lower, int upper, int position);
// Pixels filled of `width`.
int progress_filled_width(int width, int lower, int upper, int position);
// The blocks drawn on a bar of width x height filled to `filled` pixels: `count` blocks
// across (0: height / 2), each one pixel narrower than its slot, up to the first whose
// right edge reaches the filled width.
std::vector<QRect> progress_blocks(int width, int height, int count, int filled);
// The text a bar of `style` centres: the percentage, the owner's text or nothing.
QString progress_text(int style, int lower, int upper, int position, const QString& ownerText);
// Shortens `text` until `measure` says it fits in `width`: one character at a time, its last
// three turned into dots, down to "..."; a text under 5 characters is never shortened.
QString progress_fit_text(QString text, int width,
                          const std::function<int(const QString&)>& measure);
// The colour of the bar's text over a part of colour `under`: black or white, whichever
// contrasts more with it, which is at least 4.5:1 over any colour.
QColor progress_text_ink(const QColor& under);
