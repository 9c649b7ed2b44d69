// The tile button and the link static.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QEnterEvent>
#include <QTest>
#include <QUrl>

#include <memory>
#include <vector>

#include "app/qt_app_support.h"
#include "controls/BXSelBtn.h"
#include "controls/ImageList.h"
#include "controls/StaticLink.h"
#include "platform/warning_beep.h"

namespace {

QColor ColorOf(COLORREF color)
{
    // A COLORREF keeps red in its lowest byte, the reverse of QRgb, so the channels are taken out
    // one by one.
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// A window that keeps the commands posted to it.
class CommandSink : public QWidget, public MessageTarget {
public:
    // Keeps wParam whole. For a button click the upper half, the notification code, is 0, so the
    // value equals the control id.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_COMMAND)
            commands.push_back(static_cast<UINT>(wParam));
        return 0;
    }
    std::vector<UINT> commands;
};

class TileButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage red(32, 32, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The mask colour does not occur in the plain red picture, so all of the icon stays
        // visible.
        images.Add(red, qRgb(1, 2, 3));
        sink.resize(200, 200);
        // A plain widget stands between button and sink, so the command must find its way past it
        // to the first window that takes messages.
        auto* parent = new QWidget(&sink);
        parent->setGeometry(0, 0, 200, 200);
        ASSERT_TRUE(button.Create("Tile", 0, QRect(10, 10, 84, 84), parent, 4321, 0, &images));
        sink.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sink));
    }
    void Enter()
    {
        // Sent by hand so that hovering does not depend on where the real mouse pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
        QApplication::sendEvent(&button, &enter);
    }
    QImage Shot() { return button.grab().toImage(); }

    QApplication& app = TestQtApp();
    CImageList images;
    CommandSink sink;
    // Declared last and so destroyed first: the button takes itself out of its parent before sink
    // deletes its children. The other way round, sink would delete a member that was never
    // allocated with new. The image list also outlives the button this way.
    BXSelBtn button;
};

TEST_F(TileButtonTest, StartsDisabledGreyAndDeaf)
{
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(2, 2), button.palette().color(QPalette::Button));
    // The icon (centred, 8 pixels up) is drawn greyed, not red.
    EXPECT_NE(shot.pixelColor(40, 30), QColor(Qt::red));
    // Until EnableButton is called, neither hovering nor clicking changes the state or posts a
    // command.
    Enter();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(40, 40));
    DispatchPostedMessages();
    EXPECT_FALSE(button.IsHot());
    EXPECT_FALSE(button.IsSelected());
    EXPECT_TRUE(sink.commands.empty());
}

TEST_F(TileButtonTest, HoverAndSelectedFacesAndTheCommand)
{
    button.EnableButton(TRUE);
    EXPECT_EQ(Shot().pixelColor(40, 30), QColor(Qt::red)) << "the icon at (26, 18)";

    Enter();
    ASSERT_TRUE(button.IsHot());
    QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(3, 3), ColorOf(kSelBtnHotFace));
    EXPECT_EQ(shot.pixelColor(0, 40), ColorOf(kSelBtnFrame));
    // The frame leaves 4 columns free at the right: 84 - 1 - 4 = 79. Column 82 beyond it shows the
    // face again.
    EXPECT_EQ(shot.pixelColor(79, 40), ColorOf(kSelBtnFrame)) << "4 pixels in from the right";
    EXPECT_EQ(shot.pixelColor(82, 40), ColorOf(kSelBtnHotFace));

    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_TRUE(button.IsSelected());
    // Selecting ends the hot state, so the selected face is not covered by the hover look.
    EXPECT_FALSE(button.IsHot());
    EXPECT_TRUE(sink.commands.empty()) << "posted, not sent";
    DispatchPostedMessages();
    EXPECT_EQ(sink.commands, std::vector<UINT>{4321});

    shot = Shot();
    EXPECT_EQ(shot.pixelColor(3, 3), ColorOf(kSelBtnSelectedFace));
    EXPECT_EQ(shot.pixelColor(27, 19), QColor(Qt::red)) << "the icon moves one pixel";
    // The old corner of the icon is bare now, which proves a move and not just a larger picture.
    EXPECT_NE(shot.pixelColor(26, 18), QColor(Qt::red));

    button.SetSelected(FALSE);
    EXPECT_EQ(Shot().pixelColor(3, 3), button.palette().color(QPalette::Button));
}

