/*
 * Loads the default image comment from the settings, lets the page edit a copy, and stores it on
 * OK; the resource text stands in while nothing is stored.
 */
#include "dialogs/ShowCommentDlg.h"

#include "base/settings/profile.h"
#include "platform/string_table.h"
#include "res/document_strings.h"
#include "res/preference_pages.h"

CShowCommentDlg::CShowCommentDlg()
    : m_strComment(GetProfileString("comment", "string", LoadResString(IDS_DEFAULT_COMMENT).c_str()))
{
}

void CShowCommentDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_DEFAULT_COMMENT, m_strComment);
}

void CShowCommentDlg::OnOK()
{
    WriteProfileString("comment", "string", m_strComment.c_str());
}
