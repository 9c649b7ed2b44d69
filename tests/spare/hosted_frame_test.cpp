// A document, frame and view hosted in a dialog over a placeholder control.

#include <gtest/gtest.h>

#include <QDialog>

#include <memory>

#include "app/qt_app_support.h"
#include "controls/dialog_items.h"
#include "controls/open_dialog.h"
#include "platform/message_box.h"
#include "spare/DFVDocTemplate.h"

namespace {

constexpr UINT kPlaceholderId = 1200;
constexpr UINT kResourceId = 0x7E01;  // no string: no title, no file type

// Counts how often the template starts or opens the document, without calling the base class. One
// path, "missing.zjw", fails to open, which gives the tests a failure that needs no file.
class CountingDocument : public CDocument {
public:
    BOOL OnNewDocument() override
    {
        ++newCount;
        return TRUE;
    }
    BOOL OnOpenDocument(const std::string& path) override
    {
        ++openCount;
        return path != "missing.zjw";
    }
    int newCount = 0;
    int openCount = 0;
};

class CountingView : public CView {
public:
    using CView::CView;
    void OnInitialUpdate() override { ++initialUpdates; }
    int initialUpdates = 0;
};

// A frame whose window cannot be made.
class FailingFrame : public CDFVFrameWnd {
public:
    BOOL CreateInParent(UINT, DWORD, const QRect&, QWidget*, DWORD, CCreateContext*) override { return FALSE; }
};

class HostedFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages are recorded instead of shown, so a test can check their text and does not wait
        // for a click. The prompter is set globally, which is why TearDown resets it.
        prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(prompts);
        dialog.resize(400, 300);
        // The placeholder sits in a group and not directly in the dialog, so its position in its
        // parent, (20, 30), differs from that in the dialog, (30, 40). A frame placed without
        // converting the coordinates would show up.
        auto* group = new QWidget(&dialog);
        group->setGeometry(10, 10, 380, 280);
        placeholder = new QWidget(group);
        placeholder->setGeometry(20, 30, 200, 100);
        SetDlgCtrlID(placeholder, kPlaceholderId);
        // A child widget is visible only while its window is, so the visibility checks need the
        // dialog shown.
        dialog.show();
    }
    void TearDown() override { SetMessagePrompter(nullptr); }

    static std::unique_ptr<CDocument> NewDocument() { return std::make_unique<CountingDocument>(); }
    static CView* NewView(CDocument* document) { return new CountingView(document); }
    static CDFVFrameWnd* NewFrame() { return new CDFVFrameWnd; }

    QApplication& app = TestQtApp();
    std::shared_ptr<RecordingPrompter> prompts;
    QDialog dialog;
    QWidget* placeholder = nullptr;
};

TEST_F(HostedFrame, TheFrameLiesOverThePlaceholderAndFollowsItsSize)
{
    CDFVCtrl control;
    ASSERT_TRUE(control.CreateFromControl(&dialog, kPlaceholderId, kResourceId, NewDocument, NewFrame,
                                          NewView, 0, 0));
    CDFVDocTemplate& host = *control.GetTemplate();
    CDFVFrameWnd* frame = host.GetFrame();
    ASSERT_NE(frame, nullptr);
    // The frame is a child of the dialog itself, not of the group that holds the placeholder.
    EXPECT_EQ(frame->parentWidget(), &dialog);
    EXPECT_EQ(frame->geometry(), QRect(30, 40, 200, 100)) << "in the dialog's coordinates";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->GetHelpId(), kResourceId);
    // The cast relies on NewView, which makes only CountingView objects.
    auto* view = static_cast<CountingView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), host.GetDocument());
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_EQ(static_cast<CountingDocument*>(host.GetDocument())->newCount, 1);
    EXPECT_EQ(host.GetDocument()->GetTitle(), "Untitled");
    EXPECT_TRUE(prompts->prompts.empty());

    // Nothing is called on the control here: resizing the placeholder alone must resize the frame,
    // and the frame its view.
    placeholder->resize(260, 150);
    EXPECT_EQ(frame->geometry(), QRect(30, 40, 260, 150));
    EXPECT_EQ(view->size(), QSize(260, 150));
    EXPECT_FALSE(dialog.grab().isNull());
}

TEST_F(HostedFrame, ASecondOpenReusesTheDocumentAndFrame)
{
    CDFVCtrl control;
    ASSERT_TRUE(control.CreateFromControl(&dialog, kPlaceholderId, kResourceId, NewDocument, NewFrame,
                                          NewView, 0, 0));
    CDFVDocTemplate& host = *control.GetTemplate();
    CDocument* first = host.GetDocument();
    CDFVFrameWnd* frame = host.GetFrame();
    // A null path starts the existing document afresh and a real path loads into it. Together with
    // the first creation that makes two new documents and one open.
    EXPECT_EQ(host.OpenDocumentFile(nullptr, TRUE), first);
    EXPECT_EQ(host.OpenDocumentFile("picture.zjw", TRUE), first);
    EXPECT_EQ(host.GetFrame(), frame);
    EXPECT_EQ(first->GetPathName(), "picture.zjw");
    auto* counting = static_cast<CountingDocument*>(first);
    EXPECT_EQ(counting->newCount, 2);
    EXPECT_EQ(counting->openCount, 1);

    // A reused document that fails to open starts afresh and keeps its frame.
    EXPECT_EQ(host.OpenDocumentFile("missing.zjw", TRUE), nullptr);
    // The failed open returns null but does not discard the document. OnNewDocument runs once
    // more, giving 3, while the view stays at three initial updates: one for each of the opens
    // that succeeded.
    EXPECT_EQ(host.GetDocument(), first);
    EXPECT_EQ(host.GetFrame(), frame);
    EXPECT_EQ(counting->newCount, 3);
    EXPECT_EQ(static_cast<CountingView*>(frame->GetActiveView())->initialUpdates, 3);
}

