#pragma once
// The association dialog's logic: one check box per image format, checked when the program
// is the default for every extension the box tests; on OK the association command hands the
// checked formats' extensions to RegisterAssociations and the others' to
// UnregisterAssociations.

#include <array>
#include <functional>
#include <string>

#include "platform/win_types.h"
#include "res/association_dialog.h"

class CAssociationDlg {
public:
    static constexpr int kBoxCount = static_cast<int>(std::size(kAssociationChecks));
    using AssociationTest = std::function<int(const std::string& ext)>;

    // Sets each box from `isAssociated` (the desktop's answer by default).
    explicit CAssociationDlg(AssociationTest isAssociated = {});

    // The box with control id `id`, in template order; -1 for an unknown id.
    static int BoxIndex(UINT id);

    // The '|'-terminated extension lists of the checked and of the unchecked boxes, in the
    // order the association command applies them.
    std::string AssociateText() const;
    std::string RemoveText() const;
    // What the association command does after OK: registers the checked formats, then
    // removes the registration of the unchecked ones.
    void ApplyAssociations() const;

    // One flag per box, in template order (the order of kAssociationChecks).
    std::array<BOOL, kBoxCount> m_checked{};
    std::string m_rawList;

private:
    std::string ExtensionsOfBoxes(BOOL checked) const;
};
