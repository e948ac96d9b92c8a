#pragma once

#include "TBXTableViewCell.h"

// A row of the fixed value-2 style: a small right-aligned caption on the left
// and the detail text after it, whatever style the table asks for.
class TBXRightValueCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXRightValueCell(QWidget *parent = nullptr);
    explicit TBXRightValueCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    // The requested style is ignored.
    TBXRightValueCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TBXRightValueCell() override;
};
