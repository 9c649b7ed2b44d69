#pragma once
// The "Image Comment" page of the preferences: the comment every new image starts with.

#include <string>

#include "dialogs/PreferencePage.h"

class CShowCommentDlg : public CPreferencePage {
public:
    // Reads "comment"/"string".
    CShowCommentDlg();

    const char* Title() const override { return "Image Comment"; }
    // Writes the comment to "comment"/"string".
    void OnOK() override;

    std::string m_strComment;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};
