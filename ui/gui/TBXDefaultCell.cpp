/*
 * Builds a table cell whose constructors all hand the base class CellStyle::Default; the one
 * without a reuse identifier passes an empty string for it.
 */
#include "TBXDefaultCell.h"

TBXDefaultCell::TBXDefaultCell(QWidget *parent)
    : TBXTableViewCell(CellStyle::Default, QString(), parent)
{}

TBXDefaultCell::TBXDefaultCell(const QString &reuseIdentifier, QWidget *parent)
    : TBXTableViewCell(CellStyle::Default, reuseIdentifier, parent)
{}

TBXDefaultCell::TBXDefaultCell(CellStyle, const QString &reuseIdentifier, QWidget *parent)
    : TBXTableViewCell(CellStyle::Default, reuseIdentifier, parent)
{}

TBXDefaultCell::~TBXDefaultCell() = default;
