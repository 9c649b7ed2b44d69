#pragma once
// Pen pressure for the tools. Each pen event brings one packet (cursor number, buttons,
// position, raw pressure); the context turns its raw pressure into 0..1 with the ranges of
// the packet's cursor (pen tip, eraser, puck), read again whenever the cursor changes.
// With a pressure button pressed, pressure counts from the button's press mark.

#include "platform/win_types.h"

struct TabletPacket {
    UINT cursor = 0;
    UINT buttons = 0; // bit n: button n is down
    UINT x = 0;
    UINT y = 0;
    UINT pressure = 0; // raw, on the device's axis
};

struct TabletPressureRanges {
    BYTE pressureButton = 255; // the button that presses the tip; 255: none
    UINT pressMark = 0;        // raw pressure at which that button counts as pressed
    UINT spanAbovePressMark = 0;
    UINT axisMinimum = 0;
    UINT axisSpan = 0;
};

// What the tablet knows about a cursor.
class TabletInfo {
public:
    virtual ~TabletInfo() = default;
    virtual TabletPressureRanges ReadRanges(UINT cursor) = 0;
};

class TabletContext {
public:
    // `info` is not owned and outlives the context.
    explicit TabletContext(TabletInfo* info) : m_info(info) {}

    // Takes the newest packet's pressure; 0.5 when no packet came with the event.
    void ReadTabletPacket(const TabletPacket* packet);
    // The packet's pressure in 0..1. The differences are signed and the result clamped, so
    // a reading below the axis minimum or the press mark gives 0, never a huge value; an
    // axis without span gives 0.5, as without a pen.
    float NormalizePressure(const TabletPacket& packet);
    // Reads the ranges of the current cursor again (the tablet's settings changed).
    void RereadTabletRanges();

    float Pressure() const { return m_pressure; }
    int XTilt() const { return m_xTilt; }
    int YTilt() const { return m_yTilt; }

private:
    TabletInfo* m_info;
    int m_xTilt = 0;
    int m_yTilt = 0;
    float m_pressure = 0.0f;
    UINT m_cursor = 0;
    bool m_rangesRead = false;
    UINT m_rangesCursor = 0;
    TabletPressureRanges m_ranges;
};

// Pressure of a pen whose driver already gives it as 0..1: the raw axis of a packet made by
// PenPacket. A pen without a pressure axis (a puck, a plain stylus) reports none, so its
// axis has no span and it paints at 0.5 instead of dropping every move as pressure 0.
class NormalizedPenInfo : public TabletInfo {
public:
    static constexpr UINT kAxisMaximum = 65535;
    TabletPressureRanges ReadRanges(UINT cursor) override;
    // Whether the pen in use has a pressure axis; the context's next read takes it.
    void SetPressureAxis(bool present) { m_pressureAxis = present; }

private:
    bool m_pressureAxis = true;
};
TabletPacket PenPacket(UINT cursor, UINT buttons, int x, int y, double pressure);
