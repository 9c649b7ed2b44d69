// The undo engine: records steps and groups, limits the number of top-level steps, undoes
// and redoes them, and keeps the history palette informed.

#include <algorithm>
#include <utility>

#include "document/CommandLock.h"
#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "base/settings/UndoSettings.h"
#include "platform/status.h"
#include "platform/string_table.h"
#include "res/document_strings.h"

namespace {
// The menu text of string `id` with %1 replaced by the step's name.
std::string FormatMenuText(UINT id, const std::string& name)
{
    std::string text = LoadResString(id);
    // Only the first %1 is replaced, and a text without one is returned as it stands.
    const std::size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// The back of either array is its newest end. A closed group is met there by its end record in the
// undo array and by its opening in the redo array, so the two menu texts agree only if both carry
// the same name.
std::string NewestStepName(const std::vector<std::unique_ptr<CUndoDoc>>& steps)
{
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if ((*it)->m_nKind != UNDO_KIND_NONE)
            return (*it)->m_strName;
    return {};
}

// Compares addresses and does not read through `record`; null or an unknown pointer gives -1.
int IndexOf(const std::vector<std::unique_ptr<CUndoDoc>>& steps, const CUndoDoc* record)
{
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].get() == record)
            return static_cast<int>(i);
    return -1;
}
} // namespace

// The notice lives on the stack, which is enough because SendMessage returns only after the
// palette has handled it. The palette must not keep its address.
void CImageDoc::NotifyHistory(int op, CUndoDoc* step)
{
    if (HWND history = FindDocumentPalette(DocumentPalette::History, false)) {
        UndoHistoryNotify notify{op, step};
        SendMessage(history, WM_DOC_CHANGED, reinterpret_cast<WPARAM>(this),
                    reinterpret_cast<LPARAM>(&notify));
    }
}

CUndoDoc* CImageDoc::RecordUndo(UINT nameId, void* data, int value, int kind, int value2,
                                BOOL modifies, UndoCallback undoCb, UndoFreeCallback freeCb)
{
    return RecordUndoStep(nameId ? LoadResString(nameId) : std::string(), data, value, kind, value2,
                          modifies, undoCb, freeCb);
}

// Groups nest, and each opening needs its own end: m_nGroupNesting follows them, and only the
// outermost group counts as a step.
CUndoDoc* CImageDoc::BeginUndoGroup(UINT nameId)
{
    return RecordUndo(nameId, nullptr, 0, UNDO_KIND_GROUP_BEGIN, 0, FALSE, nullptr, nullptr);
}

void CImageDoc::EndUndoGroup(UINT nameId)
{
    RecordUndo(nameId, nullptr, 0, UNDO_KIND_GROUP_END, 0, FALSE, nullptr, nullptr);
}

CUndoDoc* CImageDoc::BeginUndoGroup(const std::string& name)
{
    return RecordUndoStep(name, nullptr, 0, UNDO_KIND_GROUP_BEGIN, 0, FALSE, nullptr, nullptr);
}

void CImageDoc::EndUndoGroup(const std::string& name)
{
    RecordUndoStep(name, nullptr, 0, UNDO_KIND_GROUP_END, 0, FALSE, nullptr, nullptr);
}

// Keeps an opening back until the next step is recorded, so that work which records nothing need
// not leave an empty group. The key lets the caller drop the opening in that case.
int CImageDoc::HoldUndoOpening(std::function<void()> recordOpening)
{
    m_heldUndoOpenings.push_back({++m_nLastHeldOpeningKey, std::move(recordOpening)});
    return m_nLastHeldOpeningKey;
}

// A key whose opening has already run finds nothing to erase.
void CImageDoc::DropHeldUndoOpening(int key)
{
    std::erase_if(m_heldUndoOpenings,
                  [key](const HeldUndoOpening& held) { return held.key == key; });
}

