/*
 * Tests the tray palette, a list with one thumbnail per open document. The fixture plays the
 * application: it owns the documents and installs a TrayShell whose callbacks list them and record
 * what the palette asks to activate, close or batch. Most changes reach the list in two steps, a
 * message that marks it out of date and an idle pass that refreshes it, so tests send both. A
 * closing document is the exception and leaves the list at once. Since the palette can reorder its
 * items, tests check which document an item belongs to as well as its text.
 */
#include "palettes/TrayDlg.h"

#include <gtest/gtest.h>

#include <memory>

#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "document/CommandLock.h"
#include "palette_document.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/palette_controls.h"

namespace {

// The longer side becomes 96 and the other is scaled with truncation, so 7 x 3 gives 3 * 96 / 7 =
// 41. Small pictures are enlarged, as 50 x 50 shows, and 1000 x 1 keeps a height of 1 where the
// division alone would give 0.
TEST(TrayThumbnail, LongSideTakesTheCell)
{
    const struct {
        int w, h, tw, th;
    } rows[] = {{400, 100, 96, 24}, {50, 50, 96, 96}, {100, 400, 24, 96},
                {1000, 1, 96, 1},   {7, 3, 96, 41}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + " x " + std::to_string(row.h));
        const TrayThumbnailSize size = TrayThumbnailGeometry(row.w, row.h);
        EXPECT_EQ(size.width, row.tw);
        EXPECT_EQ(size.height, row.th);
    }
    EXPECT_EQ(TrayThumbnailGeometry(0, 10).width, 0);
}

// Three documents in the order of the application's list; the first one's view is active.
class TrayPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto& doc : m_docs)
            doc->AddLayer("pixels", RGB(30, 60, 90));
        // The titles mix both path separators and a bare name; the list is expected to show only
        // the last part of each.
        m_docs[0]->doc.SetTitle("/pictures/first.png");
        m_docs[1]->doc.SetTitle("second.png");
        m_docs[2]->doc.SetTitle("C:\\old\\third.png");
        m_docs[0]->ShowView();
        TrayShell shell;
        shell.documents = [this] {
            // Closed documents stay alive in m_docs, so that indexes and pointers used by the
            // tests remain valid; they are filtered out here instead.
            std::vector<CImageDoc*> open;
            for (const auto& doc : m_docs)
                if (!IsClosed(&doc->doc))
                    open.push_back(&doc->doc);
            return open;
        };
        shell.activate = [this](CImageDoc* doc) { m_activated.push_back(doc); };
        // The frame closes the document: the document tells the palettes.
        shell.destroyWindow = [this](CImageDoc* doc) {
            // Recorded before the notification, so a palette that asks for the open documents
            // while handling it no longer gets this one.
            m_closed.push_back(doc);
            doc->NotifyDocumentClosing();
        };
        shell.runBatch = [this](std::vector<CImageDoc*> docs) { m_batched = std::move(docs); };
        SetTrayShell(std::move(shell));
        m_prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(m_prompts);
        ASSERT_TRUE(m_palette.Create(nullptr, 30315, 0, 8827));
        m_palette.resize(400, 200);
        m_palette.show();
        // The list is filled by this first idle pass, which needs the shell and an active view to
        // be in place already.
        Idle();
    }
    void TearDown() override
    {
        // The shell's callbacks capture this fixture, so they must be dropped before it is
        // destroyed.
        SetTrayShell({});
        SetMessagePrompter(nullptr);
        SetCommandLock(FALSE);
    }

    bool IsClosed(const CImageDoc* doc) const
    {
        return std::find(m_closed.begin(), m_closed.end(), doc) != m_closed.end();
    }
    void Idle() { SendMessage(&m_palette, WM_IDLE_UPDATE); }
    QListWidget& List() const { return *m_palette.List(); }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < List().count(); ++row)
            texts.push_back(List().item(row)->text().toStdString());
        return texts;
    }
    void Select(std::initializer_list<int> rows)
    {
        List().clearSelection();
        for (int row : rows)
            List().item(row)->setSelected(true);
    }
    bool Enabled(UINT id) const { return m_palette.Button(id)->isEnabled(); }

    // Built by a lambda because an initializer list copies its elements and unique_ptr cannot be
    // copied.
    std::vector<std::unique_ptr<PaletteDocument>> m_docs = [] {
        std::vector<std::unique_ptr<PaletteDocument>> docs;
        docs.push_back(std::make_unique<PaletteDocument>(400, 100));
        docs.push_back(std::make_unique<PaletteDocument>(50, 50));
        docs.push_back(std::make_unique<PaletteDocument>(30, 60));
        return docs;
    }();
    std::vector<CImageDoc*> m_activated;
    std::vector<CImageDoc*> m_closed;
    std::vector<CImageDoc*> m_batched;
    std::shared_ptr<RecordingPrompter> m_prompts;
    // Declared last and therefore destroyed first, while the documents its items point to still
    // exist.
    TrayDlg m_palette;
};

} // namespace

