// Scanning: the acquisition loop over a scripted scanner, frames made into images, and the
// frame's Select Source and Acquire over SANE's test device.

#include <dlfcn.h>
#include <sane/sane.h>

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "app/scan/scan_commands.h"
#include "image/dib.h"
#include "res/command_ids.h"
#include "running_app.h"

namespace {

// One page of the script: its parameters (or none), its bytes and how its reading ends.
struct FakePage {
    // When false, GetParameters reports failure for this page, although it still fills in the
    // frame.
    bool parameters = true;
    ScanParameters frame;
    // What Read returns once the page's bytes have run out. Any value other than Eof lets a page
    // deliver all its data and still end badly.
    ScanStatus readEnd = ScanStatus::Eof;
};

// One byte per pixel at depth 8, so the width serves as both the bytes per line and the pixels per
// line. The second field, true, marks the frame as the last of its image.
ScanParameters GreyFrame(int width, int height)
{
    return {ScanFrameFormat::Gray, true, width, width, height, 8};
}

// Plays the scripted pages in order: Start takes the next page off the queue, GetParameters
// describes it, and Read hands out its bytes. Opening and the settings calls succeed without any
// effect, so a test's outcome depends on the pages, the feeder flag and the device list.
class FakeScanner : public ScanBackend {
public:
    explicit FakeScanner(std::deque<FakePage> pages, bool feeder = true)
        : m_pages(std::move(pages)), m_feeder(feeder) {}
    bool Init() override { return true; }
    void Exit() override {}
    std::vector<std::string> Devices() override { return devices; }
    bool Open(const std::string&) override { return true; }
    void Close() override {}
    bool SetMode(const std::string&) override { return true; }
    bool SetResolution(int) override { return true; }
    bool SetSource(const std::string&) override { return true; }
    bool UsesFeeder() override { return m_feeder; }
    ScanStatus Start() override
    {
        // An empty queue acts as an empty feeder. This return comes before the counter, so
        // `starts` counts only pages that really began.
        if (m_pages.empty())
            return ScanStatus::NoDocuments;
        m_current = m_pages.front();
        m_pages.pop_front();
        // GreyFrame(5, 2) gives 5 * 2 = 10 bytes to read. A negative line count is taken as zero,
        // as converting it to size_t would give a huge length.
        m_left = std::size_t(m_current.frame.bytesPerLine) * std::size_t(std::max(m_current.frame.lines, 0));
        ++starts;
        return ScanStatus::Good;
    }
    bool GetParameters(ScanParameters& p) override
    {
        p = m_current.frame;
        return m_current.parameters;
    }
    ScanStatus Read(BYTE* data, int size, int* length) override
    {
        *length = 0;
        // The end status comes on a call of its own, with a length of 0, after the last bytes were
        // returned as Good.
        if (m_left == 0)
            return m_current.readEnd;
        // At most `size` bytes go out per call, so a page larger than the caller's buffer takes
        // several reads.
        const std::size_t n = std::min<std::size_t>(m_left, std::size_t(size));
        std::fill(data, data + n, BYTE(0x80));
        m_left -= n;
        *length = int(n);
        return ScanStatus::Good;
    }
    void Cancel() override { ++cancels; }

    std::vector<std::string> devices = {"fake:0"};
    int starts = 0;
    int cancels = 0;

private:
    std::deque<FakePage> m_pages;
    bool m_feeder;
    FakePage m_current;
    std::size_t m_left = 0;
};

// Records what the acquisition loop reports through its virtual handlers, in place of showing
// windows or opening images.
class RecordingTwain : public CTwain {
public:
    // Takes ownership: the base class receives the scanner in a unique_ptr, so a test passes a
    // fresh `new` object and never deletes it. The reference kept here is for reading the counters
    // afterwards.
    explicit RecordingTwain(FakeScanner* scanner)
        : CTwain(std::unique_ptr<ScanBackend>(scanner)), scanner(*scanner)
    {
        // Stands in for the user's choice by taking the first device, and counts how often the
        // question is asked.
        chooseSource = [this](const std::vector<std::string>&) {
            ++choices;
            return 0;
        };
    }
    std::vector<SIZE> images;
    int unsupported = 0;
    int choices = 0;
    int noScanner = 0;
    FakeScanner& scanner;

protected:
    void OnScannedImage(HGLOBAL dib) override
    {
        auto* bytes = static_cast<BYTE*>(GlobalLock(dib));
        images.push_back({dib_width(bytes), dib_height(bytes)});
        GlobalUnlock(dib);
    }
    void OnUnsupportedFrame() override { ++unsupported; }
    void OnNoScanner() override { ++noScanner; }
};

} // namespace

