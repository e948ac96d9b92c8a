/*
 * Builds a scrolling form out of captioned sections of rows, and manages editing across its text
 * field cells. Cells are rows that are also kept in one list, whose order drives next and
 * previous, Return and the shared label width. Cell state changes feed a single validity flag that
 * is signalled when it flips. The application's focus changes decide when the keyboard bar shows,
 * and while it does the viewport gives up a strip at the bottom for it.
 */
#include "TBXFormTableView.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXKeyboardBar.h"
#include "TBXTextFieldCell.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const char *const kClearRow = "tbxClearRow";

// White group of rows with hairlines between them (inset) and around it.
class SectionGroup : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Direct children only: a row's own labels and fields must not count as rows.
        const QList<QWidget *> rows
            = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        QList<QWidget *> visibleRows;
        for (QWidget *row : rows) {
            if (row->isVisibleTo(this))
                visibleRows.append(row);
        }
        // Child order follows when widgets were parented, not where they lie, and the lines below
        // depend on which row is first and last on screen.
        std::sort(visibleRows.begin(), visibleRows.end(), [](QWidget *a, QWidget *b) {
            return a->y() < b->y();
        });
        for (QWidget *row : visibleRows) {
            if (!row->property(kClearRow).toBool())
                p.fillRect(row->geometry(),
                           TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground));
        }
        const QColor hairline = TBXAppearance::color(TBXAppearance::ColorRole::Hairline);
        // Three rows of 44 pixels get full-width lines at y 0 and 131, and lines starting at 15 at
        // y 43 and 87. A clear row draws no line but still counts as a position.
        for (int i = 0; i < visibleRows.size(); ++i) {
            QWidget *row = visibleRows.at(i);
            if (row->property(kClearRow).toBool())
                continue;
            if (i == 0)
                p.fillRect(QRect(0, row->y(), width(), 1), hairline);
            const bool last = i == visibleRows.size() - 1;
            p.fillRect(QRect(last ? 0 : 15, row->geometry().bottom(), width(), 1), hairline);
        }
    }
};

// The form reads as a form holding its rows and, while a field is edited,
// the keyboard bar (a scroll area would show only its viewport).
QAccessibleInterface *formAccessible(QObject *object)
{
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Form);
}

QLabel *makeCaption(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TBXAppearance::font(13));
    label->setContentsMargins(15, 0, 15, 0);
    TBXAppearance::setTextColor(label, TBXAppearance::ColorRole::SecondaryText);
    label->hide();
    return label;
}
} // namespace

TBXFormTableView::TBXFormTableView(QWidget *parent)
    : QScrollArea(parent)
{
    TBXAccessibility::registerClass("TBXFormTableView", formAccessible);
    // The fields and buttons take the keyboard, not the scrolling area.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    TBXAppearance::setPaletteRole(
        this, QPalette::Window, TBXAppearance::ColorRole::GroupedBackground);
    viewport()->setAutoFillBackground(true);
    TBXAppearance::setPaletteRole(
        viewport(), QPalette::Window, TBXAppearance::ColorRole::GroupedBackground);

    m_container = new QWidget;
    m_container->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(m_container);
    m_layout->setContentsMargins(0, 35, 0, 20);
    m_layout->setSpacing(0);
    // The stretch stays the last item and pushes short forms to the top. Sections are inserted in
    // front of it.
    m_layout->addStretch(1);
    setWidget(m_container);

    // The bar is a child of the scroll area and not of the container, so it stays in place while
    // the rows scroll.
    m_keyboardBar = new TBXKeyboardBar(this);
    m_keyboardBar->hide();
    connect(m_keyboardBar,
            &TBXKeyboardBar::previousRequested,
            this,
            &TBXFormTableView::focusPreviousField);
    connect(m_keyboardBar, &TBXKeyboardBar::nextRequested, this, &TBXFormTableView::focusNextField);
    connect(m_keyboardBar, &TBXKeyboardBar::doneRequested, this, [this] { endEditing(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        focusChanged(now);
    });
}

