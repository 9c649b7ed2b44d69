#pragma once
// Shared by the document tests: a window that records what it is sent, palettes registered
// for one test, and undo steps whose callbacks write to a log.

#include <string>
#include <vector>

#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "base/settings/UndoSettings.h"
#include "platform/window_messages.h"

// One received message; for WM_DOC_CHANGED with an undo history record, its op.
struct ReceivedMessage {
    std::string window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int historyOp = -1;
    int hint = -1;
    RECT hintRect{};
};

// Every RecordingWindow appends here, so tests can check the order across windows.
std::vector<ReceivedMessage>& MessageLog();

class RecordingWindow : public MessageTarget {
public:
    explicit RecordingWindow(std::string name) : m_name(std::move(name)) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::string m_name;
};

// Registers the seven palettes (all visible unless told) for the life of the object and
// clears the message log.
class PaletteSet {
public:
    PaletteSet();
    ~PaletteSet();
    void SetVisible(DocumentPalette which, bool visible);

    RecordingWindow channels{"channels"}, layers{"layers"}, paths{"paths"}, history{"history"},
        info{"info"}, navigator{"navigator"}, tray{"tray"};
};

// The history ops the history palette received, in order.
std::vector<int> HistoryOps();
// "window:message" entries of the log, message given by name where known.
std::vector<std::string> LogSummary();

// Undo steps whose callbacks write "undo:<tag>", "redo:<tag>" and "free<mode>:<tag>".
std::vector<std::string>& StepLog();
// Records a modifying step of kind 1 tagged `tag`.
CUndoDoc* RecordLoggedStep(CImageDoc& doc, const std::string& tag, int kind = 1);
// Records a group's opening or end record named `name` (no callbacks).
CUndoDoc* RecordGroupRecord(CImageDoc& doc, int kind, const std::string& name);

// Sets the undo level settings for one test and restores them afterwards.
class ScopedUndoLevel {
public:
    ScopedUndoLevel(int level, BOOL limit);
    ~ScopedUndoLevel();

private:
    UndoSettings m_saved;
};
