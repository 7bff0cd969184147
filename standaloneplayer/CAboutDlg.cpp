/*
 * Fills the player's About box in its constructor, laying out picture, fixed texts, link and OK
 * button on one grid; OK closes the box through accept.
 */
#include <standaloneplayer/CAboutDlg.h>

#include <standaloneplayer/CPlayerView.h>

#include <controls/HyperLink.h>

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("200"));
    setWindowTitle(QStringLiteral("About Tavex Player"));
    auto* grid = new QGridLayout(this);
    auto* icon = new QLabel(this);
    // Scaling without an aspect mode gives exactly 32 by 32, so a picture that is not square is
    // stretched.
    icon->setPixmap(QPixmap::fromImage(CPlayerView::BackgroundPicture().scaled(32, 32)));
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(new QLabel(QStringLiteral("Tavex Player Version 1.0"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Copyright (C) Plindorex. All rights reserved."), this), 1, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Visit us on the web:"), this), 3, 0, 1, 2);
    // The link object is a member and lives as long as the dialog; its widget goes into the grid
    // after Create.
    m_link.Create(CString(u"https://www.plindorex.example/"), this, 1001);
    m_link.SetURL(CString(u"https://www.plindorex.example/"));
    grid->addWidget(m_link.GetWidget(), 4, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, 5, 0, 1, 2);
}