// Of the three pages, the first and third become images. The middle one is not the last frame of
// its image, so it is reported as unsupported and the loop goes on to the 7 pixel wide page.
TEST(ScanLoop, PagesUntilTheFeederIsEmptyAndBadFramesDoNotStopIt)
{
    ScanParameters threePass = GreyFrame(4, 3);
    threePass.lastFrame = false;
    RecordingTwain twain(new FakeScanner({{true, GreyFrame(5, 2)}, {true, threePass},
                                          {true, GreyFrame(7, 3)}}));
    EXPECT_FALSE(twain.AcquireImages(-1)); // no source yet
    ASSERT_TRUE(twain.InitSourceManager());
    ASSERT_TRUE(twain.ChooseSource());
    EXPECT_TRUE(twain.AcquireImages(-1));
    ASSERT_EQ(twain.images.size(), 2u);
    EXPECT_EQ(twain.images[1].cx, 7);
    EXPECT_EQ(twain.unsupported, 1);
    // One cancel for the whole run, not one per page.
    EXPECT_EQ(twain.scanner.cancels, 1);
}

// The bad page sits between two good ones, so both sides show: the image before it is kept, and
// the page after it is never started.
TEST(ScanLoop, FailuresAndMissingParametersEndTheRun)
{
    // All 16 bytes of this page arrive before the read fails, so a full buffer alone must not make
    // an image.
    FakePage failing{true, GreyFrame(4, 4), ScanStatus::Failed};
    FakePage noParameters{false, GreyFrame(4, 4)};
    for (const FakePage& bad : {failing, noParameters}) {
        RecordingTwain twain(new FakeScanner({{true, GreyFrame(2, 2)}, bad, {true, GreyFrame(3, 3)}}));
        twain.InitSourceManager();
        twain.ChooseSource();
        twain.AcquireImages(-1);
        EXPECT_EQ(twain.images.size(), 1u); // the pending page is dropped
        // The first page and the bad one; the third stays in the queue.
        EXPECT_EQ(twain.scanner.starts, 2);
        EXPECT_EQ(twain.unsupported, 0);
    }
    // Without a feeder one page is scanned.
    RecordingTwain flatbed(new FakeScanner({{true, GreyFrame(2, 2)}, {true, GreyFrame(3, 3)}}, false));
    flatbed.InitSourceManager();
    flatbed.ChooseSource();
    flatbed.AcquireImages(-1);
    EXPECT_EQ(flatbed.images.size(), 1u);
}

TEST(ScanLoop, ChoosingWithoutAScannerSaysSo)
{
    // The plain pointer is kept so that the device list can be emptied before RecordingTwain takes
    // the scanner over.
    auto* scanner = new FakeScanner({});
    scanner->devices.clear();
    RecordingTwain twain(scanner);
    ASSERT_TRUE(twain.InitSourceManager());
    EXPECT_FALSE(twain.ChooseSource());
    EXPECT_EQ(twain.noScanner, 1);
    EXPECT_EQ(twain.choices, 0); // no empty list to choose from
}

