/*
 * Lays out and paints one table row and presents it to assistive technology as a single list item.
 * Setters store state, call layoutParts() when the change affects how the width is divided, and
 * call update() when it affects the paint. The helpers accessoryWidth() and editingControlWidth()
 * feed the measuring, the geometry and the painting, so a change to either moves all three. The
 * labels and image of a fixed style are built on first access, and until then the content view is
 * free for a layout of the row's own. The accessible class keeps no copy of the row's state but
 * reads it from the cell at each query.
 */
#include "TBXTableViewCell.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXTableViewDataSource.h"

#include "TBXElidedLabel.h"
#include "TBXImageView.h"
#include "TBXTableView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <algorithm>

namespace {

// Floor for rows of a fixed style and for rows whose content reports no height; custom content
// with a height of its own may be lower.
constexpr int kMinimumRowHeight = 44;
// Above and below the built-in labels of a row of natural height.
constexpr int kStyleVerticalMargin = 11;
// Strip kept free at the right for the drawn chevron or checkmark; an accessory view brings its
// own width instead.
constexpr int kAccessoryWidth = 34;
// Strip at the left that holds the round delete control and pushes both the content and the
// separator to the right.
constexpr int kEditingControlWidth = 40;
// Also the height of the strips that paintEvent() adds to square off corners, so the two cannot
// drift apart.
constexpr int kGroupCornerRadius = 10;
using Role = TBXAppearance::ColorRole;
using TBXAppearance::setTextColor;

// Strips tags so that they are not read aloud: "<b>Due</b> today" becomes "Due today". Text that
// Qt does not take for rich text comes back untouched, so a plain "a < b" keeps its sign.
QString plainText(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString plain = text;
    plain.remove(tags);
    return plain;
}

// The pixmap is allocated in device pixels but drawn in logical ones: at a ratio of 2 it holds 44
// by 44 pixels while the painter still works in 22 by 22. The bar starts at 5.5, is 11 wide and is
// centred on the circle.
QPixmap deleteControlPixmap(qreal dpr)
{
    const int size = 22;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TBXAppearance::color(Role::DeleteAction));
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    painter.setBrush(TBXAppearance::color(Role::TextOnFill));
    painter.drawRoundedRect(QRectF(5.5, size / 2.0 - 1.25, size - 11, 2.5), 1, 1);
    return pixmap;
}

// Gives null for a row without a parent or with a grandparent of another type, so callers must
// check the result before using it.
TBXTableView *tableOf(const TBXTableViewCell *cell)
{
    // Rows live in the viewport of their table.
    QWidget *viewport = cell->parentWidget();
    return viewport ? qobject_cast<TBXTableView *>(viewport->parentWidget()) : nullptr;
}

// Rows read out as one list item whose name is the row's text; pressing it
// selects the row as a tap does.
class TableCellAccessible : public QAccessibleWidget
{
public:
    explicit TableCellAccessible(TBXTableViewCell *cell)
        : QAccessibleWidget(cell, QAccessible::ListItem)
    {}

    // A row belongs to its table's list, not to the viewport between them.
    QAccessibleInterface *parent() const override
    {
        // Without this a reader climbing from the row would land on the viewport, and the path up
        // would not match the table's own list of children.
        if (TBXTableView *table = tableOf(static_cast<TBXTableViewCell *>(widget())))
            return QAccessible::queryAccessibleInterface(table);
        return QAccessibleWidget::parent();
    }

