// Guides: horizontal and vertical lines at whole pixel positions, added, moved and removed
// with undo. A guide that leaves the list stays with the document, because undo steps may
// put it back; the document frees every guide when it is cleared.

#include <algorithm>

#include "document/DocumentDialogs.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "res/channel_strings.h"
#include "res/command_ids.h"
#include "res/document_undo_kinds.h"

namespace {
// Keeps guides in two lists, m_pGuides for those in place and m_removedGuides for those taken out,
// with position -1 as the mark of a guide that is out. When undo is wanted, the step is recorded
// before the guide changes, since it must hold the state being left. Undo and redo both run
// SwapGuide, which exchanges that state with the guide's own.
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;

// Kind 44: the orientation and position the guide does not have at the moment.
struct GuideUndo {
    GuideRecord* guide;
    int unused;
    int orientation;
    int position;
    CImageDoc* doc;
};

// Undo and redo alike: the guide and the record change places.
int SwapGuide(CImageDoc* doc, int, int, void* data)
{
    auto* record = static_cast<GuideUndo*>(data);
    GuideRecord* guide = record->guide;
    const int position = guide->position;
    const int orientation = guide->orientation;
    bool moved = false;
    // A position of -1 on either side tells adding and removing from moving. After a guide is
    // added at 100 the record holds -1: undo removes the guide and leaves 100 in the record, so
    // redo finds the guide at -1 and places it at 100 again. RemoveGuide gets FALSE because undo
    // must not record a step of its own.
    if (position == -1) {
        doc->PlaceGuide(guide, record->position);
    } else if (record->position == -1) {
        doc->RemoveGuide(guide, FALSE);
    } else {
        doc->InvalidateGuide(guide);
        guide->position = record->position;
        moved = true;
    }
    if (moved || guide->orientation != record->orientation) {
        guide->orientation = record->orientation;
        doc->InvalidateGuide(guide);
    }
    record->position = position;
    record->orientation = orientation;
    // Repaints a guide just put back, as PlaceGuide does not; for one just removed the position is
    // -1 and the call returns at once.
    doc->InvalidateGuide(guide);
    return 1;
}

int FreeGuideUndo(CImageDoc*, int, int, void* data)
{
    delete static_cast<GuideUndo*>(data);
    return 1;
}
} // namespace

void CImageDoc::RegisterGuideCommands()
{
    OnCommand(ID_VIEW_NEW_GUIDE, [this] {
        int orientation = kHorizontal;
        int position = 0;
        if (TheDocumentDialogs().askNewGuide &&
            TheDocumentDialogs().askNewGuide(m_nWidth, orientation, position))
            AddGuide(orientation, position, TRUE);
    });
    OnUpdateCommand(ID_VIEW_NEW_GUIDE,
                    [](CCmdUI* ui) { ui->Enable(TheDocumentDialogs().askNewGuide != nullptr); });
    OnCommand(ID_VIEW_CROSSHAIR_GUIDES, [this] {
        // Each guide records its own undo step. The division rounds down, so a width of 801 gives
        // 400.
        AddHorizontalGuide(m_nHeight / 2, TRUE);
        AddVerticalGuide(m_nWidth / 2, TRUE);
    });
    OnCommand(ID_VIEW_CLEAR_GUIDES, [this] { ClearGuides(); });
    OnUpdateCommand(ID_VIEW_CLEAR_GUIDES,
                    [this](CCmdUI* ui) { ui->Enable(m_pGuides && !m_pGuides->empty()); });
}

GuideRecord* CImageDoc::NewGuide(int orientation)
{
    auto* guide = new GuideRecord{0, -1, orientation};
    // The document holds the guide from the start, so it is not lost if it is never placed.
    m_removedGuides.push_back(guide);
    return guide;
}

GuideRecord* CImageDoc::AddGuide(int orientation, int position, BOOL recordUndo)
{
    GuideRecord* guide = NewGuide(orientation);
    if (recordUndo)
        RecordGuideStep(guide, orientation == kVertical ? IDS_UNDO_ADD_VERTICAL_GUIDE
                                                        : IDS_UNDO_ADD_HORIZONTAL_GUIDE);
    PlaceGuide(guide, position);
    InvalidateGuide(guide);
    return guide;
}

GuideRecord* CImageDoc::AddHorizontalGuide(int position, BOOL recordUndo)
{
    return AddGuide(kHorizontal, position, recordUndo);
}

