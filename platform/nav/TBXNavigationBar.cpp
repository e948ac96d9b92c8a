/*
 * Turns a navigation item and two fallback strings into a row of buttons and a title, then fits
 * them into the width at hand. A change of content replaces all the buttons through rebuild(),
 * while a change within one button or a resize only runs relayout(). Until the bar first shows, a
 * change just sets a pending flag; the getters and the show event both settle it through
 * ensureBuilt(), so callers do not see outdated buttons.
 */
#include "TBXNavigationBar.h"

#include "TBXBarButton.h"
#include "TBXBarButtonItem.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationItem.h"

#include <QPainter>

#include <algorithm>

TBXNavigationBar::TBXNavigationBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setFont(TBXNavAppearance::font(17, true));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // Plain text keeps a title containing markup characters from being rendered as rich text.
    m_titleLabel->setTextFormat(Qt::PlainText);
}

void TBXNavigationBar::setContent(TBXNavigationItem *item,
                                  const QString &title,
                                  const QString &backTitle)
{
    if (m_item != item) {
        // Without this, changes to the previous screen's item would go on rebuilding the bar.
        if (m_item)
            disconnect(m_item, nullptr, this, nullptr);
        m_item = item;
        if (m_item) {
            connect(m_item, &TBXNavigationItem::changed, this, &TBXNavigationBar::contentChanged);
            connect(
                m_item, &TBXNavigationItem::barButtonChanged, this, &TBXNavigationBar::relayout);
        }
    }
    m_title = title;
    m_backTitle = backTitle;
    contentChanged();
}

void TBXNavigationBar::contentChanged()
{
    // The start builds five tabs and shows one: the others' buttons wait.
    if (!m_everShown && !isVisible()) {
        m_pending = true;
        return;
    }
    rebuild();
}

void TBXNavigationBar::ensureBuilt() const
{
    if (!m_pending)
        return;
    // Cleared before rebuild(), whose closing relayout() does nothing while the flag is set.
    m_pending = false;
    const_cast<TBXNavigationBar *>(this)->rebuild();
}

void TBXNavigationBar::showEvent(QShowEvent *event)
{
    m_everShown = true;
    ensureBuilt();
    QWidget::showEvent(event);
}

void TBXNavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    update();
}

QString TBXNavigationBar::titleText() const
{
    ensureBuilt();
    return m_shownTitle;
}

TBXBarButton *TBXNavigationBar::backButton() const
{
    ensureBuilt();
    return m_backButton;
}

QList<TBXBarButton *> TBXNavigationBar::leftButtons() const
{
    ensureBuilt();
    return m_leftButtons;
}

QList<TBXBarButton *> TBXNavigationBar::rightButtons() const
{
    ensureBuilt();
    return m_rightButtons;
}

TBXBarButton *TBXNavigationBar::buttonForItem(const TBXBarButtonItem *item) const
{
    ensureBuilt();
    for (TBXBarButton *b : m_leftButtons + m_rightButtons) {
        if (b->item() == item)
            return b;
    }
    return nullptr;
}

void TBXNavigationBar::rebuild()
{
    // Later, not now: the bar may be rebuilt from within a button's own tap.
    for (TBXBarButton *b : m_leftButtons + m_rightButtons + QList<TBXBarButton *>{m_backButton}) {
        if (b) {
            // The old buttons remain children until the event loop deletes them, so they are
            // hidden to keep them from showing beside the new ones.
            b->hide();
            b->deleteLater();
        }
    }
    m_leftButtons.clear();
    m_rightButtons.clear();
    m_backButton = nullptr;
    // Another bar may have adopted the title widget by now, in which case it is not ours to hide.
    if (m_titleView && m_titleView->parentWidget() == this)
        m_titleView->hide();

    QString title = m_title;
    if (m_item) {
        if (!m_item->title().isEmpty())
            title = m_item->title();
        const bool hasLeft = !m_item->leftBarButtonItems().isEmpty();
        // Left items replace the back button unless the item says that they supplement it.
        const bool showBack = !m_backTitle.isEmpty() && !m_item->hidesBackButton()
                              && (!hasLeft || m_item->leftItemsSupplementBackButton());
        if (showBack) {
            m_backButton = new TBXBarButton(m_backTitle, this);
            connect(
                m_backButton, &QAbstractButton::clicked, this, &TBXNavigationBar::backRequested);
            m_backButton->show();
        }
        for (TBXBarButtonItem *item : m_item->leftBarButtonItems()) {
            auto *b = new TBXBarButton(item, this);
            b->show();
            m_leftButtons.append(b);
        }
        for (TBXBarButtonItem *item : m_item->rightBarButtonItems()) {
            auto *b = new TBXBarButton(item, this);
            b->show();
            m_rightButtons.append(b);
        }
        m_titleView = m_item->titleView();
    } else {
        m_titleView = nullptr;
        if (!m_backTitle.isEmpty()) {
            m_backButton = new TBXBarButton(m_backTitle, this);
            connect(
                m_backButton, &QAbstractButton::clicked, this, &TBXNavigationBar::backRequested);
            m_backButton->show();
        }
    }
    // Kept apart from the label, whose text relayout() may shorten.
    m_shownTitle = title;
    m_titleLabel->setText(title);
    if (m_titleView) {
        // Qt hides a widget when its parent changes, hence the show() that follows.
        m_titleView->setParent(this);
        m_titleView->show();
        m_titleLabel->hide();
    } else {
        m_titleLabel->show();
    }
    relayout();
}

