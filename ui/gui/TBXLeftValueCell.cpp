/*
 * Forwards each constructor to the base cell with the Value1 style fixed; the one that takes a
 * style leaves that parameter unnamed and drops it.
 */
#include "TBXLeftValueCell.h"

TBXLeftValueCell::TBXLeftValueCell(QWidget *parent)
    : TBXTableViewCell(CellStyle::Value1, QString(), parent)
{}

TBXLeftValueCell::TBXLeftValueCell(const QString &reuseIdentifier, QWidget *parent)
    : TBXTableViewCell(CellStyle::Value1, reuseIdentifier, parent)
{}

TBXLeftValueCell::TBXLeftValueCell(CellStyle, const QString &reuseIdentifier, QWidget *parent)
    : TBXTableViewCell(CellStyle::Value1, reuseIdentifier, parent)
{}

TBXLeftValueCell::~TBXLeftValueCell() = default;
