#pragma once

#include "TBXTableViewCell.h"

// A row of the fixed default style: one text label, with an optional image at
// the left, whatever style the table asks for.
class TBXDefaultCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXDefaultCell(QWidget *parent = nullptr);
    explicit TBXDefaultCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    // The requested style is ignored.
    TBXDefaultCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TBXDefaultCell() override;
};
