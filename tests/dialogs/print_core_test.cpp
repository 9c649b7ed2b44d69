/*
 * Runs the printing code against a recording printer, which logs jobs, pages, stretches, blits and
 * header texts for the tests to compare. Copies, header, mode, scales and margins travel through
 * the global program state, so a test sets them before it prints. The fixture creates that state
 * for each test and destroys it afterwards. The log keeps growing from call to call, so a test
 * that prints several times clears it in between or counts on the running total. The last test
 * covers the two settings pages that check the user's values and write them into the same state.
 */
#include "dialogs/print/PrintCore.h"

#include <gtest/gtest.h>

#include "base/state/program_state.h"
#include "dialogs/print/PrintPages.h"
#include "image/DibImage.h"
#include "recording_printer.h"

namespace {

// RECT is a plain struct without a comparison of its own; the tests wrap this one in EXPECT_TRUE.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class PrintCore : public ::testing::Test {
protected:
    // The defaults are one copy and no header, so a test that says nothing about them gets one job
    // without header texts.
    void SetUp() override
    {
        ASSERT_TRUE(CreateProgramState());
        g_pProgramState->printCopies = 1;
        g_pProgramState->printHeader = 0;
        ASSERT_TRUE(image.CreateDIB(100, 50, 24));
    }
    void TearDown() override { DestroyProgramState(); }

    // The rect carries input as well as output: left and top bring in the scales and bottom the
    // header height in device pixels. ComputePrintRect then overwrites it with the placement of a
    // 100 x 50 image.
    RECT Place(WORD mode, int scaleX = 0, int scaleY = 0, int header = 0)
    {
        RecordingPrinterDC dc(printer.log, printer.metrics);
        RECT rect = {scaleX, scaleY, 0, header};
        ComputePrintRect(dc, &rect, mode, 100, 50);
        return rect;
    }

    RecordingPrinter printer;
    CDibImage image;
};

} // namespace

TEST_F(PrintCore, PlacementByMode)
{
    // Printable 4900 x 6360 at 600 dpi; a 2:1 image.
    EXPECT_TRUE(Place(kPrintDibStretch) == (RECT{0, 0, 4900, 6360}));
    // At the full width of 4900 the 2:1 image is 2450 high, and the 6360 - 2450 = 3910 rows left
    // over are split evenly, 1955 above and below.
    EXPECT_TRUE(Place(kPrintDibBestFit) == (RECT{0, 1955, 4900, 4405}));
    // A header of 600 takes its height off the top, and the image is centred in the rest: 600 +
    // (5760 - 2450) / 2 = 2255, half a header lower than before.
    EXPECT_TRUE(Place(kPrintDibBestFit, 0, 0, 600) == (RECT{0, 1955 + 300, 4900, 4405 + 300}));
    // The scales multiply each side separately, 100 * 1 and 50 * 2, so this mode does not keep the
    // proportions.
    EXPECT_TRUE(Place(kPrintDibScale, 1, 2) == (RECT{0, 0, 100, 100}));
    // The margins are read from the program state, not from the rect that Place fills, so they are
    // set here.
    g_pProgramState->printMarginTop = 0;
    g_pProgramState->printMarginBottom = 0;
    g_pProgramState->printMarginLeft = 0;
    g_pProgramState->printMarginRight = 0;
    // Top and left clamp at 0; right and bottom run to the sheet less the offset.
    EXPECT_TRUE(Place(kPrintDibMargins) ==
                FitRectToAspect(RECT{0, 0, 5000, 6480}, 100, 50));
}

