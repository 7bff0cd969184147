// Dialog 200, "About Tavex Player": icon, name and version, the notice of
// rights, and the maker's web site as hyperlink 1001.
#pragma once

#include <QDialog>

namespace QVXCtrl {
class CHyperLink;
}

class CAboutDlg : public QDialog
{
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    QVXCtrl::CHyperLink* Link() const { return m_pLink; }

private:
    QVXCtrl::CHyperLink* m_pLink = nullptr;
};