TEST(ScanFrames, FramesBecomeBottomUpDibsAndBadSizesAreRefused)
{
    // Two RGB pixels of one row: red, then blue.
    ScanParameters rgb{ScanFrameFormat::Rgb, true, 6, 2, 1, 8};
    HGLOBAL dib = ScanFrameToDib(rgb, {255, 0, 0, 0, 0, 255});
    ASSERT_NE(dib, nullptr);
    {
        auto* bytes = static_cast<BYTE*>(GlobalLock(dib));
        EXPECT_EQ(dib_info_bit_count(bytes), 24);
        const BYTE* bits = dib_info_bits(bytes);
        // The stored row is 0, 0, 255 for red, then 255, 0, 0 for blue. Byte 2 is therefore the
        // red of the first pixel and byte 3 the blue of the second.
        EXPECT_EQ(bits[2], 255); // BGR order
        EXPECT_EQ(bits[3], 255);
        GlobalUnlock(dib);
    }
    GlobalFree(dib);
    // Eight pixels at one bit each fit in one byte per line, so the two data bytes are two rows.
    ScanParameters lineart{ScanFrameFormat::Gray, true, 1, 8, 2, 1};
    HGLOBAL mono = ScanFrameToDib(lineart, {0xF0, 0x0F});
    ASSERT_NE(mono, nullptr);
    {
        auto* bytes = static_cast<BYTE*>(GlobalLock(mono));
        EXPECT_EQ(dib_info_bit_count(bytes), 1);
        EXPECT_EQ(dib_info_bits(bytes)[0], 0x0F); // the last row first
        GlobalUnlock(mono);
    }
    GlobalFree(mono);

    // Each case breaks one condition. Two RGB pixels need 6 bytes, but the short line has 5; 90000
    // * 30000 is 2,700,000,000 bytes, beyond a signed 32-bit size.
    struct Case {
        const char* name;
        ScanParameters p;
    } refused[] = {
        {"unknown lines", {ScanFrameFormat::Gray, true, 4, 4, -1, 8}},
        {"short lines", {ScanFrameFormat::Rgb, true, 5, 2, 2, 8}},
        {"too large", {ScanFrameFormat::Rgb, true, 90000, 30000, 30000, 8}},
        {"odd depth", {ScanFrameFormat::Gray, true, 4, 4, 4, 4}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ScanFrameIsSupported(c.p));
    }
    // The frame itself is acceptable but needs 16 bytes, and only 8 are given.
    EXPECT_EQ(ScanFrameToDib(GreyFrame(4, 4), std::vector<BYTE>(8)), nullptr); // data cut short
}

namespace {

// SANE's test device only, from a configuration of this process's own. The library reads
// the folder's name once a process, so it is set before any test starts a frame.
const bool g_saneConfigured = [] {
    // The process id in the name keeps test programs running at the same time out of each other's
    // configuration.
    const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                         ("velmora-sane-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before the library can read them.
    std::ofstream(config / "dll.conf") << "test\n";
    std::ofstream(config / "test.conf") << "number_of_devices 1\nresolution 25\n"
                                           "br_x 40.0\nbr_y 30.0\n";
    setenv("SANE_CONFIG_DIR", config.c_str(), 1);
    // atexit takes a plain function, so the lambda captures nothing and reads the folder back from
    // the environment. The error code overload keeps a failed removal from throwing during exit.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(std::getenv("SANE_CONFIG_DIR"), ignored);
    });
    return true;
}();

class ScanCommands : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        KeepTestBackendLoaded();
    }
    // The test backend keeps a read buffer per page after the scan ends. Held loaded, its
    // blocks keep the module's name, which the leak suppressions list; unloaded, they would
    // be nobody's.
    static void KeepTestBackendLoaded()
    {
        // Finds the file that sane_init was loaded from and looks for the backend in the `sane`
        // folder beside it. If the lookup fails, the tests run without the backend being held.
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void*>(&sane_init), &info) || !info.dli_fname)
            return;
        const std::filesystem::path backend =
            std::filesystem::path(info.dli_fname).parent_path() / "sane" / "libsane-test.so.1";
        // RTLD_NODELETE keeps the module loaded even after the library closes its own handle, so
        // the handle returned here need not be stored.
        dlopen(backend.c_str(), RTLD_NOW | RTLD_NODELETE);
    }
    QAction* Command(CMainFrame* frame, UINT id)
    {
        // The enabled state is refreshed first, so callers can check isEnabled right after a
        // change of source. The id must have at least one action, because the first is taken.
        frame->UpdateCommandStates();
        return frame->Actions().ActionsFor(id).front();
    }
};

} // namespace

