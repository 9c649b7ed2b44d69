/*
 * Converts raw pen pressure to 0..1. PenPacket puts a driver's 0..1 value on a raw axis, and
 * NormalizePressure scales it back with the ranges of the packet's cursor, which are kept until
 * the cursor changes.
 */
#include "view/TabletContext.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kNoPenPressure = 0.5f;
} // namespace

void TabletContext::ReadTabletPacket(const TabletPacket* packet)
{
    if (!packet) {
        m_pressure = kNoPenPressure;
        return;
    }
    m_pressure = NormalizePressure(*packet);
}

float TabletContext::NormalizePressure(const TabletPacket& packet)
{
    // The flag forces a read for the first packet, whose cursor may be 0 and so equal the initial
    // m_rangesCursor.
    if (!m_rangesRead || packet.cursor != m_rangesCursor) {
        m_cursor = packet.cursor;
        RereadTabletRanges();
    }
    const BYTE button = m_ranges.pressureButton;
    // The bound keeps the shift within 32 bits; the default button 255 therefore counts as not
    // pressed.
    const bool pressed = button < 32 && ((packet.buttons >> button) & 1u) != 0;
    const double base = pressed ? m_ranges.pressMark : m_ranges.axisMinimum;
    const double span = pressed ? m_ranges.spanAbovePressMark : m_ranges.axisSpan;
    if (span <= 0.0)
        return kNoPenPressure;
    // With base 100 and span 400, a raw pressure of 200 gives 0.25.
    const double value = (static_cast<double>(packet.pressure) - base) / span;
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

void TabletContext::RereadTabletRanges()
{
    m_ranges = m_info ? m_info->ReadRanges(m_cursor) : TabletPressureRanges{};
    m_rangesCursor = m_cursor;
    m_rangesRead = true;
}

TabletPressureRanges NormalizedPenInfo::ReadRanges(UINT)
{
    TabletPressureRanges ranges;
    ranges.axisSpan = m_pressureAxis ? kAxisMaximum : 0;
    return ranges;
}

TabletPacket PenPacket(UINT cursor, UINT buttons, int x, int y, double pressure)
{
    TabletPacket packet;
    packet.cursor = cursor;
    packet.buttons = buttons;
    packet.x = static_cast<UINT>(std::max(0, x));
    packet.y = static_cast<UINT>(std::max(0, y));
    // Rounds to the nearest step: 0.5 becomes 32768.
    packet.pressure = static_cast<UINT>(
        std::lround(std::clamp(pressure, 0.0, 1.0) * NormalizedPenInfo::kAxisMaximum));
    return packet;
}
