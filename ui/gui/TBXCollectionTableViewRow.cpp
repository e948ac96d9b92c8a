/*
 * Builds and lays out one shelf row: a title and a button in a header band, with the item strip
 * below it and a centred message over the strip when a text for it is set. The text setters store
 * the full string, refresh the widgets and end in the same layout pass that a resize triggers.
 * Spoken names are derived from the stored strings, not from what the labels display. A button
 * click reaches the owner through a replaceable callback, which is dropped when the row is reused.
 */
#include "TBXCollectionTableViewRow.h"

#include "TBXAppearance.h"
#include "TBXCollectionView.h"
#include "TBXFonts.h"
#include "TBXTextMetrics.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>

#include <QPushButton>
#include <cmath>

namespace {

// A shelf reads out as a group named after the shelf's title.
class RowAccessible : public QAccessibleWidget
{
public:
    explicit RowAccessible(TBXCollectionTableViewRow *row)
        : QAccessibleWidget(row, QAccessible::Grouping)
    {}

    QString text(QAccessible::Text t) const override
    {
        // Read from the row at each query, so a row reused for another shelf is announced by its
        // new title.
        if (t == QAccessible::Name)
            return static_cast<TBXCollectionTableViewRow *>(widget())->title();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *rowAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TBXCollectionTableViewRow") && object && object->isWidgetType())
        return new RowAccessible(static_cast<TBXCollectionTableViewRow *>(object));
    // A null result lets Qt go on to its other factories for this object.
    return nullptr;
}

void installAccessibleFactory()
{
    // The initialiser of a function-local static runs once, however many rows are constructed.
    static const bool installed = [] {
        QAccessible::installFactory(rowAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// "See All" opens with Return and Enter as a link does, not only with the
// push button's Space.
class CollectionRowSeeAllButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && event->modifiers() == Qt::NoModifier) {
            // The click is emitted from a timer shortly afterwards, so the action block runs after
            // this handler has returned.
            animateClick();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

TBXCollectionTableViewRow::TBXCollectionTableViewRow(QWidget *parent)
    : TBXTableViewCell(CellStyle::Default, QString(), parent)
{
    installAccessibleFactory();
    setSelectionStyle(SelectionStyle::None);
    QWidget *content = contentView();
    m_titleLabel = new QLabel(content);
    m_titleLabel->setFont(TBXFonts::boldSystemFont(17));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    TBXAppearance::setTextColor(m_titleLabel, TBXAppearance::ColorRole::PrimaryText);

    m_seeAllButton = new CollectionRowSeeAllButton(content);
    m_seeAllButton->setFlat(true);
    m_seeAllButton->setFont(TBXFonts::systemFont(15));
    m_seeAllButton->setCursor(Qt::PointingHandCursor);
    TBXAppearance::follow(m_seeAllButton, [button = m_seeAllButton] {
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: none; color: %1; padding: 4px 0; }"
                           "QPushButton:focus { text-decoration: underline; }")
                .arg(TBXAppearance::color(TBXAppearance::ColorRole::Tint).name()));
    });
    // Touch lifted inside the button.
    connect(m_seeAllButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, and the block is empty before one is set and
        // after reuse.
        if (m_actionBlock)
            m_actionBlock();
    });