// Appends a record at the back of m_undo. m_nUndoSteps counts top-level steps, a whole group as
// one, and m_nGroupNesting the groups still open: an opening, two steps and an end make four
// records but one counted step and one history notice. With undo off or a limit of 0 the answer is
// null and `freeCb`, if given, has already run on `data`, so the caller must not go on using it.
CUndoDoc* CImageDoc::RecordUndoStep(const std::string& name, void* data, int value, int kind,
                                    int value2, BOOL modifies, UndoCallback undoCb,
                                    UndoFreeCallback freeCb)
{
    if (!m_heldUndoOpenings.empty()) {
        // Taken first: the openings record steps themselves.
        const std::vector<HeldUndoOpening> openings = std::exchange(m_heldUndoOpenings, {});
        // The nested calls find the list empty; otherwise each would run the same openings again
        // without end.
        for (const HeldUndoOpening& held : openings)
            held.record();
    }
    const bool groupRecord = kind == UNDO_KIND_GROUP_BEGIN || kind == UNDO_KIND_GROUP_END;
    // Counted before the undo settings are looked at, so a document that keeps no steps still
    // registers the change. Group records do not count, whatever `modifies` says.
    if (modifies && !groupRecord)
        IncrementChangeCount();

    // The content is about to change, so the undone steps no longer fit it.
    ClearRedoArray();

    const UndoSettings& settings = GetUndoSettings();
    if (!m_bUndoEnabled || (settings.limit && settings.level == 0)) {
        if (freeCb)
            freeCb(this, UNDO_FREE_FROM_UNDO, kind, data);
        return nullptr;
    }

    auto record = std::make_unique<CUndoDoc>(data, name, value, kind, value2, undoCb, freeCb);
    bool notify = true;
    if (record->IsGroupBegin()) {
        if (m_nGroupNesting <= 0)
            ++m_nUndoSteps;
        else
            notify = false;
        ++m_nGroupNesting;
    } else if (record->IsGroupEnd()) {
        --m_nGroupNesting;
        notify = false;
    } else if (m_nGroupNesting <= 0) {
        ++m_nUndoSteps;
    } else {
        notify = false;
    }

    // Trimming waits until no group is open, so a group is dealt with at its end and not cut while
    // it is recorded. With a level of 3, a fourth step raises the count to 4 and the oldest goes.
    if (settings.limit && m_nGroupNesting <= 0 && m_nUndoSteps > 0 &&
        static_cast<unsigned>(m_nUndoSteps) > static_cast<unsigned>(settings.level))
        DropOldestUndoStep();

    CUndoDoc* step = record.get();
    m_undo.push_back(std::move(record));
    if (notify)
        NotifyHistory(UNDO_HISTORY_ADDED, step);
    return step;
}

// Removes one whole top-level step from the front: a plain record, or a group from its opening to
// the matching end, so that no half group stays behind. The array must not be empty, since the
// first record is taken before any test.
void CImageDoc::DropOldestUndoStep()
{
    int depth = 0;
    do {
        std::unique_ptr<CUndoDoc> record = std::move(m_undo.front());
        m_undo.erase(m_undo.begin());
        bool notify = true;
        if (record->IsGroupEnd()) {
            --depth;
            notify = false;
        } else if (record->IsGroupBegin()) {
            if (depth <= 0)
                --m_nUndoSteps;
            else
                notify = false;
            ++depth;
        } else if (depth > 0) {
            notify = false;
        } else {
            --m_nUndoSteps;
        }
        if (notify)
            NotifyHistory(UNDO_HISTORY_DROPPED, nullptr);
        record->FreeData(this, UNDO_FREE_FROM_UNDO);
    } while (depth > 0 && !m_undo.empty());
}

void CImageDoc::ClearRedoArray()
{
    // Swapped out first, so m_redo is already empty while the free callbacks run.
    std::vector<std::unique_ptr<CUndoDoc>> redo;
    redo.swap(m_redo);
    for (auto& record : redo)
        record->FreeData(this, UNDO_FREE_FROM_REDO);
}

