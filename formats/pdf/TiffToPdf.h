#pragma once
// A TIFF file turned into a PDF 1.2 file with one page per TIFF directory, each showing its
// image at the TIFF's resolution.

// 1 when written. Otherwise `message` (room for 64 characters) says why: -1 when a file
// cannot be opened, 0 for a CMYK file, and a code from -10 to -17 naming the PDF object
// whose writing failed. A null `pdfPath` is the TIFF path ending in "pdf" in place of its
// last three characters; a null `creationDate` is today's date ("Monday, May 06, 2024").
int convertTiffToPdf(char* message, const char* tiffPath, const char* pdfPath, const char* creator,
                     const char* creationDate, const char* author, const char* producer,
                     const char* title, const char* subject, const char* keywords);
