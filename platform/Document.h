#pragma once
// The base of the documents that the document template makes. It holds no Qt type, so the
// image-side document derives from it. Commands reach a document after its active view.

#include <functional>
#include <string>

#include "platform/command_router.h"

// Puts `path` at the top of the application's recent-file list; nothing until the
// application has given its list (SetRecentFileSink).
void AddToRecentFileList(const std::string& path);
// The application's list takes the paths from here on; null stops it.
void SetRecentFileSink(void (*sink)(const std::string& path));

class CDocument : public CommandTarget {
public:
    ~CDocument() override = default;

    // A new, empty document; FALSE abandons it.
    virtual BOOL OnNewDocument() { return TRUE; }
    // Reads `path`; FALSE abandons the document.
    virtual BOOL OnOpenDocument(const std::string& path)
    {
        m_pathName = path;
        return TRUE;
    }
    // Asked before the document's last window closes; FALSE keeps the window open.
    virtual BOOL SaveModified() { return TRUE; }

    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& GetPathName() const { return m_pathName; }
    // Stores the path; with addToRecent it goes to the top of the recent-file list. The
    // document's window then retitles itself after the new path.
    virtual void SetPathName(const std::string& path, BOOL addToRecent = TRUE)
    {
        m_pathName = path;
        if (addToRecent && !path.empty())
            AddToRecentFileList(path);
        if (m_pathChanged)
            m_pathChanged();
    }
    // The window showing the document hears of each new path (null: nobody listens).
    void SetPathChangedHandler(std::function<void()> handler) { m_pathChanged = std::move(handler); }

private:
    std::string m_title;
    std::string m_pathName;
    std::function<void()> m_pathChanged;
};
