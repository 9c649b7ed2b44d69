/*
 * Keeps a palette's registration current: entered as hidden on construction, its flag follows show
 * and hide events, and destruction clears it.
 */
#include "palettes/PaletteBar.h"

int g_nPaletteListSync = 0;

CPaletteBar::CPaletteBar(DocumentPalette which, QWidget* parent)
    : CInitDialogBarF(parent), m_which(which)
{
    GetDocumentPalette(m_which) = PaletteWindow{this, false};
}

CPaletteBar::~CPaletteBar()
{
    PaletteWindow& registration = GetDocumentPalette(m_which);
    // Another bar may have registered for the same palette since; its entry must survive.
    if (registration.window == this)
        registration = PaletteWindow{};
}

void CPaletteBar::showEvent(QShowEvent* event)
{
    CInitDialogBarF::showEvent(event);
    if (GetDocumentPalette(m_which).window == this)
        GetDocumentPalette(m_which).visible = true;
}

void CPaletteBar::hideEvent(QHideEvent* event)
{
    CInitDialogBarF::hideEvent(event);
    if (GetDocumentPalette(m_which).window == this)
        GetDocumentPalette(m_which).visible = false;
}
