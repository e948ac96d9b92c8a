/*
 * Shows an alert or an action sheet as a modal overlay, lets the user pick one action and reports
 * the choice. Actions are collected first; showIn() then registers the overlay, builds its cards,
 * animates them in and moves the focus. Clicks, keys and queued answers end in triggerAction(),
 * which finds the action by its title, closes the overlay, runs the handler and emits finished().
 * The flags m_showing and m_done make an object good for one showing, after which it deletes
 * itself. The list of open alerts and the queue of prepared answers are shared by the whole
 * process.
 */
#include "TBXAlertController.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXKeyboard.h"
#include "TBXNavAppearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
const int kAlertWidth = 270;
const int kAlertButtonHeight = 44;
const int kSheetButtonHeight = 57;
// Serves as the sheet's side margin, its distance from the bottom edge and the gap between its two
// cards.
const int kSheetMargin = 8;

// Open alerts in the order they were shown, which is why currentAlert() can take the last one. The
// entries do not own the alerts.
QList<QPointer<TBXAlertController>> &alertRegistry()
{
    static QList<QPointer<TBXAlertController>> alerts;
    return alerts;
}

// Titles waiting to be pressed, first in, first out; showIn() takes one for each alert it shows.
QStringList &nextAnswers()
{
    static QStringList answers;
    return answers;
}

// White rounded card with hairline separators between its rows.
class Card : public QWidget
{
public:
    explicit Card(QWidget *parent)
        : QWidget(parent)
    {}
    // Lines in the card's own coordinates, filled in by the layout methods while they place the
    // rows.
    QList<QLineF> separators;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 13, 13);
        p.fillPath(path, TBXAppearance::color(TBXAppearance::ColorRole::AlertBackground));
        // Clipping to the rounded outline keeps separators from sticking out at the corners.
        p.setClipPath(path);
        p.setPen(QPen(TBXAppearance::color(TBXAppearance::ColorRole::AlertEdge), 0.5));
        for (const QLineF &line : separators)
            p.drawLine(line);
    }
};

// A flat button for one action. Its text is the full action title, which focusDefaultButton() and
// keyPressEvent() use to get from a button back to its action; shortening happens only while
// painting.
class AlertButton : public QAbstractButton
{
public:
    AlertButton(const TBXAlertAction &action, int pixelSize, QWidget *parent)
        : QAbstractButton(parent)
        , m_style(action.style())
        , m_pixelSize(pixelSize)
    {
        setText(action.title());
        setAccessibleName(action.title());
        // Focus comes to the buttons from the alert itself and by Tab.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (isDown())
            p.fillRect(rect(), TBXAppearance::color(TBXAppearance::ColorRole::PressedOverlay));
        TBXKeyboard::paintFocusRing(p, this, rect().adjusted(2, 2, -2, -2));
        p.setFont(TBXNavAppearance::font(m_pixelSize, m_style == TBXAlertAction::Cancel));
        p.setPen(m_style == TBXAlertAction::Destructive ? TBXNavAppearance::destructiveColor()
                                                        : TBXNavAppearance::tintColor());
        // The 16 pixels taken off for eliding match the 8 pixels of inset on either side. Half of
        // a 270 pixel alert is 135 wide, which leaves 119 for the title.
        p.drawText(rect().adjusted(8, 0, -8, 0),
                   Qt::AlignCenter,
                   p.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 16));
    }

private:
    TBXAlertAction::Style m_style;
    int m_pixelSize;
};

QLabel *
makeLabel(const QString &text, int pixelSize, bool bold, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Titles and messages may hold characters that look like markup; plain text shows them as they
    // are.
    label->setTextFormat(Qt::PlainText);
    // Wrapping lets heightForWidth() return the height of several lines, which the layouts rely on
    // to place the next row.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(TBXNavAppearance::font(pixelSize, bold));
    TBXAppearance::setTextColor(label, color);
    return label;
}

// An alert reads as an alert named by its title (or its message when it has
// none); an action sheet as a dialog.
class AlertAccessible : public QAccessibleWidget
{
public:
    explicit AlertAccessible(TBXAlertController *alert)
        : QAccessibleWidget(alert,
                            alert->style() == TBXAlertController::Alert ? QAccessible::AlertMessage
                                                                        : QAccessible::Dialog)
    {}

