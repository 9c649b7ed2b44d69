/*
 * Checks which windows hear of a document's changes, with which notice and in what order. The
 * fixture joins one recording view and a set of palettes to a document; a test calls a notifying
 * function and then reads the shared message log, summarised as receiver:notice strings. Order
 * counts as much as content, and a test that makes two calls clears the log between them.
 */
#include <gtest/gtest.h>

#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "document/ViewMessages.h"
#include "test_support.h"

namespace {

using Strings = std::vector<std::string>;

class DocumentNotices : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.AddView(&view);
        // Cleared last, so whatever joining the view recorded does not show up in a test's list.
        MessageLog().clear();
    }

    PaletteSet palettes;
    RecordingWindow view{"view"};
    CImageDoc doc;
};

TEST_F(DocumentNotices, PaletteNoticesGoInTheirOrderToVisiblePalettes)
{
    doc.NotifyPalettes();
    EXPECT_EQ(LogSummary(), (Strings{"channels:changed", "layers:changed", "tray:image",
                                     "navigator:changed", "view:histogram"}));
    // Entry 2 is tray:image; its wParam must carry the document's address.
    EXPECT_EQ(MessageLog()[2].wParam, reinterpret_cast<WPARAM>(&doc));

    MessageLog().clear();
    // The full update starts with the view, adds the paths palette, and sends the navigator a
    // rebuild before the tray instead of a change after it.
    doc.UpdateAll();
    EXPECT_EQ(LogSummary(),
              (Strings{"view:hint1", "channels:changed", "paths:changed", "layers:changed",
                       "navigator:rebuild", "tray:image", "view:histogram"}));
}

TEST_F(DocumentNotices, HiddenPalettesAreSkippedExceptWhenTheDocumentCloses)
{
    for (DocumentPalette which :
         {DocumentPalette::Channels, DocumentPalette::Layers, DocumentPalette::Paths,
          DocumentPalette::History, DocumentPalette::Info, DocumentPalette::Navigator,
          DocumentPalette::Tray})
        palettes.SetVisible(which, false);
    doc.NotifyPalettes();
    EXPECT_EQ(LogSummary(), (Strings{"view:histogram"}));

    MessageLog().clear();
    // Closing reaches hidden palettes too, with one exception: the hidden navigator gets nothing.
    doc.NotifyDocumentClosing();
    EXPECT_EQ(LogSummary(), (Strings{"channels:closing", "layers:closing", "paths:closing",
                                     "history:closing", "info:closing", "tray:closing"}));
    for (const ReceivedMessage& m : MessageLog())
        EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(&doc));
}

std::vector<CImageDoc*>& ClosedDocuments()
{
    // The listener is a plain function that receives only the document, so the test and the
    // callback meet in this static list.
    static std::vector<CImageDoc*> documents;
    return documents;
}

void NoteClosedDocument(CImageDoc* doc)
{
    ClosedDocuments().push_back(doc);
}

TEST_F(DocumentNotices, AClosingListenerIsToldOnceHoweverOftenItWasAdded)
{
    CImageDoc::AddClosingListener(NoteClosedDocument);
    CImageDoc::AddClosingListener(NoteClosedDocument);
    ClosedDocuments().clear();
    doc.NotifyDocumentClosing();
    EXPECT_EQ(ClosedDocuments(), std::vector<CImageDoc*>{&doc});
}

TEST_F(DocumentNotices, IdleNoticeReachesLayersAndChannelsShownOrNot)
{
    palettes.SetVisible(DocumentPalette::Channels, false);
    NotifyPalettesIdle();
    // Layers come before channels here, the reverse of the order in NotifyPalettes.
    EXPECT_EQ(LogSummary(), (Strings{"layers:idle", "channels:idle"}));
}

TEST_F(DocumentNotices, ClosingTellsVisibleTrayAndNavigatorLast)
{
    doc.NotifyDocumentClosing();
    EXPECT_EQ(LogSummary(),
              (Strings{"channels:closing", "layers:closing", "paths:closing", "history:closing",
                       "info:closing", "tray:closing", "navigator:closing"}));
    EXPECT_EQ(MessageLog()[5].wParam, reinterpret_cast<WPARAM>(&doc));
}

TEST_F(DocumentNotices, AreaUpdatesQueueRectanglesThenRepaint)
{
    const RECT a{1, 2, 3, 4}, b{5, 6, 7, 8};
    // Each rectangle gives its own hint3, a single hint4 follows, and the palettes are told from
    // entry 3 on.
    doc.InvalidateImageAreas(a, &b);
    const Strings summary = LogSummary();
    ASSERT_GE(summary.size(), 3u);
    EXPECT_EQ(Strings(summary.begin(), summary.begin() + 3),
              (Strings{"view:hint3", "view:hint3", "view:hint4"}));
    // b has left 5 and a has left 1, so this shows that the second message carries the second
    // rectangle.
    EXPECT_EQ(MessageLog()[1].hintRect.left, 5);
    EXPECT_EQ(summary[3], "channels:changed");

    MessageLog().clear();
    doc.RedrawImageAreas(a);
    EXPECT_EQ(LogSummary(), (Strings{"view:hint6", "view:hint7"}));
    EXPECT_EQ(MessageLog()[0].hintRect.bottom, 4);
}

TEST_F(DocumentNotices, RefreshViewsDefersUnlessToldNow)
{
    doc.RefreshViews(FALSE);
    EXPECT_EQ(LogSummary(), (Strings{"view:pending"}));
    MessageLog().clear();
    doc.RefreshViews(TRUE);
    EXPECT_EQ(LogSummary(), (Strings{"view:hint5"}));
}

TEST_F(DocumentNotices, TheSenderViewIsLeftOut)
{
    RecordingWindow other("other");
    doc.AddView(&other);
    doc.UpdateAllViews(&view, HINT_RECOMPOSITE);
    EXPECT_EQ(LogSummary(), (Strings{"other:hint0"}));
}

} // namespace
