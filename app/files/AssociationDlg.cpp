/*
 * Decides which format boxes start checked and turns their final state into extension lists for
 * registering and unregistering. A static table links each box to the extensions it tests and
 * those it applies. The constructor fills the flags from the first kind, the dialog may change
 * them, and ApplyAssociations builds both lists from the second kind. Flags are stored in template
 * order while the table runs in apply order, so each access goes through BoxIndex.
 */
#include "app/files/AssociationDlg.h"

#include <vector>

#include "base/files/Associations.h"
#include "base/files/CameraRawNames.h"

namespace {

// Keeps the extensions that decide the initial check mark apart from those handed over on OK,
// since the two can differ.
struct BoxExtensions {
    UINT id;
    std::vector<const char*> tested;
    std::vector<const char*> applied;
};

// In the order the association command applies them. The BMP box tests ".bmp" alone but
// applies all three bitmap extensions.
const std::vector<BoxExtensions>& BoxesInApplyOrder()
{
    static const std::vector<BoxExtensions> boxes = {
        {IDC_ASSOC_BMP, {".bmp"}, {".bmp", ".rle", ".dib"}},
        {IDC_ASSOC_GIF, {".gif"}, {".gif"}},
        {IDC_ASSOC_PNG, {".png"}, {".png"}},
        {IDC_ASSOC_JPEG, {".jpg", ".jpeg", ".jpe"}, {".jpg", ".jpeg", ".jpe"}},
        {IDC_ASSOC_TIFF, {".tif", ".tiff"}, {".tif", ".tiff"}},
        {IDC_ASSOC_TGA, {".tga"}, {".tga"}},
        {IDC_ASSOC_PCX, {".pcx"}, {".pcx"}},
        {IDC_ASSOC_PCD, {".pcd"}, {".pcd"}},
        {IDC_ASSOC_ZJW, {".zjw"}, {".zjw"}},
        {IDC_ASSOC_PSD, {".psd"}, {".psd"}},
        {IDC_ASSOC_RAW, CameraRawExtensions(), CameraRawExtensions()},
    };
    return boxes;
}

} // namespace

CAssociationDlg::CAssociationDlg(AssociationTest isAssociated) : m_rawList(kAssociationRawList)
{
    // An empty std::function would throw when called, so the desktop's own test takes its place.
    if (!isAssociated)
        isAssociated = IsAssociated;
    for (const BoxExtensions& box : BoxesInApplyOrder()) {
        // One missing extension clears the box: with .jpg and .jpeg associated but not .jpe, the
        // JPEG box starts unchecked.
        BOOL all = TRUE;
        for (const char* ext : box.tested)
            if (!isAssociated(ext)) {
                all = FALSE;
                break;
            }
        // Each id in the table must also occur in kAssociationChecks; a -1 cast to size_t would
        // index far outside the array.
        m_checked[static_cast<std::size_t>(BoxIndex(box.id))] = all;
    }
}

int CAssociationDlg::BoxIndex(UINT id)
{
    for (int i = 0; i < kBoxCount; ++i)
        if (kAssociationChecks[i].id == id)
            return i;
    return -1;
}

// Collects the applied extensions of the boxes whose state matches `checked`. If only the BMP box
// is checked, TRUE gives ".bmp|.rle|.dib|" and FALSE gives the extensions of all the other boxes.
std::string CAssociationDlg::ExtensionsOfBoxes(BOOL checked) const
{
    std::string text;
    // The negation on both sides reduces each BOOL to true or false, so any nonzero value counts
    // as checked.
    for (const BoxExtensions& box : BoxesInApplyOrder())
        if (!m_checked[static_cast<std::size_t>(BoxIndex(box.id))] == !checked)
            for (const char* ext : box.applied)
                text += std::string(ext) + "|";
    return text;
}

std::string CAssociationDlg::AssociateText() const
{
    return ExtensionsOfBoxes(TRUE);
}

std::string CAssociationDlg::RemoveText() const
{
    return ExtensionsOfBoxes(FALSE);
}

void CAssociationDlg::ApplyAssociations() const
{
    std::string associate = AssociateText();
    std::string remove = RemoveText();
    // When all boxes are in the same state one of the lists is empty, and its call is skipped.
    if (!associate.empty())
        RegisterAssociations(associate);
    if (!remove.empty())
        UnregisterAssociations(remove);
}