    // A name or description set on the widget wins. Otherwise the name is put together from the
    // visible labels at each query, so it follows changes of text without being told.
    QString text(QAccessible::Text t) const override
    {
        auto *cell = static_cast<TBXTableViewCell *>(widget());
        if (t == QAccessible::Name) {
            if (!cell->accessibleName().isEmpty())
                return cell->accessibleName();
            return cell->accessibilityText();
        }
        // A description set on the row is left to the base class below, and so takes precedence
        // over the section heading.
        if (t == QAccessible::Description && cell->accessibleDescription().isEmpty()) {
            // The first row of a titled section says the section's heading
            // ("Borrowed items"): the keyboard moves over rows only, and a
            // reader would otherwise never say which section it entered.
            TBXTableView *table = tableOf(cell);
            const TBXIndexPath path = table ? table->indexPathForCell(cell) : TBXIndexPath();
            if (path.isValid() && path.row() == 0 && table->dataSource())
                return table->dataSource()->titleForHeaderInSection(table, path.section());
        }
        return QAccessibleWidget::text(t);
    }

    // The press action is offered just for rows that can be selected and sit in a table, since
    // activation goes through the table.
    QStringList actionNames() const override
    {
        auto *cell = static_cast<TBXTableViewCell *>(widget());
        if (cell->selectionStyle() == TBXTableViewCell::SelectionStyle::None || !tableOf(cell))
            return QAccessibleWidget::actionNames();
        return QAccessibleWidget::actionNames() << pressAction();
    }

