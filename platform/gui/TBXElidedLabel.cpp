/*
 * Draws a label's text shortened to the room it has and tells the layout how narrow it may get.
 * shown() works out the drawn text and caches it; painting, displayedText() and the minimum size
 * all depend on it. With a share set, an event filter on the parent renews the size hint as the
 * parent's width changes.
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

const TBXElidedLabel::Shown &TBXElidedLabel::shown() const
{
    // With a contents width of 100, a margin of 2 and an indent of 5 the room is 91. A negative
    // indent, QLabel's automatic one, counts as 0.
    const int room = qMax(0, contentsRect().width() - 2 * margin() - qMax(0, indent()));
    const QString current = text();
    // Everything the result depends on is compared, so no setter has to reset the cache. A new
    // input to the calculation must be added here too.
    if (m_shown.room == room && m_shown.wordWrap == wordWrap() && m_shown.format == textFormat()
        && m_shown.text == current && m_shown.font == font())
        return m_shown;
    m_shown.text = current;
    m_shown.room = room;
    m_shown.font = font();
    m_shown.format = textFormat();
    m_shown.wordWrap = wordWrap();
    // Cutting markup could split a tag, so AutoText is shortened only if it does not look like
    // rich text.
    m_shown.elides = !m_shown.wordWrap && !current.isEmpty()
                     && (m_shown.format == Qt::PlainText
                         || (m_shown.format == Qt::AutoText && !Qt::mightBeRichText(current)));
    m_shown.displayed
        = m_shown.elides ? fontMetrics().elidedText(current, Qt::ElideRight, room) : current;
    return m_shown;
}

bool TBXElidedLabel::elides() const
{
    return shown().elides;
}

QString TBXElidedLabel::displayedText() const
{
    return shown().displayed;
}

void TBXElidedLabel::setWholeTextShare(qreal share)
{
    m_share = qBound(0.0, share, 1.0);
    // The parent watched is the one the label has now, so set the share after placing the label in
    // it.
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    updateGeometry();
}

bool TBXElidedLabel::eventFilter(QObject *watched, QEvent *event)
{
    // The room the whole text may take follows the parent's width.
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_share > 0
        && parentWidget()->width() != m_parentWidth) {
        // Remembered so that a change in height alone does not trigger a new layout.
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
        // With a share of 0.4 and a parent 500 wide the cap is 200: a label needing 150 keeps 150,
        // one needing 300 may shrink to 200.
        const int whole = sizeHint().width();
        return QSize(qMin(whole, int(parentWidget()->width() * m_share)), base.height());
    }
    // Room for a letter and the ellipsis: the layout may shorten the rest.
    const QMargins m = contentsMargins();
    const int w = fontMetrics().horizontalAdvance(text().left(1) + QChar(0x2026)) + m.left()
                  + m.right() + 2 * margin();
    // Never wider than QLabel's own minimum, which very short text can undercut.
    return QSize(qMin(w, base.width()), base.height());
}

void TBXElidedLabel::paintEvent(QPaintEvent *event)
{
    const Shown &now = shown();
    if (!now.elides || now.displayed == now.text) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // QLabel's painting is bypassed from here on, so the frame, margin, mirrored alignment and
    // disabled look are handled by hand.
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter,
                          area,
                          int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(),
                          isEnabled(),
                          now.displayed,
                          foregroundRole());
}
