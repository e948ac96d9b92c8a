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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutImage();

    TBXImageView *m_fullImageView = nullptr;
    QMargins m_insets;
};
