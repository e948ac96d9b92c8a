// Alerts, action sheets and the progress overlay, as screens and tests meet
// them: shown inside the window, found by tests, answered once.
#include "TBXAlertController.h"
#include "TBXAppearance.h"
#include "TBXBarButton.h"
#include "TBXBarButtonItem.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationBar.h"
#include "TBXNavigationController.h"
#include "TBXProgressOverlay.h"
#include "TBXScreen.h"
#include "TBXWindow.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
void grab(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("TBX_GRAB_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

// Finds a button by its exact text anywhere below the alert, so a test can read its place or click
// it with the mouse instead of calling triggerAction(). Null when no button has the title; the
// first match wins when two share it.
QAbstractButton *buttonTitled(QWidget *alert, const QString &title)
{
    for (QAbstractButton *b : alert->findChildren<QAbstractButton *>()) {
        if (b->text() == title)
            return b;
    }
    return nullptr;
}
} // namespace

// Open alerts, queued answers, the colour scheme and the animation duration are reached through
// static calls and are not tied to one window. init(), cleanup() and a guard in the scheme test
// put them back, so that a failed test does not disturb the next.
class TestNavOverlays : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void alertIsFoundReadAndAnsweredOnce();
    void alertShowsInsideTheWindow();
    void sheetButtonsHideWhatIsBehind_data();
    void sheetButtonsHideWhatIsBehind();
    void alertButtonsLayout_data();
    void alertButtonsLayout();
    void tappingAButtonRunsItsHandler();
    void handlerMayShowTheNextAlert();
    void nextAnswerQueue();
    void actionSheetCancelAndDestructive();
    void animatedSheetRisesIntoPlace();
    void actionSheetTouchBesideCancels();
    void alertStaysAboveLaterModalScreens();

    void progressOverlayShowAndHide();
    void progressOverlayBlocksInputAndFollowsSize();
    void progressOverlayMakesWhatItCoversInert();

private:
    std::unique_ptr<TBXWindow> m_window;
    // The screen most tests show things on. progressOverlayMakesWhatItCoversInert() puts a
    // navigation controller in its place and does not touch this pointer afterwards.
    TBXScreen *m_root = nullptr;
};

