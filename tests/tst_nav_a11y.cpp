// The toolkit as a keyboard-only member and a screen reader meet it: roles,
// names and states on the accessibility tree, Tab order, keys that press,
// go back and close, and text that fits.
#include "TBXAccessibilityEvents.h"
#include "TBXAccessibilityWalk.h"
#include "TBXAlertController.h"
#include "TBXAppearance.h"
#include "TBXBarButton.h"
#include "TBXBarButtonItem.h"
#include "TBXElidedLabel.h"
#include "TBXFormButtonRow.h"
#include "TBXFormTableView.h"
#include "TBXKeyboardBar.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationBar.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXPopover.h"
#include "TBXScreen.h"
#include "TBXSearchBar.h"
#include "TBXTabBar.h"
#include "TBXTabBarButton.h"
#include "TBXTabBarController.h"
#include "TBXTabBarItem.h"
#include "TBXTableView.h"
#include "TBXTableViewCell.h"
#include "TBXTableViewDataSource.h"
#include "TBXTableViewDelegate.h"
#include "TBXTextFieldCell.h"
#include "TBXTextScale.h"
#include "TBXWebView.h"
#include "TBXWheelPicker.h"
#include "TBXWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace TBXAccessibilityWalk;

namespace {

// Qt's accessibility cache owns the interface it hands out, so no test deletes one. The result is
// null for an object that has no interface; callers that dereference it at once count on the
// widget having one.
QAccessibleInterface *iface(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Presses through the accessibility action interface, the way assistive technology does, with no
// key or mouse event sent by the test. A failing QVERIFY here marks the test as failed but returns
// only from this helper, so the calling test goes on to its next line.
void press(QAccessibleInterface *i)
{
    QVERIFY(i && i->actionInterface());
    // The press action has to be offered by name before it is done. On failure the message lists
    // the actions the element does offer, which shows what role or widget it was taken for.
    QVERIFY2(
        i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
        qPrintable(i->actionInterface()->actionNames().join(',')));
    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// A screen with one field, a bar button and a form button: something for
// focus to come back to and for Tab to visit.
class FieldScreen : public TBXScreen
{
public:
    // Both control names are built from the title, so a test can tell which screen an element
    // belongs to: "Settings" gives "Settings field" and "Settings button". alertIsAlwaysNamed
    // expects that first name word for word, so the suffix can't be changed here alone.
    explicit FieldScreen(const QString &title)
    {
        setTitle(title);
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        field->setAccessibleName(title + QStringLiteral(" field"));
        layout->addWidget(field);
        button = new TBXFormButtonRow(title + QStringLiteral(" button"), this);
        layout->addWidget(button);
        layout->addStretch();
        navigationItem()->setRightBarButtonItem(new TBXBarButtonItem(QStringLiteral("Edit"), this));
    }
    // The constructor body runs after these initializers, so both pointers are set once a
    // FieldScreen exists. The widgets are children of the screen and go with it; tests borrow the
    // pointers and must not use them after the screen is gone.
    QLineEdit *field = nullptr;
    TBXFormButtonRow *button = nullptr;
};

// Four rows in two sections, three and one, with a heading over the first section alone. Tests
// spell out the outcome: tableIsAListWithHeadingsAndRows expects one heading and four items, and
// decorativeRowsTakeNoFocus relies on section 1 having a single, last row.
class Rows : public TBXTableViewDataSource
{
public:
    int numberOfSections(TBXTableView *) override { return 2; }
    int numberOfRowsInSection(TBXTableView *, int section) override { return section == 0 ? 3 : 1; }
    // Section 1 returns an empty title, and the list read back in tableIsAListWithHeadingsAndRows
    // then has no second heading. Giving it a title would shift the expected list there.
    QString titleForHeaderInSection(TBXTableView *, int section) override
    {
        return section == 0 ? QStringLiteral("Borrowed items") : QString();
    }
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *table, const TBXIndexPath &path) override
    {
        TBXTableViewCell *cell
            = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"), path);
        // The text is set on every call because a dequeued cell may have served another row and
        // still hold its text. Section and row count from zero, so the third row of the first
        // section reads "Row 0.2".
        cell->textLabel()->setText(QStringLiteral("Row %1.%2").arg(path.section()).arg(path.row()));
        return cell;
    }
};

// A form of a user name and a password field on a screen of its own, as
// the sign-in screen has.
struct SignInForm
{
    // Members are initialised in the order they are declared, so the screen must stay first: the
    // form takes it as parent. The struct has no destructor and deletes nothing; a test passes the
    // screen to the window and keeps using the other pointers as long as that screen lives.
    TBXScreen *screen = new TBXScreen;
    TBXFormTableView *form = new TBXFormTableView(screen);
    TBXTextFieldCell *user
        = new TBXTextFieldCell(QStringLiteral("Username"), QStringLiteral("Required"));
    TBXTextFieldCell *password
        = new TBXTextFieldCell(QStringLiteral("Password"), QStringLiteral("•••••"));

    SignInForm()
    {
        auto *layout = new QVBoxLayout(screen);
        layout->addWidget(form);
        password->setSecureTextEntry(true);
        // The user name goes in before the password, and the tests lean on that order: Return or
        // Tab in the user name field is expected to land in the password field.
        form->addCell(user, 0);
        form->addCell(password, 0);
    }
};

// A plain table filling a titled screen of its own.
struct TableScreen
{
    // The screen comes first because both the layout and the table are constructed on it. The
    // layout is kept as a member so that a test can later put a widget above the table, as
    // tableIsAListWithHeadingsAndRows does with insertWidget at index 0.
    TBXScreen *screen = new TBXScreen;
    QVBoxLayout *layout = new QVBoxLayout(screen);
    TBXTableView *table = new TBXTableView(TBXTableView::Style::Plain, screen);

    explicit TableScreen(const QString &title)
    {
        screen->setTitle(title);
        layout->addWidget(table);
    }
};

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// fills the table for the test of the same name and is not a test itself; init() and cleanup() run
// around every test, and around each row of a table.
class TestNavA11y : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void navigationStackIsNamedAndReachable();
    void scopeTitlesEndInAnEllipsis();
    void searchBarHoldsItsText_data();
    void searchBarHoldsItsText();
    void buttonsPressByKey_data();
    void buttonsPressByKey();
    void escapeGoesBack();
    void tabsArePageTabsWithSelection();
    void focusRingOnlyForTheKeyboard();
    void alertTakesAndReturnsFocus_data();
    void alertTakesAndReturnsFocus();
    void alertReadsAsAlert();
    void alertIsAlwaysNamed_data();
    void alertIsAlwaysNamed();
    void popoverIsModalForFocus();
    void wheelPickerReadsAsListWithValue();
    void formFieldsNamedByLabelsAndReturnSubmits();
    void passwordFieldTellsNothingOfItsText();
    void fieldSaysFocusBeforeCaret_data();
    void fieldSaysFocusBeforeCaret();
    void keyboardBarIsOnTheBus();
    void tableIsAListWithHeadingsAndRows();
    void backReturnsToTheOpenedRow();
    void listCountsItsRowsNotItsWidgets();
    void zeroHeightRowsAreHiddenAndSkipped();
    void decorativeRowsTakeNoFocus();
    void aNewAreaTakesTheKeyboard();
    void tabLeavesAWebPage_data();
    void tabLeavesAWebPage();
    void windowTitleFollowsScreen();
    void navigationTitleUsesTheRoom_data();
    void navigationTitleUsesTheRoom();
    void labelsElideAtTheEnd_data();
    void labelsElideAtTheEnd();

private:
    // Declared outside the slots section, so Qt Test does not take it for a test of its own.
    void activate();

    // Replaced in init() and destroyed in cleanup(), so no screen or focus carries over from one
    // test or data row to the next. Tests that need no window of their own, such as the search bar
    // ones, show their widget by itself and leave this one hidden.
    std::unique_ptr<TBXWindow> m_window;
};

// A scope title wider than its button ends in "..." (never cut), is heard
// whole and still names the chosen scope; each button is 44 points tall.
void TestNavA11y::scopeTitlesEndInAnEllipsis()
{
    TBXSearchBar bar;
    const QStringList titles{"Titel", "Trefwoorden", "Samenvatting", "Auteur"};
    bar.setScopeButtonTitles(titles);
    // Four buttons in 280 points leave each at most 70 on average, which is meant to be too little
    // for the longer titles. The check on shortened below confirms that this did happen.
    bar.resize(280, bar.sizeHint().height());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bool shortened = false;
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = static_cast<QAbstractButton *>(bar.scopeButtons().at(i));
        QVERIFY(button->height() >= 44);
        const QString shown = button->text();
        QVERIFY2(shown == titles.at(i) || shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // The ellipsis check alone would pass a shortened text that is still too wide, so the
        // drawn text is also measured with the button's own font.
        QVERIFY(button->fontMetrics().horizontalAdvance(shown) <= button->width());
        shortened = shortened || shown != titles.at(i);
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                 titles.at(i));
    }
    // Guards the loop above: if every title fitted, as with a wider bar or a smaller font, all its
    // checks would pass without one title having been elided.
    QVERIFY(shortened);
    // Index 2 is "Samenvatting". The bar must answer with the title it was given, not with the
    // text on the button, which may be the shortened one.
    static_cast<QAbstractButton *>(bar.scopeButtons().at(2))->click();
    QCOMPARE(bar.selectedScopeButtonTitle(), QStringLiteral("Samenvatting"));
}

