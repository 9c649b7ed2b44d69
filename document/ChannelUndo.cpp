// Snapshot steps of a channel (kind 41): the whole channel is copied before a mask change,
// and undo and redo swap the channel with the copy.

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "platform/string_table.h"
#include "res/document_undo_kinds.h"

namespace {
// One function serves both directions: the present state is copied first, then the stored copy
// goes into the channel, and the present state takes its place in the snapshot. The next call
// therefore swaps back.
int ChannelSnapshotUndo(CImageDoc*, int, int, void* data)
{
    auto* snapshot = static_cast<ChannelSnapshot*>(data);
    auto* current = new CChannel(*snapshot->channel);
    snapshot->channel->CopyFrom(snapshot->copy);
    delete snapshot->copy;
    snapshot->copy = current;
    if (CDibImage* image = snapshot->channel->GetImage()) {
        // The replaced mask makes the cached preview stale, and its whole area needs repainting.
        image->m_bPreviewCacheValid = FALSE;
        image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    }
    return 1;
}

// The snapshot owns its copy but not the channel, which is left alone.
int ChannelSnapshotFree(CImageDoc*, int, int, void* data)
{
    auto* snapshot = static_cast<ChannelSnapshot*>(data);
    delete snapshot->copy;
    delete snapshot;
    return 1;
}
} // namespace

CUndoDoc* CChannel::RecordSnapshot(UINT nameId)
{
    return RecordSnapshot(nameId ? LoadResString(nameId) : std::string());
}

CUndoDoc* CChannel::RecordSnapshot(const std::string& name)
{
    if (!m_pDoc)
        return nullptr;
    // The copy is taken here, so this has to run before the mask changes.
    auto* snapshot = new ChannelSnapshot{this, new CChannel(*this)};
    return m_pDoc->RecordUndoStep(name, snapshot, 0, UNDO_KIND_CHANNEL_SNAPSHOT, 0, TRUE,
                                  ChannelSnapshotUndo, ChannelSnapshotFree);
}

void CChannel::PushUndo(UINT nameId)
{
    PushUndo(nameId ? LoadResString(nameId) : std::string());
}

void CChannel::PushUndo(const std::string& name)
{
    RecordSnapshot(name);
    // Callers change the mask right after this, so the boundary and the preview are marked stale
    // here.
    m_bBoundaryValid = FALSE;
    if (m_pImage)
        m_pImage->m_bPreviewCacheValid = FALSE;
}
