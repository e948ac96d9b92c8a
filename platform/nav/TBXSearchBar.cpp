/*
 * Stacks a text field over an optional row of scope buttons and turns their events into the bar's
 * own signals. Focus, typing and Return set m_editing; endEditing clears it and emits
 * editingEnded, so one stretch of editing is reported once. A button's id in the group is its
 * index in m_scopeTitles, which selection, title lookup and shortening of long titles all rely on.
 * Selecting from code runs through the same toggle handler as a click, with m_selectingFromCode
 * holding back the signal.
 */
#include "TBXSearchBar.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXNavAppearance.h"
#include "TBXTextField.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Includes the layout's margins of 7 above and 7 below, which leaves 30 for the field itself.
constexpr int kFieldRowHeight = 44;
// The scope buttons: 30 points drawn inside a 44-point touch area.
constexpr int kScopeRowHeight = 8 + TBXAppearance::kMinimumTarget;
// Left free above and below the drawn button: (44 - 30) / 2 = 7. The style sheet applies it as a
// margin, so the strip still belongs to the button and takes touches.
constexpr int kScopeTouchMargin = (TBXAppearance::kMinimumTarget - 30) / 2;

// The scope buttons pick one of several: radio buttons, not check boxes.
class TBXScopeButtonAccessible : public TBXAccessibleButton
{
public:
    explicit TBXScopeButtonAccessible(QToolButton *button)
        : TBXAccessibleButton(button, QAccessible::RadioButton)
    {}

protected:
    void addState(QAccessible::State &state) const override
    {
        // The cast holds because the factory below builds this object for a QToolButton only.
        state.checkable = true;
        state.checked = static_cast<QToolButton *>(widget())->isChecked();
    }
};

QAccessibleInterface *tbxScopeButtonAccessible(QObject *object)
{
    // Registered under the class name QToolButton, so it can be asked about tool buttons that are
    // not scope buttons; null leaves those alone.
    auto *button = qobject_cast<QToolButton *>(object);
    if (!button || !button->property("tbxScopeButton").toBool())
        return nullptr;
    return new TBXScopeButtonAccessible(button);
}
} // namespace

TBXSearchBar::TBXSearchBar(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 7, 8, 7);
    layout->setSpacing(8);

    m_field = new TBXTextField(this);
    m_field->setClearButtonEnabled(true);
    // The field's clear button is a tool button of its own: it says what it does.
    for (QToolButton *clear : m_field->findChildren<QToolButton *>()) {
        clear->setAccessibleName(QCoreApplication::translate("TBXSearchBar", "Clear text"));
        // A click on the clear button leaves the keyboard in the field; if it took the focus, the
        // FocusOut would end editing.
        clear->setFocusPolicy(Qt::NoFocus);
    }
    m_field->setFont(TBXNavAppearance::font(15));
    TBXAppearance::follow(m_field, [field = m_field] {
        field->setStyleSheet(
            QStringLiteral("QLineEdit { background: %3; color: %4; border: 1px solid %2;"
                           " border-radius: 8px; padding: 2px 8px; }"
                           "QLineEdit:focus { border-color: %1; }")
                .arg(TBXNavAppearance::tintColor().name(),
                     // The field's edge 3:1 against the bar and the field.
                     TBXAppearance::color(TBXAppearance::ColorRole::Accessory).name(),
                     TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground).name(),
                     TBXAppearance::color(TBXAppearance::ColorRole::PrimaryText).name()));
    });
    // At large text the field grows with its text rather than cut it.
    m_field->ensurePolished();
    // The 14 is the layout's top and bottom margin. A size hint of 25 keeps the row at 44 and the
    // field at 30; a hint of 40 gives 54 and 40. Polishing first lets the style sheet's padding
    // and border count in the hint.
    m_fieldRowHeight = std::max(kFieldRowHeight, m_field->sizeHint().height() + 14);
    m_field->setMinimumHeight(m_fieldRowHeight - 14);
    m_field->installEventFilter(this);
    layout->addWidget(m_field);
    // textEdited comes from the user alone, textChanged from setText too: setting the text from
    // code is announced but does not start an editing stretch.
    connect(m_field, &QLineEdit::textEdited, this, [this] { m_editing = true; });
    connect(m_field, &QLineEdit::textChanged, this, &TBXSearchBar::textChanged);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // Return always ends editing, also for a text searched before.
        m_editing = true;
        // True just while editingEnded is being emitted, so a directly connected slot can tell
        // Return from a loss of focus; a queued one would find it false again. The field keeps the
        // focus, and leaving it later without further typing emits nothing more.
        m_endedByReturn = true;
        endEditing();
        m_endedByReturn = false;
    });

    m_scopeRow = new QWidget(this);
    m_scopeLayout = new QHBoxLayout(m_scopeRow);
    m_scopeLayout->setContentsMargins(0, 0, 0, 0);
    m_scopeLayout->setSpacing(0);
    m_scopeRow->setFixedHeight(kScopeRowHeight - 8);
    m_scopeRow->hide();
    layout->addWidget(m_scopeRow);
    m_scopeGroup = new QButtonGroup(this);
    m_scopeGroup->setExclusive(true);
    // Moving the selection toggles two buttons, the old one off and the new one on; the first of
    // these is dropped by the checked test.
    connect(m_scopeGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Only a change of the selected button counts; from code it is quiet.
        if (!checked || id == m_selectedScope)
            return;
        m_selectedScope = id;
        if (!m_selectingFromCode)
            emit selectedScopeButtonIndexChanged(id);
    });
    setAutoFillBackground(false);
}

