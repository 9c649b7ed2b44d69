#pragma once
// Where the sample pictures archive ships: beside the executable.

#include <string>

// The executable's folder followed by "samples.zip".
std::string GetSamplesArchivePath();
