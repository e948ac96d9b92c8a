/*
 * A form row with a label, a text field and a mark for its state, plus a message line below for
 * invalid input. Each change of text runs the validator, and its result passes through setState to
 * the message line, the mark and the stateChanged signal. An error stays hidden until the field
 * has lost focus once, which m_left records; from then on it follows each keystroke. The message
 * line changes the row's height, so size hint and layout both ask isInformationRowVisible.
 */
#include "TBXTextFieldCell.h"

#include "TBXAppearance.h"
#include "TBXNavAppearance.h"
#include "TBXTextField.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {
const int kInset = 15;
const int kMarkSize = 22;
} // namespace

TBXTextFieldCell::TBXTextFieldCell(const QString &label,
                                   const QString &placeholder,
                                   QWidget *parent)
    : QWidget(parent)
{
    // With a fixed vertical policy a layout gives the row exactly the height from sizeHint, which
    // is how the message line gets its room.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_label = new QLabel(label, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(TBXNavAppearance::font(17));
    m_field = new TBXTextField(this);
    m_field->setFrame(false);
    m_field->setFont(TBXNavAppearance::font(17));
    m_field->setPlaceholderText(placeholder);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_field->installEventFilter(this);
    // The label names the field for assistive technology.
    m_label->setBuddy(m_field);
    m_information = new QLabel(this);
    m_information->setTextFormat(Qt::PlainText);
    m_information->setWordWrap(true);
    m_information->setFont(TBXNavAppearance::font(13));
    TBXAppearance::setTextColor(m_information, TBXAppearance::ColorRole::InvalidText);
    m_information->hide();
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Validation comes first, so a listener to textChanged already finds the state that
        // belongs to the new text.
        validate();
        emit textChanged(text);
    });
    connect(m_field, &QLineEdit::returnPressed, this, &TBXTextFieldCell::returnPressed);
    // Giving focus to the cell puts it in the field.
    setFocusProxy(m_field);
}

TBXTextFieldCell::~TBXTextFieldCell()
{
    // The field outlives this destructor briefly; its focus-out must not
    // reach a half-destroyed cell.
    m_field->removeEventFilter(this);
    disconnect(m_field, nullptr, this, nullptr);
}

QString TBXTextFieldCell::label() const
{
    return m_label->text();
}

void TBXTextFieldCell::setLabel(const QString &label)
{
    m_label->setText(label);
}

QString TBXTextFieldCell::placeholder() const
{
    return m_field->placeholderText();
}

void TBXTextFieldCell::setPlaceholder(const QString &placeholder)
{
    m_field->setPlaceholderText(placeholder);
}

QString TBXTextFieldCell::text() const
{
    return m_field->text();
}

void TBXTextFieldCell::setText(const QString &text)
{
    // Text set from code takes the same path as typing: it is validated and reported. Setting the
    // text the field already has does neither, since QLineEdit then sends no textChanged.
    m_field->setText(text);
}

bool TBXTextFieldCell::isSecureTextEntry() const
{
    return m_field->echoMode() == QLineEdit::Password;
}

void TBXTextFieldCell::setSecureTextEntry(bool secure)
{
    m_field->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    // Starts from the present hints, so the ones chosen by setKeyboardType survive turning secure
    // entry on or off.
    Qt::InputMethodHints hints = m_field->inputMethodHints();
    hints.setFlag(Qt::ImhHiddenText, secure);
    hints.setFlag(Qt::ImhSensitiveData, secure);
    hints.setFlag(Qt::ImhNoPredictiveText, secure);
    m_field->setInputMethodHints(hints);
}

void TBXTextFieldCell::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    // Clears the flags that any keyboard type can set, so nothing is left of the previous type,
    // and keeps the others. A secure field switched to EmailKeyboard still has ImhHiddenText.
    Qt::InputMethodHints hints = m_field->inputMethodHints()
                                 & ~(Qt::ImhLatinOnly | Qt::ImhEmailCharactersOnly
                                     | Qt::ImhDigitsOnly | Qt::ImhNoAutoUppercase);
    switch (type) {
    case DefaultKeyboard:
        break;
    case AsciiKeyboard:
        hints |= Qt::ImhLatinOnly | Qt::ImhNoAutoUppercase;
        break;
    case EmailKeyboard:
        hints |= Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
        break;
    case NumberKeyboard:
        hints |= Qt::ImhDigitsOnly;
        break;
    }
    m_field->setInputMethodHints(hints);
}

void TBXTextFieldCell::setLabelWidth(int width)
{
    m_labelWidth = width;
    relayout();
}

int TBXTextFieldCell::preferredLabelWidth() const
{
    // The extra 12 includes the 4 that relayout keeps free after the label. Text 60 wide asks for
    // 72; the label then gets 68, and the field starts at 15 + 72 = 87.
    return m_label->fontMetrics().horizontalAdvance(m_label->text()) + 12;
}

void TBXTextFieldCell::setValidator(Validator validator)
{
    // Text already in the field is not judged now, but at its next change or when validate() is
    // called.
    m_validator = std::move(validator);
}

void TBXTextFieldCell::validate()
{
    // Without a validator, typing leaves a state set through setState as it is.
    if (!m_validator)
        return;
    const Validation result = m_validator(m_field->text());
    setState(result.state, result.message);
}

