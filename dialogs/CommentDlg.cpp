/*
 * Turns a document's properties into labelled text lines and carries its comment in and out of a
 * metadata block. The constructor copies the stored comment into m_strComment for the window to
 * show, and OnOK writes the edited one back under the same block name. The lines are worked out
 * from the document on each call, so m_pDoc has to outlive the dialog.
 */
#include "dialogs/CommentDlg.h"

#include <cstdio>
#include <cstring>

#include "base/state/program_state.h"
#include "base/state/screen_metrics.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "formats/MetadataBlock.h"
#include "platform/string_table.h"

namespace {

constexpr char kCommentBlock[] = "comment";
constexpr DWORD kCommentBlockType = 1;
constexpr UINT IDS_TEXT = 30036;
constexpr UINT IDS_IMAGE = 30218;
constexpr UINT IDS_NONE = 679;
constexpr UINT IDS_YES = 57374;
constexpr UINT IDS_INCHES = 54018;
constexpr UINT IDS_CM = 54019;

std::string Format(const char* format, double a, double b, const std::string& unit)
{
    char text[128];
    // snprintf cuts the result at 127 characters if the unit text is long.
    std::snprintf(text, sizeof text, format, a, b, unit.c_str());
    return text;
}

} // namespace

CCommentDlg::CCommentDlg(HWND parent, CImageDoc* doc) : m_pParent(parent), m_pDoc(doc)
{
    int size = 0;
    // The length is capped by the block size, so a block with no terminating zero is not read past
    // its end.
    if (const auto* data = static_cast<const char*>(m_pDoc->FindMetadataBlock(kCommentBlock, &size)))
        m_strComment.assign(data, strnlen(data, static_cast<size_t>(size)));
}

std::string CCommentDlg::DimensionsText() const
{
    const int width = m_pDoc->GetWidth();
    const int height = m_pDoc->GetHeight();
    const ScreenMetrics& screen = GetScreenMetrics();
    // The program state's dots per inch win when they are set and not 0. At 96, a width of 960
    // gives 960 / 96 = 10.000 inches and 960 * 2.54 / 96 = 25.400 cm.
    const double dpiX = g_pProgramState && g_pProgramState->screenDpiX ? g_pProgramState->screenDpiX : screen.dpiX;
    const double dpiY = g_pProgramState && g_pProgramState->screenDpiY ? g_pProgramState->screenDpiY : screen.dpiY;
    char pixels[64];
    std::snprintf(pixels, sizeof pixels, "%d x %d pixels ", width, height);
    return pixels + Format(" %.3f x %.3f %s", width / dpiX, height / dpiY, LoadResString(IDS_INCHES)) +
           Format("\n%.3f x %.3f %s", width * 2.54 / dpiX, height * 2.54 / dpiY, LoadResString(IDS_CM));
}

std::vector<CCommentDlg::InfoLine> CCommentDlg::InformationLines() const
{
    const std::string none = LoadResString(IDS_NONE);
    const std::string yes = LoadResString(IDS_YES);
    const CSprite* floating = m_pDoc->GetFloatingLayer();
    std::string floatText = none;
    if (floating && m_pDoc->GetImageView())
        floatText = LoadResString(floating->IsTextLayer() ? IDS_TEXT : IDS_IMAGE);
    const size_t channels = m_pDoc->GetAlphaChannels().size();
    // A floating layer is taken off the count: 4 in the list with one floating shows 3.
    const unsigned layers = static_cast<unsigned>(m_pDoc->GetLayerList().GetCount()) - (floating ? 1u : 0u);
    return {
        {1600, "Dimensions:", DimensionsText()},
        {1603, "Resolutions:", std::to_string(m_pDoc->GetResolutionX())},
        {1601, "Float Layer:", floatText},
        {1602, "Selection:", floating || m_pDoc->IsSelectionEmpty() ? none : yes},
        {5129, "Path:", m_pDoc->GetPathList().empty() ? none : yes},
        {1390, "Channels:", channels ? std::to_string(channels) : none},
        {5132, "Layers:", std::to_string(layers)},
    };
}

void CCommentDlg::OnOK(const std::string& comment)
{
    m_strComment = comment;
    // Kept with its terminating zero, so an empty comment is a one-byte block.
    const int size = static_cast<int>(comment.size()) + 1;
    // An existing block gets new data; otherwise one is made, and nothing is added if that yields
    // null. The size covers the zero: "Hello" is stored as 6 bytes, and the constructor reads 5
    // characters back.
    int oldSize = 0;
    if (m_pDoc->FindMetadataBlock(kCommentBlock, &oldSize))
        m_pDoc->SetMetadataBlockData(kCommentBlock, comment.c_str(), size);
    else if (MetadataBlock* block = metadata_block_new(kCommentBlock, kCommentBlockType,
                                                       static_cast<DWORD>(size), comment.c_str(),
                                                       METADATA_KIND_BYTES))
        m_pDoc->AddMetadataBlock(block);
}
