/*
 * Makes row labels with their format, font, colour and mouse behaviour set before any text
 * arrives. The parent widget owns the label.
 */
#include "TBXRowLabel.h"

#include "TBXAppearance.h"

#include <QLabel>

namespace TBXRowLabel {

QLabel *create(QWidget *parent, const QFont &font, const QColor &color, bool wrap)
{
    auto *label = new QLabel(parent);
    // QLabel's default is to detect rich text, which would render tags found in a record.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    TBXAppearance::setTextColor(label, color);
    return label;
}

} // namespace TBXRowLabel