TEST_F(TileButtonTest, ReleaseOutsideNeitherSelectsNorPosts)
{
    button.EnableButton(TRUE);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(Shot().pixelColor(3, 3), ColorOf(kSelBtnSelectedFace)) << "pressed look";
    // The point lies outside the 84 by 84 button. The pressed look used the selected face, but
    // only a release inside makes the selection last and posts the command.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(150, 150));
    DispatchPostedMessages();
    EXPECT_FALSE(button.IsPressed());
    EXPECT_FALSE(button.IsSelected());
    EXPECT_TRUE(sink.commands.empty());
}

// Receives the addresses the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    // Must be a slot with this one parameter: setUrlHandler is given the name "open" as text and
    // finds it through the meta-object, which is also why the class needs Q_OBJECT and the moc
    // include.
    void open(const QUrl& url) { opened.push_back(url); }
};

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        // The handler captures this fixture, and both it and the URL handlers are global, so
        // TearDown must remove them before the fixture is destroyed.
        SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
        SetBeepHandler(nullptr);
    }
    // The underline is drawn in the text colour, unblended.
    static bool HasInk(QWidget& widget, const QColor& color)
    {
        const QImage shot = widget.grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == color)
                    return true;
        return false;
    }

    QApplication& app = TestQtApp();
    UrlCatcher catcher;
    int beeps = 0;
};

TEST_F(LinkTest, OpensItsTargetAndTurnsPurple)
{
    CStaticLink link("https://example.org/velmora");
    link.resize(200, 20);
    EXPECT_TRUE(link.font().underline());
    // Blue until the target has been opened; the same call gives purple after the click.
    EXPECT_EQ(link.TextColor(), QColor(0, 0, 255));
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(catcher.opened.size(), 1u);
    EXPECT_EQ(catcher.opened[0], QUrl("https://example.org/velmora"));
    EXPECT_TRUE(link.IsVisited());
    EXPECT_EQ(link.TextColor(), QColor(128, 0, 128));
    EXPECT_TRUE(HasInk(link, QColor(128, 0, 128)));
    EXPECT_EQ(beeps, 0);

    CStaticLink mail("write to us");
    // With m_strLink set, the click opens that and not the text. The first link had none, so its
    // text was the target.
    mail.m_strLink = "mailto:someone@example.org";
    QTest::mouseClick(&mail, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(catcher.opened.back(), QUrl("mailto:someone@example.org"));
}

TEST_F(LinkTest, AFailingTargetBeepsAndStaysBlue)
{
    // A local file, a bare path, plain words and a script: none is handed to the desktop, and each
    // click beeps once, which gives the 4 below.
    for (const char* target : {"file:///etc/passwd", "/usr/bin/xterm", "not a link", "javascript:x()"}) {
        CStaticLink link(target);
        link.resize(200, 20);
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(link.IsVisited()) << target;
        EXPECT_TRUE(HasInk(link, QColor(0, 0, 255))) << target;
        EXPECT_FALSE(HasInk(link, QColor(128, 0, 128))) << target;
    }
    EXPECT_EQ(beeps, 4);
    EXPECT_TRUE(catcher.opened.empty());
}

TEST_F(LinkTest, IconAndNoPrefixStylesStayUncoloured)
{
    for (DWORD style : {SS_ICON, SS_BLACKFRAME, SS_NOPREFIX, SS_LEFT | SS_REALSIZECONTROL}) {
        CStaticLink link("https://example.org", style);
        EXPECT_FALSE(link.font().underline()) << style;
        // A fresh QLabel supplies the default text colour, so the check does not depend on the
        // palette in use.
        EXPECT_EQ(link.TextColor(), QLabel().palette().color(QPalette::WindowText)) << style;
        // SS_NOTIFY is in none of the styles passed in; the link adds it itself.
        EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
    }
}

}  // namespace

#include "tile_button_and_link_test.moc"