void TBXTextFieldCell::setState(State state, const QString &message)
{
    // Compared before the members are overwritten. An unchanged result costs no layout and sends
    // no signal, while a new message alone does send stateChanged, with the same state.
    const bool changed = state != m_state || message != m_message;
    m_state = state;
    m_message = message;
    if (!changed)
        return;
    updateInformationRow();
    update();
    emit stateChanged(state);
}

void TBXTextFieldCell::setShowsCheckmarkWhenValid(bool shows)
{
    m_checkmark = shows;
    update();
}

bool TBXTextFieldCell::isInformationRowVisible() const
{
    // A warning shows its mark but not its message; the message line is for invalid input alone.
    return m_left && m_state == Invalid && !m_message.isEmpty();
}

QString TBXTextFieldCell::informationText() const
{
    return isInformationRowVisible() ? m_message : QString();
}

void TBXTextFieldCell::updateInformationRow()
{
    const bool visible = isInformationRowVisible();
    m_information->setText(visible ? m_message : QString());
    // Read out with the field: why it is not accepted.
    m_field->setAccessibleDescription(visible ? m_message : QString());
    // isVisibleTo asks whether the label would show if the cell did. isVisible() is false while
    // the cell itself is hidden, and would make this comparison wrong then.
    if (visible != m_information->isVisibleTo(this)) {
        m_information->setVisible(visible);
        updateGeometry();
    }
    relayout();
}

QSize TBXTextFieldCell::sizeHint() const
{
    int h = kRowHeight;
    if (isInformationRowVisible()) {
        // Before the first layout the width is 0, and 320 stands in for it, giving 320 - 2 * 15 =
        // 290 for the text. The lower limit of 100 keeps a very narrow cell from yielding a tiny
        // or negative width.
        const int w = qMax(100, width() > 0 ? width() : 320) - 2 * kInset;
        // relayout gives the label 4 of these 10 extra pixels; the other 6 stay free below it.
        h += m_information->heightForWidth(w) + 10;
    }
    return QSize(320, h);
}

bool TBXTextFieldCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn) {
            emit editingBegan();
        } else if (event->type() == QEvent::FocusOut) {
            // Any loss of focus counts, as the reason is not examined, and nothing here resets the
            // flag. The message line is updated before editingEnded goes out, so listeners find it
            // in its final form.
            m_left = true;
            updateInformationRow();
            emit editingEnded();
        }
    }
    // The filter only watches: the event still goes on to the field, which needs it for its cursor
    // and selection.
    return QWidget::eventFilter(watched, event);
}

void TBXTextFieldCell::mousePressEvent(QMouseEvent *event)
{
    // A touch anywhere on the row puts the keyboard into its field.
    m_field->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void TBXTextFieldCell::relayout()
{
    const int fieldLeft = kInset + m_labelWidth;
    m_label->setGeometry(kInset, 0, m_labelWidth - 4, kRowHeight);
    // Room for the mark is kept even when none is drawn, so the text does not shift when one
    // appears. With width 320 and label width 100 the field runs from 115 to 279, and the mark
    // starts at 283.
    m_field->setGeometry(
        fieldLeft, 0, qMax(0, width() - fieldLeft - kMarkSize - kInset - 4), kRowHeight);
    if (isInformationRowVisible()) {
        const int w = width() - 2 * kInset;
        m_information->setGeometry(kInset, kRowHeight, w, m_information->heightForWidth(w) + 4);
    }
}

void TBXTextFieldCell::resizeEvent(QResizeEvent *)
{
    relayout();
}

void TBXTextFieldCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF mark(
        width() - kInset - kMarkSize, (kRowHeight - kMarkSize) / 2.0, kMarkSize, kMarkSize);
    switch (m_state) {
    case Valid:
        if (m_checkmark) {
            QPainterPath tick;
            // Measured from the corner of the 22-pixel square, the tick runs from (4, 11) down to
            // (9, 17) and up to (19, 5).
            tick.moveTo(mark.left() + 4, mark.center().y());
            tick.lineTo(mark.left() + 9, mark.bottom() - 5);
            tick.lineTo(mark.right() - 3, mark.top() + 5);
            p.setPen(QPen(
                TBXNavAppearance::tintColor(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tick);
        }
        break;
    case Warning:
    case Invalid: {
        // The same rule as for the message: no error mark while the user is still typing for the
        // first time. A warning is shown at once.
        if (m_state == Invalid && !m_left)
            break;
        p.setPen(Qt::NoPen);
        p.setBrush(TBXAppearance::color(m_state == Invalid
                                            ? TBXAppearance::ColorRole::InvalidText
                                            : TBXAppearance::ColorRole::WarningMark));
        p.drawEllipse(mark.adjusted(2, 2, -2, -2));
        p.setPen(TBXAppearance::color(TBXAppearance::ColorRole::TextOnFill));
        p.setFont(TBXNavAppearance::font(13, true));
        p.drawText(mark, Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    case None:
        break;
    }
    if (isInformationRowVisible()) {
        // Hairline between the row and its information.
        p.setPen(QPen(TBXNavAppearance::hairlineColor(), 0.5));
        p.drawLine(QPointF(kInset, kRowHeight), QPointF(width(), kRowHeight));
    }
}