GuideRecord* CImageDoc::AddVerticalGuide(int position, BOOL recordUndo)
{
    return AddGuide(kVertical, position, recordUndo);
}

void CImageDoc::PlaceGuide(GuideRecord* guide, int position)
{
    guide->position = position;
    std::vector<GuideRecord*>& guides = EnsureGuideList();
    // A guide that ReleaseGuide left in the list at -1 is not inserted twice. The latest placed
    // goes to the head.
    if (std::find(guides.begin(), guides.end(), guide) == guides.end())
        guides.insert(guides.begin(), guide);
    m_removedGuides.erase(std::remove(m_removedGuides.begin(), m_removedGuides.end(), guide),
                          m_removedGuides.end());
}

void CImageDoc::RemoveGuide(GuideRecord* guide, BOOL recordUndo)
{
    if (recordUndo)
        RecordGuideStep(guide, IDS_UNDO_REMOVE_GUIDE);
    // Must come before the position becomes -1, or the strip where the guide stood would not be
    // repainted.
    InvalidateGuide(guide);
    if (m_pGuides)
        m_pGuides->erase(std::remove(m_pGuides->begin(), m_pGuides->end(), guide),
                         m_pGuides->end());
    guide->position = -1;
    if (std::find(m_removedGuides.begin(), m_removedGuides.end(), guide) == m_removedGuides.end())
        m_removedGuides.push_back(guide);
}

GuideRecord* CImageDoc::MoveGuide(GuideRecord* guide, int position, BOOL recordUndo)
{
    // -1 marks a guide out of the list; the undo step would place it a second time.
    const int limit = guide->orientation == kVertical ? m_nWidth : m_nHeight;
    // The far edge is allowed: with a width of 800 a vertical guide may go to 800, while 801
    // returns nullptr with no step recorded.
    if (position < 0 || position > limit)
        return nullptr;
    if (recordUndo)
        RecordGuideStep(guide, IDS_UNDO_MOVE_GUIDE);
    InvalidateGuide(guide);
    guide->position = position;
    InvalidateGuide(guide);
    return guide;
}

CUndoDoc* CImageDoc::RecordGuideStep(GuideRecord* guide, UINT nameId)
{
    // The count tells ReleaseGuide that an undo record points at this guide, so it must not delete
    // it.
    ++guide->refCount;
    return RecordUndo(nameId, new GuideUndo{guide, 0, guide->orientation, guide->position, this},
                      0, UNDO_KIND_GUIDE, 0, TRUE, SwapGuide, FreeGuideUndo);
}

void CImageDoc::InvalidateGuide(const GuideRecord* guide)
{
    if (!guide || guide->position < 0 || !GetImageView())
        return;
    // The strip is one pixel thick: a vertical guide at 120 in an image 600 high gives 120, 0,
    // 121, 600.
    const RECT strip = guide->orientation == kVertical
                           ? RECT{guide->position, 0, guide->position + 1, m_nHeight}
                           : RECT{0, guide->position, m_nWidth, guide->position + 1};
    InvalidateImageAreas(strip);
}

void CImageDoc::ReleaseGuide(GuideRecord* guide)
{
    InvalidateGuide(guide);
    guide->position = -1;
    // A guide an undo step holds stays in the list at -1 (not drawn, still snapped to) for
    // that step to place again.
    if (guide->refCount > 0)
        return;
    if (m_pGuides)
        m_pGuides->erase(std::remove(m_pGuides->begin(), m_pGuides->end(), guide),
                         m_pGuides->end());
    // Both lists let go of the guide before the delete, so neither keeps a dangling pointer.
    m_removedGuides.erase(std::remove(m_removedGuides.begin(), m_removedGuides.end(), guide),
                          m_removedGuides.end());
    delete guide;
}

void CImageDoc::ClearGuides()
{
    if (!m_pGuides)
        return;
    BeginUndoGroup(IDS_UNDO_CLEAR_GUIDES);
    // RemoveGuide erases from m_pGuides, so the loop walks a copy.
    const std::vector<GuideRecord*> guides = *m_pGuides;
    for (GuideRecord* guide : guides) {
        RecordGuideStep(guide, IDS_UNDO_CLEAR_GUIDES);
        RemoveGuide(guide, TRUE);
    }
    EndUndoGroup(IDS_UNDO_CLEAR_GUIDES);
    // Only the list goes: the guides are now in m_removedGuides, and on undo PlaceGuide gets a
    // list again from EnsureGuideList.
    m_pGuides.reset();
    RefreshViews(FALSE);
}