    QString text(QAccessible::Text t) const override
    {
        auto *alert = static_cast<TBXAlertController *>(widget());
        if (t == QAccessible::Name)
            return alert->spokenName();
        // The message is the description only beside a title. Without a title it can already be
        // the name from spokenName(), and a reader would say it twice.
        if (t == QAccessible::Description && alert->accessibleDescription().isEmpty())
            return alert->title().isEmpty() ? QString() : alert->message();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = true;
        return s;
    }
};

QAccessibleInterface *alertAccessible(QObject *object)
{
    return new AlertAccessible(static_cast<TBXAlertController *>(object));
}
} // namespace

TBXAlertController::TBXAlertController(const QString &title,
                                       const QString &message,
                                       Style style,
                                       QWidget *parent)
    : TBXWindowOverlay(AlertLevel, parent)
    , m_title(title)
    , m_message(message)
    , m_style(style)
{
    TBXAccessibility::registerClass("TBXAlertController", alertAccessible);
    setModalForFocus(true);
    // Focus goes to the buttons, never to the backdrop.
    setFocusPolicy(Qt::NoFocus);
    hide();
}

TBXAlertController::~TBXAlertController()
{
    // Covers an alert destroyed without close(), for instance along with its parent.
    alertRegistry().removeAll(this);
    alertRegistry().removeAll(nullptr);
}

// Takes the first text that is not empty: an explicit accessible name, the title, the message, the
// opener's name, then the first action. A sheet without title or message, opened from a focused
// button "Share", is therefore called "Share".
QString TBXAlertController::spokenName() const
{
    if (!accessibleName().isEmpty())
        return accessibleName();
    if (!m_title.isEmpty())
        return m_title;
    if (!m_message.isEmpty())
        return m_message;
    if (!m_openerName.isEmpty())
        return m_openerName;
    return m_actions.isEmpty() ? QString() : m_actions.first().title();
}

void TBXAlertController::addAction(const TBXAlertAction &action)
{
    m_actions.append(action);
    // The arrangement depends on the number of actions, so an addition on screen rebuilds the
    // cards: a third action turns an alert's side-by-side pair into a stack.
    if (m_showing)
        build();
}

void TBXAlertController::addAction(const QString &title,
                                   TBXAlertAction::Style style,
                                   std::function<void()> handler)
{
    addAction(TBXAlertAction(title, style, std::move(handler)));
}

QStringList TBXAlertController::actionTitles() const
{
    QStringList titles;
    for (const TBXAlertAction &a : m_actions)
        titles.append(a.title());
    return titles;
}

void TBXAlertController::showIn(QWidget *context)
{
    // m_done is never reset, so an alert that was closed cannot be shown again; create a new one.
    if (m_showing || m_done)
        return;
    m_showing = true;
    alertRegistry().append(this);
    // Named after what opened it when it has no words of its own: the
    // focused control, or the focused row of a list.
    m_openerName.clear();
    // Must be read before focusDefaultButton() below, after which the focused widget would be one
    // of the alert's own buttons.
    if (QWidget *opener = QApplication::focusWidget()) {
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(opener)) {
            // A list reports its current row as the focus child, while a plain control has none or
            // returns itself; in that case the control's own name is used.
            QAccessibleInterface *child = iface->focusChild();
            if (child && child != iface)
                m_openerName = child->text(QAccessible::Name);
            if (m_openerName.isEmpty())
                m_openerName = iface->text(QAccessible::Name);
        }
    }
    if (context)
        attachTo(context);
    // The order matters: layoutSheet() derives the card width from the overlay's width, so
    // attaching comes first, and animateIn() takes the positions set here as its end points.
    build();
    animateIn();
    if (context)
        focusDefaultButton();
    // Sent once the opener's name is stored, because a reader reacts by asking for the alert's
    // name.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
    if (!nextAnswers().isEmpty()) {
        const QString answer = nextAnswers().takeFirst();
        // Queued, so that the caller of showIn() gets control back and can connect to finished()
        // before the answer arrives. With the alert as context object, the call is dropped if the
        // alert is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, answer] {
                if (!triggerAction(answer))
                    qWarning("Queued answer \"%s\" matches no button of the alert",
                             qPrintable(answer));
            },
            Qt::QueuedConnection);
    }
}