void TestNavOverlays::init()
{
    TBXNavAppearance::setAnimationDuration(0);
    // An answer left in the queue by a failed test would press a button in the first alert of this
    // one.
    TBXAlertController::clearNextAnswers();
    m_window = std::make_unique<TBXWindow>();
    m_window->resize(375, 667);
    m_root = new TBXScreen;
    m_window->setRootViewController(m_root);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestNavOverlays::cleanup()
{
    m_window.reset();
    // Answered alerts are deleted later, from the event loop. Sending the pending deletions here
    // lets them finish before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
}

void TestNavOverlays::alertIsFoundReadAndAnsweredOnce()
{
    QVERIFY(!TBXAlertController::currentAlert());
    int ok = 0;
    // Created without a parent: showIn() puts it into the window, and once answered it deletes
    // itself.
    auto *alert
        = new TBXAlertController("Failed to reserve Dune", "The server could not be reached.");
    alert->addAction("OK", TBXAlertAction::Cancel, [&] { ++ok; });
    alert->showIn(m_root);
    TBXAlertController *found = TBXAlertController::currentAlert();
    QCOMPARE(found, alert);
    QCOMPARE(found->title(), QString("Failed to reserve Dune"));
    QCOMPARE(found->message(), QString("The server could not be reached."));
    QCOMPARE(found->actionTitles(), QStringList({"OK"}));
    // An unknown title returns false, runs no handler and leaves the alert open.
    QVERIFY(!found->triggerAction("Cancel")); // no such button
    QCOMPARE(ok, 0);
    QSignalSpy finished(found, &TBXAlertController::finished);
    QVERIFY(found->triggerAction("OK"));
    QVERIFY(!found->triggerAction("OK")); // a second press does nothing
    QCOMPARE(ok, 1);
    QCOMPARE(finished.count(), 1);
    // The alert leaves the list as soon as it is answered, while the object lives on until the
    // event loop runs. That is why the second triggerAction() still has a valid pointer and why
    // the QPointer below is waited on.
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
    QPointer<TBXAlertController> gone = found;
    QTRY_VERIFY(gone.isNull());
}

// showMessage() makes an alert with a single OK. The alert becomes a child of the window, not of
// the screen passed in, and fills it; the visible box inside is cardGeometry().
void TestNavOverlays::alertShowsInsideTheWindow()
{
    TBXAlertController *alert = TBXAlertController::showMessage(
        m_root, QString(), "Your reservation has been cancelled by the library.");
    QCOMPARE(alert->parentWidget(), m_window.get());
    QCOMPARE(alert->geometry(), m_window->rect());
    QVERIFY(alert->isVisible());
    // 270 points wide, centred.
    QCOMPARE(alert->cardGeometry().width(), 270);
    // Whole pixels cannot always centre exactly: 375 - 270 = 105 leaves 52.5 on each side. One
    // pixel of difference is therefore allowed.
    QVERIFY(qAbs(alert->cardGeometry().center().x() - m_window->rect().center().x()) <= 1);
    QVERIFY(qAbs(alert->cardGeometry().center().y() - m_window->rect().center().y()) <= 1);
    QCOMPARE(alert->actionTitles(), QStringList({"OK"}));
    grab(m_window.get(), "alert");
    // It follows the window's size.
    m_window->resize(700, 500);
    // Compared without waiting: the alert takes its new size while resize() is still running.
    QCOMPARE(alert->geometry(), QRect(0, 0, 700, 500));
    QVERIFY(qAbs(alert->cardGeometry().center().x() - 350) <= 1);
    alert->dismiss();
}

void TestNavOverlays::alertButtonsLayout_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("two") << QStringList({"Cancel", "Delete"}) << true;
    QTest::newRow("three") << QStringList({"One", "Two", "Cancel"}) << false;
}

void TestNavOverlays::alertButtonsLayout()
{
    QFETCH(QStringList, titles);
    QFETCH(bool, sideBySide);
    auto *alert = new TBXAlertController("Title", "Message");
    // Added with the cancel button in the middle; it goes first when two
    // buttons share a row and last when they are stacked.
    for (const QString &t : titles) {
        if (t == "Cancel")
            continue;
        alert->addAction(t);
    }
    // Cancel is added last in both data rows. With two buttons it must still come out on the left,
    // so the alert orders the buttons itself.
    alert->addAction("Cancel", TBXAlertAction::Cancel);
    alert->showIn(m_root);
    QAbstractButton *cancel = buttonTitled(alert, "Cancel");
    QVERIFY(cancel);
    QList<QAbstractButton *> others;
    for (const QString &t : titles) {
        if (t != "Cancel")
            others << buttonTitled(alert, t);
    }
    if (sideBySide) {
        // Two buttons share the card's 270 points, 135 each. Three are stacked, and Cancel then
        // takes the full width.
        QCOMPARE(cancel->y(), others.first()->y());
        QVERIFY(cancel->x() < others.first()->x());
        QCOMPARE(cancel->width(), 135);
        grab(m_window.get(), "alert-two-buttons");
    } else {
        for (QAbstractButton *b : others)
            QVERIFY(b->y() < cancel->y());
        QCOMPARE(cancel->width(), 270);
    }
    alert->dismiss();
}

void TestNavOverlays::tappingAButtonRunsItsHandler()
{
    int deleted = 0;
    auto *alert = new TBXAlertController("Remove?", QString());
    alert->addAction("Cancel", TBXAlertAction::Cancel);
    alert->addAction("Remove", TBXAlertAction::Destructive, [&] { ++deleted; });
    alert->showIn(m_root);
    QAbstractButton *remove = buttonTitled(alert, "Remove");
    QVERIFY(remove);
    // A real mouse click, not triggerAction(). The pointer can still be asked isShowing()
    // afterwards, because the deletion waits for the event loop.
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(deleted, 1);
    QVERIFY(!alert->isShowing());
}

