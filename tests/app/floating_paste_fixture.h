#pragma once
// The program with flat grey pictures to copy and paste between, for the tests of a paste
// that still floats, and the colours its windows show.

#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>

#include "app/shell/DockChildWnd.h"
#include "res/command_ids.h"
#include "started_program.h"

class FloatingPasteTest : public StartedProgramTest {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        StartedProgramTest::TearDown();
    }

    // A flat picture of the grey, opened in its own window.
    CImageDoc* OpenGrey(int width, int height, BYTE grey, const std::string& name)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(width, height, 24));
        image.FillRGB(grey, grey, grey);
        return OpenAsBmp(image, name);
    }

    // The menu command, then the program's own loop until it waits again, as between two
    // clicks of the user: windows and palettes show the outcome.
    void Choose(UINT id)
    {
        ChooseFromMenu(id);
        QApplication::processEvents();
    }

    // Opens the flat picture in a window of its own and copies all of it.
    void CopyGrey(int width, int height, BYTE grey, const std::string& name)
    {
        ASSERT_NE(OpenGrey(width, height, grey, name), nullptr);
        for (UINT id : {ID_SELECT_ALL, ID_EDIT_COPY})
            Choose(id);
    }

    // The user clicks the document's window.
    void Activate(CImageDoc* doc)
    {
        CDockChildWnd* window = app->GetMainFrame()->ImageWindowOf(doc);
        ASSERT_NE(window, nullptr);
        window->mdiArea()->setActiveSubWindow(window);
        QApplication::processEvents();
        ASSERT_EQ(app->ActiveImageDocument(), doc);
    }

    // The colour the window shows at each pixel of the image, rows from the top.
    static std::vector<QRgb> ShownPixels(CImageDoc* doc)
    {
        const QImage shot = Shot(doc);
        const auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        std::vector<QRgb> pixels;
        for (int y = 0; y < doc->GetHeight(); ++y)
            for (int x = 0; x < doc->GetWidth(); ++x) {
                int cx = 0, cy = 0;
                view->Mapping().ImageToClient(x, y, &cx, &cy);
                pixels.push_back(shot.pixel(cx, cy));
            }
        return pixels;
    }
};