TEST_F(TrayPaletteTest, ShowsEachDocumentsThumbnailCentredOnBlack)
{
    EXPECT_EQ(Texts(), (std::vector<std::string>{"first.png", "second.png", "third.png"}));
    const TrayItem* wide = m_palette.ItemAt(0);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->document, &m_docs[0]->doc);
    EXPECT_EQ(wide->thumbnailWidth, 96);
    EXPECT_EQ(wide->thumbnailHeight, 24);
    EXPECT_EQ(wide->thumbnail.size(), QSize(96, 96));
    // The 24 pixel high picture is centred in the 96 pixel cell, (96 - 24) / 2 = 36, and so fills
    // rows 36 to 59; row 10 is background.
    EXPECT_EQ(wide->thumbnail.pixelColor(48, 10), QColor(Qt::black)) << "above the picture";
    EXPECT_EQ(wide->thumbnail.pixelColor(48, 48), QColor(30, 60, 90));
    const TrayItem* square = m_palette.ItemAt(1);
    EXPECT_EQ(square->thumbnailWidth, 96);
    EXPECT_EQ(square->thumbnailHeight, 96);
    EXPECT_EQ(square->thumbnail.pixelColor(1, 1), QColor(30, 60, 90));

    // No active view: the tray empties.
    m_docs[0]->HideView();
    Idle();
    EXPECT_EQ(List().count(), 0);
    m_docs[0]->ShowView();
    Idle();
    EXPECT_EQ(List().count(), 3);
}

TEST_F(TrayPaletteTest, FollowsOpeningClosingAndResizing)
{
    // Growing the vector moves only the unique_ptrs, so the document addresses held by the palette
    // stay valid.
    m_docs.push_back(std::make_unique<PaletteDocument>(20, 20));
    m_docs.back()->AddLayer("pixels", RGB(1, 2, 3));
    m_docs.back()->doc.SetTitle("fourth");
    Idle();
    EXPECT_EQ(List().count(), 3) << "nothing changed yet";
    SendMessage(&m_palette, WM_DOC_CHANGED);
    Idle();
    EXPECT_EQ(Texts().back(), "fourth");

    // A resized canvas renders only its own item again.
    const qint64 untouched = m_palette.ItemAt(0)->thumbnail.cacheKey();
    // An unchanged cache key means the image was left alone; a new key means it was rendered
    // again.
    const qint64 before = m_palette.ItemAt(1)->thumbnail.cacheKey();
    m_docs[1]->doc.SetCanvasSize(100, 50);
    SendMessage(&m_palette, WM_DOC_CHANGED);
    Idle();
    EXPECT_EQ(m_palette.ItemAt(0)->thumbnail.cacheKey(), untouched);
    EXPECT_NE(m_palette.ItemAt(1)->thumbnail.cacheKey(), before);
    EXPECT_EQ(m_palette.ItemAt(1)->thumbnailHeight, 48);

    // A closing document leaves at once, before any idle pass.
    m_closed.push_back(&m_docs[2]->doc);
    // The notification is sent by hand here, without the shell's destroyWindow, which is why the
    // test adds the document to m_closed itself.
    m_docs[2]->doc.NotifyDocumentClosing();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"first.png", "second.png", "fourth"}));
}

