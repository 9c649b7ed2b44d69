/*
 * Keeps a list of page widgets on one spot of the host and switches between them. AddPage builds a
 * page and records it; the switching methods find entries by their active flag or page id and go
 * through DeactivatePage and ActivatePage, which call the page's hooks and then the host's
 * OnPageChanged. Entries own their pages until DestroyPage deletes them.
 */
#include "controls/StackedDialog.h"

#include <memory>

#include "controls/dialog_items.h"

void TStackedPageEntry::Activate()
{
    host->SetActivePage(pageId);
}

void TStackedPageEntry::Deactivate()
{
    host->HideActivePage();
}

TStackedDialog::TStackedDialog(UINT placeholderId, UINT templateId, QWidget* parent)
    : m_placeholderId(placeholderId)
{
}

TStackedDialog::~TStackedDialog()
{
    // DestroyPage calls hooks of the page but not OnPageChanged, whose override in the derived
    // class is already out of reach here.
    DestroyAllPages();
}

TStackedPageEntry* TStackedDialog::AddPage(UINT pageId, int value1, int value2, int value3)
{
    const QWidget* placeholder = GetDlgItem(this, static_cast<int>(m_placeholderId));
    if (!placeholder)
        return nullptr;
    // The unique_ptr deletes the page if Create fails, and the entry is added only after success,
    // so a failure leaves the list unchanged.
    std::unique_ptr<TStackedPage> page(CreatePage(pageId));
    if (!page || !page->Create(this))
        return nullptr;

    TStackedPageEntry& entry = m_pages.emplace_back();
    entry.pageId = pageId;
    entry.value1 = value1;
    entry.value2 = value2;
    entry.value3 = value3;
    entry.host = this;
    entry.page = page.release();
    // Every page keeps its own size; one larger than the placeholder overlaps what lies beyond.
    entry.page->move(placeholder->mapTo(this, QPoint(0, 0)));
    entry.page->setEnabled(true);
    entry.page->OnPageCreated();
    entry.created = 1;
    return &entry;
}

void TStackedDialog::SetActivePage(UINT pageId)
{
    TStackedPageEntry* target = nullptr;
    TStackedPageEntry* current = nullptr;
    for (TStackedPageEntry& entry : m_pages) {
        if (!target && entry.pageId == pageId)
            target = &entry;
        if (!current && entry.active)
            current = &entry;
    }
    // Hiding comes first so that two pages are not shown together. Requesting the page already
    // shown therefore runs its hidden and shown hooks again.
    if (current)
        DeactivatePage(current);
    if (target)
        ActivatePage(target);
}

void TStackedDialog::HideActivePage()
{
    if (TStackedPageEntry* current = GetActivePageEntry())
        DeactivatePage(current);
}

void TStackedDialog::ActivateFirstPage()
{
    if (TStackedPageEntry* first = GetFirstPageEntry())
        SetActivePage(first->pageId);
}

void TStackedDialog::ActivateNextPage()
{
    // The switch goes by id, so if several entries share one, the first of them is shown.
    if (TStackedPageEntry* next = GetNextPageEntry())
        SetActivePage(next->pageId);
}

TStackedPageEntry* TStackedDialog::GetActivePageEntry()
{
    for (TStackedPageEntry& entry : m_pages)
        if (entry.active)
            return &entry;
    return nullptr;
}

TStackedPageEntry* TStackedDialog::FindPageEntry(UINT pageId)
{
    for (TStackedPageEntry& entry : m_pages)
        if (entry.pageId == pageId)
            return &entry;
    return nullptr;
}

TStackedPageEntry* TStackedDialog::GetFirstPageEntry()
{
    return m_pages.empty() ? nullptr : &m_pages.front();
}

TStackedPageEntry* TStackedDialog::GetNextPageEntry()
{
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
        if (!it->active)
            continue;
        // With pages A, B, C, an active B gives C; an active C leaves the loop and wraps round to
        // A.
        if (++it != m_pages.end())
            return &*it;
        break;
    }
    return GetFirstPageEntry();
}

void TStackedDialog::ActivatePage(TStackedPageEntry* entry)
{
    entry->page->show();
    entry->page->repaint();
    entry->page->OnPageShown();
    // Set after OnPageShown, so the entry still reads as inactive inside that hook but as active
    // in OnPageChanged.
    entry->active = 1;
    OnPageChanged(entry->pageId, TRUE);
}

void TStackedDialog::DeactivatePage(TStackedPageEntry* entry)
{
    // The hook runs while the page is not yet hidden and its entry is still active.
    entry->page->OnPageHidden();
    entry->page->hide();
    entry->active = 0;
    OnPageChanged(entry->pageId, FALSE);
}

void TStackedDialog::DestroyPage(TStackedPageEntry* entry)
{
    if (!entry->created)
        return;
    // Cleared before the hooks, so a nested call for the same entry returns at once instead of
    // deleting the page twice.
    entry->created = 0;
    entry->page->OnPageHidden();
    entry->page->OnPageDestroying();
    delete entry->page;
    entry->page = nullptr;
}

void TStackedDialog::DestroyAllPages()
{
    for (TStackedPageEntry& entry : m_pages)
        DestroyPage(&entry);
    m_pages.clear();
}

void TStackedDialog::RemovePage(TStackedPageEntry* entry)
{
    DestroyPage(entry);
    // Matches by address, not by id, so another entry with the same id stays. The caller's pointer
    // is invalid afterwards.
    m_pages.remove_if([entry](const TStackedPageEntry& e) { return &e == entry; });
}
