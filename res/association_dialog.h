/*
 * Holds the fixed data of the association dialog: its ids, its size, its wording, and a table that
 * pairs each check box id with the caption shown beside it. The table's order is the order on
 * screen, so moving a row moves a check box, while the ids tell the boxes apart.
 */
#pragma once
// The association dialog: template 396, its control ids and texts.

#include "platform/win_types.h"

inline constexpr UINT IDD_ASSOCIATION = 396;
// Unique only within this dialog: the name dialog's edit and the batch dialog's folder control use
// 1306 too.
inline constexpr UINT IDC_ASSOC_RAW_LIST = 1306; // read-only, multi-line

// The check box ids follow neither the screen order nor an unbroken sequence, so a box can't be
// found by counting up from the first id; go through kAssociationChecks.
inline constexpr UINT IDC_ASSOC_ZJW = 1575;
inline constexpr UINT IDC_ASSOC_PNG = 1369;
inline constexpr UINT IDC_ASSOC_BMP = 1572;
inline constexpr UINT IDC_ASSOC_GIF = 1446;
inline constexpr UINT IDC_ASSOC_JPEG = 1445;
inline constexpr UINT IDC_ASSOC_PCD = 1370;
inline constexpr UINT IDC_ASSOC_PCX = 1573;
inline constexpr UINT IDC_ASSOC_TGA = 1574;
inline constexpr UINT IDC_ASSOC_TIFF = 1576;
inline constexpr UINT IDC_ASSOC_PSD = 1577;
// One box stands for the whole group of camera formats, whose extensions kAssociationRawList
// spells out.
inline constexpr UINT IDC_ASSOC_RAW = 1579;

// Template size in dialog units.
inline constexpr int kAssociationDialogWidth = 241;
inline constexpr int kAssociationDialogHeight = 259;

inline constexpr const char* kAssociationCaption = "Association";
inline constexpr const char* kAssociationPrompt =
    "Please check off the file formats for Velmora as your default image editing program. To "
    "remove the association simply uncheck the box.";

struct AssociationCheckText {
    UINT id;
    const char* caption;
};

// The check boxes from top to bottom.
inline constexpr AssociationCheckText kAssociationChecks[] = {
    {IDC_ASSOC_ZJW, "ZJW - Velmora  (Default)"},
    {IDC_ASSOC_PNG, "PNG - Portable Network Graphics "},
    {IDC_ASSOC_BMP, "BMP/RLE -  Standard Windows Bitmap"},
    {IDC_ASSOC_GIF, "GIF - Graphics Interchange Format "},
    {IDC_ASSOC_JPEG, "JPEG - Joint Photographic Experts Group"},
    {IDC_ASSOC_PCD, "PCD - Kodak Photo CD"},
    {IDC_ASSOC_PCX, "PCX - PC Exchange"},
    {IDC_ASSOC_TGA, "TGA - Truevision Targa"},
    {IDC_ASSOC_TIFF, "TIFF - Tagged-Image File Format "},
    {IDC_ASSOC_PSD, "PSD - Adobe Photoshop"},
    {IDC_ASSOC_RAW, "Digital Camera Raw Files"},
};

// The text of edit 1306: the camera-raw extensions.
inline constexpr const char* kAssociationRawList =
    "*.3fr;*.arw;*.bay;*.cr2;*.crw;*.cs1;*.dc2;*.dcr;*.dng;*.erf;\r\n*.k25;*.kdc;*.mrw;*.nef;"
    "*.nrw;*.orf;*.raf;*.raw;.rdc;*.rw2;\r\n*.pef;*.sr2;*.srf;*.x3f";
