#pragma once

#include "TBXTableViewCell.h"

class TBXSwitch;
class TBXSwitchTableViewCell;

// Told when the member flips the switch of a row.
class TBXSwitchTableViewCellDelegate
{
public:
    virtual ~TBXSwitchTableViewCellDelegate() = default;
    virtual void switchTableCellDidChangeValue(TBXSwitchTableViewCell *cell) = 0;
};

// A row with a label and an on-off switch as its accessory; the row itself
// does not highlight.
class TBXSwitchTableViewCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXSwitchTableViewCell(const QString &reuseIdentifier = QString(),
                                    QWidget *parent = nullptr);

    TBXSwitch *switchControl() const { return m_switch; }
    TBXSwitchTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(TBXSwitchTableViewCellDelegate *delegate) { m_delegate = delegate; }

    // The label, also the switch's accessible name.
    void setTitle(const QString &title);

private:
    TBXSwitch *m_switch;
    TBXSwitchTableViewCellDelegate *m_delegate = nullptr;
};
