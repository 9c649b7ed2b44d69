#pragma once
// A document with coloured image layers, shown in an image view that the command chain offers
// as the active one, and a window registered before the view that records what is sent to "the
// document's view".

#include <memory>
#include <string>
#include <vector>

#include "app/qt_app_support.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "platform/window_messages.h"
#include "view/ImageObjectView.h"

// Records the messages it gets; WM_COMMAND is also run by the document.
class RecordingDocView : public MessageTarget {
public:
    explicit RecordingDocView(CImageDoc* doc) : m_doc(doc) {}
    std::vector<UINT> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_COMMAND) {
            commands.push_back(static_cast<UINT>(wParam));
            m_doc->ExecuteCommand(static_cast<UINT>(wParam));
        }
        return 0;
    }

private:
    CImageDoc* m_doc;
};

class PaletteDocument {
public:
    PaletteDocument(int width, int height) : recorder(&doc)
    {
        TestQtApp();
        doc.SetCanvasSize(width, height);
        doc.AddView(&recorder);
    }
    ~PaletteDocument()
    {
        TheCommandRouter().SetChainSource(nullptr);
        doc.RemoveView(&recorder);
    }

    // Adds an opaque layer of the colour on top and makes it active.
    CSprite* AddLayer(const std::string& name, COLORREF color, int width = -1, int height = -1,
                      int x = 0, int y = 0)
    {
        auto* image = new CDibImage;
        image->CreateDIB(width < 0 ? doc.GetWidth() : width, height < 0 ? doc.GetHeight() : height,
                         24);
        image->FillRGB(GetRValue(color), GetGValue(color), GetBValue(color));
        CSprite* layer = CreateLayerFromImage(nullptr, image, name.c_str(), 100, 0, nullptr, &doc);
        layer->SetImageOffset(x, y);
        layer->SetName(name);
        doc.GetLayerList().AddTop(layer);
        doc.SetActiveLayerMember(layer);
        image->SetDocument(&doc);
        return layer;
    }

    // Makes a view of the document the active one.
    void ShowView()
    {
        view = std::make_unique<CImageObjectView>(&doc);
        view->resize(200, 150);
        TheCommandRouter().SetChainSource([this] {
            CommandChain chain;
            chain.view = view.get();
            return chain;
        });
    }
    void HideView() { TheCommandRouter().SetChainSource(nullptr); }

    std::vector<std::string> UndoNames() const
    {
        std::vector<std::string> names;
        for (const auto& step : doc.GetUndoArray())
            names.push_back(step->m_strName);
        return names;
    }

    CImageDoc doc;
    RecordingDocView recorder;
    std::unique_ptr<CImageObjectView> view;
};
