/*
 * Passes each constructor's arguments to the base cell with the Value2 style fixed; a style asked
 * for by the caller is accepted and then dropped.
 */
#include "TBXRightValueCell.h"

TBXRightValueCell::TBXRightValueCell(QWidget *parent)
    : TBXTableViewCell(CellStyle::Value2, QString(), parent)
{}

TBXRightValueCell::TBXRightValueCell(const QString &reuseIdentifier, QWidget *parent)
    : TBXTableViewCell(CellStyle::Value2, reuseIdentifier, parent)
{}

TBXRightValueCell::TBXRightValueCell(CellStyle, const QString &reuseIdentifier, QWidget *parent)
    : TBXTableViewCell(CellStyle::Value2, reuseIdentifier, parent)
{}

TBXRightValueCell::~TBXRightValueCell() = default;
