/*
 * Keeps each section's header and footer titles and views, says how high they are, and places them
 * over the rows. setSectionCount() has to come before load(), which fills one section from the
 * data source and delegate. height() then feeds the layout, and place() uses the computed layout
 * to show the widgets in range. The widgets shown last are remembered by key, so the next place()
 * can reuse them or hide them and pool the title labels.
 */
#include "TBXTableSectionLabels.h"

#include "TBXAppearance.h"
#include "TBXTableLayout.h"
#include "TBXTableView.h"
#include "TBXTableViewDataSource.h"
#include "TBXTableViewDelegate.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPlainHeaderHeight = 28;
constexpr int kGroupedHeaderGap = 24;
constexpr int kGroupedFooterGap = 12;

using Role = TBXAppearance::ColorRole;

// Gives header and footer of a section separate keys: section 3 has 6 and 7.
int supplementaryKey(int section, bool footer)
{
    return section * 2 + (footer ? 1 : 0);
}

} // namespace

// Tries the surest source first: a fixed height, then height for width, then the size hint. The
// view's current height is used last, when the hint is not positive.
int TBXTableSectionLabels::viewHeightForWidth(QWidget *view, int width)
{
    if (!view)
        return 0;
    if (view->minimumHeight() == view->maximumHeight())
        return view->minimumHeight();
    if (view->hasHeightForWidth())
        return view->heightForWidth(width);
    const int hint = view->sizeHint().height();
    return hint > 0 ? hint : view->height();
}

TBXTableSectionLabels::TBXTableSectionLabels(QWidget *viewport, bool grouped)
    : m_viewport(viewport)
    , m_grouped(grouped)
{}

// Sections below the new count keep what they hold until they are loaded again.
void TBXTableSectionLabels::setSectionCount(int count)
{
    m_sections.resize(size_t(std::max(0, count)));
}

void TBXTableSectionLabels::load(TBXTableView *table, int s)
{
    TBXTableViewDataSource *source = table->dataSource();
    TBXTableViewDelegate *delegate = table->delegate();
    const QString header = source ? source->titleForHeaderInSection(table, s) : QString();
    const QString footer = source ? source->titleForFooterInSection(table, s) : QString();
    QWidget *headerView = delegate ? delegate->viewForHeaderInSection(table, s) : nullptr;
    QWidget *footerView = delegate ? delegate->viewForFooterInSection(table, s) : nullptr;
    for (QWidget *view : {headerView, footerView}) {
        // Only a view new to the viewport is taken over. One that is already its child is left
        // alone, so loading again does not hide it; place() shows new ones when they come into
        // range.
        if (view && view->parentWidget() != m_viewport) {
            view->setParent(m_viewport);
            view->hide();
            view->installEventFilter(table);
        }
    }
    setSection(s, header, footer, headerView, footerView);
}

void TBXTableSectionLabels::setSection(int section,
                                       const QString &headerTitle,
                                       const QString &footerTitle,
                                       QWidget *headerView,
                                       QWidget *footerView)
{
    // Not range checked, unlike title() and view(): the section must lie below the count set
    // before.
    Section &m = m_sections[size_t(section)];
    m.headerTitle = headerTitle;
    m.footerTitle = footerTitle;
    m.headerView = headerView;
    m.footerView = footerView;
}

QString TBXTableSectionLabels::title(int section, bool footer) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return {};
    const Section &m = m_sections[size_t(section)];
    return footer ? m.footerTitle : m.headerTitle;
}

QWidget *TBXTableSectionLabels::view(int section, bool footer) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return nullptr;
    const Section &m = m_sections[size_t(section)];
    return footer ? m.footerView : m.headerView;
}

bool TBXTableSectionLabels::isSectionView(const QWidget *widget) const
{
    for (const Section &m : m_sections) {
        if (m.headerView == widget || m.footerView == widget)
            return true;
    }
    return false;
}

int TBXTableSectionLabels::groupMargin() const
{
    if (!m_grouped)
        return 0;
    return m_viewport->width() >= 600 ? 20 : 16;
}

// A view decides its own height. Otherwise the table's value applies, but only to a section with a
// title, so an untitled one takes 0 in a plain table and the standard gap in a grouped one.
double
TBXTableSectionLabels::height(int section, bool footer, qreal tableValue, int viewportWidth) const
{
    QWidget *shownView = view(section, footer);
    const QString shownTitle = title(section, footer);
    if (shownView)
        return viewHeightForWidth(shownView, viewportWidth);
    if (tableValue >= 0 && !shownTitle.isEmpty())
        return tableValue;
    if (!m_grouped)
        return shownTitle.isEmpty() ? 0 : kPlainHeaderHeight;
    if (shownTitle.isEmpty())
        return footer ? kGroupedFooterGap : kGroupedHeaderGap;
    // The width left for text after the group margin and 16 points of inset on both sides: 375 - 2
    // * 16 - 32 = 311. It has to match the margins in titleLabel(), or the text wraps differently
    // from what was measured.
    const int textWidth = std::max(10, viewportWidth - 2 * groupMargin() - 32);
    const QFontMetrics metrics(TBXAppearance::font(13));
    // Measured in capitals because place() shows grouped headers that way, and capitals may need
    // more lines.
    const QString shown = footer ? shownTitle : shownTitle.toUpper();
    const int textHeight
        = metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, shown).height();
    // The added points are the label's top and bottom margins from titleLabel(). A header whose
    // text is 16 high becomes 17 + 16 + 7 = 40.
    return footer ? 7 + textHeight + 10 : 17 + textHeight + 7;
}

