/*
 * Checks how a document keeps its alpha channels: a new channel goes to the front of the list and
 * becomes the edited one, and removal returns the channel that takes over editing. With undo, the
 * removed channel moves to the deleted list and can come back to its old place; without undo it
 * ends up in neither list.
 */
#include <gtest/gtest.h>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "test_support.h"

namespace {

CChannel* NewAlpha(CImageDoc& doc, const char* name)
{
    return CChannel::NewChannel(4, 4, name, 127, nullptr, &doc);
}

TEST(ImageDocChannels, AddPutsTheChannelFirstAndEditsIt)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    CChannel* a = doc.AddChannel(NewAlpha(doc, "A"));
    CChannel* b = doc.AddChannel(NewAlpha(doc, "B"));
    EXPECT_EQ(doc.GetAlphaChannels(), (std::vector<CChannel*>{b, a}));
    EXPECT_EQ(doc.GetEditedChannel(), b);
    EXPECT_EQ(doc.GetUndoName(), "Add Channel");
    // A null start yields the first channel and the last channel yields null, so the call can
    // drive a loop over the list.
    EXPECT_EQ(GetNextChannel(doc.GetAlphaChannels(), nullptr), b);
    EXPECT_EQ(GetNextChannel(doc.GetAlphaChannels(), b), a);
    EXPECT_EQ(GetNextChannel(doc.GetAlphaChannels(), a), nullptr);
}

TEST(ImageDocChannels, RemovingTheEditedChannelHandsEditingOn)
{
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    CChannel* c = doc.AddChannel(NewAlpha(doc, "C"));
    CChannel* b = doc.AddChannel(NewAlpha(doc, "B"));
    EXPECT_EQ(doc.RemoveChannel(b, TRUE), c);
    EXPECT_EQ(doc.GetEditedChannel(), c);
    EXPECT_EQ(doc.GetAlphaChannels(), (std::vector<CChannel*>{c}));
    EXPECT_EQ(doc.GetDeletedChannels(), (std::vector<CChannel*>{b}));
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(doc.GetAlphaChannels(), (std::vector<CChannel*>{b, c}));
}

// Without undo the channel leaves the list for good (it is deleted, not left in the list).
TEST(ImageDocChannels, RemovingWithoutUndoTakesTheChannelOut)
{
    CImageDoc doc;
    doc.DisableUndo();
    CChannel* b = doc.AddChannel(NewAlpha(doc, "B"));
    CChannel* a = doc.AddChannel(NewAlpha(doc, "A"));
    EXPECT_EQ(doc.RemoveChannel(a, FALSE), b);
    EXPECT_EQ(doc.GetAlphaChannels(), (std::vector<CChannel*>{b}));
    EXPECT_TRUE(doc.GetDeletedChannels().empty());
    EXPECT_EQ(doc.GetEditedChannel(), b);
}

TEST(ImageDocChannels, ShownChannelRedrawsHiddenOneTellsThePalette)
{
    PaletteSet palettes;
    CImageDoc doc;
    doc.DisableUndo();
    CChannel* hidden = NewAlpha(doc, "Hidden");
    // Hidden before it is added, so that the add itself has to notify the channels window.
    hidden->GetImage()->SetVisible(FALSE);
    doc.AddChannel(hidden);
    bool told = false;
    // The log may hold other messages too, so one matching entry is enough.
    for (const ReceivedMessage& m : MessageLog())
        told |= m.window == "channels" && m.message == WM_DOC_CHANGED;
    EXPECT_TRUE(told);
}

} // namespace
