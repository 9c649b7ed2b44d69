/*
 * Puts a palette's controls on a body inside a scroll area and later finds that area again by
 * searching the palette's direct children, so no pointer to it has to be kept.
 */
#include "palettes/ScrolledBody.h"

#include <QScrollArea>
#include <QVBoxLayout>

QWidget* MakeScrolledBody(QWidget* palette, int minimumHeight)
{
    auto* area = new QScrollArea(palette);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // A pane cell may squeeze the palette down to this; its controls then scroll.
    area->setMinimumHeight(minimumHeight);
    auto* body = new QWidget(area);
    area->setWidget(body);
    auto* layout = new QVBoxLayout(palette);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return body;
}

void SetScrolledBodyMinimumHeight(QWidget* palette, int minimumHeight)
{
    if (auto* area = palette->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
        area->setMinimumHeight(minimumHeight);
}

int WholePaletteHeight(const QWidget* palette)
{
    const auto* area =
        palette->findChild<const QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    // The body is asked because a scroll area caps its own size hint and would report too little
    // for a long palette.
    if (area && area->widget())
        return area->widget()->sizeHint().height();
    return palette->sizeHint().height();
}