void TestNavOverlays::handlerMayShowTheNextAlert()
{
    // Two failures in a row show two alerts; the newest is the current one.
    TBXAlertController *first = TBXAlertController::showMessage(m_root, "Error loading book", "a");
    TBXAlertController *second
        = TBXAlertController::showMessage(m_root, "Error loading reviews", "b");
    // The list runs from oldest to newest, and currentAlert() is its last entry.
    QCOMPARE(TBXAlertController::visibleAlerts(), QList<TBXAlertController *>({first, second}));
    QCOMPARE(TBXAlertController::currentAlert(), second);
    QVERIFY(second->y() == first->y() && second->isVisible());

    bool followed = false;
    auto *alert = new TBXAlertController("Step 1", QString());
    // The handler may capture locals by reference because triggerAction() runs it before
    // returning, while they are still in scope.
    alert->addAction("Next", TBXAlertAction::Default, [&] {
        // The pressed alert is already gone when its handler runs.
        followed = !TBXAlertController::visibleAlerts().contains(alert);
        TBXAlertController::showMessage(m_root, "Step 2", QString());
    });
    alert->showIn(m_root);
    QVERIFY(alert->triggerAction("Next"));
    QVERIFY(followed);
    QCOMPARE(TBXAlertController::currentAlert()->title(), QString("Step 2"));
    // The two error alerts and Step 2 are still open here; Step 1 was closed by its own button.
    for (TBXAlertController *a : TBXAlertController::visibleAlerts())
        a->dismiss();
}

// setNextAnswer() appends to one queue shared by sheets and alerts, and an alert that is shown
// takes the answer at the front. The sheet gets Log Out, the alert after it OK, and the third
// finds the queue empty.
void TestNavOverlays::nextAnswerQueue()
{
    QStringList answered;
    TBXAlertController::setNextAnswer("Log Out");
    TBXAlertController::setNextAnswer("OK");
    auto *sheet = new TBXAlertController(QString(), QString(), TBXAlertController::ActionSheet);
    sheet->addAction("Log Out", TBXAlertAction::Destructive, [&] { answered << "Log Out"; });
    sheet->addAction("Cancel", TBXAlertAction::Cancel, [&] { answered << "Cancel"; });
    sheet->showIn(m_root);
    // Answered from the event loop, not inside showIn().
    QVERIFY(answered.isEmpty());
    QTRY_COMPARE(answered, QStringList({"Log Out"}));
    auto *alert = new TBXAlertController("Done", QString());
    alert->addAction("OK", TBXAlertAction::Cancel, [&] { answered << "OK"; });
    alert->showIn(m_root);
    QTRY_COMPARE(answered, QStringList({"Log Out", "OK"}));
    // The queue is used up: the next alert waits for a press.
    auto *third = new TBXAlertController("Third", QString());
    third->addAction("OK", TBXAlertAction::Cancel, [&] { answered << "third"; });
    third->showIn(m_root);
    // Gives an answer wrongly left in the queue the chance to be carried out before the alert is
    // checked.
    QCoreApplication::processEvents();
    QVERIFY(third->isShowing());
    third->dismiss();
    // Still two answers: dismiss() closes an alert without running a button's handler.
    QCOMPARE(answered.size(), 2);
}