void TestNavA11y::searchBarHoldsItsText_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("200 %") << 2.0;
}

// The field grows with its text rather than cut it (at 100 % the bar keeps
// its 44-point row), and the scope row is rounded at its two outer ends
// only, its edge drawn whole along both ends.
void TestNavA11y::searchBarHoldsItsText()
{
    QFETCH(qreal, scale);
    // Made before the bar, so that the scale is already in place when the bar is built and
    // measured. Locals are destroyed in reverse order, so it also outlasts the bar.
    const TBXScopedTextScale textScale(scale);
    TBXSearchBar bar;
    bar.setPlaceholder(QStringLiteral("Search Library"));
    bar.setScopeButtonTitles({"Title", "Keywords", "Abstract", "Author"});
    bar.resize(375, bar.sizeHint().height());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QLineEdit *field = bar.searchField();
    QVERIFY2(
        field->height() >= field->sizeHint().height(),
        qPrintable(QStringLiteral("%1 < %2").arg(field->height()).arg(field->sizeHint().height())));
    // The button's geometry is relative to its row, so the row's own y is added to bring it to the
    // bar's coordinates, where the field is measured. QRect::bottom() is the last pixel row
    // inside, hence the strict comparison: a field at y 0 and 44 high has bottom 43 and may touch
    // a row that starts at 44.
    QVERIFY(field->geometry().bottom() < bar.scopeButtons().first()->geometry().top()
                                             + bar.scopeButtons().first()->parentWidget()->y());
    // The exact height, 96, is demanded at the normal scale alone. At 200 % the bar may be taller,
    // and the two checks above say what must hold then.
    if (scale == 1.0)
        QCOMPARE(bar.sizeHint().height(), 44 + 8 + 44);

    const QImage image = bar.grab().toImage();
    const QColor tint = TBXNavAppearance::tintColor();
    // Points are given in widget coordinates while the grabbed image is in device pixels, so at a
    // ratio of 2 the point (10, 20) reads pixel (20, 40). The three channel differences are summed
    // and must stay under 60, which lets a blended edge pass: 15 off in each channel gives 45 and
    // counts as tint, 20 off in each gives 60 and does not.
    const auto isTint = [&](QPoint p) {
        const QColor c = image.pixelColor(p * image.devicePixelRatio());
        return std::abs(c.red() - tint.red()) + std::abs(c.green() - tint.green())
                   + std::abs(c.blue() - tint.blue())
               < 60;
    };
    const auto *first = bar.scopeButtons().first();
    const auto *last = bar.scopeButtons().last();
    const QPoint row = first->parentWidget()->pos();
    // The drawn shape: the button less its touch margin above and below.
    const int top = row.y() + first->y() + (first->height() - 30) / 2;
    // For a button 44 high the drawn shape, 30 high, starts (44 - 30) / 2 = 7 below the button's
    // top, and its middle lies 22 below it.
    const int middle = row.y() + first->y() + first->height() / 2;
    const int left = row.x() + first->x();
    // QRect::right() is the last pixel column inside the button, so the point read is on the drawn
    // edge and not one past it.
    const int right = row.x() + last->geometry().right();
    // The samples follow the outline: tint halfway up both outer ends and, on the right, already 8
    // below the top of the shape, where the curve is over; no tint in the two top corners, which
    // the rounding leaves open. Square ends would fail the corner checks, and an edge cut off at
    // the side would fail the others.
    QVERIFY(isTint({left, middle}));
    QVERIFY(isTint({right, middle}));
    QVERIFY(isTint({right, top + 8}));
    QVERIFY(!isTint({left, top}));
    QVERIFY(!isTint({right, top}));
}

// Both static calls act on settings that a new window would not reset, so they are repeated before
// each test. With an animation time of zero, the waits in the tests are for events to be delivered
// and not for a transition to play out.
void TestNavA11y::init()
{
    TBXNavAppearance::setAnimationDuration(0);
    TBXAlertController::clearNextAnswers();
    m_window = std::make_unique<TBXWindow>();
    m_window->resize(375, 667);
}

// The window goes first, so that deletions posted while it is torn down are in the queue too.
// Deferred deletions normally wait for an event loop, and none runs here, so they are flushed by
// hand; otherwise widgets of this test could live on into the next one.
void TestNavA11y::cleanup()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shows the window and waits until it is both exposed and active, since a widget takes the
// keyboard focus only in an active window. Every caller sets the root screen before calling this,
// so the window's first choice of focus is made with the content in place. As in press(), a
// failure here does not end the calling test.
void TestNavA11y::activate()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestNavA11y::navigationStackIsNamedAndReachable()
{
    auto *first = new FieldScreen(QStringLiteral("Organization"));
    auto *nav = new TBXNavigationController(first);
    m_window->setRootViewController(nav);
    activate();
    auto *second = new FieldScreen(QStringLiteral("Login method"));
    nav->pushViewController(second, false);
    // The keyboard follows the member to the new screen.
    QTRY_VERIFY(second->isAncestorOf(m_window->focusWidget()));
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    TBX_VERIFY_TAB_REACHES_ALL(m_window.get());
    // Back button, field, form button and the bar's "Edit" each got a stop.
    const QList<QWidget *> cycle = tabCycle(m_window.get());
    QVERIFY(cycle.contains(nav->navigationBar()->backButton()));
    QVERIFY(cycle.contains(second->button));
    QCOMPARE(iface(nav->navigationBar()->backButton())->role(), QAccessible::PushButton);
    // The button is named after the screen it leads back to, so the expected name is the title of
    // the first screen and not that of the one now on top.
    QCOMPARE(iface(nav->navigationBar()->backButton())->text(QAccessible::Name),
             QStringLiteral("Organization"));
}

void TestNavA11y::buttonsPressByKey_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    for (const char *kind : {"bar button", "back button", "form button", "tab"}) {
        // The format is filled in printf style, so the rows are called "bar button Return", "bar
        // button Space" and so on: four kinds with two keys, eight rows.
        QTest::addRow("%s Return", kind) << QString::fromLatin1(kind) << int(Qt::Key_Return);
        QTest::addRow("%s Space", kind) << QString::fromLatin1(kind) << int(Qt::Key_Space);
    }
}

void TestNavA11y::buttonsPressByKey()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    auto *screen = new TBXScreen;
    m_window->setRootViewController(screen);
    QAbstractButton *button = nullptr;
    auto *item = new TBXBarButtonItem(QStringLiteral("Edit"), screen);
    auto *tabItem = new TBXTabBarItem(screen);
    tabItem->setTitle(QStringLiteral("Inbox"));
    // One of four button classes or uses is made according to the row, and the rest of the test
    // treats it as a plain QAbstractButton. That keeps the demands on all of them the same: a Tab
    // stop, a click by key, a press action, a precise role and a name.
    if (kind == "bar button")
        button = new TBXBarButton(item, screen);
    else if (kind == "back button")
        button = new TBXBarButton(QStringLiteral("Organization"), screen);
    else if (kind == "form button")
        button = new TBXFormButtonRow(QStringLiteral("Log In"), screen);
    else
        button = new TBXTabBarButton(tabItem, screen);
    // The screen has no layout in this test, so the button needs a place and size of its own.
    button->setGeometry(10, 10, 120, 44);
    activate();
    // Asked separately because setFocus() from code does not consult the focus policy: a button
    // that Tab skips could still be given focus on the next line and pass the rest.
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(button->hasFocus());
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::keyClick(button, Qt::Key(key));
    QCOMPARE(clicks.count(), 1);
    // Assistive technology presses it the same way.
    press(iface(button));
    // The count runs on from the key press, so 2 means that the action gave exactly one more
    // click. It is waited for because an accessibility action may click from the event loop and
    // not within the call.
    QTRY_COMPARE(clicks.count(), 2);
    QVERIFY(!isVagueRole(iface(button)->role()));
    QVERIFY(!iface(button)->text(QAccessible::Name).isEmpty());
}