TBXFormTableView::~TBXFormTableView()
{
    // The cells die after this destructor, and focus moves as they go: no
    // call may reach this half-destroyed form.
    disconnect(qApp, nullptr, this, nullptr);
    // The handler for a cell's destroyed signal edits the cell list, a member that is already gone
    // when the base class deletes the child widgets.
    for (TBXTextFieldCell *cell : std::as_const(m_cells))
        disconnect(cell, nullptr, this, nullptr);
}

// Returns the index that rows are added under. For a first section with a header, the header, gap,
// group and footer take layout places 0 to 3 and the stretch moves to 4. The next section then
// starts with its 35 gap at place 4.
int TBXFormTableView::addSection(const QString &header, const QString &footer)
{
    Section section;
    section.header = makeCaption(m_container);
    section.header->setText(header.toUpper());
    section.header->setVisible(!header.isEmpty());
    section.group = new SectionGroup(m_container);
    section.rows = new QVBoxLayout(section.group);
    section.rows->setContentsMargins(0, 0, 0, 0);
    section.rows->setSpacing(0);
    section.footer = makeCaption(m_container);
    section.footer->setText(footer);
    section.footer->setVisible(!footer.isEmpty());
    // Before the closing stretch; sections after the first keep 35 points apart.
    int at = m_layout->count() - 1;
    if (!m_sections.isEmpty()) {
        m_layout->insertSpacing(at, 35);
        ++at;
    }
    m_layout->insertWidget(at++, section.header);
    if (!header.isEmpty())
        m_layout->insertSpacing(at++, 6);
    m_layout->insertWidget(at++, section.group);
    m_layout->insertWidget(at++, section.footer);
    m_sections.append(section);
    return int(m_sections.size()) - 1;
}

void TBXFormTableView::ensureSection(int section)
{
    // Missing sections are created without captions: asking for section 2 of an empty form adds 0,
    // 1 and 2.
    while (m_sections.size() <= section)
        addSection();
}

void TBXFormTableView::addRow(QWidget *row, int section)
{
    if (!row || section < 0)
        return;
    ensureSection(section);
    Section &s = m_sections[section];
    // The layout makes the section's group the row's parent, which then owns it.
    s.rows->addWidget(row);
    s.rowWidgets.append(row);
    // A widget added to a parent that is already visible stays hidden until shown.
    row->show();
}

void TBXFormTableView::addCell(TBXTextFieldCell *cell, int section)
{
    if (!cell || m_cells.contains(cell))
        return;
    addRow(cell, section);
    m_cells.append(cell);
    connect(cell, &TBXTextFieldCell::stateChanged, this, &TBXFormTableView::updateValidity);
    connect(cell, &TBXTextFieldCell::returnPressed, this, [this, cell] {
        // Last means the cell added last, whatever section it is in.
        if (m_cells.indexOf(cell) != m_cells.size() - 1) {
            focusNextField();
            return;
        }
        // Return in the last field sends the form, as its button would.
        endEditing();
        if (m_defaultButton && m_defaultButton->isEnabled())
            m_defaultButton->click();
    });
    // The pointer is only compared here. By the time this signal arrives the cell part of the
    // object has been destroyed, so it must not be called.
    connect(cell, &QObject::destroyed, this, [this, cell] { m_cells.removeOne(cell); });
    alignLabels();
    updateValidity();
}

QList<QWidget *> TBXFormTableView::rowsInSection(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return {};
    return m_sections.at(section).rowWidgets;
}

// Gives all cells the widest label so their fields start at one edge. It runs again for each added
// cell, because a later label can widen the earlier ones. Labels preferring 80 and 130 both get
// 130, while 80 and 90 both get the minimum of 100.
void TBXFormTableView::alignLabels()
{
    int width = 100;
    for (TBXTextFieldCell *cell : std::as_const(m_cells))
        width = qMax(width, cell->preferredLabelWidth());
    for (TBXTextFieldCell *cell : std::as_const(m_cells))
        cell->setLabelWidth(width);
}

