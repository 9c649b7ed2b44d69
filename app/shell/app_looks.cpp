/*
 * Turns a look command into the colours of the whole program. LookForCommand maps a command id to
 * a family and scheme, and LookPalette maps that pair to a QPalette, through MakePalette for the
 * looks with fixed colours. An empty result tells the caller to leave the present colours alone.
 */
#include "app/shell/app_looks.h"

#include <QApplication>
#include <QStyle>

#include "res/command_ids.h"

namespace {

// Filled by position in the brace lists below, so the order of the fields matters: two swapped
// colours would still compile.
struct LookColours {
    QColor window;
    QColor base;
    QColor text;
    QColor highlight;
};

QPalette MakePalette(const LookColours& c)
{
    // Qt derives the remaining roles, such as the shades of the edges, from this one colour; the
    // lines below replace those that matter for the look.
    QPalette palette(c.window);
    palette.setColor(QPalette::Base, c.base);
    // Five percent brighter than the window: a grey of 240 becomes 252.
    palette.setColor(QPalette::AlternateBase, c.window.lighter(105));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, c.text);
    palette.setColor(QPalette::Button, c.window);
    palette.setColor(QPalette::Highlight, c.highlight);
    palette.setColor(QPalette::HighlightedText, c.text);
    // Disabled texts lie halfway to the background, so that a command that cannot run is
    // told from one that can in every look, light or dark.
    const QColor faded((c.text.red() + c.window.red()) / 2, (c.text.green() + c.window.green()) / 2,
                       (c.text.blue() + c.window.blue()) / 2);
    // Must follow the calls above, which set a role for all groups, Disabled included. Blue office
    // look: text (21, 66, 139) on window (191, 219, 255) fades to (106, 142, 197).
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, faded);
    return palette;
}

LookColours OfficeColours(OfficeScheme scheme)
{
    switch (scheme) {
    case OfficeScheme::Blue:
        return {QColor(0xBF, 0xDB, 0xFF), Qt::white, QColor(0x15, 0x42, 0x8B), QColor(0xFF, 0xD8, 0x6A)};
    // The one dark scheme: the base (59) is darker than the window (83) and the text is white.
    case OfficeScheme::Black:
        return {QColor(0x53, 0x53, 0x53), QColor(0x3B, 0x3B, 0x3B), Qt::white, QColor(0xFF, 0xBD, 0x69)};
    case OfficeScheme::Silver:
        return {QColor(0xD0, 0xD4, 0xDD), Qt::white, Qt::black, QColor(0xF9, 0xD6, 0x8B)};
    case OfficeScheme::Aqua:
        return {QColor(0xCA, 0xD8, 0xE6), Qt::white, Qt::black, QColor(0x8E, 0xB4, 0xDC)};
    case OfficeScheme::None:
        break;
    }
    // Used for the office family without a scheme, and for a value outside the enum.
    return {QColor(0xF0, 0xF0, 0xF0), Qt::white, Qt::black, QColor(0x33, 0x99, 0xFF)};
}

} // namespace

AppLook LookForCommand(UINT id)
{
    switch (id) {
    case ID_VIEW_APPLOOK_CLASSIC:
        return {LookFamily::Classic, OfficeScheme::None};
    case ID_VIEW_APPLOOK_FLAT:
        return {LookFamily::Flat, OfficeScheme::None};
    case ID_VIEW_APPLOOK_GRADIENT:
        return {LookFamily::Gradient, OfficeScheme::None};
    case ID_VIEW_APPLOOK_THEMED:
        return {LookFamily::Themed, OfficeScheme::None};
    case ID_VIEW_APPLOOK_DOCKING:
        return {LookFamily::Docking, OfficeScheme::None};
    case ID_VIEW_APPLOOK_BLUE:
        return {LookFamily::Office, OfficeScheme::Blue};
    case ID_VIEW_APPLOOK_BLACK:
        return {LookFamily::Office, OfficeScheme::Black};
    case ID_VIEW_APPLOOK_AQUA:
        return {LookFamily::Office, OfficeScheme::Aqua};
    case ID_VIEW_APPLOOK_SILVER:
        return {LookFamily::Office, OfficeScheme::Silver};
    default:
        // An unknown id is no error: LookPalette answers Unchanged with no palette.
        return {LookFamily::Unchanged, OfficeScheme::None};
    }
}

std::optional<QPalette> LookPalette(const AppLook& look)
{
    switch (look.family) {
    case LookFamily::Unchanged:
        return std::nullopt;
    case LookFamily::Classic:
        // Taken from the current style, so unlike the other palettes it varies with that style and
        // needs a running QApplication.
        return QApplication::style()->standardPalette();
    case LookFamily::Flat:
        return MakePalette({QColor(0xEF, 0xED, 0xEA), Qt::white, Qt::black, QColor(0xB6, 0xBD, 0xD2)});
    case LookFamily::Gradient:
        return MakePalette({QColor(0xD7, 0xE6, 0xFA), Qt::white, Qt::black, QColor(0xFF, 0xC3, 0x8A)});
    case LookFamily::Themed:
        return MakePalette({QColor(0xEC, 0xE9, 0xD8), Qt::white, Qt::black, QColor(0x31, 0x6A, 0xC5)});
    case LookFamily::Docking:
        return MakePalette({QColor(0xEE, 0xED, 0xE5), Qt::white, Qt::black, QColor(0x33, 0x99, 0xFF)});
    case LookFamily::Office:
        // The one family that reads the scheme.
        return MakePalette(OfficeColours(look.scheme));
    }
    return std::nullopt;
}
