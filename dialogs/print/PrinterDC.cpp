/*
 * Holds the installed device factory and setup handler, so that callers get a printer without
 * knowing the print system.
 */
#include "dialogs/print/PrinterDC.h"

#include "base/state/program_state.h"

namespace {
PrinterDCFactory g_factory;
PrinterSetupHandler g_setup;
} // namespace

void SetPrinterDCFactory(PrinterDCFactory factory)
{
    g_factory = std::move(factory);
}

std::unique_ptr<PrinterDC> CreatePrinterDC()
{
    return g_factory ? g_factory() : nullptr;
}

void SetPrinterSetupHandler(PrinterSetupHandler handler)
{
    g_setup = std::move(handler);
}

BOOL PrinterSetup()
{
    if (!g_setup || !g_setup())
        return FALSE;
    // Reads the orientation from a newly made device; having none does not change the TRUE result.
    if (std::unique_ptr<PrinterDC> dc = CreatePrinterDC(); dc && g_pProgramState)
        g_pProgramState->printOrientation = dc->GetOrientation();
    return TRUE;
}