// Follows the size of the stack: 1 at the root and still 1 after Escape there, 2 after the push, 1
// again after Escape on the second screen. At the end the focus must be somewhere within the first
// screen, not necessarily in the field it started from.
void TestNavA11y::escapeGoesBack()
{
    auto *first = new FieldScreen(QStringLiteral("Organization"));
    auto *nav = new TBXNavigationController(first);
    m_window->setRootViewController(nav);
    activate();
    first->field->setFocus();
    QTest::keyClick(first->field, Qt::Key_Escape); // at the root: nothing to go back to
    QCOMPARE(nav->viewControllers().size(), 1);
    auto *second = new FieldScreen(QStringLiteral("Login method"));
    nav->pushViewController(second, false);
    QTRY_VERIFY(second->field->hasFocus());
    QTest::keyClick(second->field, Qt::Key_Escape);
    QTRY_COMPARE(nav->viewControllers().size(), 1);
    QTRY_VERIFY(first->isAncestorOf(m_window->focusWidget()));
}

void TestNavA11y::tabsArePageTabsWithSelection()
{
    auto *tabs = new TBXTabBarController;
    QList<TBXScreen *> screens;
    for (const char *title : {"Featured", "Items", "Search"}) {
        auto *s = new FieldScreen(QString::fromLatin1(title));
        // The title is set on the inner screen's item, while the tab bar controller is handed the
        // navigation controller wrapped around it. The tab must still be named after the inner
        // screen, which the name check on the first button confirms.
        s->tabBarItem()->setTitle(QString::fromLatin1(title));
        screens.append(new TBXNavigationController(s));
    }
    tabs->setViewControllers(screens);
    m_window->setRootViewController(tabs);
    activate();
    TBXTabBar *bar = tabs->tabBar();
    // The two interfaces are fetched once and asked again after the selection has moved, so the
    // state has to be read live from the buttons, and the buttons must survive a change of tab.
    QAccessibleInterface *first = iface(bar->buttonAt(0));
    QAccessibleInterface *second = iface(bar->buttonAt(1));
    QCOMPARE(first->role(), QAccessible::PageTab);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Featured"));
    QVERIFY(first->state().selected);
    QVERIFY(!second->state().selected);
    press(second);
    QTRY_COMPARE(tabs->selectedIndex(), 1);
    QVERIFY(second->state().selected);
    QVERIFY(!first->state().selected);
    QCOMPARE(iface(bar)->role(), QAccessible::PageTabList);
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    TBX_VERIFY_TAB_REACHES_ALL(m_window.get());

    // Picked by the keyboard, the tab keeps the focus: the pick is said.
    bar->buttonAt(2)->setFocus(Qt::TabFocusReason);
    // Recording starts after the focus was placed, so what it holds comes from the key press and
    // not from arriving on the tab.
    TBXAccessibilityRecorder events;
    QTest::keyClick(bar->buttonAt(2), Qt::Key_Space);
    QTRY_COMPARE(tabs->selectedIndex(), 2);
    QVERIFY2(events.announced(QStringLiteral("Search, selected")),
             qPrintable(events.announcements().join('|')));
}

// A pointer or a finger sees no focus ring on the focused tab; the keyboard
// does, from its first key on.
void TestNavA11y::focusRingOnlyForTheKeyboard()
{
    auto *tabs = new TBXTabBarController;
    QList<TBXScreen *> screens;
    for (const char *title : {"Featured", "Items"}) {
        auto *s = new FieldScreen(QString::fromLatin1(title));
        s->tabBarItem()->setTitle(QString::fromLatin1(title));
        screens.append(new TBXNavigationController(s));
    }
    tabs->setViewControllers(screens);
    m_window->setRootViewController(tabs);
    activate();
    // The second tab is the one compared, and it is never selected here: the clicks go to the
    // first tab. Its picture therefore cannot change through selection, which leaves the focus
    // ring as the difference looked for.
    TBXTabBarButton *button = tabs->tabBar()->buttonAt(1);
    const QImage unfocused = button->grab().toImage();
    // The click makes the pointer the last thing used. The focus is then set with
    // OtherFocusReason, because a Tab reason would itself speak for the keyboard.
    QTest::mouseClick(tabs->tabBar()->buttonAt(0), Qt::LeftButton);
    button->setFocus(Qt::OtherFocusReason);
    QVERIFY(button->hasFocus());
    QCOMPARE(button->grab().toImage(), unfocused);
    // Shift neither moves the focus nor presses the button, so a change in the picture after it
    // comes from the ring alone.
    QTest::keyClick(button, Qt::Key_Shift);
    QVERIFY(button->grab().toImage() != unfocused);
    // Back to the pointer: the ring must go again, so that having used the keyboard once does not
    // leave it on for good.
    QTest::mouseClick(tabs->tabBar()->buttonAt(0), Qt::LeftButton);
    button->setFocus(Qt::OtherFocusReason);
    QCOMPARE(button->grab().toImage(), unfocused);
}

void TestNavA11y::alertTakesAndReturnsFocus_data()
{
    // Style and key travel as int, because a test column needs a type known to Qt's meta-type
    // system. The test casts them back to their enums.
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("answer");
    QTest::newRow("one button, Return")
        << int(TBXAlertController::Alert) << QStringList{"OK"} << int(Qt::Key_Return) << "OK";
    QTest::newRow("one button, Escape")
        << int(TBXAlertController::Alert) << QStringList{"OK"} << int(Qt::Key_Escape) << "OK";
    QTest::newRow("two buttons, Return presses the default")
        << int(TBXAlertController::Alert) << QStringList{"Cancel", "Reserve"} << int(Qt::Key_Return)
        << "Reserve";
    QTest::newRow("two buttons, Escape cancels")
        << int(TBXAlertController::Alert) << QStringList{"Cancel", "Reserve"} << int(Qt::Key_Escape)
        << "Cancel";
    QTest::newRow("sheet, Escape cancels")
        << int(TBXAlertController::ActionSheet) << QStringList{"Cancel", "Log Out"}
        << int(Qt::Key_Escape) << "Cancel";
}

void TestNavA11y::alertTakesAndReturnsFocus()
{
    QFETCH(int, style);
    QFETCH(QStringList, buttons);
    QFETCH(int, key);
    QFETCH(QString, answer);
    auto *screen = new FieldScreen(QStringLiteral("Log In"));
    m_window->setRootViewController(screen);
    activate();
    screen->field->setFocus();
    QTRY_VERIFY(screen->field->hasFocus());
    QString answered;
    // The macro receives the opening of the alert as a lambda and the key that has to close it.
    // The field was focused just before, which gives the focus a known place to return to.
    TBX_VERIFY_ALERT_FOCUS(
        m_window.get(),
        [&] {
            auto *alert = new TBXAlertController(QStringLiteral("Error during login"),
                                                 QStringLiteral("The server did not answer."),
                                                 TBXAlertController::Style(style));
            for (const QString &title : buttons) {
                // A lone button counts as the cancel action whatever its title, which is why the
                // row with just "OK" expects Escape to answer "OK" as well.
                const bool cancel = title == "Cancel" || buttons.size() == 1;
                // With the titles in the table this gives Cancel for "Cancel" and a lone "OK",
                // Destructive for "Log Out" and Default for "Reserve". Return has to find
                // "Reserve" by that style, since it is the second button and not the first.
                const TBXAlertAction::Style s = cancel               ? TBXAlertAction::Cancel
                                                : title == "Log Out" ? TBXAlertAction::Destructive
                                                                     : TBXAlertAction::Default;
                // The title is captured by value because the loop variable is gone by the time the
                // button is pressed. The answer is captured by reference and is declared outside
                // the lambda that opens the alert, so it is still there when the handler runs.
                alert->addAction(title, s, [&answered, title] { answered = title; });
            }
            alert->showIn(screen);
        },
        Qt::Key(key));
    QCOMPARE(answered, answer);
}

