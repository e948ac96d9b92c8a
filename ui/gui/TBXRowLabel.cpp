#include "TBXRowLabel.h"

#include "TBXAppearance.h"
#include "TBXElidedLabel.h"

#include <QLabel>

namespace TBXRowLabel {

QLabel *create(QWidget *parent, const QFont &font, const QColor &color, bool wrap)
{
    // A one-line label given less room than its text (larger text, a long
    // translation) ends in "…" instead of being cut; it keeps the whole text.
    auto *label = new TBXElidedLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    TBXAppearance::setTextColor(label, color);
    return label;
}

} // namespace TBXRowLabel
