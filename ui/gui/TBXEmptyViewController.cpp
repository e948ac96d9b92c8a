/*
 * Fills a screen edge to edge with one titled empty view, whose title is set in the constructor.
 */
#include "TBXEmptyViewController.h"

#include "TBXAppearance.h"
#include "TBXTitledEmptyView.h"

#include <QVBoxLayout>

TBXEmptyViewController::TBXEmptyViewController(const QString &title, QWidget *parent)
    : TBXScreen(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_emptyView = new TBXTitledEmptyView(this);
    m_emptyView->setText(title);
    layout->addWidget(m_emptyView);
    // Makes the screen paint the Window colour set next.
    setAutoFillBackground(true);
    TBXAppearance::setPaletteRole(
        this, QPalette::Window, TBXAppearance::ColorRole::PlainBackground);
}