void TestNavA11y::alertReadsAsAlert()
{
    auto *screen = new FieldScreen(QStringLiteral("Log In"));
    m_window->setRootViewController(screen);
    activate();
    auto *titled = TBXAlertController::showMessage(
        screen, QStringLiteral("Error during login"), QStringLiteral("No connection."));
    QAccessibleInterface *i = iface(titled);
    QCOMPARE(i->role(), QAccessible::AlertMessage);
    QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Error during login"));
    QCOMPARE(i->text(QAccessible::Description), QStringLiteral("No connection."));
    QVERIFY(i->state().modal);
    TBX_VERIFY_ACCESSIBLE(titled);
    // A true result also shows that showMessage() gave the alert a button titled "OK". This alert
    // is answered before the next one is shown.
    QVERIFY(titled->triggerAction("OK"));
    // Without a title the message names it.
    auto *untitled
        = TBXAlertController::showMessage(screen, QString(), QStringLiteral("Unknown user."));
    QCOMPARE(iface(untitled)->text(QAccessible::Name), QStringLiteral("Unknown user."));
    untitled->dismiss();
}

// The rows go down the order in which a name is chosen: the title, then the message, then the
// control that had the focus when the alert opened, then the first button. "Settings field" is the
// name FieldScreen gives its field, and "Log Out" is expected in the fourth row because it is
// added before "Cancel".
void TestNavA11y::alertIsAlwaysNamed_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("openedFromField");
    QTest::addColumn<QString>("name");
    const int sheet = int(TBXAlertController::ActionSheet);
    const int alert = int(TBXAlertController::Alert);
    QTest::newRow("sheet, its title") << sheet << "Accounts"
                                      << "Choose one" << true << "Accounts";
    QTest::newRow("sheet, its message") << sheet << ""
                                        << "Choose one" << true << "Choose one";
    QTest::newRow("sheet without words, what opened it") << sheet << ""
                                                         << "" << true << "Settings field";
    QTest::newRow("sheet without words or opener, its first button") << sheet << ""
                                                                     << "" << false << "Log Out";
    QTest::newRow("alert without words, what opened it") << alert << ""
                                                         << "" << true << "Settings field";
}

// No alert or sheet is unnamed to assistive technology, whatever words it
// was made with.
void TestNavA11y::alertIsAlwaysNamed()
{
    QFETCH(int, style);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, openedFromField);
    QFETCH(QString, name);
    auto *screen = new FieldScreen(QStringLiteral("Settings"));
    m_window->setRootViewController(screen);
    activate();
    if (openedFromField) {
        screen->field->setFocus();
        QTRY_VERIFY(screen->field->hasFocus());
    } else if (QWidget *focus = QApplication::focusWidget()) {
        // The window gives its new area the keyboard when it shows, so a control usually has the
        // focus by now. It is taken away to make the case in which nothing opened the sheet.
        focus->clearFocus();
    }
    // Checks the starting point itself: something has the focus exactly when the row says so.
    // Without this, a leftover focus would give the fourth row another name and hide the reason.
    QCOMPARE(QApplication::focusWidget() != nullptr, openedFromField);
    auto *shown = new TBXAlertController(title, message, TBXAlertController::Style(style));
    shown->addAction(QStringLiteral("Log Out"), TBXAlertAction::Destructive);
    shown->addAction(QStringLiteral("Cancel"), TBXAlertAction::Cancel);
    shown->showIn(screen);
    QTRY_VERIFY(shown->isShowing());
    QAccessibleInterface *i = iface(shown);
    QVERIFY(i);
    QCOMPARE(i->text(QAccessible::Name), name);
    TBX_VERIFY_ACCESSIBLE(shown);
    QVERIFY(shown->triggerAction(QStringLiteral("Cancel")));
}

void TestNavA11y::popoverIsModalForFocus()
{
    auto *screen = new FieldScreen(QStringLiteral("Featured"));
    m_window->setRootViewController(screen);
    activate();
    screen->field->setFocus();
    auto *content = new FieldScreen(QStringLiteral("Settings"));
    auto *popover = new TBXPopover(content);
    popover->setPopoverContentSize(QSize(320, 360));
    bool closed = false;
    connect(popover, &TBXPopover::didDismiss, this, [&closed] { closed = true; });
    TBX_VERIFY_ALERT_FOCUS(
        m_window.get(),
        [&] {
            popover->presentFromRect(QRect(0, 0, 10, 10), screen, TBXPopover::ArrowLeft, false);
        },
        Qt::Key_Escape);
    // The popover is still there after it was dismissed: its role and name are read next, and the
    // test deletes it itself. A dismissal that deleted the popover would break the lines that
    // follow.
    QVERIFY(closed);
    QCOMPARE(iface(popover)->role(), QAccessible::Dialog);
    QCOMPARE(iface(popover)->text(QAccessible::Name), QStringLiteral("Settings"));
    delete popover;

    // A popover holding a stack (the tablet's settings) is named after the
    // screen on top of it.
    auto *stack = new TBXNavigationController(new FieldScreen(QStringLiteral("Settings")));
    // This popover is never presented, so its name has to be available from its content alone,
    // before it is shown.
    auto *stacked = new TBXPopover(stack);
    QCOMPARE(iface(stacked)->text(QAccessible::Name), QStringLiteral("Settings"));
    delete stacked;
}