TEST_F(PrintCore, HeaderScalesAndCopiesOfPrintImage)
{
    g_pProgramState->printHeader = 1;
    g_pProgramState->imageParams.printMode = kPrintScaled;
    // Scales are cut to whole numbers: 1.7 prints as 1 and 2.2 as 2, which makes 100 x 50 come out
    // as 100 x 100.
    g_pProgramState->imageParams.printScaleX = 1.7f;
    g_pProgramState->imageParams.printScaleY = 2.2f;
    g_pProgramState->printCopies = 3;
    PrintImage(image.GetHandle(), "C:\\photos\\beach.bmp");
    ASSERT_EQ(printer.log.jobs.size(), 3u); // one job a copy
    for (const RecordedPrinting::Job& job : printer.log.jobs) {
        EXPECT_EQ(job.name, "Printing: beach.bmp");
        EXPECT_EQ(job.pages, 1);
        EXPECT_TRUE(job.ended);
    }
    ASSERT_EQ(printer.log.stretches.size(), 3u);
    // One inch of header, then 1 x 2 device pixels per image pixel.
    EXPECT_TRUE(printer.log.stretches[0].dest == (RECT{0, 600, 100, 700}));
    // Three header texts, date, name and page, for each of the three copies; the header line is
    // drawn once a copy.
    ASSERT_EQ(printer.log.texts.size(), 9u);
    // Searching backwards from position 0 tests for the prefix alone, since the date after it
    // changes.
    EXPECT_EQ(printer.log.texts[0].first.rfind("Date: ", 0), 0u);
    EXPECT_EQ(printer.log.texts[1].first, "beach.bmp");
    EXPECT_EQ(printer.log.texts[2].first, "Page: 1");
    EXPECT_EQ(printer.log.lines, 3);

    // Scales that truncate to nothing, or are not numbers, print at one pixel per pixel.
    printer.log = {};
    g_pProgramState->printCopies = 1;
    g_pProgramState->printHeader = 0;
    g_pProgramState->imageParams.printScaleX = 0.4f;
    g_pProgramState->imageParams.printScaleY = std::numeric_limits<float>::quiet_NaN();
    PrintImage(image.GetHandle(), "plain");
    ASSERT_EQ(printer.log.stretches.size(), 1u);
    EXPECT_TRUE(printer.log.stretches[0].dest == (RECT{0, 0, 100, 50}));
}