TBXSearchBar::~TBXSearchBar() = default;

QString TBXSearchBar::text() const
{
    return m_field->text();
}

void TBXSearchBar::setText(const QString &text)
{
    m_field->setText(text);
}

QString TBXSearchBar::placeholder() const
{
    return m_field->placeholderText();
}

void TBXSearchBar::setPlaceholder(const QString &placeholder)
{
    m_field->setPlaceholderText(placeholder);
    // The placeholder doubles as the field's accessible name, so changing it also changes what a
    // screen reader says.
    m_field->setAccessibleName(placeholder);
}

void TBXSearchBar::setScopeButtonTitles(const QStringList &titles)
{
    // Works on a copy, since the loop takes buttons out of the group. They are deleted at once, so
    // do not call this from a slot on selectedScopeButtonIndexChanged: the button that sent it is
    // still at work.
    const QList<QAbstractButton *> old = m_scopeGroup->buttons();
    for (QAbstractButton *button : old) {
        m_scopeGroup->removeButton(button);
        delete button;
    }
    // Stored before the buttons are made, because eventFilter looks up a button's full title here
    // when it is resized.
    m_scopeTitles = titles;
    // A static initializer runs once per process, so several bars or repeated calls register the
    // factory a single time.
    static const bool registered = [] {
        TBXAccessibility::registerClass("QToolButton", tbxScopeButtonAccessible);
        return true;
    }();
    Q_UNUSED(registered)
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QToolButton(m_scopeRow);
        // Set before anything asks for the button's accessible interface.
        button->setProperty("tbxScopeButton", true);
        button->setText(titles.at(i));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFont(TBXNavAppearance::font(13));
        // The buttons share the row's width equally, whatever their titles
        // ask for: a long title elides rather than pushing the last button
        // out of the row.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        button->setMinimumWidth(0);
        // Rounded on the outer ends of the row only. Style sheets take one
        // radius per corner property (a CSS-like list of four is misread).
        const QString radius
            = titles.size() == 1 ? QStringLiteral("border-radius: 6px;")
              : i == 0
                  ? QStringLiteral("border-top-left-radius: 6px; border-bottom-left-radius: 6px;")
              : i == titles.size() - 1
                  ? QStringLiteral("border-top-right-radius: 6px; border-bottom-right-radius: 6px;")
                  : QStringLiteral("border-radius: 0;");
        // Each arg call fills the lowest placeholders still open, so the order matters: three
        // strings for %1 to %3, the touch margin for both %4, then %5 and %6. The left margin of
        // -1px lays a button's border over its neighbour's, so that the line between them is not
        // doubled.
        TBXAppearance::follow(button, [button, radius, first = i == 0] {
            button->setStyleSheet(
                QStringLiteral("QToolButton { border: 1px solid %1; color: %1; background: %5;"
                               " %2 margin-left: %3; margin-top: %4px;"
                               " margin-bottom: %4px; }"
                               "QToolButton:checked { background: %1; color: %6; }"
                               "QToolButton:focus { text-decoration: underline; }")
                    .arg(TBXNavAppearance::tintColor().name(),
                         radius,
                         first ? QStringLiteral("0") : QStringLiteral("-1px"))
                    .arg(kScopeTouchMargin)
                    .arg(TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground).name(),
                         TBXAppearance::color(TBXAppearance::ColorRole::TextOnFill).name()));
        });
        // Heard whole; shown ending in "…" when the button is too narrow
        // for it (a Dutch "Samenvatting" on a phone, or at large text).
        button->setAccessibleName(titles.at(i));
        button->installEventFilter(this);
        // The id must equal the title's index. A resize that comes before this call finds id -1 in
        // eventFilter and is ignored.
        m_scopeGroup->addButton(button, i);
        m_scopeLayout->addWidget(button);
    }
    // An earlier selection is not carried over: the first button is chosen without a signal, and
    // with no titles the value stays -1.
    m_selectedScope = -1;
    if (!titles.isEmpty())
        setSelectedScopeButtonIndex(0);
    m_scopeRow->setVisible(!titles.isEmpty());
    updateGeometry();
    adjustSize();
}

