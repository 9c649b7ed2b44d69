#include "dialogs/DialogPlacement.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "dialogs/DialogPosition.h"
#include "platform/help_topic.h"

namespace {

// Saves the moves of the shown window in its section; the place given before it shows is not
// a move.
class PositionKeeper : public QObject {
public:
    PositionKeeper(QDialog* dialog, const char* section)
        : QObject(dialog), m_dialog(dialog), m_section(section)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Move && ShowsOnScreen(m_dialog))
            SaveDialogPosition(m_dialog->x(), m_dialog->y(), m_section);
        return false;
    }

private:
    QDialog* m_dialog;
    const char* m_section;
};

// Where the placement rule puts a window: the frame asked for (the place given, or the
// window's corner), the window it is centred on (null: none) and the room it is kept in.
struct Placing {
    QRect asked;
    QRect owner;
    QRect room;

    QRect Placed() const { return PlacedFrame(asked, owner, room); }
};

// Puts the frame's corner of `window` at `corner`. The program's own placing is no place the
// user chose: unless the window was asked there, it is not kept for the next dialog, which
// is centred by its own size.
void MoveFrameTo(QWidget* window, QPoint corner, const Placing& placing)
{
    if (corner != placing.asked.topLeft())
        NoteDialogPlaced(corner.x(), corner.y());
    window->move(corner);
}

// Once the window system shows a window in its frame, places that frame by the rule again
// when it is not the frame expected (a dialog's frame can differ from its owner's).
class FrameCheck : public QObject {
public:
    // Watches the window (which has its window system window); a check left from a showing
    // before is dropped, so a window shown again before its frame was drawn takes the place
    // given last.
    static void Start(QWidget* window, const Placing& placing)
    {
        QWindow* handle = window->windowHandle();
        delete handle->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly);
        handle->installEventFilter(new FrameCheck(window, placing));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && ShowsOnScreen(m_window)) {
            const QRect drawn = m_window->frameGeometry();
            Placing placing = m_placing;
            placing.asked.setSize(drawn.size());
            const QPoint corner = placing.Placed().topLeft();
            if (drawn.topLeft() != corner)
                MoveFrameTo(m_window, corner, placing);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    FrameCheck(QWidget* window, const Placing& placing)
        : QObject(window->windowHandle()), m_window(window), m_placing(placing)
    {
        setObjectName(kName);
    }

    static constexpr const char* kName = "velmora-frame-check";
    QWidget* m_window;
    Placing m_placing;
};

// The window `window` belongs to: its parent's window, else the shown main window.
QWidget* OwnerWindow(const QWidget* window)
{
    if (QWidget* parent = window->parentWidget())
        return parent->window();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->isVisible())
            return top;
    return nullptr;
}

// The shift that brings the span [first, first + length) inside [roomFirst, roomFirst +
// roomLength); a span longer than the room keeps its start at the room's start.
int ShiftInto(int first, int length, int roomFirst, int roomLength)
{
    const int last = std::max(roomFirst, roomFirst + roomLength - length);
    return std::clamp(first, roomFirst, last) - first;
}

// The window system writes the title in its title face, bold, beside its buttons; a dialog
// narrower than that shows its title cut ("PNG S...ptions"), so it widens to hold it. The
// title face is often larger than the dialog's.
void WidenToTitle(QWidget* window)
{
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int needed = metrics.horizontalAdvance(window->windowTitle()) + 6 * metrics.height();
    if (window->width() < needed)
        window->resize(needed, window->height());
}

// Sizes and places each dialog window as it shows, before the dialog's own centring.
class DialogPlacer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && qobject_cast<QDialog*>(widget)) {
                WidenToTitle(widget);
                PlaceWindowOnScreen(widget);
            }
        }
        return false;
    }
};

} // namespace

QMargins ExpectedFrameMargins(const QWidget* window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    if (const QWindow* handle = window->windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    const QWidget* owner = OwnerWindow(window);
    const QWindow* ownerHandle = owner ? owner->windowHandle() : nullptr;
    return ownerHandle ? ownerHandle->frameMargins() : QMargins();
}

QRect PlacedFrame(const QRect& frame, const QRect& owner, const QRect& room)
{
    QRect placed = frame;
    if (!owner.isNull())
        placed.moveCenter(owner.center());
    placed.translate(ShiftInto(placed.x(), placed.width(), room.x(), room.width()),
                     ShiftInto(placed.y(), placed.height(), room.y(), room.height()));
    return placed;
}

bool ShowsOnScreen(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return window->isVisible() && handle && handle->isExposed();
}

void PlaceWindowOnScreen(QWidget* window)
{
    // A window's place is its frame's corner (QWidget::move); the frame is measured with the
    // margins the window system will draw, known or expected.
    const QMargins margins = ExpectedFrameMargins(window);
    const QRect frame(window->pos(), window->size().grownBy(margins));
    const QWidget* owner = window->testAttribute(Qt::WA_Moved) ? nullptr : OwnerWindow(window);
    const QRect ownerFrame = owner ? owner->frameGeometry() : QRect();
    QScreen* screen =
        QGuiApplication::screenAt(owner ? ownerFrame.center() : frame.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const Placing placing{frame, ownerFrame, screen->availableGeometry()};
    const QPoint place = placing.Placed().topLeft();
    if (ShowsOnScreen(window)) {
        if (place != window->pos())
            MoveFrameTo(window, place, placing);
        return;
    }
    if (place != frame.topLeft())
        NoteDialogPlaced(place.x(), place.y());
    // Until the window system has framed the window, some take a frame's corner given to
    // QWidget::move as the corner of the window inside the frame, which then opens a title
    // bar's height too high: the window inside is placed instead, as wide of `place` as the
    // frame is expected to be, and the frame is checked once drawn.
    window->setGeometry(QRect(place + QPoint(margins.left(), margins.top()), window->size()));
    if (window->windowHandle())
        FrameCheck::Start(window, placing);
}

void PlaceDialogsOnScreen(QCoreApplication& app)
{
    static const QString kName = QStringLiteral("velmora-dialog-placer");
    if (app.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
        return;
    auto* placer = new DialogPlacer(&app);
    placer->setObjectName(kName);
    app.installEventFilter(placer);
}

void KeepDialogPosition(QDialog* dialog, const char* section)
{
    const SavedDialogPoint saved = SavedDialogPosition(0, section);
    if (saved.onScreen)
        dialog->move(saved.point.x, saved.point.y);
    dialog->installEventFilter(new PositionKeeper(dialog, section));
}

QDialogButtonBox* DialogButtonsWithHelp(QDialog* dialog, int topic)
{
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog,
                     [topic] { ShowHelpTopic(topic); });
    return buttons;
}
