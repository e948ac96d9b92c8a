/*
 * Every constructor hands CellStyle::Subtitle to the base class, so the unnamed style argument of
 * the third one has no influence on the row.
 */
#include "TBXSubtitleCell.h"

TBXSubtitleCell::TBXSubtitleCell(QWidget *parent)
    : TBXTableViewCell(CellStyle::Subtitle, QString(), parent)
{}

TBXSubtitleCell::TBXSubtitleCell(const QString &reuseIdentifier, QWidget *parent)
    : TBXTableViewCell(CellStyle::Subtitle, reuseIdentifier, parent)
{}

TBXSubtitleCell::TBXSubtitleCell(CellStyle, const QString &reuseIdentifier, QWidget *parent)
    : TBXTableViewCell(CellStyle::Subtitle, reuseIdentifier, parent)
{}

TBXSubtitleCell::~TBXSubtitleCell() = default;
