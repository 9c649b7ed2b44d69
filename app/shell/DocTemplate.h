#pragma once
// The one document template: makes the document and the view of each image window. The
// image document and view register themselves in CreateImageDocTemplate.

#include <functional>
#include <memory>

#include "platform/Document.h"
#include "view/View.h"

class CMultiDocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using ViewFactory = std::function<CView*(CDocument* document)>;

    CMultiDocTemplate(UINT resourceId, DocumentFactory makeDocument, ViewFactory makeView)
        : m_resourceId(resourceId), m_makeDocument(std::move(makeDocument)),
          m_makeView(std::move(makeView))
    {
    }

    UINT GetResourceId() const { return m_resourceId; }
    std::unique_ptr<CDocument> CreateNewDocument() const { return m_makeDocument(); }
    // A new view of `document`, parented by the caller.
    CView* CreateView(CDocument* document) const { return m_makeView(document); }

private:
    UINT m_resourceId;
    DocumentFactory m_makeDocument;
    ViewFactory m_makeView;
};

// The template of image windows.
std::unique_ptr<CMultiDocTemplate> CreateImageDocTemplate();