void TBXNavigationBar::relayout()
{
    if (m_pending)
        return;
    const int titleWidth
        = m_titleView ? 0 : m_titleLabel->fontMetrics().horizontalAdvance(m_shownTitle) + 2;
    int rightWidth = 0;
    for (TBXBarButton *b : std::as_const(m_rightButtons))
        rightWidth += b->sizeHint().width();
    int leftWidth = 0;
    for (TBXBarButton *b : std::as_const(m_leftButtons))
        leftWidth += b->sizeHint().width();
    // With large text the two sides may not fit together: each then gets
    // half the bar and its buttons end in "…" rather than overlap.
    const bool crowded = leftWidth + rightWidth > width();
    const int sideRoom = width() / 2;
    auto fitted = [&](int w, int sideWidth) {
        // Only a side wider than half the bar shrinks, in proportion. In a 320-point bar with
        // sides of 250 and 150, a left button of 100 gets 100 * 160 / 250 = 64, while the right
        // buttons keep their widths.
        return crowded && sideWidth > sideRoom ? std::max(1, w * sideRoom / sideWidth) : w;
    };
    int left = 0;
    if (m_backButton) {
        const QSize hint = m_backButton->sizeHint();
        int w = qMin(hint.width(), width() / 3);
        // A long title takes room from a long back title (which then ends
        // in "…"), down to the chevron and a few letters.
        const int spare = width() - rightWidth - leftWidth - titleWidth - 8;
        // In a 320-point bar without other buttons, a back hint of 120 is first cut to 106. A
        // title width of 230 leaves 82, which the button takes; a title width of 260 leaves 52, so
        // the button stops at 72.
        if (!m_titleView && spare < w)
            w = qMax(qMin(w, 72), spare);
        m_backButton->setGeometry(left, 0, w, kHeight);
        left += w;
    }
    for (TBXBarButton *b : std::as_const(m_leftButtons)) {
        const int w = fitted(b->sizeHint().width(), leftWidth);
        b->setGeometry(left, 0, w, kHeight);
        left += w;
    }
    int right = width();
    for (TBXBarButton *b : std::as_const(m_rightButtons)) {
        const int w = fitted(b->sizeHint().width(), rightWidth);
        // Placed from the right edge inwards, so the first item in the list is the outermost.
        right -= w;
        b->setGeometry(right, 0, w, kHeight);
    }
    // Centred in the whole bar while that fits between the buttons; else as
    // near the centre as the room between them allows.
    const int side = qMax(left, width() - right) + 4;
    const int centred = qMax(0, width() - 2 * side);
    const int between = qMax(0, right - left - 8);
    if (m_titleView) {
        const QSize hint = m_titleView->sizeHint();
        // A title widget without a usable size hint takes the room available.
        const int w = qMin(centred, hint.width() > 0 ? hint.width() : centred);
        const int h = qMin(kHeight, hint.height() > 0 ? hint.height() : kHeight);
        m_titleView->setGeometry((width() - w) / 2, (kHeight - h) / 2, w, h);
        return;
    }
    // Assistive technology gets the full title even when the label shows a shortened one.
    m_titleLabel->setAccessibleName(m_shownTitle);
    if (titleWidth <= centred) {
        m_titleLabel->setText(m_shownTitle);
        m_titleLabel->setGeometry((width() - centred) / 2, 0, centred, kHeight);
        return;
    }
    const int w = qMin(titleWidth, between);
    const int x = qBound(left + 4, (width() - w) / 2, qMax(left + 4, right - 4 - w));
    m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(m_shownTitle, Qt::ElideRight, w));
    m_titleLabel->setGeometry(x, 0, w, kHeight);
}

void TBXNavigationBar::resizeEvent(QResizeEvent *)
{
    relayout();
}

void TBXNavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor background = TBXNavAppearance::barBackgroundColor();
    if (m_translucent)
        background.setAlphaF(0.92);
    p.fillRect(rect(), background);
    // One physical pixel: half a point at a device pixel ratio of 2.
    const qreal hairline = 1.0 / devicePixelRatioF();
    p.fillRect(QRectF(0, height() - hairline, width(), hairline),
               TBXNavAppearance::hairlineColor());
}