// Presses the action with this title, as if its button had been clicked. The first match wins, so
// titles within one alert need to be distinct. Returns false, with nothing changed, when the alert
// is not open or has no such action.
bool TBXAlertController::triggerAction(const QString &actionTitle)
{
    if (!m_showing || m_done)
        return false;
    for (const TBXAlertAction &action : std::as_const(m_actions)) {
        if (action.title() != actionTitle)
            continue;
        // Closed before the handler runs, so that the handler may show the
        // next alert and find this one gone.
        const std::function<void()> handler = action.handler();
        close();
        if (handler)
            handler();
        // close() only schedules the deletion, so the object can still emit here. Listeners hear
        // of the choice after the handler has run.
        emit finished(actionTitle);
        return true;
    }
    return false;
}

// Closes without choosing: no handler runs, not even that of a Cancel action, and finished()
// carries an empty title. It also works on an alert that was never shown, which can then no longer
// be shown.
void TBXAlertController::dismiss()
{
    if (m_done)
        return;
    close();
    emit finished(QString());
}

// Common end of triggerAction() and dismiss(). The flags change first, so a nested call to either,
// or to showIn(), returns at once.
void TBXAlertController::close()
{
    m_done = true;
    m_showing = false;
    alertRegistry().removeAll(this);
    // Focus returns to where it was; the handler, which runs after, may move it on.
    returnFocus();
    // Hiding comes after the focus has been handed back; Qt moves the focus on by itself when the
    // widget holding it is hidden.
    hide();
    // Deferred because this often runs inside the clicked() signal of a child button, which must
    // outlive its own signal.
    deleteLater();
}

// Picks the action for the activation key and the initial focus: a sole action, else the first
// Default, else the first Cancel, else the first of all. With "Delete" (Destructive) and "Keep"
// (Cancel) the answer is "Keep", so a destructive action is not preselected while a milder one
// exists.
QString TBXAlertController::defaultActionTitle() const
{
    if (m_actions.size() == 1)
        return m_actions.first().title();
    for (const TBXAlertAction &a : m_actions) {
        if (a.style() == TBXAlertAction::Default)
            return a.title();
    }
    for (const TBXAlertAction &a : m_actions) {
        if (a.style() == TBXAlertAction::Cancel)
            return a.title();
    }
    return m_actions.isEmpty() ? QString() : m_actions.first().title();
}

