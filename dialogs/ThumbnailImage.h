#pragma once
// "Select Image": the user picks one of the open images from their thumbnails. Nothing in
// the program opens it; the caller hands over the open documents.

#include <vector>

#include <QDialog>
#include <QImage>

class CImageDoc;
class QListWidget;

// The 100 x 100 cell of a document: white, a raised frame, and the composite centred,
// scaled down to fit 96 x 96.
QImage ThumbnailCell(CImageDoc& doc);

class CThumbnailImage : public QDialog {
public:
    // Every document but `leaveOut` gets a cell, in the order given.
    CThumbnailImage(const std::vector<CImageDoc*>& documents, CImageDoc* leaveOut,
                    QWidget* parent);

    QListWidget* List() const { return m_list; }
    // The chosen document after OK.
    CImageDoc* Chosen() const { return m_chosen; }

    // OK takes the first selected image; without one it says so and stays open.
    void accept() override;

private:
    QListWidget* m_list;
    CImageDoc* m_chosen = nullptr;
};
