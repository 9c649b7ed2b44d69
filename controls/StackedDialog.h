#pragma once
// A bar that hosts many pages on one spot and shows one of them at a time: the pages are
// created once, hidden, at the placeholder control's top-left corner, and afterwards only
// shown and hidden. The tool options bar derives from it.

#include <list>

#include "controls/InitDialogBarF.h"
#include "controls/StackedPage.h"

class TStackedDialog;

// One page of the host's list, in insertion order.
struct TStackedPageEntry {
    int created = 0; // 1 from AddPage until DestroyPage
    int active = 0;  // 1 while this is the shown page
    UINT pageId = 0; // the page's template id, by which every caller names it
    TStackedDialog* host = nullptr;
    TStackedPage* page = nullptr; // owned; deleted by DestroyPage
    int value1 = 0;               // the caller's values, kept and read by nothing
    int value2 = 0;
    int value3 = 0;

    // The host's SetActivePage with this entry's id / the host's HideActivePage.
    void Activate();
    void Deactivate();
    TStackedPage* GetPage() const { return page; }
    BOOL IsActive() const { return active; }
};

class TStackedDialog : public CInitDialogBarF {
public:
    // Pages are placed at the host control `placeholderId`; the template and parent are
    // those given to Create later.
    explicit TStackedDialog(UINT placeholderId, UINT templateId = 0, QWidget* parent = nullptr);
    // Destroys every page, in list order.
    ~TStackedDialog() override;

    // Appends an entry and creates its page, hidden, at the placeholder. Null, and nothing
    // added, when the subclass has no page for the id, the page has no template or this
    // host has no placeholder.
    TStackedPageEntry* AddPage(UINT pageId, int value1 = 0, int value2 = 0, int value3 = 0);
    // Hides the shown page (always, even when it is the requested one), then shows the
    // first page with this id; an unknown id leaves no page shown.
    void SetActivePage(UINT pageId);
    void HideActivePage();
    void ActivateFirstPage();
    void ActivateNextPage();

    // The first active entry, the first entry with `pageId`, the first entry; null if none.
    TStackedPageEntry* GetActivePageEntry();
    TStackedPageEntry* FindPageEntry(UINT pageId);
    TStackedPageEntry* GetFirstPageEntry();
    // The entry after the active one; the first when the last or none is active.
    TStackedPageEntry* GetNextPageEntry();

    void ActivatePage(TStackedPageEntry* entry);
    void DeactivatePage(TStackedPageEntry* entry);
    // Destroys and deletes one entry's page (after OnPageHidden and OnPageDestroying).
    void DestroyPage(TStackedPageEntry* entry);
    void DestroyAllPages();
    void RemovePage(TStackedPageEntry* entry);

    UINT PlaceholderId() const { return m_placeholderId; }

protected:
    // A new, not yet created page object for `pageId`; null when there is none.
    virtual TStackedPage* CreatePage(UINT pageId) = 0;
    // Told after page `pageId` was shown (TRUE) or hidden (FALSE).
    virtual void OnPageChanged(UINT pageId, BOOL activated) = 0;

private:
    UINT m_placeholderId;
    std::list<TStackedPageEntry> m_pages; // a list, so entry pointers stay valid
};
