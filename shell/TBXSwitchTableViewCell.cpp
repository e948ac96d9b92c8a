/*
 * Builds an unselectable table row around a switch, passes the member's clicks on to a delegate,
 * and uses one title for both label and switch.
 */
#include "TBXSwitchTableViewCell.h"

#include "TBXSwitch.h"

#include <QLabel>

TBXSwitchTableViewCell::TBXSwitchTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TBXTableViewCell(CellStyle::Default, reuseIdentifier, parent)
    , m_switch(new TBXSwitch)
{
    setSelectionStyle(SelectionStyle::None);
    setAccessoryView(m_switch);
    // Only the member's flips count, not values set by code.
    connect(m_switch, &QAbstractButton::clicked, this, [this] {
        // The delegate is optional: without one the switch still flips and nobody is told.
        if (m_delegate)
            m_delegate->switchTableCellDidChangeValue(this);
    });
}

void TBXSwitchTableViewCell::setTitle(const QString &title)
{
    textLabel()->setText(title);
    m_switch->setAccessibleName(title);
}
