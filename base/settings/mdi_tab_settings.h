#pragma once
// The document-tab settings of the application object, kept among the window framework's
// own integers in the profile. The main frame applies them to the document tabs and the
// tab commands change them.

struct MdiTabSettings {
    int showTabs;             // "ShowMDITabs1": 0 none, 1 tabs, 2 tab groups
    int tabsOnTop;            // "TabsOnTop"
    int activeTabCloseButton; // "ActiveTabCloseButton"
    int tabsStyle;            // "TabsStyle"
    int tabsAutoColor;        // "TabsAutoColor"
    int tabIcons;             // "MDITabsIcons"
    int tabDocumentMenu;      // "MDITabsDocMenu1"
    int dragTabs;             // "DragMDITabs"
    int tabContextMenu;       // "MDITabsContextMenu"
    int tabBorderSize;        // "MDITabsBorderSize"
    int disableChildRedraw;   // "DisableMDIChildRedraw"
    int flatFrame;            // "FlatFrame"
    int customTooltips;       // "CustomTooltips"

    // The stored defaults, except a border size of 2, which Load always replaces.
    MdiTabSettings();
    // Reads the 13 values in the order above, each with its stored default.
    void Load();
    void Save() const;
};
