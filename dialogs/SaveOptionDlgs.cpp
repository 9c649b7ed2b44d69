/*
 * Carries export options from a save request into the dialog of its format and back.
 * AskFormatSaveOptions fills a local dialog object, runs DoModal and copies the members back after
 * IDOK. The DoDataExchange methods tie members to control ids and serve both directions, which the
 * CDataExchange passed in decides.
 */
#include "dialogs/SaveOptionDlgs.h"

#include "image/ImageFormatRegistry.h"
#include "platform/message_box.h"
#include "res/save_dialogs.h"

void CGifSaveDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Check(IDC_SAVE_INTERLACE, m_bInterlace);
    dx.Text(IDC_SAVE_COMMENT, m_strComment);
}

void CJpegSaveDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Check(IDC_SAVE_INTERLACE, m_bProgressive);
    dx.Text(IDC_SAVE_COMMENT, m_strComment);
    // The limits repeat the slider range set in CJpegSaveDlg::DoModal, so change the two together.
    dx.Int(IDC_SAVE_QUALITY, m_nQuality, 0, 100);
    // Exchanged even when DoModal has hidden the box for an image without sound.
    dx.Check(IDC_SAVE_SOUND, m_bSaveSound);
}

void CPngSaveDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Check(IDC_SAVE_INTERLACE, m_bInterlace);
}

void CTiffSaveDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_SAVE_COMMENT, m_strComment);
    // The index follows the label order in CTiffSaveDlg::DoModal: 3 is Deflate, and a label
    // inserted before it would shift that.
    dx.Radio(IDC_SAVE_COMPRESSION, m_nCompression);
}

BOOL AskFormatSaveOptions(SaveOptionsRequest& request)
{
    switch (request.saveFormat) {
    case kSaveFormatGif: {
        CGifSaveDlg dlg;
        dlg.m_bInterlace = request.interlace;
        dlg.m_strComment = request.comment;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        request.interlace = dlg.m_bInterlace;
        request.comment = dlg.m_strComment;
        return TRUE;
    }
    case kSaveFormatJpeg: {
        CJpegSaveDlg dlg;
        dlg.m_bProgressive = request.progressive;
        dlg.m_nQuality = request.quality;
        dlg.m_strComment = request.comment;
        // Goes in only: it decides whether the sound box is visible and is not copied back.
        dlg.m_bHasSound = request.hasSound;
        dlg.m_bSaveSound = request.saveSound;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        request.progressive = dlg.m_bProgressive;
        request.quality = dlg.m_nQuality;
        request.comment = dlg.m_strComment;
        request.saveSound = dlg.m_bSaveSound;
        return TRUE;
    }
    case kSaveFormatPng: {
        CPngSaveDlg dlg;
        dlg.m_bInterlace = request.interlace;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        request.interlace = dlg.m_bInterlace;
        return TRUE;
    }
    case kSaveFormatTiff: {
        CTiffSaveDlg dlg;
        dlg.m_nCompression = request.compression;
        dlg.m_strComment = request.comment;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        request.compression = dlg.m_nCompression;
        request.comment = dlg.m_strComment;
        return TRUE;
    }
    default:
        return TRUE;
    }
}
