#pragma once

#include "TBXCollectionViewCell.h"

// The common base of every item on a shelf of TBXCollectionTableView.
class TBXCollectionTableViewCell : public TBXCollectionViewCell
{
    Q_OBJECT
public:
    explicit TBXCollectionTableViewCell(QWidget *parent = nullptr);
    ~TBXCollectionTableViewCell() override;
};