TEST_F(HostedFrame, NoFrameClassNoFrameAndNoMessage)
{
    CDFVDocTemplate host(kResourceId, NewDocument, nullptr, NewView);
    host.SetParent(&dialog);
    CountingDocument document;
    // Neither a missing frame factory nor one that returns null produces a message from
    // CreateNewFrame itself; the caller only gets null.
    EXPECT_EQ(host.CreateNewFrame(&document, nullptr), nullptr);
    EXPECT_TRUE(prompts->prompts.empty());
    CDFVDocTemplate nothingMade(kResourceId, NewDocument, [] { return static_cast<CDFVFrameWnd*>(nullptr); }, NewView);
    EXPECT_EQ(nothingMade.CreateNewFrame(&document, nullptr), nullptr);
    EXPECT_TRUE(prompts->prompts.empty());

    // Opening through it fails as an empty document that cannot be made.
    EXPECT_EQ(host.OpenDocumentFile(nullptr, TRUE), nullptr);
    // The message comes from the opening step, exactly once, and the document made for it is not
    // kept.
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text, "Failed to create empty document.");
    EXPECT_EQ(host.GetDocument(), nullptr);
}

TEST_F(HostedFrame, AFrameThatCannotBeCreatedSaysSo)
{
    CDFVDocTemplate host(kResourceId, NewDocument, [] { return new FailingFrame; }, NewView);
    host.SetParent(&dialog);
    CountingDocument document;
    // Here a frame object exists but its window cannot be made, and unlike the cases without a
    // frame this one is reported.
    EXPECT_EQ(host.CreateNewFrame(&document, nullptr), nullptr);
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text, "cannot load create the frame");
    EXPECT_EQ(prompts->prompts[0].type, MB_OK);

    // A factory that returns no document ends in the same message as a missing frame. The prompt
    // from above is still in the list, so the last one is checked.
    CDFVDocTemplate noDocument(kResourceId, [] { return std::unique_ptr<CDocument>(); }, NewFrame, NewView);
    EXPECT_EQ(noDocument.OpenDocumentFile(nullptr, TRUE), nullptr);
    EXPECT_EQ(prompts->prompts.back().text, "Failed to create empty document.");
}

TEST_F(HostedFrame, TheFrameIsTitledByTheFirstLineOfItsString)
{
    CDFVDocTemplate host(61442, NewDocument, NewFrame, NewView);  // "All Files (*.*)"
    host.SetParent(&dialog);
    // There is no placeholder to take a position from, so the rectangle is set directly.
    host.SetFrameRect(QRect(5, 5, 50, 40), 0, 0);
    ASSERT_NE(host.OpenDocumentFile(nullptr, FALSE), nullptr);
    EXPECT_EQ(host.GetFrame()->windowTitle(), "All Files (*.*)");
    // The dialog is visible, so the frame is hidden only because of the FALSE passed when opening.
    EXPECT_FALSE(host.GetFrame()->isVisible()) << "not to be shown";
}

TEST_F(HostedFrame, WithoutThePlaceholderNothingIsMade)
{
    CDFVCtrl control;
    // No control in the dialog has the id 4444. The call fails before a template is stored, so
    // GetTemplate must be checked for null after a failure.
    EXPECT_FALSE(control.CreateFromControl(&dialog, 4444, kResourceId, NewDocument, NewFrame, NewView, 0, 0));
    EXPECT_EQ(control.GetTemplate(), nullptr);
}

TEST_F(HostedFrame, TheFileDialogOffersAllFiles)
{
    CDFVDocTemplate host(kResourceId, NewDocument, NewFrame, NewView);
    std::string extension = "unchanged";
    // The filter is a list of description and pattern pairs separated by bars and closed by two.
    // With no file type in the resource only the entry for all files remains, and the extension is
    // not written.
    EXPECT_EQ(host.FilterList(&extension), "All Files (*.*)|*.*||");
    EXPECT_EQ(extension, "unchanged") << "a template without a file type";

    OpenDialogRequest seen;
    // The runner replaces the file dialog, keeps the request for the checks below and answers at
    // once with a chosen file.
    SetOpenDialogRunner([&](const OpenDialogRequest& request) {
        seen = request;
        OpenDialogAnswer answer;
        answer.ok = true;
        answer.files = {"/tmp/chosen.zjw"};
        return answer;
    });
    std::string name;
    EXPECT_TRUE(host.PromptFileName(name, 61442, 0, TRUE));
    EXPECT_EQ(name, "/tmp/chosen.zjw");
    EXPECT_EQ(seen.title, "All Files (*.*)");
    EXPECT_EQ(seen.filter, "All Files (*.*)|*.*||");
    // A default answer is not ok, which is how a cancelled dialog looks to the caller.
    SetOpenDialogRunner([](const OpenDialogRequest&) { return OpenDialogAnswer{}; });
    EXPECT_FALSE(host.PromptFileName(name, 61442, 0, TRUE));
    // The runner is global and would otherwise stay set for later tests.
    SetOpenDialogRunner(nullptr);
}

}  // namespace
