/*
 * Shows one bitmap resource for a set time and closes on a timer message, a key or a click.
 * ShowSplash loads and places the picture before it starts the timer. All three endings meet in
 * End, whose argument decides whether the object is freed too.
 */
#include "spare/SplashWnd.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "platform/timers.h"
#include "spare/resource_bitmaps.h"

CSplashWnd::CSplashWnd(WORD bitmapId, UINT displayMs)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_nBitmapId(bitmapId), m_nDisplayMs(displayMs)
{
}

CSplashWnd::~CSplashWnd()
{
    if (m_nTimer)
        KillTimer(this, m_nTimer);
}

BOOL CSplashWnd::ShowSplash()
{
    m_bitmap = LoadResourceBitmap(m_nBitmapId);
    if (m_bitmap.isNull())
        return FALSE;
    // The size has to be set before the move, which reads rect() to find the window's own centre.
    resize(m_bitmap.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    update();
    m_nTimer = SetTimer(this, kTimerId, m_nDisplayMs);
    return TRUE;
}

LRESULT CSplashWnd::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_TIMER && wParam == m_nTimer)
        End(false);
    return 0;
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), m_bitmap);
}

void CSplashWnd::keyPressEvent(QKeyEvent*)
{
    End(true);
}

void CSplashWnd::mousePressEvent(QMouseEvent*)
{
    End(true);
}

void CSplashWnd::End(bool freeObject)
{
    if (m_nTimer)
        KillTimer(this, m_nTimer);
    // Zero means no timer is running, so the destructor does not kill it a second time.
    m_nTimer = 0;
    hide();
    if (freeObject)
        deleteLater();
}