// A pooled label may have served as the other kind before, so everything that differs between
// header and footer is set again on each use.
QLabel *TBXTableSectionLabels::titleLabel(bool footer)
{
    QLabel *label = m_labelPool.isEmpty() ? nullptr : m_labelPool.takeLast();
    if (!label) {
        label = new QLabel(m_viewport);
        label->setTextFormat(Qt::PlainText); // section titles may come from a server
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const bool plainHeader = !m_grouped && !footer;
    label->setFont(TBXAppearance::font(plainHeader ? 15 : 13, plainHeader));
    TBXAppearance::setPaletteRole(
        label, QPalette::WindowText, plainHeader ? Role::PrimaryText : Role::SecondaryText);
    TBXAppearance::setPaletteRole(label, QPalette::Window, Role::PlainHeaderBackground);
    // Plain titles need an opaque background because rows scroll beneath a header held at the top.
    label->setAutoFillBackground(!m_grouped);
    label->setWordWrap(m_grouped);
    const int inset = groupMargin() + (m_grouped ? 16 : 15);
    if (!m_grouped)
        label->setContentsMargins(inset, 0, 15, 0);
    else if (footer)
        label->setContentsMargins(inset, 7, inset, 10);
    else
        label->setContentsMargins(inset, 17, inset, 7);
    label->setAlignment(!m_grouped ? (Qt::AlignLeft | Qt::AlignVCenter)
                        : footer   ? (Qt::AlignLeft | Qt::AlignTop)
                                   : (Qt::AlignLeft | Qt::AlignBottom));
    // Lets place() tell whether a label it already shows is styled for the same role.
    label->setProperty("tbxFooter", footer);
    return label;
}

// The range and the layout are in content coordinates; offset turns them into viewport positions.
// While the empty view shows, the loop is skipped, nothing is wanted, and all that was shown is
// hidden below.
void TBXTableSectionLabels::place(
    const TBXTableLayout &layout, int top, int bottom, int offset, int width)
{
    QHash<int, QPointer<QWidget>> wanted;
    const int count = std::min(layout.sectionCount(), int(m_sections.size()));
    for (int s = 0; s < count && !layout.isEmptyShown(); ++s) {
        const TBXTableLayout::Section &g = layout.section(s);
        const Section &m = m_sections[size_t(s)];
        if (g.bottom <= top || g.top >= bottom)
            continue;
        for (bool footer : {false, true}) {
            const double h = footer ? g.footerHeight : g.headerHeight;
            QWidget *sectionView = footer ? m.footerView : m.headerView;
            const QString &sectionTitle = footer ? m.footerTitle : m.headerTitle;
            // The gaps of untitled grouped sections have a height but nothing to draw.
            if (h <= 0 || (!sectionView && sectionTitle.isEmpty()))
                continue;
            double y = footer ? g.footerTop : g.top;
            // Plain headers stay at the top while their section scrolls under them.
            if (!footer && !m_grouped && y < offset)
                y = std::min<double>(offset, g.footerTop - h);
            if (y + h <= top || y >= bottom)
                continue;
            const int key = supplementaryKey(s, footer);
            QWidget *widget = sectionView;
            if (!widget) {
                // The label shown under this key is reused unless it is missing, is one of the
                // section's own views or is styled for the other role.
                widget = m_shown.value(key);
                auto *label = qobject_cast<QLabel *>(widget);
                if (!label || widget == m.headerView || widget == m.footerView
                    || label->property("tbxFooter").toBool() != footer)
                    widget = titleLabel(footer);
                static_cast<QLabel *>(widget)->setText(m_grouped && !footer ? sectionTitle.toUpper()
                                                                            : sectionTitle);
            }
            widget->setGeometry(0, int(std::lround(y)) - offset, width, int(std::lround(h)));
            widget->show();
            // Raised above the rows, which share the viewport and would otherwise cover a held
            // header.
            widget->raise();
            wanted.insert(key, widget);
        }
    }
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        QWidget *widget = it.value();
        // Compared by widget and not by key, since a view may now stand under another section's
        // key and must not be hidden there. A widget deleted in the meantime reads as null and is
        // skipped.
        if (!widget || std::find(wanted.cbegin(), wanted.cend(), widget) != wanted.cend())
            continue;
        widget->hide();
        auto *label = qobject_cast<QLabel *>(widget);
        // A section's view can itself be a QLabel; pooling it would let it be restyled as another
        // section's title.
        if (label && !isSectionView(widget) && !m_labelPool.contains(label))
            m_labelPool.append(label);
    }
    m_shown = wanted;
}

// Hides the widgets before forgetting them, since place() hides only what m_shown lists. Sections
// must be counted and loaded anew afterwards.
void TBXTableSectionLabels::clear()
{
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        if (QWidget *widget = it.value())
            widget->hide();
    }
    m_shown.clear();
    m_sections.clear();
}