void TestNavA11y::wheelPickerReadsAsListWithValue()
{
    auto *screen = new TBXScreen;
    m_window->setRootViewController(screen);
    auto *picker = new TBXWheelPicker(screen);
    picker->setGeometry(0, 100, 375, TBXWheelPicker::kDefaultHeight);
    picker->setAccessibleName(QStringLiteral("Select place"));
    picker->setRowTitles({"Almere", "Delft", "Utrecht"});
    activate();
    QAccessibleInterface *list = iface(picker);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Select place"));
    QCOMPARE(list->text(QAccessible::Value), QStringLiteral("Almere"));
    QCOMPARE(list->childCount(), 3);
    QCOMPARE(list->child(1)->role(), QAccessible::ListItem);
    QCOMPARE(list->child(1)->text(QAccessible::Name), QStringLiteral("Delft"));
    QVERIFY(list->child(0)->state().selected);
    // indexOfChild() and parent() must be the reverse of child(), as a reader uses them to say
    // where in the list it is.
    QCOMPARE(list->indexOfChild(list->child(2)), 2);
    QCOMPARE(list->child(2)->parent(), list);

    QSignalSpy turned(picker, &TBXWheelPicker::rowSelected);
    {
        // Taking the focus, the wheel says its value: the row in the band
        // is said after the wheel itself.
        picker->clearFocus();
        // Lets notices still queued from the earlier focus go out before recording starts, so that
        // they can't be taken for the ones this step is about.
        QCoreApplication::processEvents();
        TBXAccessibilityRecorder events;
        picker->setFocus(Qt::TabFocusReason);
        // Finds the wheel's own focus notice and searches the notices after it for one from the
        // list item "Almere". With the wheel at index 3, the item at 5 passes and at 2 does not.
        // If the wheel has no notice yet, the index is negative and the loop condition keeps the
        // search from starting.
        const auto rowAfterWheel = [&] {
            const int wheel = events.indexOf(QAccessible::Focus, picker);
            for (int i = wheel + 1; wheel >= 0 && i < events.events().size(); ++i) {
                const TBXAccessibilityRecorder::Event &e = events.events().at(i);
                if (e.type == QAccessible::Focus && e.role == QAccessible::ListItem
                    && e.name == QStringLiteral("Almere"))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY2(rowAfterWheel(), qPrintable(events.dump()));
    }
    QTest::keyClick(picker, Qt::Key_Down);
    QTRY_COMPARE(turned.count(), 1);
    QCOMPARE(list->text(QAccessible::Value), QStringLiteral("Delft"));
    QVERIFY(list->child(1)->state().selected);
    QVERIFY(list->child(1)->state().focused);
    QVERIFY(!list->child(0)->state().selected);
    // The child interface must be the same object on each request, since pointers are compared
    // here and not names or rows.
    QCOMPARE(list->focusChild(), list->child(1));
    // A screen reader picks a row by pressing it: the wheel turns to it.
    press(list->child(2));
    QTRY_COMPARE(turned.count(), 2);
    // The signal's first argument is the row, counted from zero, so 2 is "Utrecht", the item that
    // was pressed.
    QCOMPARE(turned.last().at(0).toInt(), 2);
    // New rows, new children.
    picker->setRowTitles({"Zwolle"});
    // The interface fetched at the start stays in use while the rows change from three to one, so
    // the children must follow the picker's current rows and not those it had when first asked.
    QCOMPARE(list->childCount(), 1);
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Zwolle"));
    TBX_VERIFY_ACCESSIBLE(m_window.get());
}

void TestNavA11y::formFieldsNamedByLabelsAndReturnSubmits()
{
    // Being const fixes the pointers and not what they point to, so the form and its cells can
    // still be changed through them.
    const SignInForm signIn;
    TBXScreen *screen = signIn.screen;
    TBXFormTableView *form = signIn.form;
    TBXTextFieldCell *user = signIn.user;
    TBXTextFieldCell *password = signIn.password;
    auto *logIn = new TBXFormButtonRow(QStringLiteral("Log In"));
    form->addRow(logIn, 1);
    // The default button is what Return in the last field presses. Return in the user name field
    // must only move on, which is why the tap count is checked after each of the two: first 0,
    // then 1.
    form->setDefaultButton(logIn);
    m_window->setRootViewController(screen);
    activate();

    QCOMPARE(iface(user->textField())->text(QAccessible::Name), QStringLiteral("Username"));
    QCOMPARE(iface(password->textField())->text(QAccessible::Name), QStringLiteral("Password"));
    QCOMPARE(iface(password->textField())->role(), QAccessible::EditableText);
    // The label is linked, not only near.
    bool labelled = false;
    // Goes through the elements that the field reports as its labels and looks for the one that
    // reads "Username". The field's name alone would not show this link, since a name can be set
    // without one.
    for (const auto &relation : iface(user->textField())->relations(QAccessible::Label))
        labelled
            = labelled || relation.first->text(QAccessible::Name) == QStringLiteral("Username");
    QVERIFY(labelled);
    QCOMPARE(iface(logIn)->role(), QAccessible::PushButton);

    QSignalSpy taps(logIn, &TBXFormButtonRow::tapped);
    user->textField()->setFocus();
    QTest::keyClicks(user->textField(), "demo");
    QTest::keyClick(user->textField(), Qt::Key_Return);
    QVERIFY(password->textField()->hasFocus());
    QCOMPARE(taps.count(), 0);
    QTest::keyClicks(password->textField(), "secret");
    QTest::keyClick(password->textField(), Qt::Key_Return);
    QCOMPARE(taps.count(), 1);
    // Editing ended and the keyboard stays in the form, on its button.
    QVERIFY(logIn->hasFocus());
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    TBX_VERIFY_TAB_REACHES_ALL(m_window.get());
    // A message read out with an invalid field.
    password->setText(QString());
    user->textField()->setFocus();
    QCOMPARE(password->textField()->accessibleDescription(), QString());
}

// A classmate beside the member hears nothing of a typed password: no
// notice the field sends tells its characters (inserted, removed, selected
// or as its value), and the field says it is a password field.
void TestNavA11y::passwordFieldTellsNothingOfItsText()
{
    const SignInForm signIn;
    TBXTextFieldCell *user = signIn.user;
    TBXTextFieldCell *password = signIn.password;
    m_window->setRootViewController(signIn.screen);
    activate();
    QLineEdit *field = password->textField();

    // Recording begins before anything is typed, so it covers the user name, the whole life of the
    // password and the move between the two fields.
    TBXAccessibilityRecorder events;
    user->textField()->setFocus();
    QTest::keyClicks(user->textField(), "demo");
    QTest::keyClick(user->textField(), Qt::Key_Tab);
    QVERIFY(field->hasFocus());
    // Takes the field through the ways its text can change. After "xyzzy", Shift+Left twice
    // selects "zy" and Backspace leaves "xyz"; select all and Backspace empty it. It is typed
    // again and removed one character at a time, then set and cleared from code. Each way may send
    // its own kind of notice, so dropping a step would leave that kind untested.
    QTest::keyClicks(field, "xyzzy");
    QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, "xyzzy");
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(field, Qt::Key_Backspace);
    password->setText(QStringLiteral("xyzzy"));
    password->setText(QString());
    QCOMPARE(password->text(), QString());
    // The field did report its changes (they are what a reader hears of
    // typing), only without their characters.
    QVERIFY2(events.indexOf(QAccessible::TextInserted, field) >= 0, qPrintable(events.dump()));
    QVERIFY2(events.contentTold(field).isEmpty(),
             qPrintable(events.contentTold(field).join(',') + '\n' + events.dump()));
    // Looks for every pair of neighbouring characters, "xy", "yz", "zz" and "zy", so a notice that
    // holds just a part of the password is caught too. A single letter would be a poor thing to
    // search for, as it can also occur in unrelated text.
    for (int i = 0; i + 2 <= 5; ++i) {
        const QString part = QStringLiteral("xyzzy").mid(i, 2);
        QVERIFY2(events.noticesContaining(part).isEmpty(),
                 qPrintable(events.noticesContaining(part).join('\n')));
    }
    // The user name, typed in the open, is told as usual.
    QVERIFY(events.contentTold(user->textField()).contains(QStringLiteral("demo")));

    // Read over the bus the field gives nothing, and says what it is.
    password->setText(QStringLiteral("xyzzy"));
    QAccessibleInterface *secret = iface(field);
    QCOMPARE(secret->role(), QAccessible::EditableText);
    QVERIFY(secret->state().passwordEdit);
    QVERIFY(secret->state().focused);
    QCOMPARE(secret->text(QAccessible::Value), QString());
    // Hiding the value is not enough: a text interface would let a client ask for characters, the
    // selection and the length, so the field must offer none.
    QVERIFY(!secret->textInterface());
    QCOMPARE(secret->text(QAccessible::Name), QStringLiteral("Password"));
    const int focus = events.indexOf(QAccessible::Focus, field);
    QVERIFY(focus >= 0);
    // The notice itself must carry the password state. A reader decides how to speak the field
    // when the focus arrives, so a state that appeared only on a later query would come too late.
    QVERIFY(events.events().at(focus).state.passwordEdit);
    // The dots of the placeholder are decoration, not read out; a hint
    // ("Required") only while the field is empty.
    QCOMPARE(secret->text(QAccessible::Description), QString());
    QCOMPARE(iface(user->textField())->text(QAccessible::Description), QString());
    user->setText(QString());
    QCOMPARE(iface(user->textField())->text(QAccessible::Description), QStringLiteral("Required"));
}

// Entering a field says the field first (its focus), then its caret and
// selection; the text read back is the whole text.
void TestNavA11y::fieldSaysFocusBeforeCaret_data()
{
    QTest::addColumn<bool>("search");
    QTest::addColumn<bool>("secure");
    QTest::newRow("form field") << false << false;
    QTest::newRow("password field") << false << true;
    QTest::newRow("search field") << true << false;
}

void TestNavA11y::fieldSaysFocusBeforeCaret()
{
    QFETCH(bool, search);
    QFETCH(bool, secure);
    auto *screen = new TBXScreen;
    auto *layout = new QVBoxLayout(screen);
    // A control ahead of the field, so that the field is entered by a real Tab key and not by a
    // call to setFocus().
    auto *before = new TBXFormButtonRow(QStringLiteral("Before"), screen);
    layout->addWidget(before);
    QLineEdit *field = nullptr;
    if (search) {
        auto *bar = new TBXSearchBar(screen);
        bar->setPlaceholder(QStringLiteral("Search"));
        layout->addWidget(bar);
        field = bar->searchField();
    } else {
        auto *cell = new TBXTextFieldCell(QStringLiteral("Username"), QStringLiteral("Required"));
        cell->setSecureTextEntry(secure);
        layout->addWidget(cell);
        field = cell->textField();
    }
    // The text is set before the recording starts, so the change itself leaves no notice among
    // those examined below.
    field->setText(QStringLiteral("demo"));
    layout->addStretch();
    m_window->setRootViewController(screen);
    activate();
    before->setFocus(Qt::TabFocusReason);
    QVERIFY(before->hasFocus());

    TBXAccessibilityRecorder events;
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(field->hasFocus());
    const int focus = events.indexOf(QAccessible::Focus, field);
    QVERIFY2(focus >= 0, qPrintable(events.dump()));
    // Caret and selection notices may be missing altogether; if one is there, it must come after
    // the focus. With the focus at index 2, a caret notice at 3 passes and one at 1 fails.
    for (QAccessible::Event later :
         {QAccessible::TextCaretMoved, QAccessible::TextSelectionChanged}) {
        const int at = events.indexOf(later, field);
        QVERIFY2(at < 0 || at > focus, qPrintable(events.dump()));
    }
    // A password field has no text interface to read back, as passwordFieldTellsNothingOfItsText
    // demands, so the remaining checks are for the other two kinds of field.
    if (secure)
        return;
    // Read back whole: the field's text and its selection (Tab selects all).
    QAccessibleTextInterface *text = iface(field)->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("demo"));
    // Both start at -1 so that a selection which is never filled in can't pass by chance. With all
    // of "demo" selected they become 0 and 4, the end being one past the last character.
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(text->text(start, end), QStringLiteral("demo"));
    QCOMPARE(iface(field)->text(QAccessible::Value), QStringLiteral("demo"));
}