QList<QAbstractButton *> TBXAlertController::buttons() const
{
    QList<QAbstractButton *> result = findChildren<QAbstractButton *>();
    // In reading order: top to bottom, left to right.
    std::sort(result.begin(), result.end(), [this](QAbstractButton *a, QAbstractButton *b) {
        // Buttons may sit in different cards, so their positions are compared in the overlay's
        // coordinates. A pair side by side has equal y, and x decides.
        const QPoint pa = a->mapTo(this, QPoint(0, 0));
        const QPoint pb = b->mapTo(this, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return result;
}

void TBXAlertController::focusDefaultButton()
{
    const QString title = defaultActionTitle();
    QAbstractButton *target = nullptr;
    const QList<QAbstractButton *> all = buttons();
    for (QAbstractButton *b : all) {
        // Takes the first button with the title. Without any actions the target stays null.
        if (b->text() == title && !target)
            target = b;
    }
    enterFocus(target);
}

// One-button alert without a handler. The returned object deletes itself after closing, so a
// caller that keeps it should hold it through a QPointer.
TBXAlertController *TBXAlertController::showMessage(QWidget *context,
                                                    const QString &title,
                                                    const QString &message,
                                                    const QString &buttonTitle)
{
    auto *alert = new TBXAlertController(title, message, Alert);
    alert->addAction(buttonTitle, TBXAlertAction::Cancel);
    alert->showIn(context);
    return alert;
}

QList<TBXAlertController *> TBXAlertController::visibleAlerts()
{
    QList<TBXAlertController *> result;
    for (const QPointer<TBXAlertController> &a : alertRegistry()) {
        // A guarded pointer turns null when its alert is destroyed, hence the check before reading
        // the flag.
        if (a && a->m_showing)
            result.append(a);
    }
    return result;
}

TBXAlertController *TBXAlertController::currentAlert()
{
    const QList<TBXAlertController *> alerts = visibleAlerts();
    return alerts.isEmpty() ? nullptr : alerts.last();
}

// The title is not checked here; a mismatch shows up as a warning once an alert has taken it.
// Several calls answer several alerts in turn.
void TBXAlertController::setNextAnswer(const QString &actionTitle)
{
    nextAnswers().append(actionTitle);
}

// An answer left in the queue would otherwise press a button of whichever alert is shown next.
void TBXAlertController::clearNextAnswers()
{
    nextAnswers().clear();
}

// The main card only, without a sheet's separate Cancel card; an empty rectangle before the first
// build.
QRect TBXAlertController::cardGeometry() const
{
    return m_card ? m_card->geometry() : QRect();
}

void TBXAlertController::build()
{
    // Deleted at once rather than later, so that buttons() cannot find the old buttons next to the
    // new ones.
    delete m_card;
    delete m_cancelCard;
    m_card = nullptr;
    m_cancelCard = nullptr;
    if (m_style == Alert)
        layoutAlert();
    else
        layoutSheet();
}

void TBXAlertController::layoutAlert()
{
    auto *card = new Card(this);
    m_card = card;
    // Text width with 16 pixels of padding on either side: 270 - 32 = 238.
    const int inner = kAlertWidth - 32;
    // y runs down the card and ends as its height. A title 21 high and a message 16 high give 20 +
    // 21 + 4 + 16 + 20 = 81, and one row of buttons makes it 125.
    int y = 20;
    if (!m_title.isEmpty()) {
        QLabel *label = makeLabel(
            m_title, 17, true, TBXAppearance::color(TBXAppearance::ColorRole::PrimaryText), card);
        const int h = label->heightForWidth(inner);
        label->setGeometry(16, y, inner, h);
        y += h + 4;
    }
    if (!m_message.isEmpty()) {
        QLabel *label = makeLabel(m_message,
                                  13,
                                  false,
                                  TBXAppearance::color(TBXAppearance::ColorRole::PrimaryText),
                                  card);
        const int h = label->heightForWidth(inner);
        label->setGeometry(16, y, inner, h);
        y += h;
    }
    y += 20;
    // Two buttons side by side with the cancel button first; otherwise one
    // under the other with the cancel button last.
    QList<TBXAlertAction> ordered;
    // Two passes keep the caller's order among the other actions while Cancel moves to its place:
    // "Cancel, Save" for a pair, "Save, Discard, Cancel" for three.
    for (const TBXAlertAction &a : std::as_const(m_actions)) {
        if (a.style() != TBXAlertAction::Cancel)
            ordered.append(a);
    }
    for (const TBXAlertAction &a : std::as_const(m_actions)) {
        if (a.style() == TBXAlertAction::Cancel) {
            if (m_actions.size() == 2)
                ordered.prepend(a);
            else
                ordered.append(a);
        }
    }
    if (ordered.size() == 2) {
        card->separators.append(QLineF(0, y, kAlertWidth, y));
        card->separators.append(
            QLineF(kAlertWidth / 2.0, y, kAlertWidth / 2.0, y + kAlertButtonHeight));
        for (int i = 0; i < 2; ++i) {
            auto *b = new AlertButton(ordered.at(i), 17, card);
            // Multiplying before dividing gives x = 0 and x = 135.
            b->setGeometry(i * kAlertWidth / 2, y, kAlertWidth / 2, kAlertButtonHeight);
            const QString title = ordered.at(i).title();
            // The title is captured by value; a reference into m_actions could dangle once
            // addAction() makes the list grow.
            connect(b, &QAbstractButton::clicked, this, [this, title] { triggerAction(title); });
        }
        y += kAlertButtonHeight;
    } else {
        // Runs for one action or for three and more. With none, the card ends below its text.
        for (const TBXAlertAction &a : std::as_const(ordered)) {
            card->separators.append(QLineF(0, y, kAlertWidth, y));
            auto *b = new AlertButton(a, 17, card);
            b->setGeometry(0, y, kAlertWidth, kAlertButtonHeight);
            const QString title = a.title();
            connect(b, &QAbstractButton::clicked, this, [this, title] { triggerAction(title); });
            y += kAlertButtonHeight;
        }
    }
    card->resize(kAlertWidth, y);
    // The new card still sits at the overlay's origin; this centres it.
    overlayResized();
    // A child created under a parent that is already visible stays hidden until it is shown
    // explicitly, as happens when addAction() rebuilds.
    card->show();
    update();
}

void TBXAlertController::layoutSheet()
{
    // 375 stands in while the overlay has no width yet.
    const int available = width() > 0 ? width() : 375;
    // An overlay 375 wide gives a card of 359; from 416 on, the card stays at 400.
    const int cardWidth = qMin(available - 2 * kSheetMargin, 400);
    const int inner = cardWidth - 32;
    auto *card = new Card(this);
    m_card = card;
    int y = 0;
    // Without any text y stays 0, so the first button starts at the card's top and gets no
    // separator above it.
    if (!m_title.isEmpty() || !m_message.isEmpty()) {
        y = 14;
        if (!m_title.isEmpty()) {
            QLabel *label = makeLabel(m_title,
                                      13,
                                      true,
                                      TBXAppearance::color(TBXAppearance::ColorRole::DetailText),
                                      card);
            const int h = label->heightForWidth(inner);
            label->setGeometry(16, y, inner, h);
            y += h + 2;
        }
        if (!m_message.isEmpty()) {
            QLabel *label = makeLabel(m_message,
                                      13,
                                      false,
                                      TBXAppearance::color(TBXAppearance::ColorRole::DetailText),
                                      card);
            const int h = label->heightForWidth(inner);
            label->setGeometry(16, y, inner, h);
            y += h;
        }
        y += 14;
    }
    const TBXAlertAction *cancel = nullptr;
    bool first = true;
    for (const TBXAlertAction &a : std::as_const(m_actions)) {
        // The first Cancel action gets a card of its own below the others; a further one stays in
        // the main card as an ordinary row.
        if (a.style() == TBXAlertAction::Cancel && !cancel) {
            // Points into m_actions, which stays unchanged until the pointer is last used below.
            cancel = &a;
            continue;
        }
        if (!first || y > 0)
            card->separators.append(QLineF(0, y, cardWidth, y));
        first = false;
        auto *b = new AlertButton(a, 20, card);
        b->setGeometry(0, y, cardWidth, kSheetButtonHeight);
        const QString title = a.title();
        connect(b, &QAbstractButton::clicked, this, [this, title] { triggerAction(title); });
        y += kSheetButtonHeight;
    }
    card->resize(cardWidth, y);
    // A sheet whose only content is Cancel has a main card of height 0, which is hidden but still
    // takes part in the positioning.
    card->setVisible(y > 0);
    if (cancel) {
        auto *cancelCard = new Card(this);
        m_cancelCard = cancelCard;
        auto *b = new AlertButton(*cancel, 20, cancelCard);
        b->setGeometry(0, 0, cardWidth, kSheetButtonHeight);
        const QString title = cancel->title();
        connect(b, &QAbstractButton::clicked, this, [this, title] { triggerAction(title); });
        cancelCard->resize(cardWidth, kSheetButtonHeight);
        cancelCard->show();
    }
    overlayResized();
    update();
}

void TBXAlertController::animateIn()
{
    const int duration = TBXNavAppearance::durationFor(true, 250);
    // Without an animation the cards simply stay where overlayResized() put them.
    if (duration == 0 || !m_card)
        return;
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(duration);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    if (m_style == ActionSheet) {
        // The sheet rises from below the window's bottom edge.
        const QPoint cardEnd = m_card->pos();
        const QPoint cancelEnd = m_cancelCard ? m_cancelCard->pos() : QPoint();
        // Distance from the upper card's top to the bottom edge. In an overlay 667 high with that
        // card at y = 480 it is 187, so the card starts at 667, just out of sight.
        const int rise = height() - qMin(cardEnd.y(), m_cancelCard ? cancelEnd.y() : cardEnd.y());
        // Guarded pointers, because build() deletes the cards if an action is added while they are
        // still moving.
        const QPointer<QWidget> card = m_card;
        const QPointer<QWidget> cancel = m_cancelCard;
        connect(animation,
                &QVariantAnimation::valueChanged,
                this,
                [card, cancel, cardEnd, cancelEnd, rise](const QVariant &v) {
                    // Shrinks from the full rise to 0 as the value goes from 0 to 1; with a rise
                    // of 187, the value 0.5 gives 94.
                    const int offset = qRound(rise * (1.0 - v.toReal()));
                    if (card)
                        card->move(cardEnd + QPoint(0, offset));
                    if (cancel)
                        cancel->move(cancelEnd + QPoint(0, offset));
                });
        // The end points were fixed at the start, so the cards are placed anew in case the overlay
        // was resized or rebuilt meanwhile.
        connect(animation, &QVariantAnimation::finished, this, [this] { overlayResized(); });
        // Moves the cards to the start position now, so they do not appear at their final place
        // first.
        m_card->move(cardEnd + QPoint(0, rise));
        if (m_cancelCard)
            m_cancelCard->move(cancelEnd + QPoint(0, rise));
    } else {
        // Set on the overlay itself, so the dimmed backdrop fades in together with the card.
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0);
        setGraphicsEffect(effect);
        connect(animation, &QVariantAnimation::valueChanged, effect, [effect](const QVariant &v) {
            effect->setOpacity(v.toReal());
        });
        // Removing the effect also deletes it, and the overlay is painted directly again.
        connect(
            animation, &QVariantAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    }
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Positions the cards for the overlay's current size without measuring them again: a sheet keeps
// the width it had when it was built. Does nothing before the first build.
void TBXAlertController::overlayResized()
{
    if (!m_card)
        return;
    if (m_style == Alert) {
        m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
        return;
    }
    // Works upwards from the bottom. With a height of 667, a Cancel card of 57 goes to y = 659 -
    // 57 = 602; the remaining bottom is 594, and a main card of 114 lands at 480.
    int bottom = height() - kSheetMargin;
    const int x = (width() - m_card->width()) / 2;
    if (m_cancelCard) {
        m_cancelCard->move(x, bottom - m_cancelCard->height());
        bottom -= m_cancelCard->height() + kSheetMargin;
    }
    m_card->move(x, bottom - m_card->height());
}

void TBXAlertController::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), TBXNavAppearance::dimmingColor());
}

void TBXAlertController::mousePressEvent(QMouseEvent *event)
{
    // A touch beside an action sheet cancels it; beside an alert it does
    // nothing.
    if (m_style == ActionSheet) {
        for (const TBXAlertAction &a : std::as_const(m_actions)) {
            if (a.style() == TBXAlertAction::Cancel) {
                // Goes through triggerAction(), so the Cancel handler runs and finished() carries
                // its title, unlike dismiss(). A sheet without a Cancel action stays open.
                triggerAction(a.title());
                return;
            }
        }
    }
    // An accepted press is not passed on to the parent widget behind the overlay.
    event->accept();
}

void TBXAlertController::keyPressEvent(QKeyEvent *event)
{
    // Escape needs a Cancel action; without one it closes nothing.
    if (event->key() == Qt::Key_Escape) {
        for (const TBXAlertAction &a : std::as_const(m_actions)) {
            if (a.style() == TBXAlertAction::Cancel) {
                triggerAction(a.title());
                return;
            }
        }
    }
    if (TBXKeyboard::isActivationKey(event)) {
        // The focused button, else the default one.
        QString title = defaultActionTitle();
        for (QAbstractButton *b : buttons()) {
            // A focused button overrides the default action; its text is the title triggerAction()
            // looks for.
            if (b->hasFocus())
                title = b->text();
        }
        // Empty when there are no actions, so the key then has no effect.
        if (!title.isEmpty())
            triggerAction(title);
        return;
    }
    // Other keys that arrive here stop at the alert instead of travelling up to the parent.
    event->accept();
}
