/*
 * Shows a title above two columns, keys on the left and values on the right. Each column is one
 * label whose entries are joined by line breaks, so a key and its value line up by sharing an
 * index and a font size. layoutContent() places the labels by hand and shortens the values to
 * their column; it runs after the keys or values change and when the content view is resized or
 * shown. heightForWidth() uses the same constants and title growth, so the two must be changed
 * together.
 */
#include "TBXTitledDictionaryCell.h"

#include "TBXAppearance.h"
#include "TBXFonts.h"
#include "TBXTextColor.h"
#include "TBXTextMetrics.h"

#include <QEvent>
#include <QLabel>

#include <cmath>

namespace {
constexpr int kDictionaryTitleTop = 12;
constexpr int kDictionaryTitleHeight = 20;
// Leaves a gap of 6 under the title, which ends at 12 + 20 = 32.
constexpr int kListTop = 38;
constexpr int kBottom = 12;
constexpr int kDictionaryColumnGap = 10;

QLabel *makeLabel(QWidget *parent, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
} // namespace

TBXTitledDictionaryCell::TBXTitledDictionaryCell(QWidget *parent)
    : TBXTableViewCell(parent)
{
    build();
}

TBXTitledDictionaryCell::TBXTitledDictionaryCell(CellStyle style,
                                                 const QString &reuseIdentifier,
                                                 QWidget *parent)
    : TBXTableViewCell(style, reuseIdentifier, parent)
{
    build();
}

TBXTitledDictionaryCell::~TBXTitledDictionaryCell() = default;

void TBXTitledDictionaryCell::build()
{
    m_titleLabel = makeLabel(contentView(), TBXFonts::boldSystemFont(15));
    m_keyLabel = makeLabel(contentView(), TBXFonts::systemFont(13));
    TBXTextColor::setTextColor(m_keyLabel, TBXAppearance::ColorRole::DetailText);
    m_valueLabel = makeLabel(contentView(), TBXFonts::systemFont(13));
    setSelectionStyle(SelectionStyle::None);
    // Installed after the labels are made, because the filter leads to layoutContent(), which uses
    // all three.
    contentView()->installEventFilter(this);
    layoutContent();
}

void TBXTitledDictionaryCell::setTitle(const QString &title)
{
    m_title = title;
    // No new layout is needed: the title's place depends on its font and the row's width, not on
    // its text.
    m_titleLabel->setText(title);
}

void TBXTitledDictionaryCell::setKeys(const QStringList &keys)
{
    m_keys = keys;
    m_keyLabel->setText(keys.join(QLatin1Char('\n')));
    // The row's height follows the number of entries, so the parent layout has to ask for it
    // again.
    updateGeometry();
    layoutContent();
}

void TBXTitledDictionaryCell::setValues(const QStringList &values)
{
    QStringList shown;
    shown.reserve(values.size());
    for (const QString &value : values)
        shown.append(value.isEmpty() ? QStringLiteral("-") : value);
    // The dashes are stored too, so later layouts and the accessible name carry them.
    m_values = shown;
    m_valueLabel->setText(shown.join(QLatin1Char('\n')));
    updateGeometry();
    layoutContent();
}

int TBXTitledDictionaryCell::keyColumnWidth() const
{
    qreal widest = 0;
    for (const QString &key : m_keys)
        widest = std::max(widest, TBXTextMetrics::lineWidth(m_keyLabel->font(), key));
    // Rounded up, as a column of 41 would be too narrow for a key 41.2 wide.
    return int(std::ceil(widest));
}

// What a title taller than its designed 20 points (larger text) adds.
static int tbxDictionaryTitleGrowth(const QLabel *title)
{
    // A title font 26 high adds 6; one of 20 or less adds nothing.
    return std::max(0, title->fontMetrics().height() - kDictionaryTitleHeight);
}

int TBXTitledDictionaryCell::heightForWidth(int) const
{
    const qreal line = TBXTextMetrics::lineHeight(m_valueLabel->font());
    // The longer column decides the height. Entries do not wrap, which is why the width is not
    // used: two lines of 16.5 under a title of normal size give 38 + 33 + 12 = 83.
    const qsizetype lines = std::max(m_keys.size(), m_values.size());
    return kListTop + tbxDictionaryTitleGrowth(m_titleLabel) + int(std::ceil(lines * line))
           + kBottom;
}

bool TBXTitledDictionaryCell::eventFilter(QObject *watched, QEvent *event)
{
    // Show matters as well as Resize, because the values are left unshortened while the cell is
    // not visible.
    if (watched == contentView()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layoutContent();
    return TBXTableViewCell::eventFilter(watched, event);
}

void TBXTitledDictionaryCell::layoutContent()
{
    const QWidget *content = contentView();
    const int width
        = std::max(0, content->width() - TBXAppearance::kRowInset - TBXAppearance::kRowInset);
    const int growth = tbxDictionaryTitleGrowth(m_titleLabel);
    m_titleLabel->setGeometry(
        TBXAppearance::kRowInset, kDictionaryTitleTop, width, kDictionaryTitleHeight + growth);
    const int listTop = kListTop + growth;
    // Keys wider than the row are held to its width, which leaves the values none.
    const int keyWidth = std::min(keyColumnWidth(), width);
    const int listHeight = std::max(0, content->height() - listTop - kBottom + 2);
    m_keyLabel->setGeometry(TBXAppearance::kRowInset, listTop, keyWidth, listHeight);
    const int valueLeft
        = TBXAppearance::kRowInset + keyWidth + (keyWidth > 0 ? kDictionaryColumnGap : 0);
    // With a usable width of 280 and keys 60 wide, the values start 70 after the inset and get
    // 210. Without keys the gap is dropped and they get the full 280.
    const int valueWidth = std::max(0, TBXAppearance::kRowInset + width - valueLeft);
    m_valueLabel->setGeometry(valueLeft, listTop, valueWidth, listHeight);
    // A value too wide for its column ends in "…", heard whole.
    QStringList fitted;
    fitted.reserve(m_values.size());
    for (const QString &value : std::as_const(m_values))
        fitted.append(isVisible() && valueWidth > 0 ? m_valueLabel->fontMetrics().elidedText(
                          value, Qt::ElideRight, valueWidth)
                                                    : value);
    // Built anew from m_values, not from the label's present text, so a value shortened in a
    // narrow row comes back whole when the row widens.
    m_valueLabel->setText(fitted.join(QLatin1Char('\n')));
    m_valueLabel->setAccessibleName(m_values.join(QLatin1Char('\n')));
}
