#pragma once
// A static text that looks like a link: underlined, in its link colour until visited and in
// the visited colour afterwards. A click runs OnClicked. Statics of a non-text type (icons,
// frames, bitmaps, and styles that carry SS_NOPREFIX or SS_REALSIZECONTROL) keep the plain
// look.

#include <QLabel>

#include "platform/win_types.h"

// Static styles: the type in the low byte, then flags.
inline constexpr DWORD SS_LEFT = 0x00;
inline constexpr DWORD SS_CENTER = 0x01;
inline constexpr DWORD SS_RIGHT = 0x02;
inline constexpr DWORD SS_ICON = 0x03;
inline constexpr DWORD SS_BLACKFRAME = 0x07;
inline constexpr DWORD SS_REALSIZECONTROL = 0x40;
inline constexpr DWORD SS_NOPREFIX = 0x80;
inline constexpr DWORD SS_NOTIFY = 0x100;

class LinkStatic : public QLabel {
public:
    LinkStatic(const QString& text, DWORD style, COLORREF linkColor, COLORREF visitedColor,
               QWidget* parent = nullptr);

    DWORD GetStyle() const { return m_style; }
    // A left, centred or right text static: drawn as a link.
    bool IsTextStatic() const { return (m_style & 0xFF) <= SS_RIGHT; }
    bool IsVisited() const { return m_visited; }
    void SetVisited(bool visited);
    // The colour the text is drawn in.
    QColor TextColor() const;

protected:
    virtual void OnClicked() = 0;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DWORD m_style;
    COLORREF m_linkColor;
    COLORREF m_visitedColor;
    bool m_visited = false;
};
