#pragma once
// The image formats built into the program.

// Registers the reader, writer and decoder of every built-in format with the image's load
// and save dispatch (image/ImageFormatRegistry.h). The program calls it at start-up, and so
// does every test, bench and fuzz target that reads or writes files; calling it again
// changes nothing.
void RegisterBuiltInImageFormats();