// Takes records off the back until one top-level step is undone. Walking backwards, a group's end
// raises `depth` and its opening lowers it: end, step, opening gives 1, 1, 0. With `stopAt` the
// walk goes on until that record is undone as well; it must be a top-level step or a group's
// opening, as FillHistoryList hands out. The return value is 0 in every case.
int CImageDoc::UndoLast(BOOL refresh, BOOL keepForRedo, CUndoDoc* stopAt)
{
    // A stop record that is not in the array would undo everything.
    if (m_undo.empty() || (stopAt && FindUndoRecord(stopAt) < 0))
        return 0;
    int depth = 0;
    bool more = true;
    while (more && !m_undo.empty()) {
        std::unique_ptr<CUndoDoc> record = std::move(m_undo.back());
        m_undo.pop_back();
        bool notify = true;
        if (record->IsGroupEnd()) {
            notify = false;
            ++depth;
        } else if (record->IsGroupBegin()) {
            --depth;
            if (depth < 0 && m_nGroupNesting > 0)
                --m_nGroupNesting; // the group was still open: it is gone now
            // A group closed inside a group still open was never counted on its own.
            if (depth < 0 || (depth == 0 && m_nGroupNesting <= 0))
                --m_nUndoSteps;
            else
                notify = false;
        } else {
            if (record->m_pUndo) {
                DecrementChangeCount();
                record->m_pUndo(this, UNDO_MODE_UNDO, record->m_nKind, record->m_pData);
            }
            // An inner step of a group that is still open was never counted on its own.
            if (depth <= 0 && m_nGroupNesting <= 0)
                --m_nUndoSteps;
            else
                notify = false;
        }
        // The step is undone now: its data is freed as a redo step's would be (freed as a
        // done step, a mask-removal step would delete the mask it has just given back).
        if (keepForRedo)
            m_redo.emplace_back(record->Clone());
        else
            record->FreeData(this, UNDO_FREE_FROM_REDO);
        if (notify)
            NotifyHistory(UNDO_HISTORY_UNDONE, nullptr);
        // `record` is still alive here, so its address can be compared even after a clone went to
        // the redo array.
        more = depth > 0 || (stopAt && record.get() != stopAt);
    }
    if (refresh)
        RefreshAfterUndo();
    return 0;
}

// The mirror of UndoLast. Undoing pushed a group's end first, so its opening now lies at the back
// of m_redo: here the opening raises `depth` and the end lowers it, and the records return to
// m_undo in their first order.
int CImageDoc::RedoLast()
{
    if (m_redo.empty())
        return 0;
    int depth = 0;
    do {
        std::unique_ptr<CUndoDoc> record = std::move(m_redo.back());
        m_redo.pop_back();
        bool notify = true;
        if (record->IsGroupBegin()) {
            if (depth < 1)
                ++m_nUndoSteps;
            else
                notify = false;
            ++depth;
        } else if (record->IsGroupEnd()) {
            --depth;
            notify = false;
        } else {
            if (depth < 1)
                ++m_nUndoSteps;
            else
                notify = false;
            if (record->m_pUndo) {
                IncrementChangeCount();
                record->m_pUndo(this, UNDO_MODE_REDO, record->m_nKind, record->m_pData);
            }
        }
        // The popped record is destroyed at the end of this pass, so the history palette gets the
        // clone, which stays in m_undo.
        CUndoDoc* copy = record->Clone();
        m_undo.emplace_back(copy);
        if (notify)
            NotifyHistory(UNDO_HISTORY_REDONE, copy);
    } while (depth > 0 && !m_redo.empty());
    RefreshAfterUndo();
    return 0;
}

void CImageDoc::RefreshAfterUndo()
{
    // The flag holds for one refresh: it is cleared before UpdateAll, and later steps take the
    // lighter path unless it is set again.
    if (m_bFullRefresh) {
        m_bFullRefresh = FALSE;
        UpdateAll();
    } else {
        RefreshViews(FALSE);
        // Not every step touches pixels (a lock, a choice of layer): the palettes show the
        // document as the step left it all the same.
        NotifyPalettes();
    }
}

// The record itself is undone too. The steps land in the redo array one by one, so RedoLast brings
// them back singly.
void CImageDoc::UndoToRecord(CUndoDoc* record)
{
    UndoLast(TRUE, TRUE, record);
}

// Frees the records but leaves the step count and the nesting as they are; OnEditPurgeUndo resets
// those itself.
void CImageDoc::FreeUndoArrays()
{
    ClearRedoArray();
    std::vector<std::unique_ptr<CUndoDoc>> undo;
    undo.swap(m_undo);
    for (auto& record : undo)
        record->FreeData(this, UNDO_FREE_FROM_UNDO);
}

void CImageDoc::OnEditPurgeUndo()
{
    FreeUndoArrays();
    // Told only once the arrays are empty, so the palette cannot find a freed step in them.
    NotifyHistory(UNDO_HISTORY_PURGED, nullptr);
    m_nUndoSteps = 0;
    m_nGroupNesting = 0;
}

std::string CImageDoc::GetUndoName() const
{
    return NewestStepName(m_undo);
}

std::string CImageDoc::GetRedoName() const
{
    return NewestStepName(m_redo);
}

BOOL CImageDoc::CanUndo() const
{
    return !m_undo.empty() && m_bUndoEnabled;
}

BOOL CImageDoc::CanRedo() const
{
    return !m_redo.empty() && m_bUndoEnabled;
}

