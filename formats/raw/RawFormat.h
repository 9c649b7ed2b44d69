#pragma once

// Registers the camera-raw reader for the raw file type.
void RegisterRawFormat();
