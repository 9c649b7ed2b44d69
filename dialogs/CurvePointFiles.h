#pragma once
// Loading and saving the Warp outlines as point files from a dialog: the folder remembered
// as "textoncurve"/"dir" (the curves folder until one is), failures told to the user.

#include <functional>
#include <string>

struct CurveBendState;

// Asks for a point file to read (`load`) or write, starting in `folder`; false when cancelled.
using CurvePointsChooser =
    std::function<bool(bool load, const std::string& folder, std::string& path)>;

// The folder the file dialogs start in.
std::string CurvePointsFolder();
// Reads the chosen file into the state; false when cancelled or after "Unable to open file
// %s" or "Error in reading file %s". The folder is remembered only after a success.
bool LoadCurvePoints(CurveBendState& state, const CurvePointsChooser& choose);
// Writes the state to the chosen file; false when cancelled or after "Unable to open file %s".
bool SaveCurvePoints(const CurveBendState& state, const CurvePointsChooser& choose);
