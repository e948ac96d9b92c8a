#pragma once

#include "TBXTableViewCell.h"

// A row of the fixed value-1 style: text on the left, detail text
// right-aligned on the right, whatever style the table asks for.
class TBXLeftValueCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXLeftValueCell(QWidget *parent = nullptr);
    explicit TBXLeftValueCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    // The requested style is ignored.
    TBXLeftValueCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TBXLeftValueCell() override;
};