void TestNavA11y::keyboardBarIsOnTheBus()
{
    auto *screen = new TBXScreen;
    auto *layout = new QVBoxLayout(screen);
    auto *form = new TBXFormTableView(screen);
    layout->addWidget(form);
    auto *user = new TBXTextFieldCell(QStringLiteral("Username"), QStringLiteral("Required"));
    form->addCell(user, 0);
    form->addCell(new TBXTextFieldCell(QStringLiteral("Password"), QString()), 0);
    m_window->setRootViewController(screen);
    activate();
    user->textField()->setFocus();
    QTRY_VERIFY(form->keyboardBar()->isVisible());
    QStringList buttons;
    // Gathers the push buttons of the whole window in tree order and compares the full list, so a
    // missing, unnamed, extra or misplaced button fails. That is why the form here has fields
    // alone: a button of its own would turn up in the list.
    for (const Element &e : elements(m_window.get())) {
        if (e.role == QAccessible::PushButton)
            buttons << e.name;
    }
    QCOMPARE(buttons, QStringList({"Previous", "Next", "Done"}));
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    TBX_VERIFY_TAB_REACHES_ALL(m_window.get());
}

void TestNavA11y::tableIsAListWithHeadingsAndRows()
{
    const TableScreen tableScreen(QStringLiteral("Items"));
    TBXScreen *screen = tableScreen.screen;
    TBXTableView *table = tableScreen.table;
    Rows rows;
    table->setDataSource(&rows);
    m_window->setRootViewController(screen);
    activate();
    // The rows are loaded once the window is showing and the table has its size. An index path is
    // written as section and row, so the wait on the next line is for the third row of the first
    // section to have a cell.
    table->reloadData();
    QTRY_VERIFY(table->cellForRowAtIndexPath({0, 2}));
    QAccessibleInterface *list = iface(table);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Items"));
    QStringList read;
    for (int i = 0; i < list->childCount(); ++i)
        read << roleName(list->child(i)->role()) + ":" + list->child(i)->text(QAccessible::Name);
    QCOMPARE(read,
             QStringList({"Heading:Borrowed items",
                          "ListItem:Row 0.0",
                          "ListItem:Row 0.1",
                          "ListItem:Row 0.2",
                          "ListItem:Row 1.0"}));
    QAccessibleInterface *row = iface(table->cellForRowAtIndexPath({0, 1}));
    QCOMPARE(row->parent(), list);
    // Moving over rows, a reader hears the section's heading with its first
    // row (the heading itself never takes the focus).
    QCOMPARE(iface(table->cellForRowAtIndexPath({0, 0}))->text(QAccessible::Description),
             QStringLiteral("Borrowed items"));
    QCOMPARE(row->text(QAccessible::Description), QString());
    // The heading takes position 0 among the children, so the second row of the section is child 2
    // and not child 1.
    QCOMPARE(list->indexOfChild(row), 2);
    TBX_VERIFY_ACCESSIBLE(m_window.get());

    // Entering the list by Tab speaks its current row: the row's focus
    // notice comes after the list's own, which a reader would say last.
    auto *before = new TBXFormButtonRow(QStringLiteral("Before"), screen);
    tableScreen.layout->insertWidget(0, before);
    // The screen is already visible, and a child added to a visible parent stays hidden until it
    // is shown. A hidden button could not take the focus.
    before->show();
    before->setFocus(Qt::TabFocusReason);
    TBXAccessibilityRecorder events;
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(table->hasFocus());
    // Searches for the row's notice from just after the list's own, so a row notice sent too early
    // does not count. The index named list in here hides the interface of the same name outside
    // the lambda.
    const auto rowAfterList = [&] {
        const int list = events.indexOf(QAccessible::Focus, table);
        return list >= 0
               && events.indexOf(QAccessible::Focus, table->cellForRowAtIndexPath({0, 0}), list + 1)
                      > list;
    };
    QTRY_VERIFY2(rowAfterList(), qPrintable(events.dump()));
    // The data source is a local that ends with this function, while the table lives until
    // cleanup() destroys the window. The table has to let go of it first, or it would be left with
    // a pointer to an object that is gone.
    table->setDataSource(nullptr);
}

// Back from a screen that a row opened (here by a screen reader's press),
// the keyboard is on that row and a reader says it, not only the list.
void TestNavA11y::backReturnsToTheOpenedRow()
{
    class Opener : public TBXTableViewDelegate
    {
    public:
        // Filled in after construction, because the navigation controller is created later than
        // the delegate. It must be set before a row can be selected.
        TBXNavigationController *nav = nullptr;
        void didSelectRowAtIndexPath(TBXTableView *, const TBXIndexPath &) override
        {
            nav->pushViewController(new FieldScreen(QStringLiteral("Book details")), false);
        }
    };
    const TableScreen tableScreen(QStringLiteral("Items"));
    TBXScreen *screen = tableScreen.screen;
    TBXTableView *table = tableScreen.table;
    Rows rows;
    Opener opener;
    table->setDataSource(&rows);
    table->setDelegate(&opener);
    auto *nav = new TBXNavigationController(screen);
    opener.nav = nav;
    m_window->setRootViewController(nav);
    activate();
    table->reloadData();
    QTRY_VERIFY(table->cellForRowAtIndexPath({0, 2}));
    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table, Qt::Key_Home);
    // Puts the current row on the first one, so that finding the third row current after coming
    // back can only be the work of the press that opened the screen.
    QCOMPARE(table->indexPathForFocusedRow(), TBXIndexPath(0, 0));

    press(iface(table->cellForRowAtIndexPath({0, 2})));
    QTRY_COMPARE(nav->viewControllers().size(), 2);
    // The cast holds because the one thing pushed in this test is the FieldScreen made by Opener;
    // the wait for two screens on the line before makes sure it is on top.
    auto *detail = static_cast<FieldScreen *>(nav->topViewController());
    QTRY_VERIFY(detail->isAncestorOf(m_window->focusWidget()));
    TBXAccessibilityRecorder events;
    // Escape goes to whichever widget has the focus in the detail screen, so the going back has to
    // work from there and not just from one particular control.
    QTest::keyClick(m_window->focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(nav->viewControllers().size(), 1);
    QTRY_VERIFY(table->hasFocus());
    QCOMPARE(table->indexPathForFocusedRow(), TBXIndexPath(0, 2));
    const auto rowAfterList = [&] {
        const int list = events.indexOf(QAccessible::Focus, table);
        return list >= 0
               && events.indexOf(QAccessible::Focus, table->cellForRowAtIndexPath({0, 2}), list + 1)
                      > list;
    };
    QTRY_VERIFY2(rowAfterList(), qPrintable(events.dump()));
    // The delegate and the data source are both locals of this test, and the table outlives them
    // until cleanup(), so both are taken off.
    table->setDelegate(nullptr);
    table->setDataSource(nullptr);
}

