/*
 * Keeps an image view sized to the row's content view less the insets, by running layoutImage() on
 * construction, on new insets, on a resize of the content view and from layoutAtSize().
 */
#include "TBXImageTableViewCell.h"

#include "TBXImageView.h"

#include <QEvent>

TBXImageTableViewCell::TBXImageTableViewCell(QWidget *parent)
    : TBXTableViewCell(parent)
{
    m_fullImageView = new TBXImageView(contentView());
    m_fullImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    contentView()->installEventFilter(this);
    layoutImage();
}

TBXImageTableViewCell::~TBXImageTableViewCell() = default;

void TBXImageTableViewCell::setImageInsets(const QMargins &insets)
{
    m_insets = insets;
    layoutImage();
}

void TBXImageTableViewCell::layoutAtSize(const QSize &size)
{
    resize(size);
    // Set by hand, because Qt holds back a hidden widget's resize event until it is shown.
    contentView()->setGeometry(contentRect());
    layoutImage();
}

bool TBXImageTableViewCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == contentView() && event->type() == QEvent::Resize)
        layoutImage();
    return TBXTableViewCell::eventFilter(watched, event);
}

void TBXImageTableViewCell::layoutImage()
{
    m_fullImageView->setGeometry(contentView()->rect().marginsRemoved(m_insets));
}
