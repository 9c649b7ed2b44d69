// Undo steps of alpha channels added, deleted and moved (kinds 12, 13 and 14). Channels
// taken out of the alpha channel list wait in the deleted channel list until the document
// is cleared.

#include <algorithm>

#include "document/Channel.h"
#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "document/UndoKinds.h"
#include "image/DibImage.h"
#include "res/layer_strings.h"

namespace {
using ChannelList = std::vector<CChannel*>;

// Takes out the pointer alone; the channel object lives on. False means it was not in the list.
bool RemoveFrom(ChannelList& list, const CChannel* channel)
{
    auto it = std::find(list.begin(), list.end(), channel);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// Before `next`, at the end when it is null or not in the list.
void InsertBefore(ChannelList& list, CChannel* channel, const CChannel* next)
{
    list.insert(std::find(list.begin(), list.end(), next), channel);
}

CChannel* NextOf(const ChannelList& list, const CChannel* channel)
{
    auto it = std::find(list.begin(), list.end(), channel);
    // The end test comes first, because it + 1 must not be formed from end().
    return it == list.end() || it + 1 == list.end() ? nullptr : *(it + 1);
}

void RebuildChannelPalette()
{
    // Posted, not sent, so the palette rebuilds later from the message loop, not in the middle of
    // the list change.
    if (HWND palette = FindDocumentPalette(DocumentPalette::Channels, false))
        PostMessage(palette, WM_PALETTE_REBUILD, 0, 0);
}

// Out of the alpha channel list into the deleted channels; pixel work on it goes back to the
// layer.
bool Retire(CImageDoc* doc, CChannel* channel)
{
    // A channel that is not in the list stops here, so it cannot enter the deleted list twice.
    if (!RemoveFrom(doc->GetAlphaChannels(), channel))
        return false;
    doc->GetDeletedChannels().push_back(channel);
    if (doc->GetEditedChannel() == channel)
        doc->EndChannelEditing();
    return true;
}

// Back from the deleted channels, before `next`.
bool Restore(CImageDoc* doc, CChannel* channel, const CChannel* next)
{
    if (!RemoveFrom(doc->GetDeletedChannels(), channel))
        return false;
    InsertBefore(doc->GetAlphaChannels(), channel, next);
    return true;
}

// With A, B, C and B deleted, the record holds C: undo puts B back before C, redo retires B again.
int DeleteChannelCallback(CImageDoc* doc, int mode, int, void* data)
{
    auto* record = static_cast<ChannelPlaceUndo*>(data);
    const bool moved = mode == UNDO_MODE_UNDO ? Restore(doc, record->channel, record->next)
                                              : Retire(doc, record->channel);
    if (moved)
        RebuildChannelPalette();
    return moved;
}

// The mirror of deletion: undo retires the channel, redo restores it before the recorded
// neighbour.
int AddChannelCallback(CImageDoc* doc, int mode, int, void* data)
{
    auto* record = static_cast<ChannelPlaceUndo*>(data);
    const bool moved = mode == UNDO_MODE_UNDO ? Retire(doc, record->channel)
                                              : Restore(doc, record->channel, record->next);
    if (!moved)
        return 0;
    if (CDibImage* image = record->channel->GetImage())
        image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    RebuildChannelPalette();
    return 1;
}

// Undo and redo are the same swap, so the mode is ignored. If B of A, B, C was moved to the end,
// the record holds C; undo stores null and puts B before C, and redo stores C and appends B.
int MoveChannelCallback(CImageDoc* doc, int, int, void* data)
{
    auto* record = static_cast<ChannelPlaceUndo*>(data);
    ChannelList& list = doc->GetAlphaChannels();
    CChannel* const previousNext = record->next;
    // Read before the removal, since a channel outside the list has no neighbour to find.
    record->next = NextOf(list, record->channel);
    if (!RemoveFrom(list, record->channel))
        return 0;
    InsertBefore(list, record->channel, previousNext);
    RebuildChannelPalette();
    return 1;
}

// Frees the record only; the channel still belongs to one of the document's lists.
int FreeChannelRecord(CImageDoc*, int, int, void* data)
{
    delete static_cast<ChannelPlaceUndo*>(data);
    return 1;
}
} // namespace

CUndoDoc* CImageDoc::RecordDeleteChannel(CChannel* channel)
{
    // The neighbour must be taken before Retire; afterwards it would come out null and undo would
    // append the channel at the end.
    auto* record = new ChannelPlaceUndo{channel, NextOf(m_alphaChannels, channel)};
    Retire(this, channel);
    return RecordUndo(IDS_UNDO_DELETE_CHANNEL, record, 0, UNDO_KIND_CHANNEL_DELETE, 0, TRUE,
                      DeleteChannelCallback, FreeChannelRecord);
}

CUndoDoc* CImageDoc::RecordAddChannel(CChannel* channel)
{
    // A new channel goes to the front, so the recorded neighbour is the former first channel, or
    // null if the list was empty.
    m_alphaChannels.insert(m_alphaChannels.begin(), channel);
    auto* record = new ChannelPlaceUndo{channel, NextOf(m_alphaChannels, channel)};
    return RecordUndo(IDS_UNDO_ADD_CHANNEL, record, 0, UNDO_KIND_CHANNEL_ADD, 0, TRUE,
                      AddChannelCallback, FreeChannelRecord);
}

// Call before moving the channel: this stores its present neighbour and leaves the move itself to
// the caller.
CUndoDoc* CImageDoc::RecordMoveChannel(CChannel* channel)
{
    auto* record = new ChannelPlaceUndo{channel, NextOf(m_alphaChannels, channel)};
    return RecordUndo(IDS_UNDO_MOVE_CHANNEL, record, 0, UNDO_KIND_CHANNEL_MOVE, 0, TRUE,
                      MoveChannelCallback, FreeChannelRecord);
}
