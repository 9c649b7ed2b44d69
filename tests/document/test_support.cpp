/*
 * Turns what a document does into two logs that tests can compare: messages received by palette
 * windows, and calls made to the callbacks of undo steps. PaletteSet puts its recording windows
 * into the global palette slots, each window appends to the shared message log, and HistoryOps and
 * LogSummary reduce that log to short lists. Both logs are static and outlive a single test;
 * constructing a PaletteSet clears the message log but not the step log.
 */
#include "test_support.h"

#include "document/UndoDoc.h"
#include "document/ViewMessages.h"

std::vector<ReceivedMessage>& MessageLog()
{
    static std::vector<ReceivedMessage> log;
    return log;
}

// Whatever lParam points to is copied while the message is handled, as it may be a temporary of
// the sender. The logged lParam is good for comparing, not for dereferencing later.
LRESULT RecordingWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    ReceivedMessage entry{m_name, message, wParam, lParam};
    if (message == WM_DOC_CHANGED && lParam)
        entry.historyOp = reinterpret_cast<const UndoHistoryNotify*>(lParam)->op;
    if (message == WM_VIEW_UPDATE) {
        entry.hint = static_cast<int>(wParam);
        // Only these two hints are read as carrying a rectangle; for others lParam is left
        // uninterpreted and hintRect stays empty.
        if ((entry.hint == HINT_QUEUE_RECOMPOSITE_RECT || entry.hint == HINT_QUEUE_REPAINT_RECT) &&
            lParam)
            entry.hintRect = *reinterpret_cast<const RECT*>(lParam);
    }
    MessageLog().push_back(entry);
    return 0;
}

namespace {
// The order must match the windows array in the PaletteSet constructor, because the two are paired
// by index.
const DocumentPalette kAll[] = {DocumentPalette::Channels, DocumentPalette::Layers,
                                DocumentPalette::Paths,    DocumentPalette::History,
                                DocumentPalette::Info,     DocumentPalette::Navigator,
                                DocumentPalette::Tray};

std::string MessageName(const ReceivedMessage& m)
{
    switch (m.message) {
    case WM_DOC_CLOSING:
        return "closing";
    case WM_DOC_CHANGED:
        return "changed";
    case WM_PALETTE_REBUILD:
        return "rebuild";
    case WM_DOC_IMAGE_CHANGED:
        return "image";
    case WM_IDLE_UPDATE:
        return "idle";
    case WM_VIEW_UPDATE:
        return "hint" + std::to_string(m.hint);
    case WM_VIEW_SET_REFRESH_PENDING:
        return "pending";
    case WM_VIEW_REFRESH_HISTOGRAM:
        return "histogram";
    default:
        return std::to_string(m.message);
    }
}

int LogUndo(CImageDoc*, int mode, int, void* data)
{
    StepLog().push_back((mode == UNDO_MODE_UNDO ? "undo:" : "redo:") +
                        *static_cast<std::string*>(data));
    return 1;
}

// Deletes the string that RecordLoggedStep allocated, so it must run exactly once for a step. The
// tag goes into the log before it is deleted.
int LogFree(CImageDoc*, int mode, int, void* data)
{
    auto* tag = static_cast<std::string*>(data);
    StepLog().push_back("free" + std::to_string(mode) + ":" + *tag);
    delete tag;
    return 1;
}
} // namespace

PaletteSet::PaletteSet()
{
    RecordingWindow* windows[] = {&channels, &layers, &paths, &history, &info, &navigator, &tray};
    for (int i = 0; i < 7; ++i)
        GetDocumentPalette(kAll[i]) = PaletteWindow{windows[i], true};
    MessageLog().clear();
}

// The slots are emptied in the destructor's body, which runs before the member windows are
// destroyed, so no slot is left pointing at a dead window.
PaletteSet::~PaletteSet()
{
    for (DocumentPalette which : kAll)
        GetDocumentPalette(which) = PaletteWindow{};
}

void PaletteSet::SetVisible(DocumentPalette which, bool visible)
{
    GetDocumentPalette(which).visible = visible;
}

std::vector<int> HistoryOps()
{
    std::vector<int> ops;
    // Entries that carried no history record keep the default op of -1 and are skipped.
    for (const ReceivedMessage& m : MessageLog())
        if (m.window == "history" && m.historyOp >= 0)
            ops.push_back(m.historyOp);
    return ops;
}

std::vector<std::string> LogSummary()
{
    std::vector<std::string> summary;
    for (const ReceivedMessage& m : MessageLog())
        summary.push_back(m.window + ":" + MessageName(m));
    return summary;
}

std::vector<std::string>& StepLog()
{
    static std::vector<std::string> log;
    return log;
}

// The tag is used twice: as the step's name and, in a heap copy, as the callbacks' data. That copy
// belongs to the step until LogFree deletes it.
CUndoDoc* RecordLoggedStep(CImageDoc& doc, const std::string& tag, int kind)
{
    return doc.RecordUndoStep(tag, new std::string(tag), 0, kind, 0, TRUE, &LogUndo, &LogFree);
}

CUndoDoc* RecordGroupRecord(CImageDoc& doc, int kind, const std::string& name)
{
    return doc.RecordUndoStep(name, nullptr, 0, kind, 0, TRUE, nullptr, nullptr);
}

// The initializer saves the old settings before the body overwrites them. Nested objects must end
// in reverse order, as local variables do, or an inner value would be restored last.
ScopedUndoLevel::ScopedUndoLevel(int level, BOOL limit) : m_saved(GetUndoSettings())
{
    GetUndoSettings() = UndoSettings{level, limit};
}

ScopedUndoLevel::~ScopedUndoLevel()
{
    GetUndoSettings() = m_saved;
}
