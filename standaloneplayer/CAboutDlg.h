// Dialog 200, "About Tavex Player": icon, name and version, the notice of
// rights, and the maker's web site as hyperlink 1001.
#pragma once

#include <controls/HyperLink.h>

#include <QDialog>

class CAboutDlg : public QDialog
{
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    QVXCtrl::CHyperLink* Link() { return &m_link; }

private:
    QVXCtrl::CHyperLink m_link;
};