TEST_F(PrintCore, HeaderAndJobNamesShowTheFileNameWithoutItsFolders)
{
    g_pProgramState->printHeader = 1;
    // The name starts after the last separator of either kind, so a path that mixes both must not
    // be cut at the backslash only.
    const struct {
        const char* name;
        const char* path;
    } rows[] = {
        {"slash folders", "/home/ann/photos/beach.bmp"},
        {"backslash folders", "C:\\photos\\beach.bmp"},
        {"both separators", "photos\\2024/beach.bmp"},
        {"bare name", "beach.bmp"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        printer.log = {};
        PrintImage(image.GetHandle(), row.path);
        ASSERT_EQ(printer.log.jobs.size(), 1u);
        EXPECT_EQ(printer.log.jobs[0].name, "Printing: beach.bmp");
        ASSERT_EQ(printer.log.texts.size(), 3u);
        EXPECT_EQ(printer.log.texts[1].first, "beach.bmp");

        printer.log = {};
        // The job starts in the constructor, so even this temporary, gone at the end of the
        // statement, leaves its name in the log without a page being sent.
        EXPECT_EQ(PageBitmapJob(row.path).Failure(), 0u);
        ASSERT_EQ(printer.log.jobs.size(), 1u);
        EXPECT_EQ(printer.log.jobs[0].name, "Printing: beach.bmp");
    }
}

TEST_F(PrintCore, NoPrinterOrNoCopiesPrintNothingAndZeroCopiesCountAsOne)
{
    // Without a printer PrintImage returns with nothing logged, while PageBitmapJob reports the
    // failure as a code that its caller can read.
    printer.absent = true;
    PrintImage(image.GetHandle(), "a.bmp");
    EXPECT_TRUE(printer.log.jobs.empty());
    EXPECT_EQ(PageBitmapJob("page").Failure(), 48007u);
    printer.absent = false;
    g_pProgramState->printCopies = 0;
    PrintImage(image.GetHandle(), "a.bmp");
    EXPECT_EQ(printer.log.jobs.size(), 1u);
}

TEST_F(PrintCore, BandReadsItsPartOfTheBottomUpImage)
{
    RecordingPrinterDC dc(printer.log, printer.metrics);
    // The image covers 200 x 100 device pixels, two for each image pixel. The band from (50, 20)
    // to (150, 60) therefore needs columns 25 to 75 and rows 10 to 30 counted from the top.
    const RECT dest = {0, 0, 200, 100};
    const RECT band = {50, 20, 150, 60};
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 100;
    // A positive height means that the rows are stored from the bottom up, which is why the source
    // row is counted from the lower edge.
    info.bmiHeader.biHeight = 50;
    StretchDibIntoRect(dc, &dest, &band, &info, nullptr);
    ASSERT_EQ(printer.log.stretches.size(), 1u);
    const RecordedPrinting::Stretch& s = printer.log.stretches[0];
    EXPECT_TRUE(s.dest == band);
    EXPECT_EQ(s.srcX, 25);
    EXPECT_EQ(s.srcWidth, 50);
    EXPECT_EQ(s.srcHeight, 20);
    EXPECT_EQ(s.srcY, 20); // from the bottom: 50 - 10 - 20
    // This band begins at 300, to the right of the image's edge at 200, so nothing is sent and the
    // count stays at 1.
    const RECT outside = {300, 0, 400, 10};
    StretchDibIntoRect(dc, &dest, &outside, &info, nullptr);
    EXPECT_EQ(printer.log.stretches.size(), 1u);
}

TEST_F(PrintCore, PagesAndTheirCopiesAreOneJobAndTemporaryNamesPrintAsGraphics)
{
    g_pProgramState->printCopies = 3;
    const BYTE pixel[4] = {};
    {
        // The inner scope matters: the job stays open for further pages while the object lives,
        // and is ended by the time the scope closes.
        PageBitmapJob job("C:\\temp\\PAGE.TMP");
        ASSERT_EQ(job.Failure(), 0u);
        EXPECT_TRUE(job.SendPage(pixel, 1, 1, 4, 0, 0, 10, 10));
        EXPECT_TRUE(job.SendPage(pixel, 1, 1, 4, 0, 0, 10, 10));
        EXPECT_FALSE(printer.log.jobs[0].ended);
    }
    ASSERT_EQ(printer.log.jobs.size(), 1u);
    EXPECT_EQ(printer.log.jobs[0].name, "Graphics");
    // Two pages times three copies, all in one job, whereas PrintImage starts a job for each copy.
    EXPECT_EQ(printer.log.jobs[0].pages, 6);
    EXPECT_TRUE(printer.log.jobs[0].ended);
    EXPECT_EQ(printer.log.blits.size(), 6u);

    printer.log = {};
    EXPECT_EQ(PageBitmapJob("page.tmp").Failure(), 0u);
    EXPECT_EQ(printer.log.jobs[0].name, "Printing: page.tmp"); // the comparison keeps case

    printer.log = {};
    // A printer that refuses the job gives the same code as an absent one.
    printer.log.refuseJobs = true;
    EXPECT_EQ(PageBitmapJob("x").Failure(), 48007u);
}

TEST_F(PrintCore, CancelInThePrintingDialogEndsTheJobUnprinted)
{
    g_pProgramState->printCopies = 2;
    const BYTE pixel[4] = {};
    {
        PageBitmapJob job("page");
        EXPECT_TRUE(job.SendPage(pixel, 1, 1, 4, 0, 0, 10, 10));
        // Set by hand in place of a click; the job looks at this flag in Continue and SendPage and
        // then refuses further pages.
        g_pProgramState->printAbort = 1; // the Cancel button
        EXPECT_FALSE(job.Continue());
        EXPECT_FALSE(job.SendPage(pixel, 1, 1, 4, 0, 0, 10, 10));
    }
    ASSERT_EQ(printer.log.jobs.size(), 1u);
    // The single page sent before the cancel counts twice for its two copies; the refused page
    // adds none. The job is then aborted instead of ended.
    EXPECT_EQ(printer.log.jobs[0].pages, 2);
    EXPECT_TRUE(printer.log.jobs[0].aborted);
    EXPECT_FALSE(printer.log.jobs[0].ended);
}

TEST_F(PrintCore, PagesRefuseCopiesOutOfRangeAndValuesThatAreNotNumbers)
{
    CPrint1Dlg general;
    // Copies must lie between 1 and 32767; the values tried are just below, just above and
    // negative.
    for (int copies : {0, 32768, -5}) {
        general.m_nCopies = copies;
        EXPECT_FALSE(general.OnOK()) << copies;
    }
    general.m_nCopies = 32767;
    general.m_bHeader = TRUE;
    EXPECT_TRUE(general.OnOK());
    EXPECT_EQ(g_pProgramState->printCopies, 32767);
    EXPECT_EQ(g_pProgramState->printHeader, 1);

    // Set before the page is constructed, because the constructor picks its option from the stored
    // mode: printing within margins is option 2, which enables the margins and not the scales.
    g_pProgramState->imageParams.printMode = kPrintWithinMargins;
    CPrint2Dlg page;
    EXPECT_EQ(page.m_nOption, 2);
    EXPECT_TRUE(page.MarginsEnabled());
    EXPECT_FALSE(page.ScalesEnabled());
    page.m_nOption = 3;
    // OnOK refuses a scale that is not finite. The same page accepts 2 afterwards, and the mode
    // for option 3 is then stored.
    page.m_fScaleX = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(page.OnOK());
    page.m_fScaleX = 2;
    EXPECT_TRUE(page.OnOK());
    EXPECT_EQ(g_pProgramState->imageParams.printMode, kPrintScaled);
}