    void doAction(const QString &actionName) override
    {
        auto *cell = static_cast<TBXTableViewCell *>(widget());
        if (actionName == pressAction()) {
            if (TBXTableView *table = tableOf(cell)) {
                const TBXIndexPath path = table->indexPathForCell(cell);
                // A cell that its table does not currently map to a row has an invalid path; the
                // press is then swallowed without effect and is not passed to the base class.
                if (path.isValid())
                    table->activateRowAtIndexPath(path);
            }
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QAccessible::State state() const override
    {
        auto *cell = static_cast<TBXTableViewCell *>(widget());
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = cell->selectionStyle() != TBXTableViewCell::SelectionStyle::None;
        s.selected = cell->isSelected();
        s.checkable = cell->isCheckable();
        s.checked = cell->isChecked();
        s.focusable = true;
        // Rows refuse real keyboard focus (see init()), so the highlight stands in for it. The
        // window must be active too, or a row in a background window would claim the focus.
        s.focused = cell->isHighlighted() && cell->window() && cell->window()->isActiveWindow();
        return s;
    }
};

// Qt asks the factories about the object's own class first and then about its base classes, so a
// subclass of the cell also arrives here under the base name. Returning null lets Qt go on to
// other factories.
QAccessibleInterface *cellAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TBXTableViewCell") && object && object->isWidgetType())
        return new TableCellAccessible(static_cast<TBXTableViewCell *>(object));
    return nullptr;
}

void installTableCellAccessibleFactory()
{
    // A static local is initialised once, so the factory is installed with the first row, and
    // later rows pay just for the check.
    static const bool installed = [] {
        QAccessible::installFactory(cellAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

TBXTableViewCell::TBXTableViewCell(QWidget *parent)
    : QWidget(parent)
{
    init(CellStyle::Default);
}

TBXTableViewCell::TBXTableViewCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_reuseIdentifier(reuseIdentifier)
{
    init(style);
}

TBXTableViewCell::~TBXTableViewCell() = default;

// Shared by both constructors. The content view gets no layout here, because it is not yet known
// whether the row will use a fixed style or a layout of its own.
void TBXTableViewCell::init(CellStyle style)
{
    installTableCellAccessibleFactory();
    m_style = style;
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    // paintEvent() fills the background itself, with rounded corners in grouped tables; an
    // automatic fill would paint over the cut-out corners.
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Wrapped text makes the height depend on the width, so layouts must ask heightForWidth()
    // instead of relying on the size hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TBXTableViewCell::CellStyle TBXTableViewCell::cellStyle() const
{
    return m_style;
}

QString TBXTableViewCell::reuseIdentifier() const
{
    return m_reuseIdentifier;
}

void TBXTableViewCell::setReuseIdentifier(const QString &identifier)
{
    m_reuseIdentifier = identifier;
}

QWidget *TBXTableViewCell::contentView() const
{
    return m_contentView;
}

// Installs a layout on the content view, which a widget can have just one of. A row with a custom
// layout must therefore not call textLabel(), detailTextLabel(), imageView() or setImageWidth(),
// all of which end up here.
void TBXTableViewCell::ensureStyleLayout()
{
    if (m_styleLayoutBuilt)
        return;
    m_styleLayoutBuilt = true;

    m_textLabel = new TBXElidedLabel(m_contentView);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_textLabel->setTextFormat(Qt::PlainText); // rows show server text: never markup
    m_textLabel->setFont(TBXAppearance::font(17));
    m_imageView = new TBXImageView(m_contentView);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setContentMode(TBXImageView::ContentMode::ScaleAspectFit);
    // A hidden widget takes no room in a box layout, so without an image the text starts right at
    // the left margin. The connection below shows the view once it has an image.
    m_imageView->hide();
    connect(m_imageView, &TBXImageView::imageChanged, this, [this] {
        m_imageView->setVisible(!m_imageView->image().isNull());
        // A width fixed through setImageWidth() stays as it is; otherwise the column is resized to
        // suit each new image.
        if (m_imageWidth <= 0)
            m_imageView->setFixedWidth(m_imageView->sizeHint().width());
    });
    if (m_style != CellStyle::Default) {
        m_detailTextLabel = new TBXElidedLabel(m_contentView);
        m_detailTextLabel->setObjectName(QStringLiteral("detailTextLabel"));
        m_detailTextLabel->setTextFormat(Qt::PlainText);
    }

    auto *row = new QHBoxLayout(m_contentView);
    // The top and bottom values are just a start: fitStyleMargins() replaces them at the next
    // layoutParts() and keeps the left and right ones.
    row->setContentsMargins(15, kStyleVerticalMargin, 15, kStyleVerticalMargin);
    row->setSpacing(15);
    switch (m_style) {
    case CellStyle::Default:
        row->addWidget(m_imageView);
        row->addWidget(m_textLabel, 1);
        break;
    case CellStyle::Value1:
        // The title keeps its words; a long value is shortened first.
        static_cast<TBXElidedLabel *>(m_textLabel)->setWholeTextShare(0.55);
        m_detailTextLabel->setFont(TBXAppearance::font(17));
        m_detailTextLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setTextColor(m_detailTextLabel, TBXAppearance::color(Role::DetailText));
        row->addWidget(m_imageView);
        row->addWidget(m_textLabel, 1);
        row->addWidget(m_detailTextLabel);
        break;
    case CellStyle::Value2:
        m_imageView->setParent(this);
        m_imageView->hide();
        m_textLabel->setFont(TBXAppearance::font(13, true));
        m_textLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A fixed caption width lines up the details of neighbouring rows whatever the length of
        // their captions.
        m_textLabel->setFixedWidth(91);
        setTextColor(m_textLabel, TBXAppearance::color(Role::SecondaryText));
        m_detailTextLabel->setFont(TBXAppearance::font(15));
        m_detailTextLabel->setWordWrap(true);
        row->setSpacing(6);
        row->addWidget(m_textLabel);
        row->addWidget(m_detailTextLabel, 1);
        break;
    case CellStyle::Subtitle: {
        m_detailTextLabel->setFont(TBXAppearance::font(12));
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(m_textLabel);
        column->addWidget(m_detailTextLabel);
        row->setContentsMargins(15, 6, 15, 6);
        row->addWidget(m_imageView);
        row->addLayout(column, 1);
        break;
    }
    }
}

QLabel *TBXTableViewCell::textLabel()
{
    ensureStyleLayout();
    return m_textLabel;
}

// Returns null for the Default style, which has no detail label; callers that do not know the
// style must check.
QLabel *TBXTableViewCell::detailTextLabel()
{
    ensureStyleLayout();
    return m_detailTextLabel;
}

TBXImageView *TBXTableViewCell::imageView()
{
    ensureStyleLayout();
    return m_imageView;
}

// Zero or less returns to the image's own width, taken at once from the current size hint and
// refreshed by the imageChanged handler from then on.
void TBXTableViewCell::setImageWidth(int width)
{
    ensureStyleLayout();
    m_imageWidth = width;
    if (width > 0)
        m_imageView->setFixedWidth(width);
    else
        m_imageView->setFixedWidth(m_imageView->sizeHint().width());
}

TBXTableViewCell::AccessoryType TBXTableViewCell::accessoryType() const
{
    return m_accessoryType;
}

void TBXTableViewCell::setAccessoryType(AccessoryType type)
{
    if (m_accessoryType == type)
        return;
    // Taken before the type changes, so that only a real change of the checked state is announced.
    // Going from None to the chevron, or ticking a row that is not checkable, stays silent.
    const bool wasChecked = isChecked();
    m_accessoryType = type;
    layoutParts();
    update();
    if (wasChecked != isChecked())
        announceCheckedState();
}

void TBXTableViewCell::setCheckable(bool checkable)
{
    if (m_checkable == checkable)
        return;
    m_checkable = checkable;
    announceCheckedState();
}

void TBXTableViewCell::announceCheckedState()
{
    // These bits say which states may have changed, not their new values;
    // TableCellAccessible::state() supplies the values when asked.
    QAccessible::State changed;
    changed.checkable = true;
    changed.checked = true;
    TBXAccessibility::announceStateChanged(this, changed);
}

QWidget *TBXTableViewCell::accessoryView() const
{
    return m_accessoryView;
}

// Takes ownership of the view and deletes the previous one, so callers must not hold on to the old
// pointer. Null removes the view, and a drawn accessory type shows again.
void TBXTableViewCell::setAccessoryView(QWidget *view)
{
    if (m_accessoryView == view)
        return;
    // The guarded pointer turns null if the view was destroyed elsewhere, and deleting null does
    // nothing.
    delete m_accessoryView.data();
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutParts();
    update();
}

TBXTableViewCell::SelectionStyle TBXTableViewCell::selectionStyle() const
{
    return m_selectionStyle;
}

void TBXTableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    update();
}

bool TBXTableViewCell::isSelected() const
{
    return m_selected;
}

// The animation argument is ignored: the new state appears with the next paint.
void TBXTableViewCell::setSelected(bool selected, bool)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

bool TBXTableViewCell::isHighlighted() const
{
    return m_highlighted;
}

void TBXTableViewCell::setHighlighted(bool highlighted, bool)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

// A separate flag marks a custom inset, so even an inset of all zeros counts as custom and
// overrides the table's default.
QMargins TBXTableViewCell::separatorInset() const
{
    return m_customSeparatorInset ? m_separatorInset : m_defaultSeparatorInset;
}

void TBXTableViewCell::setSeparatorInset(const QMargins &inset)
{
    m_separatorInset = inset;
    m_customSeparatorInset = true;
    update();
}

bool TBXTableViewCell::hasCustomSeparatorInset() const
{
    return m_customSeparatorInset;
}

void TBXTableViewCell::resetSeparatorInset()
{
    m_customSeparatorInset = false;
    update();
}

void TBXTableViewCell::setTableInset(const QMargins &inset)
{
    if (m_defaultSeparatorInset == inset)
        return;
    m_defaultSeparatorInset = inset;
    // A custom inset hides the default, so nothing visible changes and no repaint is needed. The
    // new default is still stored for a later resetSeparatorInset().
    if (!m_customSeparatorInset)
        update();
}

// An invalid colour means "use the role". Setting a colour leaves the role stored, and setting a
// role clears the colour, so whichever was set last applies.
QColor TBXTableViewCell::backgroundColor() const
{
    return m_backgroundColor.isValid() ? m_backgroundColor : TBXAppearance::color(m_backgroundRole);
}

void TBXTableViewCell::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void TBXTableViewCell::setBackgroundColor(TBXAppearance::ColorRole role)
{
    m_backgroundColor = QColor();
    m_backgroundRole = role;
    update();
}

bool TBXTableViewCell::isEditing() const
{
    return m_editing;
}

void TBXTableViewCell::setEditing(bool editing, bool)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    // Leaving editing also takes back an open delete confirmation, which would otherwise remain
    // with no round control to close it.
    if (!editing)
        m_showingDelete = false;
    // Built once, when an editable row first enters editing. Later changes just show or hide it in
    // layoutParts().
    if (editing && m_canEdit && !m_editingControl) {
        auto *control = new QToolButton(this);
        control->setObjectName(QStringLiteral("editingControl"));
        control->setAutoRaise(true);
        control->setFocusPolicy(Qt::NoFocus);
        // The colours are baked into the pixmap, so a change of appearance needs a new drawing and
        // not just a repaint.
        TBXAppearance::follow(control, [this, control] {
            control->setIcon(QIcon(deleteControlPixmap(devicePixelRatioF())));
        });
        control->setIconSize(QSize(22, 22));
        control->setStyleSheet(
            QStringLiteral("QToolButton { border: none; background: transparent; }"));
        control->setAccessibleName(QCoreApplication::translate("TBXTableView", "Delete"));
        connect(control, &QToolButton::clicked, this, [this] {
            // Toggles before the signal goes out, so a listener that asks
            // showsDeleteConfirmation() already gets the new state.
            setShowingDeleteConfirmation(!m_showingDelete, true);
            emit editingControlTapped();
        });
        m_editingControl = control;
    }
    layoutParts();
    update();
}

bool TBXTableViewCell::showsDeleteConfirmation() const
{
    return m_showingDelete;
}

QPushButton *TBXTableViewCell::deleteConfirmationButton() const
{
    return m_deleteButton;
}

QWidget *TBXTableViewCell::editingControl() const
{
    return m_editingControl;
}

// Prepares the button without showing it; whether it is visible depends on the confirmation state,
// which layoutParts() applies.
void TBXTableViewCell::setDeleteConfirmationTitle(const QString &title)
{
    if (!m_deleteButton) {
        m_deleteButton = new QPushButton(this);
        m_deleteButton->setObjectName(QStringLiteral("deleteConfirmationButton"));
        m_deleteButton->setFocusPolicy(Qt::NoFocus);
        m_deleteButton->setFont(TBXAppearance::font(17));
        QPushButton *button = m_deleteButton;
        TBXAppearance::follow(button, [button] {
            button->setStyleSheet(
                QStringLiteral(
                    "QPushButton { background: %1; color: %2; border: none; padding: 0 15px; }")
                    .arg(TBXAppearance::color(Role::DeleteAction).name(),
                         TBXAppearance::color(Role::TextOnFill).name()));
        });
        m_deleteButton->hide();
        connect(m_deleteButton, &QPushButton::clicked, this, &TBXTableViewCell::deleteConfirmed);
    }
    // The text must be set before the layout, because the width of the button comes from its size
    // hint.
    m_deleteButton->setText(title);
    layoutParts();
}

void TBXTableViewCell::setShowingDeleteConfirmation(bool showing, bool)
{
    // The button has to exist before the flag is set, since the geometry takes its width into
    // account. A title set earlier is kept; the default applies just when there is no button yet.
    if (showing && !m_deleteButton)
        setDeleteConfirmationTitle(QCoreApplication::translate("TBXTableView", "Delete"));
    if (m_showingDelete == showing)
        return;
    m_showingDelete = showing;
    layoutParts();
    update();
}

void TBXTableViewCell::prepareForReuse()
{
    m_selected = false;
    m_highlighted = false;
    // A row handed to another row must not carry its tick or its being
    // checkable (assistive technology would read it as checked).
    setAccessoryType(AccessoryType::None);
    setCheckable(false);
    setEditing(false);
    // Needed besides setEditing(false), which returns early when the row was not in editing and
    // then leaves an open confirmation in place.
    setShowingDeleteConfirmation(false);
    update();
}

QString TBXTableViewCell::accessibilityText() const
{
    struct Part
    {
        QPoint position;
        QString text;
    };
    QList<Part> parts;
    // The search is recursive, so labels in custom layouts and inside an accessory view are read
    // out too.
    const auto labels = findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        // Asks whether the label would show if the row itself did, so a row not yet on screen
        // still has a name.
        if (!label->isVisibleTo(this) || label->text().isEmpty())
            continue;
        // A label that shows its text shortened names the whole of it.
        const QString whole
            = label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
        parts.append({label->mapTo(this, QPoint(0, 0)), plainText(whole).simplified()});
    }
    // Top to bottom, then left to right, by the labels' top left corners: a title at (15, 11)
    // comes before a value at (200, 11), giving "Title, Value". The heights are compared exactly,
    // so a label that starts one pixel higher is read first. Equal positions keep their child
    // order.
    std::stable_sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) {
        return a.position.y() != b.position.y() ? a.position.y() < b.position.y()
                                                : a.position.x() < b.position.x();
    });
    QStringList texts;
    for (const Part &part : parts) {
        if (!part.text.isEmpty())
            texts.append(part.text);
    }
    return texts.join(QStringLiteral(", "));
}