TEST_F(TrayPaletteTest, UpAndDownReorderTheListUntilARebuild)
{
    Select({2});
    EXPECT_TRUE(Enabled(IDC_TRAY_UP));
    EXPECT_FALSE(Enabled(IDC_TRAY_DOWN));
    m_palette.OnCommand(IDC_TRAY_UP);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"first.png", "third.png", "second.png"}));
    // The selection moves with the item, so the next Up acts on the same document.
    EXPECT_TRUE(List().item(1)->isSelected());
    // Each item keeps its own document's picture.
    EXPECT_EQ(m_palette.ItemAt(1)->document, &m_docs[2]->doc);
    // The 30 x 60 document gives a 48 x 96 thumbnail, the only one of the three that is 48 wide.
    EXPECT_EQ(m_palette.ItemAt(1)->thumbnailWidth, 48);
    m_palette.OnCommand(IDC_TRAY_UP);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"third.png", "first.png", "second.png"}));
    EXPECT_FALSE(Enabled(IDC_TRAY_UP));
    m_palette.OnCommand(IDC_TRAY_DOWN);
    EXPECT_EQ(Texts()[1], "third.png");

    // After a move a removal still leaves each item with its own picture.
    m_closed.push_back(&m_docs[0]->doc);
    m_docs[0]->doc.NotifyDocumentClosing();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"third.png", "second.png"}));
    EXPECT_EQ(m_palette.ItemAt(0)->document, &m_docs[2]->doc);

    // A rebuild takes the order from the shell again, which discards the moves made by hand.
    SendMessage(&m_palette, WM_PALETTE_REBUILD);
    Idle();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"second.png", "third.png"}));
}

TEST_F(TrayPaletteTest, CommandsActOnTheSelectionOrAskForOne)
{
    EXPECT_EQ(GetTraySelectionCount(), 0) << "no tray palette registered";
    for (UINT id : {ID_TRAY_ACTIVATE, IDC_TRAY_SAVE, ID_TRAY_CLOSE, ID_TRAY_PRINT, ID_TRAY_BATCH})
        EXPECT_FALSE(m_palette.IsCommandEnabled(id));
    EXPECT_TRUE(Enabled(IDC_TRAY_SELECT_ALL));
    // Although reported as disabled, the command can still be sent; with nothing selected it must
    // prompt and never reach runBatch.
    m_palette.OnCommand(ID_TRAY_BATCH);
    ASSERT_EQ(m_prompts->prompts.size(), 1u);
    EXPECT_EQ(m_prompts->prompts[0].text, "Please select image(s) first.");
    EXPECT_TRUE(m_batched.empty());

    m_palette.OnCommand(IDC_TRAY_SELECT_ALL);
    EXPECT_EQ(m_palette.GetSelectionCount(), 3);
    EXPECT_TRUE(Enabled(ID_TRAY_CLOSE));
    m_palette.OnCommand(ID_TRAY_BATCH);
    EXPECT_EQ(m_batched.size(), 3u);
    SetCommandLock(TRUE);
    // Emptied first, since the three documents of the previous run would hide whether the locked
    // command did anything.
    m_batched.clear();
    m_palette.OnCommand(ID_TRAY_BATCH);
    EXPECT_TRUE(m_batched.empty()) << "locked";
    SetCommandLock(FALSE);

    Select({1});
    m_palette.OnCommand(ID_TRAY_ACTIVATE);
    EXPECT_EQ(m_activated, (std::vector<CImageDoc*>{&m_docs[1]->doc}));
    // A click on an item's picture activates its document.
    const QRect third = List().visualItemRect(List().item(2));
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list widget.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(m_activated.back(), &m_docs[2]->doc);
}

TEST_F(TrayPaletteTest, ClosingAsksEachDocumentAndKeepsTheOneCancelled)
{
    for (const auto& doc : m_docs)
        doc->doc.SetModifiedFlag(TRUE);
    // One answer per document in list order: No closes without saving, Cancel keeps the second
    // one. Cancel does not end the command, and the first item's removal while it runs must not
    // make it skip the third.
    m_prompts->answers = {IDNO, IDCANCEL, IDNO};
    m_palette.OnCommand(IDC_TRAY_SELECT_ALL);
    m_palette.OnCommand(ID_TRAY_CLOSE);
    EXPECT_EQ(m_prompts->prompts.size(), 3u);
    EXPECT_EQ(m_closed, (std::vector<CImageDoc*>{&m_docs[0]->doc, &m_docs[2]->doc}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"second.png"}));
    for (const auto& doc : m_docs)
        doc->doc.SetModifiedFlag(FALSE);
}
