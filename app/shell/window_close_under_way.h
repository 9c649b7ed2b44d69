#pragma once
// The top-level windows whose own close is running now: asking "Save changes?", saving. A
// close of such a window that the desktop asks for meanwhile is the request being answered,
// not a new one.

class QObject;
class QWidget;

class WindowCloseUnderWay {
public:
    explicit WindowCloseUnderWay(const QWidget* window);
    ~WindowCloseUnderWay();
    WindowCloseUnderWay(const WindowCloseUnderWay&) = delete;
    WindowCloseUnderWay& operator=(const WindowCloseUnderWay&) = delete;

    // `window` is the widget or its native window.
    static bool IsUnderWay(const QObject* window);

private:
    const QWidget* m_window;
};
