/*
 * Centres a two-segment switch of limited width in a bar of fixed height and paints a one-pixel
 * line along the bottom edge.
 */
#include "TBXBookDetailSegmentHeader.h"

#include "TBXAppearance.h"
#include "TBXLocalization.h"
#include "TBXPalette.h"
#include "TBXSegmentedControl.h"

#include <QPainter>

namespace {
constexpr int kHeight = 44;
constexpr int kMaxControlWidth = 400;
} // namespace

TBXBookDetailSegmentHeader::TBXBookDetailSegmentHeader(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    TBXAppearance::setPaletteRole(
        this, QPalette::Window, TBXAppearance::ColorRole::PlainBackground);
    m_segmentControl = new TBXSegmentedControl(
        {TBXTr("catalogue", "Details"), TBXTr("catalogue", "Reviews")}, this);
    m_segmentControl->setTintColor(TBXPalette::tbx_magenta());
    m_segmentControl->setSelectedSegmentIndex(0);
    setFixedHeight(kHeight);
}

TBXBookDetailSegmentHeader::~TBXBookDetailSegmentHeader() = default;

QColor TBXBookDetailSegmentHeader::lineColor() const
{
    // An invalid colour, which is what a default QColor is, stands for unset; the separator role
    // is then looked up afresh at each call.
    return m_lineColor.isValid() ? m_lineColor
                                 : TBXAppearance::color(TBXAppearance::ColorRole::Separator);
}

void TBXBookDetailSegmentHeader::setLineColor(const QColor &color)
{
    m_lineColor = color;
    update();
}

QSize TBXBookDetailSegmentHeader::sizeHint() const
{
    return {width(), kHeight};
}

void TBXBookDetailSegmentHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = std::min(kMaxControlWidth, width() - 2 * TBXAppearance::kRowInset);
    const int h = m_segmentControl->sizeHint().height();
    // The subtracted 1 leaves the bottom line out of the centring: a control 29 high gets y = (44
    // - 1 - 29) / 2 = 7, with 7 above it and 7 between it and the line.
    m_segmentControl->setGeometry((width() - w) / 2, (kHeight - 1 - h) / 2, w, h);
}

void TBXBookDetailSegmentHeader::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), lineColor());
}
