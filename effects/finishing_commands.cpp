// The photo finishing commands that run their recipe at once: Holga black and white, old
// Polaroid, vintage photo, the three decorative frames and the old photo look.

#include "adjust/old_photo.h"
#include "document/ImageDoc.h"
#include "effects/filter_command_table.h"
#include "document/last_filter.h"
#include "platform/message_box.h"
#include "res/command_ids.h"

namespace {
constexpr const char* kNoActiveLayer = "No active layer!";
} // namespace

// The common entry of the finishing commands; the caller runs its recipe only on true. The ||
// stops at the first failure, so no layer is prepared without an image, and the id is recorded
// only after both tests pass. A refused command therefore leaves the last filter as it was.
bool CImageDoc::PrepareFinishingCommand(UINT commandId)
{
    if (!GetActiveLayerImage() || !PrepareActiveLayer())
        return false;
    g_nLastFilterCommand = commandId;
    return true;
}

void CImageDoc::OnHolgaBW()
{
    if (PrepareFinishingCommand(ID_EFFECT_HOLGA_BLACK_AND_WHITE))
        ApplyHolgaBW(nullptr, nullptr);
}

void CImageDoc::OnOldPolaroid()
{
    if (PrepareFinishingCommand(ID_EFFECT_OLD_POLAROID))
        ApplyOldPolaroid(nullptr, nullptr);
}

void CImageDoc::OnVintagePhoto()
{
    if (PrepareFinishingCommand(ID_EFFECT_VINTAGE_PHOTO))
        ApplyVintagePhoto(nullptr, nullptr);
}

// The command id and the type must be passed as a matching pair: the id becomes the last filter,
// while the type selects the frame and its undo name.
void CImageDoc::OnDecorativeFrame(UINT commandId, int type)
{
    // PrepareFinishingCommand makes the same test but fails silently, so the message has to be
    // given before it is called.
    if (!GetActiveLayerImage()) {
        AfxMessageBox(kNoActiveLayer);
        return;
    }
    if (PrepareFinishingCommand(commandId))
        ApplyDecorativeFrame(nullptr, nullptr, type);
}

void CImageDoc::OnJaggedFrame()
{
    OnDecorativeFrame(ID_EFFECT_JAGGED_FRAME, 0);
}

void CImageDoc::OnOldBlackFrame()
{
    OnDecorativeFrame(ID_EFFECT_OLD_BLACK_FRAME, 1);
}

void CImageDoc::OnVintageMatte()
{
    OnDecorativeFrame(ID_EFFECT_VINTAGE_MATTE, 2);
}

void CImageDoc::OnOldPhoto()
{
    if (PrepareFinishingCommand(ID_EFFECT_OLD_PHOTO))
        old_photo_apply(this);
}

void CImageDoc::RegisterFinishingCommands()
{
    // These six share rule L. Old photo is registered apart because its rule is P.
    const std::pair<UINT, void (CImageDoc::*)()> commands[] = {
        {ID_EFFECT_HOLGA_BLACK_AND_WHITE, &CImageDoc::OnHolgaBW},
        {ID_EFFECT_OLD_POLAROID, &CImageDoc::OnOldPolaroid},
        {ID_EFFECT_VINTAGE_PHOTO, &CImageDoc::OnVintagePhoto},
        {ID_EFFECT_JAGGED_FRAME, &CImageDoc::OnJaggedFrame},
        {ID_EFFECT_OLD_BLACK_FRAME, &CImageDoc::OnOldBlackFrame},
        {ID_EFFECT_VINTAGE_MATTE, &CImageDoc::OnVintageMatte},
    };
    for (const auto& [id, handler] : commands) {
        // The array is local to this function, so the member pointer is copied into the handler; a
        // reference to it would dangle after registration.
        OnCommand(id, [this, handler = handler] { (this->*handler)(); });
        OnUpdateCommand(id, [this](CCmdUI* ui) { UpdateByRule(*this, FilterRule::L, ui); });
    }
    // No menu item: the router runs it.
    OnCommand(ID_EFFECT_OLD_PHOTO, [this] { OnOldPhoto(); });
    OnUpdateCommand(ID_EFFECT_OLD_PHOTO,
                    [this](CCmdUI* ui) { UpdateByRule(*this, FilterRule::P, ui); });
}
