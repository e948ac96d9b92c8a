/*
 * Paints one image into the widget's bounds. setImage() stores it, has the layout ask sizeHint()
 * again and repaints; paintEvent() works out a target rectangle from the content mode and lets the
 * painter scale the image into it.
 */
#include "TBXImageView.h"

#include <QPainter>

TBXImageView::TBXImageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

TBXImageView::~TBXImageView() = default;

QImage TBXImageView::image() const
{
    return m_image;
}

void TBXImageView::setImage(const QImage &image)
{
    m_image = image;
    updateGeometry();
    update();
    emit imageChanged();
}

TBXImageView::ContentMode TBXImageView::contentMode() const
{
    return m_contentMode;
}

void TBXImageView::setContentMode(ContentMode mode)
{
    if (m_contentMode == mode)
        return;
    m_contentMode = mode;
    // No updateGeometry() here: the size hint depends on the image alone.
    update();
}

QSize TBXImageView::sizeHint() const
{
    if (m_image.isNull())
        return {0, 0};
    return m_image.deviceIndependentSize().toSize();
}

void TBXImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    const QSizeF natural = m_image.deviceIndependentSize();
    QRectF target = bounds;
    switch (m_contentMode) {
    case ContentMode::ScaleToFill:
        break;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // An image of 200 by 100 in a view of 100 by 100 becomes 100 by 50 at y 25 with
        // ScaleAspectFit, and 200 by 100 at x -50 with ScaleAspectFill, where the clip below cuts
        // off 50 on each side.
        QSizeF scaled = natural.scaled(bounds.size(),
                                       m_contentMode == ContentMode::ScaleAspectFit
                                           ? Qt::KeepAspectRatio
                                           : Qt::KeepAspectRatioByExpanding);
        target = QRectF(QPointF(0, 0), scaled);
        target.moveCenter(bounds.center());
        break;
    }
    case ContentMode::Center:
        target = QRectF(QPointF(0, 0), natural);
        target.moveCenter(bounds.center());
        break;
    }
    painter.setClipRect(bounds);
    painter.drawImage(target, m_image);
}