// Does nothing while a group is open or when the newest record does not bear the name `from`, so a
// step recorded in the meantime keeps its own name.
void CImageDoc::RenameNewestStep(const std::string& from, const std::string& to)
{
    if (m_nGroupNesting > 0 || m_undo.empty() || m_undo.back()->m_strName != from)
        return;
    CUndoDoc* newest = m_undo.back().get();
    // A group is listed by its opening: walk back to the one that matches its end.
    CUndoDoc* listed = newest;
    if (newest->IsGroupEnd()) {
        int depth = 0;
        for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
            CUndoDoc* record = it->get();
            // Two nested groups that close together count 1, 2, 1, 0 from the back, which stops at
            // the outer opening and not at the inner one.
            depth += record->IsGroupEnd() ? 1 : record->IsGroupBegin() ? -1 : 0;
            if (depth == 0) {
                listed = record;
                break;
            }
        }
    }
    // Both ends of a group take the name: the undo menu reads the end record, the history list and
    // the redo menu the opening. For a plain step the two are the same record.
    newest->m_strName = to;
    listed->m_strName = to;
    NotifyHistory(UNDO_HISTORY_RENAMED, listed);
}

void CImageDoc::FillHistoryList(std::vector<UndoHistoryItem>& list) const
{
    // Walking from the newest step, a group's end enters the group and its opening leaves
    // it; only what lies outside every group is listed. The newest steps of a group still
    // being recorded lie inside it, so the walk starts inside the open groups.
    int depth = std::max(m_nGroupNesting, 0);
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
        CUndoDoc* record = it->get();
        // Tested before the group kinds, so a skipped record does not move `depth`. The group
        // methods record a value of 0 and pass.
        if (record->m_nValue != 0 || record->m_nKind == UNDO_KIND_NONE)
            continue;
        if (record->IsGroupEnd()) {
            ++depth;
        } else if (record->IsGroupBegin()) {
            // An opening is listed when `depth` comes back to 0, so a group still open appears
            // too: the walk starts at 1, passes over its steps and lists its opening. Items are
            // appended newest first.
            depth = std::max(depth - 1, 0);
            if (depth == 0)
                list.push_back({record->m_strName, record});
        } else if (depth == 0) {
            list.push_back({record->m_strName, record});
        }
    }
}

int CImageDoc::FindUndoRecord(const CUndoDoc* record) const
{
    return IndexOf(m_undo, record);
}

int CImageDoc::FindRedoRecord(const CUndoDoc* record) const
{
    return IndexOf(m_redo, record);
}

// Takes the record out without running its undo callback or telling the palette; an unknown record
// is ignored. The data is freed in the same way as that of an undone step.
void CImageDoc::RemoveUndoRecord(CUndoDoc* record)
{
    const int index = FindUndoRecord(record);
    if (index < 0)
        return;
    std::unique_ptr<CUndoDoc> removed = std::move(m_undo[static_cast<std::size_t>(index)]);
    m_undo.erase(m_undo.begin() + index);
    removed->FreeData(this, UNDO_FREE_FROM_REDO);
}

std::int64_t CImageDoc::GetLastUndoTime() const
{
    return m_undo.empty() ? 0 : m_undo.back()->m_time;
}

std::int64_t CImageDoc::GetLastRedoTime() const
{
    return m_redo.empty() ? 0 : m_redo.back()->m_time;
}

void CImageDoc::OnEditUndo()
{
    CWaitCursor wait;
    UndoLast(TRUE, TRUE, nullptr);
}

void CImageDoc::OnEditRedo()
{
    CWaitCursor wait;
    RedoLast();
}

void CImageDoc::OnUpdateEditUndo(CCmdUI* ui) const
{
    const bool enabled = !IsCommandLocked() && CanUndo();
    ui->Enable(enabled);
    // The text is set only while the command is enabled; otherwise the item keeps the text it had.
    if (enabled)
        ui->SetText(FormatMenuText(IDS_UNDO_MENU_TEXT, GetUndoName()));
}

void CImageDoc::OnUpdateEditRedo(CCmdUI* ui) const
{
    const bool enabled = !IsCommandLocked() && CanRedo();
    ui->Enable(enabled);
    if (enabled)
        ui->SetText(FormatMenuText(IDS_REDO_MENU_TEXT, GetRedoName()));
}

void CImageDoc::OnUpdateEditPurgeUndo(CCmdUI* ui) const
{
    // Follows the undo array alone: steps that wait only for redo do not enable the command.
    ui->Enable(CanUndo());
}