void TestNavOverlays::actionSheetCancelAndDestructive()
{
    QStringList pressed;
    auto *sheet = new TBXAlertController(QString(), QString(), TBXAlertController::ActionSheet);
    sheet->addAction("Log Out", TBXAlertAction::Destructive, [&] { pressed << "Log Out"; });
    sheet->addAction("Cancel", TBXAlertAction::Cancel, [&] { pressed << "Cancel"; });
    sheet->showIn(m_root);
    QCOMPARE(TBXAlertController::currentAlert(), sheet);
    QCOMPARE(sheet->style(), TBXAlertController::ActionSheet);
    QCOMPARE(sheet->actionTitles(), QStringList({"Log Out", "Cancel"}));
    // From the bottom on a phone: the cancel button on its own below the rest.
    QAbstractButton *logout = buttonTitled(sheet, "Log Out");
    QAbstractButton *cancel = buttonTitled(sheet, "Cancel");
    // The buttons may have different parents, so their places are mapped to the sheet before they
    // are compared.
    const QRect logoutRect(logout->mapTo(sheet, QPoint(0, 0)), logout->size());
    const QRect cancelRect(cancel->mapTo(sheet, QPoint(0, 0)), cancel->size());
    QVERIFY(cancelRect.top() > logoutRect.bottom());
    // In the 667-point window the lower edge must reach at least 657, and the next check asks for
    // a width of 375 - 16 = 359.
    QVERIFY(cancelRect.bottom() >= m_window->height() - 10);
    QCOMPARE(cancelRect.width(), m_window->width() - 16);
    grab(m_window.get(), "action-sheet");
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(pressed, QStringList({"Cancel"}));
}

void TestNavOverlays::sheetButtonsHideWhatIsBehind_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The sheet's buttons are solid: behind them a bright green screen leaves no
// trace, in either appearance.
void TestNavOverlays::sheetButtonsHideWhatIsBehind()
{
    QFETCH(bool, dark);
    // Puts the light scheme back however the function is left. The check macros return early on
    // failure, so a plain call at the end could be skipped and the dark scheme would stay on for
    // later tests.
    struct Back
    {
        ~Back() { TBXAppearance::setScheme(TBXAppearance::Scheme::Light); }
    } back;
    TBXAppearance::setScheme(dark ? TBXAppearance::Scheme::Dark : TBXAppearance::Scheme::Light);
    auto *behind = new QWidget(m_root);
    // A plain QWidget does not fill itself from its palette. Without this flag no green would be
    // drawn, and see-through buttons could go unnoticed.
    behind->setAutoFillBackground(true);
    QPalette green = behind->palette();
    green.setColor(QPalette::Window, QColor(0, 255, 0));
    behind->setPalette(green);
    behind->setGeometry(m_root->rect());
    behind->show();
    auto *sheet = new TBXAlertController(QString(), QString(), TBXAlertController::ActionSheet);
    sheet->addAction("Log Out", TBXAlertAction::Destructive);
    sheet->addAction("Cancel", TBXAlertAction::Cancel);
    sheet->showIn(m_root);
    QVERIFY(sheet->isShowing());
    // The window is grabbed rather than the sheet, so the picture includes what lies behind the
    // buttons. Transparency in them would tint the pixels green.
    const QImage shot = m_window->grab().toImage();
    // Read after setScheme(), since the colour of a role depends on the scheme.
    const QColor card = TBXAppearance::color(TBXAppearance::ColorRole::AlertBackground);
    for (const char *title : {"Log Out", "Cancel"}) {
        QAbstractButton *button = buttonTitled(sheet, title);
        QVERIFY(button);
        // Left of the centred title, clear of the rounded corners.
        const QPoint at = button->mapTo(m_window.get(), QPoint(20, button->height() / 2));
        // The point is in window coordinates, the image in device pixels: at a ratio of 2, (20,
        // 600) becomes (40, 1200).
        const QColor seen = shot.pixelColor(at * shot.devicePixelRatio());
        QCOMPARE(seen.rgb(), card.rgb());
    }
    sheet->dismiss();
}