// A reader says "List with N items": N is the rows of the list, also those
// scrolled out of sight (which have no widget), not the widgets shown.
void TestNavA11y::listCountsItsRowsNotItsWidgets()
{
    class ManyRows : public TBXTableViewDataSource
    {
    public:
        int numberOfRowsInSection(TBXTableView *, int) override { return 40; }
        TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *table,
                                                const TBXIndexPath &path) override
        {
            TBXTableViewCell *cell
                = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"), path);
            cell->textLabel()->setText(QStringLiteral("Row %1").arg(path.row()));
            return cell;
        }
    };
    const TableScreen tableScreen(QStringLiteral("History"));
    TBXScreen *screen = tableScreen.screen;
    TBXTableView *table = tableScreen.table;
    ManyRows rows;
    table->setDataSource(&rows);
    m_window->setRootViewController(screen);
    activate();
    table->reloadData();
    QTRY_VERIFY(table->cellForRowAtIndexPath({0, 0}));
    // This is the premise of the test: the last row really has no widget. If all 40 rows had
    // cells, counting widgets would give the right number too and the test would prove nothing.
    QVERIFY(!table->cellForRowAtIndexPath({0, 39})); // out of sight: no widget
    QAccessibleInterface *list = iface(table);
    int items = 0;
    int shown = 0;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *child = list->child(i);
        QVERIFY(child);
        QCOMPARE(child->parent(), list);
        // Holds for the rows without a widget as well: each has an interface, its parent is the
        // list, and its index leads back to it.
        QCOMPARE(list->indexOfChild(child), i);
        if (child->role() == QAccessible::ListItem)
            ++items;
        if (!child->state().invisible)
            ++shown;
    }
    QCOMPARE(items, 40);
    // Rows out of sight have to be marked invisible, so some but not all of the 40 may count as
    // shown. Zero would mean the state is wrong for the visible rows, 40 that it is never set.
    QVERIFY(shown > 0 && shown < 40);
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Row 0"));
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    table->setDataSource(nullptr);
    // With no data source the list has no rows, and the interface obtained earlier must report
    // that at once and not a remembered count.
    QCOMPARE(list->childCount(), 0);
}

void TestNavA11y::zeroHeightRowsAreHiddenAndSkipped()
{
    class Collapsed : public TBXTableViewDelegate
    {
    public:
        qreal heightForRowAtIndexPath(TBXTableView *, const TBXIndexPath &p) override
        {
            // Collapses just the middle row of the first section; the others keep 44. The
            // neighbours on both sides can therefore take the focus, and the arrows have something
            // to skip from and to.
            return p.section() == 0 && p.row() == 1 ? 0 : 44;
        }
    };
    auto *screen = new TBXScreen;
    auto *layout = new QVBoxLayout(screen);
    auto *table = new TBXTableView(TBXTableView::Style::Grouped, screen);
    layout->addWidget(table);
    Rows rows;
    Collapsed collapsed;
    table->setDataSource(&rows);
    table->setDelegate(&collapsed);
    m_window->setRootViewController(screen);
    activate();
    table->reloadData();
    QTRY_VERIFY(table->cellForRowAtIndexPath({0, 2}));
    TBXTableViewCell *hidden = table->cellForRowAtIndexPath({0, 1});
    // Either outcome is accepted: the table may make no cell for the row, or make one and keep it
    // hidden.
    QVERIFY(!hidden || !hidden->isVisible());
    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table, Qt::Key_Home);
    QCOMPARE(table->indexPathForFocusedRow(), TBXIndexPath(0, 0));
    // One press of Down goes from row 0 to row 2, and one press of Up comes back. A collapsed row
    // that still took the focus would leave the current row at 1.
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->indexPathForFocusedRow(), TBXIndexPath(0, 2));
    QTest::keyClick(table, Qt::Key_Up);
    QCOMPARE(table->indexPathForFocusedRow(), TBXIndexPath(0, 0));
    for (const Element &e : controls(m_window.get()))
        QVERIFY2(e.name != QStringLiteral("Row 0.1"), qPrintable(describe(e)));
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
}

// A row that only draws (a group's closing edge) is passed over by the
// arrows, Home and End and by the keyboard entering the list, also when it
// is the last row; the others are reached as before.
void TestNavA11y::decorativeRowsTakeNoFocus()
{
    class Decorated : public TBXTableViewDelegate
    {
    public:
        bool canFocusRowAtIndexPath(TBXTableView *, const TBXIndexPath &p) override
        {
            // Refuses three of the four rows and leaves the third row of the first section as the
            // single place the focus may go. The refused rows lie on both sides of it, one of them
            // in the other section and last of all.
            return p != TBXIndexPath(0, 0) && p != TBXIndexPath(0, 1) && p != TBXIndexPath(1, 0);
        }
    };
    auto *screen = new TBXScreen;
    auto *layout = new QVBoxLayout(screen);
    auto *table = new TBXTableView(TBXTableView::Style::Grouped, screen);
    layout->addWidget(table);
    Rows rows;
    Decorated decorated;
    table->setDataSource(&rows);
    table->setDelegate(&decorated);
    m_window->setRootViewController(screen);
    activate();
    table->reloadData();
    QTRY_VERIFY(table->cellForRowAtIndexPath({1, 0}));
    table->setFocus(Qt::TabFocusReason);
    // With one row to land on, each key must end at row 2 of section 0: Home passes over the two
    // rows before it, Down finds nothing beyond, Up finds nothing above, and End may not stop on
    // the refused last row.
    const QList<QPair<Qt::Key, TBXIndexPath>> steps{{Qt::Key_Home, {0, 2}},
                                                    {Qt::Key_Down, {0, 2}},
                                                    {Qt::Key_Up, {0, 2}},
                                                    {Qt::Key_End, {0, 2}},
                                                    {Qt::Key_Home, {0, 2}}};
    for (const auto &[key, expected] : steps) {
        QTest::keyClick(table, key);
        QCOMPARE(table->indexPathForFocusedRow(), expected);
    }
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
}

// The window's area takes the keyboard when the window shows (a start) and
// when another area replaces it (sign-in, log out): its first control, or
// the one the area names (a tab bar's selected tab); never nothing, never a
// control of the area that went.
void TestNavA11y::aNewAreaTakesTheKeyboard()
{
    // The label comes first in the layout, so taking the first child would pick something that is
    // not a control. The second button shows that the first control is chosen and not just one of
    // them.
    const auto area = [](const QString &first) {
        auto *screen = new TBXScreen;
        auto *layout = new QVBoxLayout(screen);
        layout->addWidget(new QLabel(QStringLiteral("Not a control"), screen));
        layout->addWidget(new QPushButton(first, screen));
        layout->addWidget(new QPushButton(QStringLiteral("second"), screen));
        return screen;
    };
    m_window->setRootViewController(area(QStringLiteral("start")));
    activate();
    QTRY_VERIFY(qobject_cast<QPushButton *>(QApplication::focusWidget()));
    QCOMPARE(static_cast<QPushButton *>(QApplication::focusWidget())->text(),
             QStringLiteral("start"));

    // The window is already showing and active here, so this is the replacement case. The text
    // tells the two areas apart, since both have a QPushButton in the same place.
    m_window->setRootViewController(area(QStringLiteral("replaced")));
    QTRY_VERIFY(qobject_cast<QPushButton *>(QApplication::focusWidget()));
    QCOMPARE(static_cast<QPushButton *>(QApplication::focusWidget())->text(),
             QStringLiteral("replaced"));

    auto *tabs = new TBXTabBarController;
    auto *one = area(QStringLiteral("in the first tab"));
    one->setTitle(QStringLiteral("One"));
    auto *two = area(QStringLiteral("in the second tab"));
    two->setTitle(QStringLiteral("Two"));
    tabs->setViewControllers({one, two});
    // The second tab is selected before the window gets the controller. A focus that went to the
    // very first control would land in the wrong tab, or on its button, and fail.
    tabs->setSelectedIndex(1);
    m_window->setRootViewController(tabs);
    // The selected tab: its button, or the first control in it.
    QTRY_VERIFY(QApplication::focusWidget());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus == tabs->tabBar()->buttonAt(1) || two->isAncestorOf(focus),
             focus->metaObject()->className());
}

void TestNavA11y::tabLeavesAWebPage_data()
{
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Tab") << false << "after";
    QTest::newRow("Shift+Tab") << true << "before";
}