// A warning does not block the form, while any other state besides valid does. A form without
// cells is valid.
bool TBXFormTableView::isValid() const
{
    for (TBXTextFieldCell *cell : m_cells) {
        if (cell->state() != TBXTextFieldCell::Valid && cell->state() != TBXTextFieldCell::Warning)
            return false;
    }
    return true;
}

void TBXFormTableView::updateValidity()
{
    // Rows grow and shrink with their information rows.
    for (const Section &s : std::as_const(m_sections)) {
        // The layout caches row sizes, so it must be told to measure again. The group repaints
        // because it draws the hairlines at the rows' positions.
        s.rows->invalidate();
        s.group->update();
    }
    const bool valid = isValid();
    // Listeners hear only of flips: when a second cell turns invalid while the first still is,
    // nothing is emitted.
    if (valid == m_valid)
        return;
    m_valid = valid;
    emit validityChanged(valid);
}

TBXTextFieldCell *TBXFormTableView::focusedCell() const
{
    QWidget *focus = QApplication::focusWidget();
    for (TBXTextFieldCell *cell : m_cells) {
        if (focus && cell->textField() == focus)
            return cell;
    }
    return nullptr;
}

void TBXFormTableView::focusNextField()
{
    // Without a focused cell the index is -1, and without this check index + 1 would jump to the
    // first field. The last field has no successor, so focus stays there.
    const int index = m_cells.indexOf(focusedCell());
    if (index >= 0 && index + 1 < m_cells.size())
        m_cells.at(index + 1)->textField()->setFocus(Qt::TabFocusReason);
}

void TBXFormTableView::focusPreviousField()
{
    const int index = m_cells.indexOf(focusedCell());
    // Covers both the first field (0) and no focused field (-1).
    if (index > 0)
        m_cells.at(index - 1)->textField()->setFocus(Qt::BacktabFocusReason);
}

void TBXFormTableView::endEditing(bool keepFocusInForm)
{
    bool wasEditing = false;
    for (TBXTextFieldCell *cell : std::as_const(m_cells)) {
        if (cell->textField()->hasFocus()) {
            wasEditing = true;
            // Clearing focus runs the focus handler below before it returns, which already hides
            // the bar. The lines at the end also cover a call made when no field had focus.
            cell->textField()->clearFocus();
        }
    }
    // The keyboard stays in the form: on its button rather than nowhere.
    if (keepFocusInForm && wasEditing && m_defaultButton && m_defaultButton->isVisible()
        && m_defaultButton->isEnabled())
        m_defaultButton->setFocus(Qt::OtherFocusReason);
    m_keyboardBar->hide();
    setViewportMargins(0, 0, 0, 0);
}

// Called for focus moves in the whole application, including those to no widget at all. A cell's
// field brings up the bar, and anything else outside the bar removes it along with its margin.
void TBXFormTableView::focusChanged(QWidget *now)
{
    TBXTextFieldCell *cell = nullptr;
    for (TBXTextFieldCell *c : std::as_const(m_cells)) {
        if (now && c->textField() == now)
            cell = c;
    }
    if (!cell) {
        // Focus moved to the bar's own buttons does not end editing.
        if (now && m_keyboardBar->isAncestorOf(now))
            return;
        m_keyboardBar->hide();
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    const int index = m_cells.indexOf(cell);
    // The first field has no previous and the last no next, so in a form with one cell both are
    // off.
    m_keyboardBar->setNavigationEnabled(index > 0, index + 1 < m_cells.size());
    // The margin comes before the scrolling below, which measures against the viewport. With the
    // old height the cell could end up behind the bar.
    setViewportMargins(0, 0, 0, TBXKeyboardBar::kHeight);
    placeKeyboardBar();
    m_keyboardBar->show();
    m_keyboardBar->raise();
    ensureWidgetVisible(cell);
}

void TBXFormTableView::placeKeyboardBar()
{
    // Measured from the form's own height, since the viewport ends above the strip reserved for
    // the bar.
    m_keyboardBar->setGeometry(
        0, height() - TBXKeyboardBar::kHeight, width(), TBXKeyboardBar::kHeight);
}

void TBXFormTableView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // No layout manages the bar, so it is moved by hand on each resize, even while hidden.
    placeKeyboardBar();
}