void TestNavOverlays::animatedSheetRisesIntoPlace()
{
    // With the 0 set by init() the sheet would be in place as soon as it is shown, and its
    // starting position could not be seen.
    TBXNavAppearance::setAnimationDuration(60);
    auto *sheet = new TBXAlertController(QString(), QString(), TBXAlertController::ActionSheet);
    sheet->addAction("Log Out", TBXAlertAction::Destructive);
    sheet->addAction("Cancel", TBXAlertAction::Cancel);
    sheet->showIn(m_root);
    QAbstractButton *cancel = buttonTitled(sheet, "Cancel");
    // Starts below the bottom edge and ends 8 points above it; it can be
    // answered while it moves.
    QVERIFY(cancel->mapTo(sheet, QPoint(0, 0)).y() >= m_window->height() - 8);
    // Mapping a point at the button's full height gives its lower edge, which comes to rest at 667
    // - 8 = 659.
    QTRY_COMPARE(cancel->mapTo(sheet, QPoint(0, cancel->height())).y(), m_window->height() - 8);
    QVERIFY(sheet->triggerAction("Cancel"));
}

void TestNavOverlays::actionSheetTouchBesideCancels()
{
    QStringList pressed;
    auto *sheet = new TBXAlertController(QString(), "Choose", TBXAlertController::ActionSheet);
    sheet->addAction("Delete", TBXAlertAction::Destructive, [&] { pressed << "Delete"; });
    sheet->addAction("Cancel", TBXAlertAction::Cancel, [&] { pressed << "Cancel"; });
    sheet->showIn(m_root);
    // (20, 20) is near the top left corner, far from the buttons at the bottom. The touch runs the
    // handler of the Cancel action, just as pressing that button would.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(pressed, QStringList({"Cancel"}));
    // An alert ignores touches beside its card.
    auto *alert = new TBXAlertController("Stay", QString());
    alert->addAction("OK", TBXAlertAction::Cancel);
    alert->showIn(m_root);
    QTest::mouseClick(alert, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(alert->isShowing());
    // Escape closes an alert that has a Cancel action, although a touch beside the card does not.
    QTest::keyClick(alert, Qt::Key_Escape);
    QVERIFY(!alert->isShowing());
}

void TestNavOverlays::alertStaysAboveLaterModalScreens()
{
    TBXAlertController *alert = TBXAlertController::showMessage(m_root, "Above", QString());
    auto *modal = new TBXScreen;
    m_root->presentViewController(modal, false);
    // The modal layer comes later but stays below the alert.
    QWidget *top = m_window->childAt(m_window->rect().center());
    // childAt() returns the deepest widget at the point, which may be something inside the alert;
    // the ancestor check allows for that.
    QVERIFY(top == alert || alert->isAncestorOf(top));
    alert->dismiss();
    m_root->dismissViewController(false);
}

void TestNavOverlays::progressOverlayShowAndHide()
{
    QVERIFY(!TBXProgressOverlay::overlayOn(m_root));
    TBXProgressOverlay *overlay = TBXProgressOverlay::showOn(m_root, "Loading...");
    QVERIFY(overlay);
    QCOMPARE(TBXProgressOverlay::overlayOn(m_root), overlay);
    QCOMPARE(TBXProgressOverlay::visibleOverlays(), QList<TBXProgressOverlay *>({overlay}));
    QCOMPARE(overlay->text(), QString("Loading..."));
    QCOMPARE(overlay->geometry(), m_root->rect());
    grab(m_window.get(), "progress-overlay");
    // Showing again reuses the one overlay.
    QCOMPARE(TBXProgressOverlay::showOn(m_root), overlay);
    // Calling showOn() without a text clears the old one instead of keeping it.
    QCOMPARE(overlay->text(), QString());
    QVERIFY(TBXProgressOverlay::hideOn(m_root));
    QVERIFY(!TBXProgressOverlay::overlayOn(m_root));
    QVERIFY(TBXProgressOverlay::visibleOverlays().isEmpty());
    QVERIFY(!TBXProgressOverlay::hideOn(m_root)); // hiding twice is harmless
    // Without a view there is nothing to cover, so null in gives null out.
    QVERIFY(!TBXProgressOverlay::showOn(nullptr));
}

void TestNavOverlays::progressOverlayBlocksInputAndFollowsSize()
{
    auto *field = new QLineEdit(m_root);
    field->setGeometry(10, 10, 200, 30);
    field->show();
    field->setFocus();
    TBXProgressOverlay *overlay = TBXProgressOverlay::showOn(m_root);
    // The keys go to whatever has the focus, as real typing does. The overlay took it from the
    // field when it was shown, so the field stays empty.
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    QCOMPARE(field->text(), QString());
    // (20, 20) lies inside the field, which starts at (10, 10) and is 200 by 30, yet the overlay
    // is the widget found there.
    QCOMPARE(m_window->childAt(20, 20), overlay);
    // Covers what is added later and follows the view's size.
    auto *late = new QWidget(m_root);
    late->setGeometry(0, 0, 50, 50);
    late->show();
    // A new child is stacked above its siblings, so the overlay has to come to the front again.
    // That may happen from the event loop, hence the wait.
    QTRY_COMPARE(m_window->childAt(20, 20), overlay);
    m_window->resize(500, 600);
    // The root screen fills the window, so the overlay must end up at the window's new size.
    QCOMPARE(overlay->size(), QSize(500, 600));
    TBXProgressOverlay::hideOn(m_root);
}

// Over a navigation stack, the overlay covers the bar too: neither the back
// button nor Tab can leave or change the form while a command runs.
void TestNavOverlays::progressOverlayMakesWhatItCoversInert()
{
    auto *below = new TBXScreen;
    below->setTitle("Below");
    auto *form = new TBXScreen;
    auto *nav = new TBXNavigationController(below);
    m_window->setRootViewController(nav);
    // The pushed screen gives the bar its back button; the first screen of a stack has nothing to
    // go back to.
    nav->pushViewController(form, false);
    auto *field = new QLineEdit(form);
    field->setGeometry(10, 10, 200, 30);
    // Disabled before the overlay comes. Hiding the overlay must enable again only what showing it
    // disabled.
    auto *ownDisabled = new QLineEdit(form);
    ownDisabled->setGeometry(10, 50, 200, 30);
    ownDisabled->setEnabled(false);
    field->show();
    ownDisabled->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QAbstractButton *back = nav->navigationBar()->backButton();
    QVERIFY(back);

    TBXProgressOverlay *overlay = TBXProgressOverlay::showOn(nav);
    QVERIFY(overlay->hasFocus());
    // The bar belongs to nav, not to the form, so covering nav puts the overlay over the back
    // button. The button is disabled as well, since being covered stops the mouse but not the
    // keyboard.
    const QPoint backCentre = back->mapTo(m_window.get(), back->rect().center());
    QCOMPARE(m_window->childAt(backCentre), overlay);
    QVERIFY(!back->isEnabled());
    QVERIFY(!field->isEnabled());
    // With the widgets underneath disabled, Tab finds no other place for the focus in either
    // direction, so it stays on the overlay.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Tab}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(QApplication::focusWidget(), overlay);
    }
    // Qt does not give the focus to a disabled widget, so a request from code does not get past
    // the overlay either.
    field->setFocus();
    QCOMPARE(QApplication::focusWidget(), overlay);
    // Sent straight to the field instead of the focused widget: a disabled widget drops key
    // events.
    QTest::keyClicks(field, "X");
    // Escape must not work as a way back: the form is still the top screen afterwards.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(field->text(), QString());
    QCOMPARE(nav->topViewController(), form);

    QVERIFY(TBXProgressOverlay::hideOn(nav));
    QVERIFY(back->isEnabled());
    QVERIFY(field->isEnabled());
    QVERIFY(!ownDisabled->isEnabled()); // disabled by its owner: stays so
    // The keyboard is back where it was when the overlay took it.
    QCOMPARE(QApplication::focusWidget(), field);
    // The text is exactly "ok": the X typed under the overlay was dropped, not held back for
    // later.
    QTest::keyClicks(field, "ok");
    QCOMPARE(field->text(), QString("ok"));
}

QTEST_MAIN(TestNavOverlays)
#include "tst_nav_overlays.moc"