bool TBXTableViewCell::hasHeightForWidth() const
{
    return true;
}

int TBXTableViewCell::heightForWidth(int width) const
{
    // The text wraps in what the other parts leave: a 320 wide row with a chevron measures its
    // content at 286, and at 246 while the editing control shows as well.
    int contentWidth = width - accessoryWidth() - editingControlWidth();
    if (m_showingDelete && m_deleteButton)
        contentWidth -= m_deleteButton->sizeHint().width();
    contentWidth = std::max(contentWidth, 1);
    int height = 0;
    if (QLayout *layout = m_contentView->layout()) {
        height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(contentWidth)
                                             : layout->totalSizeHint().height();
        // For example, a label 20 high squeezed to margins of 2 measures 24; adding 22 and taking
        // off 4 gives 42. Without this, a row once made short would go on asking for less than its
        // natural height.
        if (m_styleLayoutBuilt) {
            // Measured with the margins of a row of natural height, however
            // short a table made this one.
            const QMargins margins = layout->contentsMargins();
            height += 2 * kStyleVerticalMargin - margins.top() - margins.bottom();
        }
    } else {
        height = m_contentView->sizeHint().height();
    }
    // A bare content view has no valid size hint, so an empty row gets the minimum height instead
    // of vanishing.
    if (m_styleLayoutBuilt || height <= 0)
        height = std::max(height, kMinimumRowHeight);
    return height;
}

