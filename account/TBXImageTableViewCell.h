#pragma once

#include "TBXTableViewCell.h"

#include <QMargins>

class TBXImageView;

// A row that is one image: `fullImageView` fills the row (less the insets).
class TBXImageTableViewCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXImageTableViewCell(QWidget *parent = nullptr);
    ~TBXImageTableViewCell() override;

    TBXImageView *fullImageView() const { return m_fullImageView; }
    QMargins imageInsets() const { return m_insets; }
    void setImageInsets(const QMargins &insets);
    // Lays the row and its image out at a size now, before the table shows
    // it (a hidden row would only hear of its size when shown).
    void layoutAtSize(const QSize &size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutImage();

    TBXImageView *m_fullImageView = nullptr;
    QMargins m_insets;
};
