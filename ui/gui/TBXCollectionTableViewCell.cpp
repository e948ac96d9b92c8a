/*
 * Passes the parent on to the base cell and adds nothing.
 */
#include "TBXCollectionTableViewCell.h"

TBXCollectionTableViewCell::TBXCollectionTableViewCell(QWidget *parent)
    : TBXCollectionViewCell(parent)
{}

TBXCollectionTableViewCell::~TBXCollectionTableViewCell() = default;
