/*
 * Shows a key and a wrapping value side by side, placing two labels by hand inside the row's
 * content view. Both constructors go through build(), and layoutContent() runs again after a
 * change of value or key width and when the content view is resized. Measuring works from the
 * stored m_value and never from the value label's text, because that label may be holding a
 * shortened copy.
 */
#include "TBXDetailKeyValueCell.h"

#include "TBXAppearance.h"
#include "TBXTextMetrics.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <cmath>

namespace {
constexpr int kKeyValueMarginVertical = 4;
constexpr int kKeyValueColumnGap = 8;
} // namespace

TBXDetailKeyValueCell::TBXDetailKeyValueCell(QWidget *parent)
    : TBXTableViewCell(parent)
{
    build();
}

TBXDetailKeyValueCell::TBXDetailKeyValueCell(CellStyle style,
                                             const QString &reuseIdentifier,
                                             QWidget *parent)
    : TBXTableViewCell(style, reuseIdentifier, parent)
{
    build();
}

TBXDetailKeyValueCell::~TBXDetailKeyValueCell() = default;

QFont TBXDetailKeyValueCell::keyFont()
{
    return TBXAppearance::font(13);
}

void TBXDetailKeyValueCell::build()
{
    m_keyLabel = new QLabel(contentView());
    m_keyLabel->setTextFormat(Qt::PlainText);
    m_keyLabel->setFont(keyFont());
    m_keyLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TBXAppearance::setTextColor(m_keyLabel, TBXAppearance::ColorRole::DetailText);

    m_valueLabel = new QLabel(contentView());
    m_valueLabel->setTextFormat(Qt::PlainText);
    m_valueLabel->setFont(TBXAppearance::font(13));
    m_valueLabel->setWordWrap(true);
    m_valueLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSelectionStyle(SelectionStyle::None);
    contentView()->installEventFilter(this);
    layoutContent();
}

void TBXDetailKeyValueCell::setKey(const QString &key)
{
    m_key = key;
    // No new layout is needed: neither the row height nor the column width depends on the key's
    // text.
    m_keyLabel->setText(key);
}

void TBXDetailKeyValueCell::setValue(const QString &value)
{
    m_value = value;
    m_valueLabel->setText(value);
    // Heard whole, also when shown shortened.
    m_valueLabel->setAccessibleName(value);
    layoutContent();
}

void TBXDetailKeyValueCell::setKeyWidth(qreal keyWidth)
{
    m_keyWidth = keyWidth;
    updateGeometry();
    layoutContent();
}

int TBXDetailKeyValueCell::heightForWidth(int width) const
{
    // Must match the columns that layoutContent() sets: a key width of 70.5 is rounded up to 71,
    // so with the gap of 8 the value loses 79 and both insets.
    const qreal valueWidth = width - TBXAppearance::kRowInset - TBXAppearance::kRowInset
                             - std::ceil(m_keyWidth) - kKeyValueColumnGap;
    // The row keeps at least one line of the key font, even when the value is empty.
    const qreal lines
        = std::max(TBXTextMetrics::lineHeight(keyFont()),
                   TBXTextMetrics::wrappedHeight(m_valueLabel->font(), m_value, valueWidth));
    return int(std::ceil(lines)) + 2 * kKeyValueMarginVertical;
}

bool TBXDetailKeyValueCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == contentView() && event->type() == QEvent::Resize)
        layoutContent();
    return TBXTableViewCell::eventFilter(watched, event);
}

void TBXDetailKeyValueCell::layoutContent()
{
    const QWidget *content = contentView();
    const int keyWidth = int(std::ceil(m_keyWidth));
    // The text is centred in a row taller than it (a 44-point touch row).
    const int text = heightForWidth(width()) - 2 * kKeyValueMarginVertical;
    // In a content view 44 high with 16 of text, top is (44 - 16) / 2 = 14 and 26 remain for the
    // labels; in one 24 high, top is 4. A height too small for the text also gives 4, not a
    // negative offset.
    const int top = std::max(kKeyValueMarginVertical, (content->height() - text) / 2);
    const int available = std::max(0, content->height() - top - kKeyValueMarginVertical);
    m_keyLabel->setGeometry(TBXAppearance::kRowInset, top, keyWidth, available);
    const int valueLeft = TBXAppearance::kRowInset + keyWidth + kKeyValueColumnGap;
    const int valueWidth = std::max(0, content->width() - valueLeft - TBXAppearance::kRowInset);
    m_valueLabel->setGeometry(valueLeft, top, valueWidth, available);
    // A value wraps at its spaces; a word too long for the row (an e-mail
    // address, a long school name at large text) makes it end in an
    // ellipsis instead of being cut. The full value stays the accessible
    // text.
    const QFontMetrics metrics(m_valueLabel->font());
    bool tooLong = false;
    for (const QString &word : m_value.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        tooLong = tooLong || metrics.horizontalAdvance(word) > valueWidth;
    // One word that is too wide puts the whole value on a single elided line, so words after it
    // can disappear from view as well. At zero width there is nothing to elide to, and the full
    // text stays.
    const QString shown = tooLong && valueWidth > 0
                              ? metrics.elidedText(m_value, Qt::ElideRight, valueWidth)
                              : m_value;
    if (m_valueLabel->text() != shown)
        m_valueLabel->setText(shown);
}
