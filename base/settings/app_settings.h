#pragma once
// The program-wide settings of the application layer: read from the profile at start-up
// (LoadSettings) and on the first idle pass (LoadDeferredSettings), changed in memory while
// the program runs, and written back when the main frame closes (SaveSettings). Users read
// and write the values directly. Undo settings live in document/UndoSettings.h, the print
// values and the text tool's font in ProgramState (app/state/program_state.h).

#include <string>

#include "platform/win_types.h"

struct ProgramState;

struct AppSettings {
    std::string filePatterns;  // "APP"/"filters": readable file patterns, work file first
    int startPartial = 0;      // "Options"/"Start Partial"
    int startInDefaultDir = 0; // "Options"/"Start C:"
    int reloadOnStart = 0;     // "Options"/"Reload"
    int lastProject = 0;       // "Options"/"Last Project"
    int notifyChange = 0;      // "Options"/"Notify Change": report a file changed on disk
    int autoReload = 0;        // "Options"/"Auto Reload": reload it without asking
    int clearHistory = 0;      // "Options"/"Clear History": empty the recent files at close
    int autoSave = 0;          // "Options"/"Auto Save 5"
    int autoSaveMinutes = 0;   // "Options"/"Auto Save Time"
    int oneInstance = 0;       // "Options"/"One Instance" (LoadOneInstanceSetting)
    int singleExpand = 0;      // "Options"/"Single Expand": set by the preferences, never read

    int rawWhiteBalance = 0; // "Raw": camera-raw decoding
    int rawCameraMatrix = 0;
    int rawHighlight = 0;
    int rawQuality = 0;
    int rawAutoExposure = 0;

    int fitOnOpen = 0;     // "display"/"type": fit a newly opened image to its window
    int transformTool = 0; // "Default"/"rotate": 0 scale ... 5 perspective
    int showGrid = 0;      // "Default"/"grid"
    int showGuides = 0;    // "Default"/"guide"
    int showRulers = 0;    // "Default"/"ruler": rulers in new image windows
    int snap = 0;          // "Default"/"snap": snap to grid and guides
    int interpolation = 0; // "Default"/"interpolation": resampling method
    int dithering = 0;     // "Default"/"dithering", set at start-up without reading
    int paletteType = 0;   // "Default"/"palette type", likewise

    COLORREF checkerColor1 = 0;  // "trans"/"color1": transparency checkerboard
    COLORREF checkerColor2 = 0;  // "trans"/"color2"
    COLORREF workspaceColor = 0; // "background"/"color": around the image in the view

    int rulerUnit = 0;        // "ruler"/"unit"
    int gridUnit = 0;         // "grid"/"unit"
    double gridSpacing = 0.0; // "grid"/"fsize"
    int gridStyle = 0;        // "grid"/"style"
    COLORREF gridColor = 0;   // "grid"/"color"

    int transparencyTolerance = 0; // "alpha"/"tolerance"
    int channelOpacity = 0;        // "channel"/"opacity": percent, for new alpha channels
    COLORREF channelColor = 0;     // "channel"/"color"
};

extern AppSettings g_appSettings;
// "Frame"/"MDI": image windows open maximised; the image child frame keeps it current.
extern BOOL g_bMaximizeChildren;
// "Default"/"tool options": show the tool options pane when a tool is chosen.
extern BOOL g_bShowToolOptions;

// Values the main frame owns that SaveSettings writes back.
struct FrameSettings {
    BOOL trayIcon = FALSE;      // "APP"/"Tray Icon"
    BOOL imageToolbar = FALSE;  // "Default"/"image buttons"
    BOOL editorToolbar = FALSE; // "Default"/"shortcuts"
    COLORREF foreground = 0;    // "Default"/"foreground color"
    COLORREF background = 0;    // "Default"/"background color"
};

// The start-up read of every setting above, the undo settings, and the screen's values and
// the text font into `state` (CreateProgramState passes it); builds the file-type catalogue
// on the way. The caller then builds the checkerboard tile, brushes, gradients and patterns.
void LoadSettings(ProgramState& state);
// The first idle pass: print orientation, copies, header, mode, scales and margins; then
// the compositing tables.
void LoadDeferredSettings(ProgramState& state);
// The write-back at close, in the fixed order the profile has always been written in.
void SaveSettings(const ProgramState& state, const FrameSettings& frame);
// "Options"/"One Instance" into g_appSettings, for the single-instance check at start-up.
int LoadOneInstanceSetting();
