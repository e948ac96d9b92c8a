/*
 * Builds a fixed-height strip of three text buttons and passes the items' triggered signals on as
 * the bar's own request signals. It moves no focus itself: a listener acts on the requests and
 * states through setNavigationEnabled() which directions are open.
 */
#include "TBXKeyboardBar.h"

#include "TBXBarButton.h"
#include "TBXBarButtonItem.h"
#include "TBXNavAppearance.h"

#include <QPainter>

TBXKeyboardBar::TBXKeyboardBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    m_previous = new TBXBarButtonItem(QStringLiteral("Previous"), this);
    m_next = new TBXBarButtonItem(QStringLiteral("Next"), this);
    m_done = new TBXBarButtonItem(QStringLiteral("Done"), this);
    m_done->setStyle(TBXBarButtonItem::Done);
    connect(m_previous, &TBXBarButtonItem::triggered, this, &TBXKeyboardBar::previousRequested);
    connect(m_next, &TBXBarButtonItem::triggered, this, &TBXKeyboardBar::nextRequested);
    connect(m_done, &TBXBarButtonItem::triggered, this, &TBXKeyboardBar::doneRequested);
    m_previousButton = new TBXBarButton(m_previous, this);
    m_nextButton = new TBXBarButton(m_next, this);
    m_doneButton = new TBXBarButton(m_done, this);
}

void TBXKeyboardBar::setNavigationEnabled(bool previousEnabled, bool nextEnabled)
{
    m_previous->setEnabled(previousEnabled);
    m_next->setEnabled(nextEnabled);
}

void TBXKeyboardBar::resizeEvent(QResizeEvent *)
{
    // Previous and next run from a 4 pixel left margin; done is measured back from the right edge,
    // so at width 320 a 50 wide button starts at 266.
    int x = 4;
    for (TBXBarButton *b : {m_previousButton, m_nextButton}) {
        const int w = b->sizeHint().width();
        b->setGeometry(x, 0, w, kHeight);
        x += w;
    }
    const int w = m_doneButton->sizeHint().width();
    m_doneButton->setGeometry(width() - w - 4, 0, w, kHeight);
}

void TBXKeyboardBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), TBXNavAppearance::barBackgroundColor());
    // One physical pixel thick, so 0.5 logical pixels at a ratio of 2.
    p.fillRect(QRectF(0, 0, width(), 1.0 / devicePixelRatioF()), TBXNavAppearance::hairlineColor());
}
