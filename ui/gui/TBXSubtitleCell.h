#pragma once

#include "TBXTableViewCell.h"

// A row of the fixed subtitle style: text with a smaller detail line under
// it, whatever style the table asks for.
class TBXSubtitleCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXSubtitleCell(QWidget *parent = nullptr);
    explicit TBXSubtitleCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    // The requested style is ignored.
    TBXSubtitleCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TBXSubtitleCell() override;
};
