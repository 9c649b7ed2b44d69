/*
 * Fills a new tile completely before publishing it through the global pointer, which stays null if
 * the bitmap cannot be made.
 */
#include "image/TransparencyTile.h"

#include "image/DibImage.h"

CDibImage* g_pTransparencyTile = nullptr;

void CreateTransparencyTile()
{
    DestroyTransparencyTile();
    auto* tile = new CDibImage;
    if (!tile->CreateDIB(kTransparencyTileSide, kTransparencyTileSide, 24)) {
        delete tile;
        return;
    }
    tile->FillCheckerboard();
    g_pTransparencyTile = tile;
}

void DestroyTransparencyTile()
{
    delete g_pTransparencyTile;
    g_pTransparencyTile = nullptr;
}
