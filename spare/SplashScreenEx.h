#pragma once
// A richer splash: a bitmap from a resource or a file, a window shape cut out of the bitmap by
// a transparent colour, a text over the bitmap, and an end by time-out, by a key or a click,
// or by its owner. Hide takes the window away and frees the object, so it must be made on the
// heap.

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include "app/shell/StartupSplash.h"
#include "platform/window_messages.h"

class CSplashScreenEx : public QWidget, public MessageTarget, public StartupSplash {
public:
    // Style flags.
    static constexpr DWORD kFadeIn = 0x01;
    static constexpr DWORD kFadeOut = 0x02;
    static constexpr DWORD kDropShadow = 0x04;
    static constexpr DWORD kCenterOnScreen = 0x08;
    static constexpr DWORD kCenterOnParent = 0x10;
    static constexpr DWORD kHideOnInput = 0x20;
    // Text format flags, as the text drawing takes them.
    static constexpr UINT kTextLeft = 0x00;
    static constexpr UINT kTextCenter = 0x01;
    static constexpr UINT kTextRight = 0x02;
    static constexpr UINT kTextVCenter = 0x04;
    static constexpr UINT kTextBottom = 0x08;
    static constexpr UINT kTextWordBreak = 0x10;
    static constexpr UINT kTextSingleLine = 0x20;
    static constexpr UINT kTimerId = 0;

    CSplashScreenEx();
    ~CSplashScreenEx() override;

    // Keeps the values and makes the window, hidden. `parent` may be null (the window then
    // centres only on the screen); `text` null is an empty text.
    BOOL CreateSplash(QWidget* parent, const char* text, DWORD timeoutMs, DWORD style);
    // A new bitmap, its size as text rectangle and window size, and the window's place by the
    // centring styles. Unless one of red, green and blue is -1, the pixels of that colour are
    // cut out of the window's shape. FALSE when the bitmap cannot be loaded.
    BOOL SetBitmapFromResource(UINT id, short red, short green, short blue);
    BOOL SetBitmapFromFile(const char* path, short red, short green, short blue);
    // The face at a size in tenths of a point; flags 1 bold, 2 italic, 4 underlined.
    BOOL SetTextFont(const char* face, int pointSizeTenths, int flags);
    void SetDefaultTextFont();
    // These three redraw the window at once; the format shows at the next repaint.
    void SetText(const char* text);
    void SetTextColor(COLORREF colour);
    void SetTextRect(const RECT* rect);
    void SetTextFormat(UINT format) { m_nTextFormat = format; }

    // Shows the window at its place without taking the focus, and starts the time-out.
    void Show();
    // Hides the window, destroys it and frees the object.
    void Hide() override;

    // Each run of pixels unlike the transparent colour, one pixel high.
    static QRegion BuildRegionFromBitmap(const QImage& bitmap, COLORREF transparent);

    const QString& GetText() const { return m_strText; }
    const QFont& GetTextFont() const { return m_font; }
    POINT GetPosition() const { return {m_nX, m_nY}; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    BOOL UseBitmap(const QImage& bitmap, short red, short green, short blue);
    void DrawContent(QPainter& painter) const;

    QWidget* m_pParent = nullptr;
    QImage m_bitmap;
    QFont m_font;
    QRegion m_region;
    DWORD m_dwStyle = 0;
    DWORD m_dwTimeout = 2000;
    QString m_strText;
    RECT m_rectText{};
    UINT m_nTextFormat = kTextCenter | kTextVCenter | kTextWordBreak;
    COLORREF m_crText = 0;
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
    int m_nX = 0;
    int m_nY = 0;
    bool m_hiding = false;
};