    m_collectionView = new TBXCollectionView(content);
    m_collectionView->setItemSize(QSize(85, 0));
    m_collectionView->setContentInsets(0, 10);
    m_emptyLabel = new QLabel(content);
    m_emptyLabel->setObjectName(QStringLiteral("emptyShelf"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setFont(TBXFonts::systemFont(15));
    // The label lies over the strip, so mouse events have to pass through it.
    m_emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    TBXAppearance::setTextColor(m_emptyLabel, TBXAppearance::ColorRole::SecondaryText);
    m_emptyLabel->hide();
    // Tab visits the strip before the button, although the button stands above it.
    setTabOrder(m_collectionView, m_seeAllButton);
}

TBXCollectionTableViewRow::~TBXCollectionTableViewRow() = default;

void TBXCollectionTableViewRow::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
    updateAccessibleNames();
    layoutParts();
}

void TBXCollectionTableViewRow::setSeeAllText(const QString &text)
{
    m_seeAllText = text;
    m_seeAllButton->setText(text);
    updateAccessibleNames();
    layoutParts();
}

void TBXCollectionTableViewRow::setEmptyText(const QString &text)
{
    m_emptyText = text;
    m_emptyLabel->setText(text);
    m_emptyLabel->setAccessibleName(text);
    m_emptyLabel->setVisible(!text.isEmpty());
    layoutParts();
}

void TBXCollectionTableViewRow::setActionBlock(std::function<void()> block)
{
    m_actionBlock = std::move(block);
}

void TBXCollectionTableViewRow::prepareForReuse()
{
    TBXTableViewCell::prepareForReuse();
    // Only the block is cleared here; title, button text and empty text stay until they are set
    // again, so binding a shelf has to set them all.
    m_actionBlock = nullptr;
}

void TBXCollectionTableViewRow::resizeEvent(QResizeEvent *event)
{
    TBXTableViewCell::resizeEvent(event);
    layoutParts();
}

int TBXCollectionTableViewRow::headerHeight()
{
    // A line height of 20.3 gives 21 + 4 = 25, so 36 applies; 33.2 gives 34 + 4 = 38. The 4
    // matches the gap that the layout leaves above the title.
    return std::max(36,
                    int(std::ceil(TBXTextMetrics::lineHeight(TBXFonts::boldSystemFont(17)))) + 4);
}

void TBXCollectionTableViewRow::layoutParts()
{
    const int w = width();
    const QSize buttonSize = m_seeAllButton->sizeHint();
    // With a header of 36 and a button 28 high, the top is (36 - 28) / 2 + 2 = 6.
    const QRect shown(w - TBXAppearance::kRowInset - buttonSize.width(),
                      (headerHeight() - buttonSize.height()) / 2 + 2,
                      buttonSize.width(),
                      buttonSize.height());
    // The touch area around the words is 44 x 44 points and lies over the
    // top of the covers.
    // Kept inside the row (its words then sit a point or two lower).
    QRect area = TBXAppearance::touchArea(shown);
    // In that example a centred area 44 high would start at -2; moved to 0, it reaches 8 below the
    // header.
    area.moveTop(std::max(0, area.top()));
    m_seeAllButton->setGeometry(area);
    // The strip and the empty label were created after the button and would otherwise stack above
    // it, taking the clicks where they overlap.
    m_seeAllButton->raise();
    const int titleWidth = std::max(0, shown.x() - 8 - TBXAppearance::kRowInset);
    m_titleLabel->setGeometry(TBXAppearance::kRowInset, 4, titleWidth, headerHeight() - 4);
    // Elided from the stored title, not from the label's own text, so a shortened title regains
    // its words when the row widens.
    m_titleLabel->setText(
        m_titleLabel->fontMetrics().elidedText(m_title, Qt::ElideRight, titleWidth));
    // A row 215 high with a header of 36 leaves the strip 215 - 36 - 4 = 175; a row too short for
    // both gives it 0, not a negative height.
    m_collectionView->setGeometry(0, headerHeight(), w, std::max(0, height() - headerHeight() - 4));
    m_emptyLabel->setGeometry(m_collectionView->geometry().adjusted(
        TBXAppearance::kRowInset, 0, -TBXAppearance::kRowInset, 0));
}

void TBXCollectionTableViewRow::updateAccessibleNames()
{
    m_collectionView->setAccessibleName(m_title);
    // The arrow after "See All" is decoration; read out it is "greater".
    QString spoken = m_seeAllText;
    // Removes spaces and arrows in any mix, from the end only: "See All >" loses the arrow, then
    // the space, and becomes "See All".
    while (!spoken.isEmpty()
           && (spoken.back().isSpace() || spoken.back() == QLatin1Char('>')
               || spoken.back() == QChar(0x203A)))
        spoken.chop(1);
    // The title is appended, as in "See All, Fiction", to tell apart buttons that carry the same
    // words on every shelf.
    m_seeAllButton->setAccessibleName(
        m_title.isEmpty() ? spoken : QStringLiteral("%1, %2").arg(spoken, m_title));
}
