// The undo step of the save settings: one snapshot that is swapped with the current values,
// so the same step serves undo and redo.

#include <memory>

#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"

namespace {
struct OptimizeSettingsStep {
    COptimizeDlg* settings;
    COptimizeDlg* snapshot; // owned
};

int OptimizeSettingsUndo(CImageDoc*, int, int, void* data)
{
    auto* step = static_cast<OptimizeSettingsStep*>(data);
    auto current = std::make_unique<COptimizeDlg>(*step->settings);
    step->settings->CopySettingsFrom(*step->snapshot);
    delete step->snapshot;
    step->snapshot = current.release();
    return 1;
}

int OptimizeSettingsFree(CImageDoc*, int, int, void* data)
{
    auto* step = static_cast<OptimizeSettingsStep*>(data);
    delete step->snapshot;
    delete step;
    return 1;
}
} // namespace

CUndoDoc* COptimizeDlg::RecordSettingsUndo(UINT nameId)
{
    if (!m_pDoc)
        return nullptr;
    auto* step = new OptimizeSettingsStep{this, new COptimizeDlg(*this)};
    return m_pDoc->RecordUndo(nameId, step, 0, UNDO_KIND_SAVE_SETTINGS, 0, TRUE,
                              &OptimizeSettingsUndo, &OptimizeSettingsFree);
}
