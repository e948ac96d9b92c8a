#pragma once

#include "TBXAlertAction.h"
#include "TBXWindowOverlay.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QAbstractButton;

// Alerts (a centred card: bold title, message, buttons) and action sheets
// (buttons rising from the bottom, the cancel button apart), shown inside
// the window over a dimmed backdrop. Pressing a button closes the alert and
// then runs that button's handler, once.
//
// Tests find what is showing with visibleAlerts()/currentAlert(), read it and
// press a button with triggerAction(); setNextAnswer() queues the button that
// the next alert shown presses by itself.
class TBXAlertController : public TBXWindowOverlay
{
    Q_OBJECT
public:
    enum Style { Alert, ActionSheet };

    TBXAlertController(const QString &title,
                       const QString &message,
                       Style style = Alert,
                       QWidget *parent = nullptr);
    ~TBXAlertController() override;

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    // What assistive technology calls it: its accessible name if set, else
    // its title, else its message, else the name of what had the keyboard
    // when it showed (the row or button that opened it), else its first
    // button's title. Never empty for an alert with a button.
    QString spokenName() const;
    Style style() const { return m_style; }

    void addAction(const TBXAlertAction &action);
    void addAction(const QString &title,
                   TBXAlertAction::Style style = TBXAlertAction::Default,
                   std::function<void()> handler = {});
    QList<TBXAlertAction> actions() const { return m_actions; }
    QStringList actionTitles() const;

    // Shows the alert in the window of the given widget. An alert without
    // actions gets none: it stays until dismissed by code.
    void showIn(QWidget *context);
    bool isShowing() const { return m_showing; }
    // Presses the button with that title, as a tap would; false when there is
    // none or the alert is no longer showing.
    bool triggerAction(const QString &actionTitle);
    // Closes without running any handler.
    void dismiss();

    // The common case: a title, a message and one "OK" button without effect.
    static TBXAlertController *showMessage(QWidget *context,
                                           const QString &title,
                                           const QString &message,
                                           const QString &buttonTitle = QStringLiteral("OK"));

    // Test hooks.
    static QList<TBXAlertController *> visibleAlerts();
    static TBXAlertController *currentAlert();
    static void setNextAnswer(const QString &actionTitle);
    static void clearNextAnswers();

    // The card holding title, message and buttons (the buttons' group on an
    // action sheet), in this widget's coordinates.
    QRect cardGeometry() const;

    // The button that has focus when the alert shows and that Return presses
    // when no other has focus: the only button, else the first of the default
    // style, else the cancel button.
    QString defaultActionTitle() const;

signals:
    void finished(const QString &actionTitle);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void overlayResized() override;

private:
    QList<QAbstractButton *> buttons() const;
    void focusDefaultButton();

    void build();
    void animateIn();
    void layoutAlert();
    void layoutSheet();
    void close();

    QString m_title;
    QString m_message;
    QString m_openerName;
    Style m_style;
    QList<TBXAlertAction> m_actions;
    bool m_showing = false;
    bool m_done = false;
    QWidget *m_card = nullptr;
    QWidget *m_cancelCard = nullptr;
};