TEST_F(ScanCommands, FeederPagesOfTheTestDeviceBecomeUntitledImagesInOrder)
{
    CMainFrame* frame = Start();
    ASSERT_NE(ScannerOf(frame), nullptr);
    EXPECT_FALSE(Command(frame, ID_FILE_ACQUIRE)->isEnabled());
    ASSERT_TRUE(Command(frame, ID_FILE_SELECT_SOURCE)->isEnabled());

    // Queued before the trigger, because the modal dialog holds up that call until it closes. The
    // timer fires inside the dialog's own event loop and answers it there.
    QTimer::singleShot(0, [] {
        auto* choice = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->comboBoxItems().value(0), "test:0");
        choice->accept();
    });
    Command(frame, ID_FILE_SELECT_SOURCE)->trigger();
    ASSERT_TRUE(ScannerOf(frame)->IsSourceSelected());
    ASSERT_TRUE(Command(frame, ID_FILE_ACQUIRE)->isEnabled());

    QTimer::singleShot(0, [] {
        auto* settings = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(settings, nullptr);
        EXPECT_FALSE(settings->grab().isNull());
        settings->findChild<QComboBox*>("source")->setCurrentText("Automatic Document Feeder");
        settings->findChild<QSpinBox*>("resolution")->setValue(25);
        settings->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // Counted just before scanning, so documents that are already open do not affect the result or
    // the index of the first page.
    const std::size_t before = app->GetOpenDocuments().size();
    Command(frame, ID_FILE_ACQUIRE)->trigger();
    Settle();
    const std::vector<CDocument*> documents = app->GetOpenDocuments();
    ASSERT_EQ(documents.size(), before + 10); // the test device's feeder holds ten pages
    std::vector<std::string> titles;
    for (std::size_t i = before; i < documents.size(); ++i)
        titles.push_back(documents[i]->GetTitle());
    EXPECT_EQ(titles.front(), "Untitled-1");
    EXPECT_EQ(titles[1], "Untitled-2");
    auto* first = dynamic_cast<CImageDoc*>(documents[before]);
    ASSERT_NE(first, nullptr);
    // 40 / 25.4 * 25 is about 39.4, which gives 39 whole pixels.
    EXPECT_EQ(first->GetWidth(), 39); // 40 mm at 25 dpi
    EXPECT_TRUE(prompts->prompts.empty());
}

TEST_F(ScanCommands, SelectSourceWithoutAScannerSaysSo)
{
    // A library with no backend configured starts and finds no scanner.
    const std::filesystem::path dll =
        std::filesystem::path(std::getenv("SANE_CONFIG_DIR")) / "dll.conf";
    // Opening the stream for writing empties the file. The member call also matters to the syntax:
    // `std::ofstream(dll);` alone would declare a variable named dll.
    std::ofstream(dll).flush();
    CMainFrame* frame = Start();
    // Restored before the first assertion, which could leave the test early, since other tests in
    // this process use the same folder.
    std::ofstream(dll) << "test\n";
    ASSERT_TRUE(Command(frame, ID_FILE_SELECT_SOURCE)->isEnabled());
    Command(frame, ID_FILE_SELECT_SOURCE)->trigger();
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text,
              "No scanner was found. Check that it is connected and switched on.");
    EXPECT_FALSE(ScannerOf(frame)->IsSourceSelected());
    EXPECT_FALSE(Command(frame, ID_FILE_ACQUIRE)->isEnabled());
}