int TBXSearchBar::selectedScopeButtonIndex() const
{
    return m_scopeGroup->checkedId();
}

void TBXSearchBar::setSelectedScopeButtonIndex(int index)
{
    // An index without a button changes nothing. The flag needs to span setChecked alone, because
    // the group emits idToggled before that call returns.
    if (QAbstractButton *button = m_scopeGroup->button(index)) {
        m_selectingFromCode = true;
        button->setChecked(true);
        m_selectingFromCode = false;
    }
}

QString TBXSearchBar::selectedScopeButtonTitle() const
{
    const int index = m_scopeGroup->checkedId();
    // checkedId is -1 when there are no scope buttons, which gives an empty text.
    return index >= 0 && index < m_scopeTitles.size() ? m_scopeTitles.at(index) : QString();
}

QList<QWidget *> TBXSearchBar::scopeButtons() const
{
    QList<QWidget *> buttons;
    for (int i = 0; i < m_scopeTitles.size(); ++i)
        buttons.append(m_scopeGroup->button(i));
    return buttons;
}

void TBXSearchBar::resignFirstResponder()
{
    // Clearing the focus sends FocusOut through eventFilter, and that calls endEditing. Without
    // focus no such event would come, so it is called directly.
    if (m_field->hasFocus())
        m_field->clearFocus();
    else
        endEditing();
}

QSize TBXSearchBar::sizeHint() const
{
    // At normal text size 44 without scope buttons, and 44 + 8 + 44 = 96 with them; the 8 is the
    // layout's spacing between the two rows.
    return QSize(320, m_fieldRowHeight + (m_scopeTitles.isEmpty() ? 0 : kScopeRowHeight));
}

bool TBXSearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        auto *button = qobject_cast<QToolButton *>(watched);
        const int index = button ? m_scopeGroup->id(button) : -1;
        if (index >= 0 && index < m_scopeTitles.size()) {
            // Shortened from the stored title, not from the button's current text, so a button
            // that widens gets its full title back. The Ignored width policy keeps the new text
            // from changing the button's width in turn.
            const QString &title = m_scopeTitles.at(index);
            // The style sheet's border and a little room on each side.
            const int room = std::max(0, button->width() - 10);
            button->setText(button->fontMetrics().elidedText(title, Qt::ElideRight, room));
        }
    }
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn) {
            m_editing = true;
        } else if (event->type() == QEvent::FocusOut) {
            endEditing();
        } else if (event->type() == QEvent::KeyPress
                   && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down
                   && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
            // A plain Down is consumed here and passed on as a signal; with a modifier such as
            // Shift it goes to the field as usual.
            emit downFromField();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TBXSearchBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TBXAppearance::color(TBXAppearance::ColorRole::SearchBarBackground));
}

void TBXSearchBar::endEditing()
{
    // Return, loss of focus and resignFirstResponder can follow one another; the first to arrive
    // reports and the rest stop here. The flag is cleared before the signal, so a slot that takes
    // the focus away does not cause a second one.
    if (!m_editing)
        return;
    m_editing = false;
    emit editingEnded();
}
