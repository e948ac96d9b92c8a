#include "TBXRowLabel.h"

#include "TBXAppearance.h"
#include "TBXElidedLabel.h"

#include <QLabel>

namespace TBXRowLabel {

namespace {
QLabel *makeRowLabel(QWidget *parent, const QFont &font, bool wrap)
{
    // A one-line label given less room than its text (larger text, a long
    // translation) ends in "…" instead of being cut; it keeps the whole text.
    auto *label = new TBXElidedLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

QLabel *create(QWidget *parent, const QFont &font, const QColor &color, bool wrap)
{
    QLabel *label = makeRowLabel(parent, font, wrap);
    TBXAppearance::setTextColor(label, color);
    return label;
}

QLabel *create(QWidget *parent, const QFont &font, TBXAppearance::ColorRole role, bool wrap)
{
    QLabel *label = makeRowLabel(parent, font, wrap);
    TBXAppearance::setTextColor(label, role);
    return label;
}

} // namespace TBXRowLabel
