// Save As through the program's own dialog: the typed name and the chosen file type agree
// on the file written, and the window's title follows the document's new path at once.

#include <fstream>
#include <iterator>

#include "dialogs/MyFileDialog.h"
#include "dialogs/SaveOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "running_app.h"

namespace {

namespace fs = std::filesystem;

// Returns fewer than `count` bytes when the file is shorter, and an empty string when it cannot be
// opened. A comparison with a signature then fails instead of matching padding zeros.
std::string FirstBytes(const std::string& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// The file type is set by hand before opening, as this document does not come from the Open
// command. Width 6 is the default width of Bmp(), so the check also shows that the picture itself
// came back.
bool ReopensAsWorkFile(const std::string& path)
{
    CImageDoc doc;
    doc.SetFileType(FILETYPE_ZJW);
    return doc.OnOpenDocument(path) && doc.GetWidth() == 6;
}

// The escape ends at P, which is no hexadecimal digit, so this is four bytes: 0x89, P, N and G.
const std::string kPng = "\x89PNG";

using SaveAsTest = RunningAppTest;

TEST_F(SaveAsTest, TypedKnownExtensionDecidesTheFormatAndTheTitleFollows)
{
    struct Row {
        const char* name;
        int filter; // counted from 1: 5 JPEG, 9 PNG
        const char* typed;
        const char* written;
        std::string signature; // empty: a work file that reopens
    };
    // A known typed extension wins over the filter, as in row one, where filter 5 still gives a
    // PNG. A missing or unknown extension gets the filter's own appended: "x.new" with filter 9
    // becomes "x.new.png".
    const Row rows[] = {
        {"JPEG chosen, PNG typed", 5, "x.png", "x.png", kPng},
        {"PNG chosen, no extension", 9, "x", "x.png", kPng},
        {"JPEG chosen, work file typed", 5, "x.zjw", "x.zjw", ""},
        {"PNG chosen, unknown extension", 9, "x.new", "x.new.png", kPng},
        {"JPEG chosen, JPEG typed", 5, "y.jpg", "y.jpg", "\xFF\xD8"},
    };
    CMainFrame* frame = Start();
    // One document goes through all the rows, so each Save As starts from the path and format the
    // previous row left.
    CImageDoc* doc = Open(Bmp("source.bmp"));
    ASSERT_NE(doc, nullptr);
    // The formats' options are taken as offered.
    ModalScript<CPngSaveDlg> pngOptions([](CPngSaveDlg&) { return IDOK; });
    ModalScript<CJpegSaveDlg> jpegOptions([](CJpegSaveDlg&) { return IDOK; });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string written = folder / row.written;
        // The first two rows both write x.png. Without this removal the second could pass on the
        // file the first one left.
        fs::remove(written);
        ModalScript<MyFileDialog> script([&](MyFileDialog& dlg) {
            dlg.m_ofn.nFilterIndex = static_cast<DWORD>(row.filter);
            dlg.SetChosenPaths({folder / row.typed});
            return IDOK;
        });
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
        ASSERT_TRUE(fs::exists(written));
        if (row.signature.empty())
            EXPECT_TRUE(ReopensAsWorkFile(written));
        else
            EXPECT_EQ(FirstBytes(written, row.signature.size()), row.signature);
        EXPECT_EQ(doc->GetPathName(), written);
        EXPECT_EQ(frame->MDIGetActive()->windowTitle().toStdString(), DocumentTitleFor(written));

        // Save writes the file the title names.
        fs::remove(written);
        // The document is marked as changed so that Save has something to write. As the file was
        // just removed, its return proves that this save wrote to the new path.
        doc->SetModifiedFlag(TRUE);
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
        EXPECT_TRUE(fs::exists(written));
    }
    EXPECT_TRUE(PromptTexts().empty());
}

// The export options come between the file chooser and the file: Cancel writes nothing, OK
// writes what they chose.
TEST_F(SaveAsTest, JpegOptionsDecideTheFileOrCancelIt)
{
    Start();
    CImageDoc* doc = Open(Bmp("source.bmp"));
    ASSERT_NE(doc, nullptr);
    const std::string written = folder / "q.jpg";
    // Stays in place for the whole test and answers both Save As commands with the same path and
    // JPEG filter.
    ModalScript<MyFileDialog> chooser([&](MyFileDialog& dlg) {
        dlg.m_ofn.nFilterIndex = 5;
        dlg.SetChosenPaths({written});
        return IDOK;
    });
    {
        // The inner block ends this script before the one that answers OK is set up. The command
        // itself still returns true on Cancel, so the missing file is what shows the cancellation.
        ModalScript<CJpegSaveDlg> cancel([](CJpegSaveDlg&) { return IDCANCEL; });
        EXPECT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
        EXPECT_FALSE(fs::exists(written));
    }
    // Read after the cancelled attempt and captured by value below. The second dialog must start
    // from the document's stored quality, and its own 90 must then be stored in the document.
    const int offered = doc->GetOptimizeDlg()->m_nQuality;
    ModalScript<CJpegSaveDlg> answer([offered](CJpegSaveDlg& dlg) {
        EXPECT_EQ(dlg.m_nQuality, offered);
        dlg.m_nQuality = 90;
        dlg.m_strComment = "from the options";
        return IDOK;
    });
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
    EXPECT_TRUE(fs::exists(written));
    EXPECT_EQ(doc->GetOptimizeDlg()->m_nQuality, 90);
    int size = 0;
    const char* comment = static_cast<const char*>(doc->FindMetadataBlock("comment", &size));
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(std::string(comment), "from the options");
}

} // namespace