QSize TBXTableViewCell::sizeHint() const
{
    // A nominal width for layouts that ask for a hint first; the real height follows from
    // heightForWidth().
    const int width = 320;
    return {width, heightForWidth(width)};
}

void TBXTableViewCell::setSeparatorVisible(bool visible)
{
    if (m_separatorVisible == visible)
        return;
    m_separatorVisible = visible;
    update();
}

bool TBXTableViewCell::isSeparatorVisible() const
{
    return m_separatorVisible;
}

void TBXTableViewCell::setSeparatorColor(const QColor &color)
{
    if (m_separatorColor == color)
        return;
    m_separatorColor = color;
    update();
}

void TBXTableViewCell::setGroupPosition(GroupPosition position)
{
    if (m_groupPosition == position)
        return;
    m_groupPosition = position;
    update();
}

TBXTableViewCell::GroupPosition TBXTableViewCell::groupPosition() const
{
    return m_groupPosition;
}

void TBXTableViewCell::setCanEdit(bool canEdit)
{
    if (m_canEdit == canEdit)
        return;
    m_canEdit = canEdit;
    if (m_editing) {
        // The flag is dropped so that setEditing(true) does not return early. That call then
        // builds the control if the row has just become editable, and lays out the parts either
        // way.
        m_editing = false;
        setEditing(true);
    } else {
        layoutParts();
    }
}

