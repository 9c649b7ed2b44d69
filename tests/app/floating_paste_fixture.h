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
#include "tests/document/test_support_layers.h"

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

    // The picture the window draws, each pixel's colour and alpha, rows from the top: the
    // outline's marching ants, drawn over it on a timer, are no part of it.
    static std::vector<long> DrawnPicture(CImageDoc* doc)
    {
        Shot(doc);
        return PixelValues(*doc->GetCompositeImage());
    }
};
