/*
 * Draws text that does not fit with an ellipsis, by changing how QLabel paints and how small it
 * says it can get. elides() decides whether a label takes part at all, and displayedText() works
 * out the shortened string from the current width at each call, so text() stays whole. The smaller
 * minimum size is what lets a layout squeeze the label until shortening starts.
 */
#include "TBXElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

TBXElidedLabel::TBXElidedLabel(QWidget *parent)
    : QLabel(parent)
{}

TBXElidedLabel::TBXElidedLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{}

bool TBXElidedLabel::elides() const
{
    if (wordWrap() || text().isEmpty())
        return false;
    return textFormat() == Qt::PlainText
           || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
}

QString TBXElidedLabel::displayedText() const
{
    if (!elides())
        return text();
    // A negative indent means that none was set, so it counts as 0.
    const int room = contentsRect().width() - 2 * margin() - qMax(0, indent());
    return fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, room));
}

void TBXElidedLabel::setWholeTextShare(qreal share)
{
    m_share = qBound(0.0, share, 1.0);
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    updateGeometry();
}

bool TBXElidedLabel::eventFilter(QObject *watched, QEvent *event)
{
    // The room the whole text may take follows the parent's width.
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_share > 0
        && parentWidget()->width() != m_parentWidth) {
        // A change of width asks for a new layout; a resize in height alone leaves the minimum as
        // it was.
        m_parentWidth = parentWidget()->width();
        updateGeometry();
    }
    return QLabel::eventFilter(watched, event);
}

QSize TBXElidedLabel::minimumSizeHint() const
{
    const QSize base = QLabel::minimumSizeHint();
    if (!elides())
        return base;
    if (m_share > 0 && parentWidget()) {
        // With a share of 0.5 and a parent 300 wide, a text that needs 200 gets a minimum of 150,
        // and one that needs 120 keeps all 120.
        const int whole = sizeHint().width();
        return QSize(qMin(whole, int(parentWidget()->width() * m_share)), base.height());
    }
    // Room for a letter and the ellipsis: the layout may shorten the rest.
    const QMargins m = contentsMargins();
    const int w = fontMetrics().horizontalAdvance(text().left(1) + QChar(0x2026)) + m.left()
                  + m.right() + 2 * margin();
    return QSize(qMin(w, base.width()), base.height());
}

void TBXElidedLabel::paintEvent(QPaintEvent *event)
{
    if (!elides() || !isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter,
                          area,
                          int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(),
                          isEnabled(),
                          displayedText(),
                          foregroundRole());
}