bool TBXTableViewCell::canEdit() const
{
    return m_canEdit;
}

// A view takes precedence over the drawn type. The extra 15 is the gap to the right edge that
// layoutParts() leaves: a view 50 wide takes up 65.
int TBXTableViewCell::accessoryWidth() const
{
    if (m_accessoryView)
        return m_accessoryView->sizeHint().width() + 15;
    return m_accessoryType == AccessoryType::None ? 0 : kAccessoryWidth;
}

int TBXTableViewCell::editingControlWidth() const
{
    // A row that cannot be edited keeps its full width while the table around it is in editing
    // mode.
    return (m_editing && m_canEdit) ? kEditingControlWidth : 0;
}

QRect TBXTableViewCell::contentRect() const
{
    int left = editingControlWidth();
    int right = width() - accessoryWidth();
    // The delete button covers the accessory strip, so the further left of the two edges counts:
    // in a 320 wide row with a chevron, a 90 wide button moves the right edge from 286 to 230.
    if (m_showingDelete && m_deleteButton)
        right = std::min(right, width() - m_deleteButton->sizeHint().width());
    return QRect(left, 0, std::max(0, right - left), height());
}

// The parts of the row are placed by hand and not by a layout, so whatever changes a width, a
// title or the editing state must end up here. It is safe to repeat, as it derives everything from
// the current state.
void TBXTableViewCell::layoutParts()
{
    const QRect content = contentRect();
    // Done before the content view is resized, so that its layout already works with the final
    // margins.
    if (m_styleLayoutBuilt)
        fitStyleMargins(content.height());
    m_contentView->setGeometry(content);
    if (m_editingControl) {
        m_editingControl->setGeometry(0, 0, kEditingControlWidth, height());
        m_editingControl->setVisible(m_editing && m_canEdit);
    }
    if (m_accessoryView) {
        const QSize hint = m_accessoryView->sizeHint();
        const int right = (m_showingDelete && m_deleteButton)
                              ? width() - m_deleteButton->sizeHint().width()
                              : width();
        m_accessoryView->setGeometry(
            right - hint.width() - 15, (height() - hint.height()) / 2, hint.width(), hint.height());
    }
    if (m_deleteButton) {
        const int w = m_deleteButton->sizeHint().width();
        m_deleteButton->setGeometry(width() - w, 0, w, height());
        m_deleteButton->setVisible(m_showingDelete);
        // Parts created later lie on top by default; raising the button keeps an accessory view or
        // the content from covering it.
        if (m_showingDelete)
            m_deleteButton->raise();
    }
}

