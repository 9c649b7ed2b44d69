#pragma once
// The base of the palettes that follow the active document: a bar that receives the
// document's palette messages and keeps its registration (window and shown state) up to date
// for the senders.

#include "controls/InitDialogBarF.h"
#include "document/DocumentPalettes.h"

// Raised while a list palette changes its own rows, so that the selection changes it makes are
// not taken for the user's choice of the active layer or channel.
extern int g_nPaletteListSync;

// Counts a scope in which a palette changes its rows itself.
class PaletteListSyncScope {
public:
    PaletteListSyncScope() { ++g_nPaletteListSync; }
    ~PaletteListSyncScope() { --g_nPaletteListSync; }
    PaletteListSyncScope(const PaletteListSyncScope&) = delete;
    PaletteListSyncScope& operator=(const PaletteListSyncScope&) = delete;
};

class CPaletteBar : public CInitDialogBarF, public MessageTarget {
public:
    CPaletteBar(DocumentPalette which, QWidget* parent);
    ~CPaletteBar() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    DocumentPalette m_which;
};
