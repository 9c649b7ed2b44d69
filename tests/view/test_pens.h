#pragma once
// Pens for synthetic tablet events: a stylus with a pressure axis and a plain one without.
// Made once and kept: the devices outlive every test and the application object.

#include <QPointingDevice>

inline const QPointingDevice* TestStylus()
{
    static const QPointingDevice* stylus = new QPointingDevice(
        "test stylus", 9001, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    return stylus;
}

inline const QPointingDevice* TestPlainStylus()
{
    static const QPointingDevice* stylus = new QPointingDevice(
        "test plain stylus", 9002, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 3);
    return stylus;
}