void TBXTableViewCell::fitStyleMargins(int height)
{
    // A table may make a row shorter than its labels with their margins (a
    // 24-point row of 17-point text): the margins give way so the text stays
    // whole and centred instead of being squeezed out of sight.
    QLayout *layout = m_contentView->layout();
    if (!layout)
        return;
    const QMargins margins = layout->contentsMargins();
    // The size hint includes the current margins; taking them off gives the height of the contents
    // alone, whatever an earlier call had set.
    const int inner = layout->sizeHint().height() - margins.top() - margins.bottom();
    // With contents 20 high, a row of 24 gets margins of 2, a row of 44 would get 12 and is held
    // to 11, and a row of 16 would get -2 and is raised to 0.
    const int vertical = std::clamp((height - inner) / 2, 0, kStyleVerticalMargin);
    // Setting margins invalidates the layout, so equal values are skipped.
    if (vertical != margins.top() || vertical != margins.bottom())
        layout->setContentsMargins(margins.left(), vertical, margins.right(), vertical);
}

void TBXTableViewCell::resizeEvent(QResizeEvent *)
{
    layoutParts();
}

void TBXTableViewCell::changeEvent(QEvent *event)
{
    // A new font changes the size hints from which the parts are placed. The resize event does not
    // cover this, as the row itself may keep its size.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        layoutParts();
    QWidget::changeEvent(event);
}

void TBXTableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    // A row without a selection style keeps its plain background even while it is selected or
    // highlighted.
    const bool showHighlight
        = (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None;
    const QColor fill = showHighlight ? TBXAppearance::color(Role::Highlight) : backgroundColor();

    const bool roundTop
        = m_groupPosition == GroupPosition::Single || m_groupPosition == GroupPosition::Top;
    const bool roundBottom
        = m_groupPosition == GroupPosition::Single || m_groupPosition == GroupPosition::Bottom;
    // Middle rows and rows of plain tables have no round corner and take the simple rectangle
    // below.
    if (roundTop || roundBottom) {
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal r = kGroupCornerRadius;
        QPainterPath path;
        path.addRoundedRect(bounds, r, r);
        // Square off the corners that join a neighbouring row.
        if (!roundTop)
            path.addRect(QRectF(bounds.left(), bounds.top(), bounds.width(), r));
        // In a Top row 44 high this covers the strip from 34 to 44, so the lower corners become
        // square and meet the next row.
        if (!roundBottom)
            path.addRect(QRectF(bounds.left(), bounds.bottom() - r, bounds.width(), r));
        // The added strips overlap the rounded shape. The default odd-even rule would leave those
        // overlaps unfilled; the winding rule fills them.
        path.setFillRule(Qt::WindingFill);
        painter.fillPath(path.simplified(), fill);
        painter.setRenderHint(QPainter::Antialiasing, false);
    } else if (fill.alpha() > 0) {
        painter.fillRect(bounds, fill);
    }

    if (m_accessoryType != AccessoryType::None && !m_accessoryView) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        int right = width();
        if (m_showingDelete && m_deleteButton)
            right -= m_deleteButton->sizeHint().width();
        // In a 320 wide row the centre is at 301, so the chevron spans 297.5 to 304 and the
        // checkmark 294 to 306, both within the strip that starts at 286.
        const qreal cx = right - 15 - 4;
        const qreal cy = height() / 2.0;
        QPen pen(m_accessoryType == AccessoryType::DisclosureIndicator
                     ? TBXAppearance::color(Role::Accessory)
                     : palette().color(QPalette::Highlight),
                 m_accessoryType == AccessoryType::DisclosureIndicator ? 2.0 : 2.2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        if (m_accessoryType == AccessoryType::DisclosureIndicator) {
            const QPointF chevron[3] = {{cx - 3.5, cy - 6.5}, {cx + 3, cy}, {cx - 3.5, cy + 6.5}};
            painter.drawPolyline(chevron, 3);
        } else {
            const QPointF check[3] = {{cx - 7, cy}, {cx - 2.5, cy + 5}, {cx + 5, cy - 6}};
            painter.drawPolyline(check, 3);
        }
        // Brings back the pen and the antialiasing setting from before the mark, so neither
        // reaches the separator below.
        painter.restore();
    }

    // The last row of a group ends at the group's edge, so a line there would have nothing to
    // separate.
    const bool lastInGroup = roundBottom;
    if (m_separatorVisible && !lastInGroup) {
        const QMargins inset = separatorInset();
        // The line moves along with the content: an inset of 15 starts at 55 while the editing
        // control is shown.
        const qreal left = inset.left() + editingControlWidth();
        const qreal right = width() - inset.right();
        if (right > left) {
            // One device pixel whatever the scale: 0.5 logical units at a ratio of 2. The lower
            // bound of 1 keeps the line from growing thicker than one unit.
            const qreal hairline = 1.0 / std::max<qreal>(1.0, devicePixelRatioF());
            painter.fillRect(QRectF(left, height() - hairline, right - left, hairline),
                             m_separatorColor.isValid() ? m_separatorColor
                                                        : TBXAppearance::color(Role::Separator));
        }
    }
}
