#pragma once
// The program's printer devices over the desktop's print system: one printer for the run
// (the system's default until the user picks another in the setup dialog, or a PDF file
// when the run chooses one).

#include <string>

// Makes CreatePrinterDC and PrinterSetup use the desktop's print system.
void InstallDesktopPrinting();
void RemoveDesktopPrinting();
// Sends every print job of the run to a PDF file (each job replaces the file); an empty
// path goes back to the system's printer.
void SetPrintToFile(const std::string& pdfPath);
