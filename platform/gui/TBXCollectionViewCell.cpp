/*
 * A strip item that draws only its highlight, a rounded fill behind whatever a subclass or child
 * widgets show; setHighlighted() changes the flag and paintEvent() reads it.
 */
#include "TBXCollectionViewCell.h"

#include "TBXAppearance.h"
#include "TBXCollectionView.h"

#include <QPainter>

TBXCollectionViewCell::TBXCollectionViewCell(QWidget *parent)
    : QWidget(parent)
{}

TBXCollectionViewCell::~TBXCollectionViewCell() = default;

void TBXCollectionViewCell::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

// An override should call this base version, or a recycled item keeps the highlight of its former
// position.
void TBXCollectionViewCell::prepareForReuse()
{
    setHighlighted(false);
}

TBXCollectionView *TBXCollectionViewCell::collectionView() const
{
    return qobject_cast<TBXCollectionView *>(parentWidget());
}

void TBXCollectionViewCell::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TBXAppearance::color(TBXAppearance::ColorRole::Highlight));
    // Inset sideways only: an item 100 wide is filled from x = 2 to 98, at full height.
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 0, -2, 0), 6, 6);
}
