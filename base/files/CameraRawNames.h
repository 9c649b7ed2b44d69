#pragma once
// The file name extensions of digital camera raw files. The file-type catalogue gives camera
// raw no pattern, so the open path and the association dialog recognise them from this list.

#include <string>
#include <vector>

// Lower case, with the leading dot, in the order the association dialog lists them.
const std::vector<const char*>& CameraRawExtensions();

// True when the path ends in one of the camera raw extensions, compared without case.
bool IsCameraRawFileName(const std::string& path);