// A page (the manual, the licences) never keeps the keyboard: Tab goes
// through its links and then on to the control after it, Shift+Tab back out
// to the control before it.
void TestNavA11y::tabLeavesAWebPage()
{
    QFETCH(bool, shift);
    QFETCH(QString, expected);
    auto *screen = new TBXScreen;
    auto *layout = new QVBoxLayout(screen);
    // The three widgets are created in the order they are laid out, and Qt's default Tab order
    // follows creation. "before" and "after" are thus the neighbours of the page for the keyboard
    // too.
    auto *before = new QPushButton(QStringLiteral("before"), screen);
    TBXWebView *web = TBXWebView::create(screen);
    auto *after = new QPushButton(QStringLiteral("after"), screen);
    // The casts give the list one element type, which the compiler could not deduce from the two
    // kinds of pointer.
    for (QWidget *w : {static_cast<QWidget *>(before),
                       static_cast<QWidget *>(web),
                       static_cast<QWidget *>(after)})
        layout->addWidget(w);
    web->loadHtml(QStringLiteral("<p><a href='https://example.org/1'>one</a> "
                                 "<a href='https://example.org/2'>two</a> "
                                 "<a href='https://example.org/3'>three</a></p>"),
                  QUrl(QStringLiteral("qrc:/page.html")));
    m_window->setRootViewController(screen);
    activate();
    auto *page = web->findChild<QTextBrowser *>();
    QVERIFY(page);
    // In the page: Tab goes through its three links first (they stay
    // reachable), then out; Shift+Tab from the page goes out backwards.
    page->setFocus(Qt::TabFocusReason);
    int links = 0;
    // Tab should take four presses: three that stop on a link, then one that leaves. The limit of
    // six gives some room and still ends the loop if the page keeps the keyboard, in which case
    // the checks below fail. Shift+Tab should leave without stopping on a link.
    for (int i = 0; i < 6 && web->isAncestorOf(QApplication::focusWidget()); ++i) {
        QTest::keyClick(
            QApplication::focusWidget(), Qt::Key_Tab, shift ? Qt::ShiftModifier : Qt::NoModifier);
        // QTextBrowser selects the text of the link that Tab reaches, so a selection while the
        // page still has the focus counts as a stop on a link.
        if (page->hasFocus() && page->textCursor().hasSelection())
            ++links;
    }
    QCOMPARE(links, shift ? 0 : 3);
    auto *focus = qobject_cast<QPushButton *>(QApplication::focusWidget());
    QVERIFY2(focus,
             QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                         : "none");
    QCOMPARE(focus->text(), expected);
}

void TestNavA11y::windowTitleFollowsScreen()
{
    auto *first = new FieldScreen(QStringLiteral("Organization"));
    auto *nav = new TBXNavigationController(first);
    m_window->setRootViewController(nav);
    activate();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Organization"));
    QCOMPARE(iface(m_window.get())->role(), QAccessible::Window);
    QCOMPARE(iface(m_window.get())->text(QAccessible::Name), QStringLiteral("Organization"));
    nav->pushViewController(new FieldScreen(QStringLiteral("Log In")), false);
    QTRY_COMPARE(m_window->windowTitle(), QStringLiteral("Log In"));
    nav->popViewController(false);
    QTRY_COMPARE(m_window->windowTitle(), QStringLiteral("Organization"));
    first->setTitle(QStringLiteral("School"));
    // Compared directly, without waiting: a new title on the screen that is showing must reach the
    // window within the call to setTitle(), whereas the push and pop above are given time.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("School"));
}

void TestNavA11y::navigationTitleUsesTheRoom_data()
{
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("whole");
    // The two rows that expect the whole title differ in which side is long: a long back title
    // must make room for the screen's title, and a long title must be able to use what a short
    // back title leaves free. The third is too long either way.
    QTest::newRow("long back title") << "Organization"
                                     << "Login method" << true;
    QTest::newRow("long title, short back") << "Back"
                                            << "Request your password" << true;
    QTest::newRow("too long for any bar")
        << "Organization"
        << "A title far too long for a phone's navigation bar to show" << false;
}

void TestNavA11y::navigationTitleUsesTheRoom()
{
    QFETCH(QString, back);
    QFETCH(QString, title);
    QFETCH(bool, whole);
    TBXNavigationBar bar;
    bar.resize(375, TBXNavigationBar::kHeight);
    // The item is a child of the bar, which is a local, so it is deleted along with the bar.
    auto *item = new TBXNavigationItem(&bar);
    bar.setContent(item, title, back);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    auto *label = bar.findChild<QLabel *>();
    QVERIFY(label);
    // Demands equality in both directions: the label holds the full title in the rows marked whole
    // and must not hold it in the other.
    QCOMPARE(label->text() == title, whole);
    if (!whole)
        QVERIFY(label->text().endsWith(QChar(0x2026)));
    // Never over the back button.
    QVERIFY(label->geometry().left() >= bar.backButton()->geometry().right());
    // The label's own text is the shortened one when the title does not fit, so its accessible
    // name has to be kept apart from that text.
    QCOMPARE(iface(label)->text(QAccessible::Name), title);
}

void TestNavA11y::labelsElideAtTheEnd_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("left") << int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("right") << int(Qt::AlignRight | Qt::AlignVCenter);
}

void TestNavA11y::labelsElideAtTheEnd()
{
    QFETCH(int, alignment);
    TBXTableViewCell cell(TBXTableViewCell::CellStyle::Value1, QString());
    cell.resize(375, 44);
    cell.textLabel()->setText(QStringLiteral("Select organization"));
    cell.detailTextLabel()->setText(QStringLiteral("Christelijk College Sint-Jan te Amsterdam"));
    // The alignment changes where the text sits in its label but must not change which end is cut:
    // in both rows the start of the name stays and the ellipsis closes it.
    cell.detailTextLabel()->setAlignment(Qt::Alignment(alignment));
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    // The cast also checks that both labels of the cell are of the eliding kind, which the calls
    // to isElided() and displayedText() below need.
    auto *title = qobject_cast<TBXElidedLabel *>(cell.textLabel());
    auto *detail = qobject_cast<TBXElidedLabel *>(cell.detailTextLabel());
    QVERIFY(title && detail);
    QTRY_VERIFY(detail->isElided());
    // The start of the name shows, ending in "…"; the title keeps its words.
    QVERIFY(detail->displayedText().startsWith(QStringLiteral("Christelijk")));
    QVERIFY(detail->displayedText().endsWith(QChar(0x2026)));
    QCOMPARE(title->displayedText(), QStringLiteral("Select organization"));
    QVERIFY(detail->geometry().left() >= title->geometry().right());
    QVERIFY(detail->geometry().right() <= cell.width());
    // The name read out is whole.
    QCOMPARE(iface(detail)->text(QAccessible::Name),
             QStringLiteral("Christelijk College Sint-Jan te Amsterdam"));

    // What is drawn follows the room, the text and the font after that.
    const QString whole = QStringLiteral("Christelijk College Sint-Jan te Amsterdam");
    // Gives the label 20 more than the text needs, so the ellipsis must go. The fixed width stays
    // in force for the steps after this one.
    detail->setFixedWidth(detail->fontMetrics().horizontalAdvance(whole) + 20);
    QCOMPARE(detail->displayedText(), whole);
    QFont larger = detail->font();
    // pixelSize() returns -1 for a font that was set in points, so the font is doubled in the unit
    // it actually uses; doubling -1 would not give a valid size.
    if (larger.pixelSize() > 0)
        larger.setPixelSize(larger.pixelSize() * 2);
    else
        larger.setPointSizeF(larger.pointSizeF() * 2);
    // At twice the size the name needs about twice the width, far beyond the 20 to spare, so the
    // ellipsis must come back without the label being resized. The short name set next fits again
    // in the same font.
    detail->setFont(larger);
    QVERIFY(detail->displayedText().endsWith(QChar(0x2026)));
    detail->setText(QStringLiteral("Het Baken"));
    QCOMPARE(detail->displayedText(), QStringLiteral("Het Baken"));
    detail->setTextFormat(Qt::RichText);
    // The same long name in the doubled font would be cut as plain text. As rich text it must be
    // left alone, since shortening the string could cut through its tags.
    detail->setText(QStringLiteral("<b>%1</b>").arg(whole));
    QVERIFY(!detail->isElided());
}

// Supplies main() with a QApplication and runs the slots of the class. The class is declared in a
// .cpp file, so the moc output has to be included below it for the code that Q_OBJECT needs.
QTEST_MAIN(TestNavA11y)
#include "tst_nav_a11y.moc"
