/*
 * Drives the sign-in screens with simulated touches and keys and checks what the member sees, what
 * the server receives and what is stored. init() starts a fixture server on a fresh folder, points
 * TBX_DIRECTORY_URL at it and shows the login area; cleanup() takes the screens down before server
 * and folder go. A test normally goes from the school picker (loadedPicker) through the method
 * screen (chooseFirstSchool) to a form (pushForm), with the fixture's replies deciding the
 * outcome. The server, the app context and the storage folder are shared state, so a reply has to
 * be set before the screen or tap that asks for it.
 */
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXAppearance.h"
#include "TBXBarButton.h"
#include "TBXBarButtonItem.h"
#include "TBXDemoServer.h"
#include "TBXFixtureServer.h"
#include "TBXFormButtonRow.h"
#include "TBXFormTableView.h"
#include "TBXIndexPath.h"
#include "TBXInterfaceIdiom.h"
#include "TBXKeyboardBar.h"
#include "TBXLeftValueCell.h"
#include "TBXLoginViewController.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationBar.h"
#include "TBXNavigationController.h"
#include "TBXPalette.h"
#include "TBXPasswordViewController.h"
#include "TBXProgressOverlay.h"
#include "TBXRegisterViewController.h"
#include "TBXSchool.h"
#include "TBXSchoolSelectViewController.h"
#include "TBXSentinel.h"
#include "TBXSession.h"
#include "TBXSignUpInViewController.h"
#include "TBXStorage.h"
#include "TBXTabBarController.h"
#include "TBXUser.h"
#include "TBXWheelPicker.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {
// Answers one key from its own table, as a Dutch or English table would.
class OneEntryTranslator : public QTranslator
{
public:
    // Both strings are kept as members, so the caller may pass temporaries.
    OneEntryTranslator(const QString &key, const QString &text)
        : m_key(key)
        , m_text(text)
    {}
    // A QTranslator with no file loaded counts as empty; this one has an entry all the same and
    // says so.
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        // A null string means "not mine": Qt then tries the next translator and finally falls back
        // to the source text. The source arrives as UTF-8 bytes, so it has to be decoded before it
        // can match a key such as the bullets.
        return QString::fromUtf8(sourceText) == m_key ? m_text : QString();
    }

private:
    QString m_key;
    QString m_text;
};

// Looks a widget up by object name and type among all descendants, so nesting does not matter. A
// null screen, an unknown name or a widget of another type all give null, which callers check with
// QVERIFY or dereference at once when the widget must be there.
template<typename T>
T *named(const QObject *screen, const char *name)
{
    return screen ? screen->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

TBXTextFieldCell *field(const QObject *form, const char *name)
{
    return named<TBXTextFieldCell>(form, name);
}

TBXFormButtonRow *buttonRow(const QObject *form, const char *name)
{
    return named<TBXFormButtonRow>(form, name);
}

TBXWheelPicker *wheel(const QObject *picker, const char *name)
{
    return named<TBXWheelPicker>(picker, name);
}

// Returns the text at the right of a row. When there is no such row the result names it, for
// example "<no row placeRow>", so a failing QCOMPARE prints which row was absent instead of
// crashing on null.
QString rowValue(const QObject *picker, const char *name)
{
    auto *cell = named<TBXLeftValueCell>(picker, name);
    return cell ? cell->detailTextLabel()->text() : QStringLiteral("<no row %1>").arg(name);
}

// A touch on a form's button row, as the member makes it.
void tap(TBXFormButtonRow *row)
{
    QVERIFY(row);
    // The click is delivered to the row itself, whatever may lie on top of it in the window. Tests
    // that care about what covers a widget use touchWindowAt() instead.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
}

// Turns a wheel from its top row down to the given row, by keys.
void turnTo(TBXWheelPicker *picker, int row)
{
    // Home gives a known start, so the result does not depend on where the wheel stood: row 2 is
    // Home, Down, Down. The wait comes before the comparison because the wheel may still be moving
    // after the last key.
    QVERIFY(picker);
    QTest::keyClick(picker, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(picker, Qt::Key_Down);
    QTRY_VERIFY(!picker->isTurning());
    QCOMPARE(picker->selectedRow(), row);
}

// Notes whether a form still had the keyboard when it had disappeared (it
// is still in the window then, before its stack lets it go).
template<typename Form>
class LeaveWatch : public Form
{
public:
    // The flag belongs to the caller and is written when the form disappears, so it can be read
    // after the form itself has been let go. It has to outlive the form.
    explicit LeaveWatch(bool *editing)
        : m_editing(editing)
    {}

protected:
    void viewDidDisappear(bool animated) override
    {
        // The base class goes first, because ending the editing is its work and the flag must show
        // the state after it. "Editing" is true if the focus is inside the form or its keyboard
        // bar still shows. The base depends on a template parameter, so its members are reached
        // through this->.
        Form::viewDidDisappear(animated);
        QWidget *focus = QApplication::focusWidget();
        *m_editing
            = (focus && this->isAncestorOf(focus)) || this->form()->keyboardBar()->isVisible();
    }

private:
    bool *m_editing;
};

// A touch at a point of the window reaches whatever shows there.
void touchWindowAt(QWidget *window, const QPoint &point)
{
    // childAt() gives the visible child on top at that point, so an overlay above a button gets
    // the click and the button does not. The point is then converted from window to target
    // coordinates, as mouseClick() expects.
    QWidget *target = window->childAt(point);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, point));
}
} // namespace

// The sign-in flow against a fixture server that plays both the directory
// and the school.
class TestSignIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void groupsPlacesAndSchoolsInCodeUnitOrder();
    void directoryFailureShowsAlertAndKeepsLoading();
    void directoryFailureIsRetried_data();
    void directoryFailureIsRetried();
    void turningTheWheelsSetsTheRows();
    void tappingRowsShowsOnePickerAtATime();
    void nextStoresSchoolAndReusesTheMethodScreen();
    void nextWhileAWheelTurnsTakesTheRowShown_data();
    void nextWhileAWheelTurnsTakesTheRowShown();
    void nextWhileLoadingContinuesWithoutSchool();
    void methodScreenOpensTheForms();
    void quickDoubleTapOpensOneForm();
    void loginRowFollowsValidity();
    void passwordPlaceholdersComeFromTheTable();
    void formsOnPhoneHaveOpaqueBarAndEndEditingWhenLeft_data();
    void formsOnPhoneHaveOpaqueBarAndEndEditingWhenLeft();
    void loginOutcomes_data();
    void loginOutcomes();
    void successfulLoginSignsIn();
    void memberIsTheOneWhoseNameWasSent();
    void commandCannotBeLeftHalfWay_data();
    void commandCannotBeLeftHalfWay();
    void registrationRules_data();
    void registrationRules();
    void registrationSendsTheFormAndSignsIn();
    void registrationFailures_data();
    void registrationFailures();
    void passwordRequestShowsReply_data();
    void passwordRequestShowsReply();
    void demoMemberLogsInAgainstStandInServer();

private:
    TBXNavigationController *navigation() const;
    TBXSchoolSelectViewController *picker() const;
    TBXSchoolSelectViewController *loadedPicker();
    TBXScreen *topScreen() const;
    template<typename Form>
    Form *pushForm();
    void chooseFirstSchool();
    QByteArray schoolsJson() const;

    // Made anew for every test, so a check such as !TBXStorage::isOnDisk() starts from an empty
    // folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Made in init() and deleted in cleanup(). schoolsJson() puts its address into the replies, so
    // it must have been started before that is called.
    TBXFixtureServer *m_server = nullptr;
};

void TestSignIn::initTestCase()
{
    // With no animation a push or pop is finished when the call returns, and tests can look at the
    // top screen at once. Tests that need a transition under way set 300 themselves.
    TBXNavAppearance::setAnimationDuration(0);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
}

// Builds the directory's reply. A single arg() replaces every %1, so all six schools point at the
// fixture server, which therefore also answers the login, registration and password commands.
QByteArray TestSignIn::schoolsJson() const
{
    const QString url = m_server->url().toString();
    // Deliberately unordered; "almere" (lower case) is a place of its own.
    return QStringLiteral(R"([
 {"schoolid":"1","name":"Zonnewijzer","place":"Utrecht","residence":"Utrecht","country":"NL","url":"%1"},
 {"schoolid":"2","name":"Het Baken","place":"Almere","residence":"Almere","country":"NL","url":"%1"},
 {"schoolid":"3","name":"de Regenboog","place":"Utrecht","residence":"Utrecht","country":"NL","url":"%1"},
 {"schoolid":"4","name":"Aquamarijn","place":"almere","residence":"Almere","country":"NL","url":"%1"},
 {"schoolid":"5","name":"Bolder","place":"Utrecht","residence":"Utrecht","country":"NL","url":"%1"},
 {"schoolid":"6","name":"Atlas","place":"Almere","residence":"Almere","country":"NL","url":"%1"}
])")
        .arg(url)
        .toUtf8();
}

void TestSignIn::init()
{
    TBXNavAppearance::setAnimationDuration(0);
    // The app object lives for the whole run, so the session and other context of an earlier test
    // have to be dropped before the login area is shown again.
    TBXAppContext::shared().reset();
    TBXAlertController::clearNextAnswers();
    m_dir = std::make_unique<QTemporaryDir>();
    TBXStorage::setDocumentsDirectory(m_dir->path());
    m_server = new TBXFixtureServer(this);
    QVERIFY(m_server->start());
    // The picker asks for the list by itself once it is shown, so the address and the getSchools
    // reply must both be in place before showLogin() or start() below.
    qputenv("TBX_DIRECTORY_URL", m_server->url().toString().toUtf8());
    m_server->setReply("getSchools", 200, schoolsJson());
    m_server->setReply("getSettings", 200, R"({"allow_writereviews":true,"allow_showreviewer":true,
"allow_extend":true,"allow_extendifoverdue":false,"allow_reservation":true,"reserve_onlyborroweditems":false,
"libraryname":"Bibliotheek","allow_publiclibrary":true})");
    // main() makes one app object for all tests. Without a window the app still has to be started;
    // later tests find the window, emptied by cleanup(), and just put a new login area in it.
    auto app = TBXAppDelegate::shared();
    if (app->window())
        app->showLogin();
    else
        app->start();
    // Qt gives a widget keyboard focus only in an active window, and several tests check
    // hasFocus() or send keys to the focus widget.
    QVERIFY(QTest::qWaitForWindowActive(app->window()));
}

void TestSignIn::cleanup()
{
    // A test that set 300 may have stopped early at a failed check, so the duration is put back
    // here too.
    TBXNavAppearance::setAnimationDuration(0);
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    // Order matters from here on: the screens are dropped, and the deferred deletes are carried
    // out at once instead of at the next event loop. Then nothing on screen is left to use the
    // server, the context or the folder when these go in the lines below.
    TBXAppDelegate::shared()->window()->setRootViewController(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_server;
    m_server = nullptr;
    TBXAppContext::shared().reset();
    TBXStorage::setDocumentsDirectory({});
    m_dir.reset();
}

// Null once the member is signed in, because the root is then no longer a navigation controller.
// picker() and topScreen() pass that null on.
TBXNavigationController *TestSignIn::navigation() const
{
    return qobject_cast<TBXNavigationController *>(TBXAppDelegate::shared()->root());
}

// Takes the bottom of the stack, not its top, so the picker is also found while other screens lie
// over it.
TBXSchoolSelectViewController *TestSignIn::picker() const
{
    return navigation()
               ? qobject_cast<TBXSchoolSelectViewController *>(navigation()->rootViewController())
               : nullptr;
}

TBXScreen *TestSignIn::topScreen() const
{
    return navigation() ? navigation()->topViewController() : nullptr;
}

// Returns the picker once its list has arrived, or null after five seconds. hasSchools() is asked
// first because the signal may already have been sent, and the spy would then wait in vain. No
// events are handled between that check and wait(), so the signal cannot slip through in between.
TBXSchoolSelectViewController *TestSignIn::loadedPicker()
{
    TBXSchoolSelectViewController *screen = picker();
    if (!screen)
        return nullptr;
    if (!screen->hasSchools()) {
        QSignalSpy loaded(screen, &TBXSchoolSelectViewController::schoolsLoaded);
        if (!loaded.wait(5000))
            return nullptr;
    }
    return screen;
}

// Goes on with the picker's opening choice. With the list from schoolsJson() that is place
// "Almere" and school "Atlas", the name that successfulLoginSignsIn() later expects in storage.
void TestSignIn::chooseFirstSchool()
{
    auto *screen = loadedPicker();
    QVERIFY(screen);
    screen->next();
    QVERIFY(qobject_cast<TBXSignUpInViewController *>(topScreen()));
}

// Leaves the stack as picker, method screen, form, and returns the form already on top. The new
// form is handed to the navigation stack; tests do not delete it.
template<typename Form>
Form *TestSignIn::pushForm()
{
    chooseFirstSchool();
    // A failed QVERIFY in chooseFirstSchool() returns from that function only, so the failure has
    // to be asked for here. The null then stops the calling test at its own QVERIFY.
    if (QTest::currentTestFailed())
        return nullptr;
    auto *form = new Form;
    navigation()->pushViewController(form, false);
    return form;
}

// Code unit order by number: "A" is 65, "U" is 85 and "a" is 97, so "almere" comes after "Utrecht"
// and apart from "Almere". Likewise "B" is 66, "Z" is 90 and "d" is 100, which puts "de Regenboog"
// last; sorting by the rules of a language would place it between the other two.
void TestSignIn::groupsPlacesAndSchoolsInCodeUnitOrder()
{
    auto *screen = loadedPicker();
    QVERIFY(screen);
    QCOMPARE(screen->title(), QStringLiteral("Organization"));
    // Upper case before lower case; ascending whatever the directory's order.
    QCOMPARE(screen->places(), (QStringList{"Almere", "Utrecht", "almere"}));
    QCOMPARE(wheel(screen, "placePicker")->rowTitles(), screen->places());
    QCOMPARE(rowValue(screen, "placeRow"), QStringLiteral("Almere"));
    QCOMPARE(wheel(screen, "schoolPicker")->rowTitles(), (QStringList{"Atlas", "Het Baken"}));
    QCOMPARE(rowValue(screen, "schoolRow"), QStringLiteral("Atlas"));
    QStringList utrecht;
    for (const auto &school : screen->schoolsOfPlace("Utrecht"))
        utrecht << school->name();
    // Code units: capitals before "de".
    QCOMPARE(utrecht, (QStringList{"Bolder", "Zonnewijzer", "de Regenboog"}));
    QCOMPARE(screen->pickerShowing(), TBXSchoolSelectViewController::PlacePicker);
    QVERIFY(!TBXProgressOverlay::overlayOn(screen));
    // Showing the picker and reading its list takes one request, not one for each wheel or row.
    QCOMPARE(m_server->requestsFor("getSchools").size(), 1);
}

void TestSignIn::directoryFailureShowsAlertAndKeepsLoading()
{
    // init() has already shown a login area with the good reply set. The failing reply is put in
    // first and the area is then shown again, so that the new picker runs into the error.
    m_server->setReply("getSchools", 500, "oops");
    TBXAppDelegate::shared()->showLogin();
    auto *screen = picker();
    QTRY_VERIFY(TBXAlertController::currentAlert());
    TBXAlertController *alert = TBXAlertController::currentAlert();
    QCOMPARE(alert->title(), QStringLiteral("Failed to retrieve list of schools."));
    QVERIFY(!alert->message().isEmpty());
    QCOMPARE(alert->actionTitles(), QStringList{"OK"});
    QVERIFY(!TBXProgressOverlay::overlayOn(screen));
    // The load has ended although both rows go on saying "Loading...". The row text is therefore
    // no sign that a request is running; isLoadingSchools() is.
    QVERIFY(!screen->isLoadingSchools());
    QCOMPARE(rowValue(screen, "placeRow"), QStringLiteral("Loading..."));
    QCOMPARE(rowValue(screen, "schoolRow"), QStringLiteral("Loading..."));
    QVERIFY(alert->triggerAction("OK"));
}

void TestSignIn::directoryFailureIsRetried_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("touch on the place row") << "placeRow";
    QTest::newRow("touch on the organisation row") << "schoolRow";
    QTest::newRow("screen appears again") << "appear";
}

// After a failed list the member is not stuck on "Loading...": asking again
// sends one request at a time, and once the list is there nothing more.
void TestSignIn::directoryFailureIsRetried()
{
    // "how" names the row to touch, or "appear" for leaving the picker and coming back to it.
    QFETCH(QString, how);
    m_server->setReply("getSchools", 500, "oops");
    TBXAppDelegate::shared()->showLogin();
    auto *screen = picker();
    QTRY_VERIFY(TBXAlertController::currentAlert());
    QVERIFY(TBXAlertController::currentAlert()->triggerAction("OK"));
    // Forgets the requests made so far, so the count of 1 at the end is about the three retries
    // alone: the first sends, the second finds a request running, the third finds the list loaded.
    m_server->clearRequests();
    m_server->setReply("getSchools", 200, schoolsJson());
    auto retry = [&] {
        // next() works without a list too: it pushes the method screen, and the pop makes the
        // picker appear again.
        if (how == "appear") {
            screen->next();
            navigation()->popViewController(false);
        } else {
            const int row = how == "placeRow" ? TBXSchoolSelectViewController::PlaceRow
                                              : TBXSchoolSelectViewController::SchoolRow;
            screen->tableView()->activateRowAtIndexPath(TBXIndexPath(0, row));
        }
    };
    retry();
    // Checked directly after the retry, before any events are handled, so the request and its
    // overlay must have begun within the touch or the appearance itself.
    QVERIFY(screen->isLoadingSchools());
    QVERIFY(TBXProgressOverlay::overlayOn(screen));
    // A touch on a row without a list is spent on the retry and leaves no wheel open. The "appear"
    // case touches no row, so nothing is claimed about it.
    if (how != "appear")
        QCOMPARE(screen->pickerShowing(), TBXSchoolSelectViewController::NoPicker);
    retry(); // while the first is under way
    QTRY_VERIFY(screen->hasSchools());
    QCOMPARE(rowValue(screen, "placeRow"), QStringLiteral("Almere"));
    QVERIFY(!TBXProgressOverlay::overlayOn(screen));
    retry(); // the list is there: no more requests
    // A request that is not sent gives no event to wait for. The count is read after the sentinel
    // has arrived, not straight after the last retry, when a surplus request might not have
    // reached the server yet.
    QVERIFY(TestSupport::sentinelArrived(*m_server));
    QCOMPARE(m_server->requestsFor("getSchools").size(), 1);
}

// The rows follow the wheels as the member turns them.
void TestSignIn::turningTheWheelsSetsTheRows()
{
    auto *screen = loadedPicker();
    QVERIFY(screen);
    TBXWheelPicker *places = wheel(screen, "placePicker");
    TBXWheelPicker *schools = wheel(screen, "schoolPicker");
    QVERIFY(places && schools);
    screen->tableView()->activateRowAtIndexPath(
        TBXIndexPath(0, TBXSchoolSelectViewController::SchoolRow));
    QTRY_VERIFY(schools->isVisible());
    // Moves the organisation wheel off its first row. The next two steps need this: with the wheel
    // at row 0 a wrong reset would not show.
    QTest::keyClick(schools, Qt::Key_Down);
    QCOMPARE(rowValue(screen, "schoolRow"), QStringLiteral("Het Baken"));

    // The place wheel reporting the place already selected changes nothing.
    emit places->rowSelected(0);
    QCOMPARE(schools->selectedRow(), 1);
    QCOMPARE(rowValue(screen, "schoolRow"), QStringLiteral("Het Baken"));

    // Another place resets the organisation wheel to its first row.
    screen->tableView()->activateRowAtIndexPath(
        TBXIndexPath(0, TBXSchoolSelectViewController::PlaceRow));
    QTRY_VERIFY(places->isVisible());
    // From row 0 to row 1, "Utrecht". The organisation wheel stood at row 1, which in the new list
    // would be "Zonnewijzer"; the reset makes it row 0, "Bolder".
    QTest::keyClick(places, Qt::Key_Down);
    QCOMPARE(screen->selectedPlace(), QStringLiteral("Utrecht"));
    QCOMPARE(rowValue(screen, "placeRow"), QStringLiteral("Utrecht"));
    QCOMPARE(schools->rowTitles(), (QStringList{"Bolder", "Zonnewijzer", "de Regenboog"}));
    QCOMPARE(schools->selectedRow(), 0);
    QCOMPARE(rowValue(screen, "schoolRow"), QStringLiteral("Bolder"));
    // The last place, "almere", has a single school, so the list under the organisation wheel
    // shrinks from three rows to one.
    QTest::keyClick(places, Qt::Key_End);
    QCOMPARE(rowValue(screen, "placeRow"), QStringLiteral("almere"));
    QCOMPARE(rowValue(screen, "schoolRow"), QStringLiteral("Aquamarijn"));
}

// Both wheels have a table row of their own all the time. Showing one means giving its row a
// height of 216 and the other 0, so the tests look at heights as well as at visibility. The place
// wheel is open at the start.
void TestSignIn::tappingRowsShowsOnePickerAtATime()
{
    auto *screen = loadedPicker();
    QVERIFY(screen);
    TBXTableView *table = screen->tableView();
    TBXWheelPicker *places = wheel(screen, "placePicker");
    TBXWheelPicker *schools = wheel(screen, "schoolPicker");
    const TBXIndexPath placeRow(0, TBXSchoolSelectViewController::PlaceRow);
    const TBXIndexPath schoolRow(0, TBXSchoolSelectViewController::SchoolRow);
    const TBXIndexPath placePickerRow(0, TBXSchoolSelectViewController::PlacePickerRow);
    const TBXIndexPath schoolPickerRow(0, TBXSchoolSelectViewController::SchoolPickerRow);
    QCOMPARE(screen->heightForRowAtIndexPath(table, placePickerRow), 216.0);
    QCOMPARE(screen->heightForRowAtIndexPath(table, schoolPickerRow), 0.0);

    table->activateRowAtIndexPath(schoolRow);
    QCOMPARE(screen->pickerShowing(), TBXSchoolSelectViewController::SchoolPicker);
    QCOMPARE(screen->heightForRowAtIndexPath(table, placePickerRow), 0.0);
    QCOMPARE(screen->heightForRowAtIndexPath(table, schoolPickerRow), 216.0);
    // pickerShowing() and the heights change within the touch, but the widget may be hidden a
    // little later, hence the waiting check.
    QTRY_VERIFY(!places->isVisible());
    QVERIFY(schools->isVisible());

    // A second touch on the same row closes its wheel without opening the other one.
    table->activateRowAtIndexPath(schoolRow);
    QCOMPARE(screen->pickerShowing(), TBXSchoolSelectViewController::NoPicker);
    QTRY_VERIFY(!schools->isVisible());

    screen->didSelectRowAtIndexPath(table, placePickerRow); // picker rows do nothing
    QCOMPARE(screen->pickerShowing(), TBXSchoolSelectViewController::NoPicker);
    table->activateRowAtIndexPath(placeRow);
    QCOMPARE(screen->pickerShowing(), TBXSchoolSelectViewController::PlacePicker);
    QTRY_VERIFY(places->isVisible());
    // The touched row does not stay selected.
    QVERIFY(!table->indexPathForSelectedRow().isValid());
}

void TestSignIn::nextStoresSchoolAndReusesTheMethodScreen()
{
    auto *screen = loadedPicker();
    QVERIFY(screen);
    // The place comes first, because choosing a place refills the organisation wheel and puts it
    // at row 0. Row 1 is "Utrecht", and row 2 of its schools is "de Regenboog".
    turnTo(wheel(screen, "placePicker"), 1);
    turnTo(wheel(screen, "schoolPicker"), 2);
    QCOMPARE(rowValue(screen, "schoolRow"), QStringLiteral("de Regenboog"));
    // Section 1, row 0 is the "Next" row, so this takes the member's way; other tests call next()
    // directly.
    screen->tableView()->activateRowAtIndexPath(TBXIndexPath(1, 0));
    QCOMPARE(TBXAppContext::shared().session()->school()->name(), QStringLiteral("de Regenboog"));
    auto *method = qobject_cast<TBXSignUpInViewController *>(topScreen());
    QVERIFY(method);
    QCOMPARE(method->title(), QStringLiteral("Login method"));
    QVERIFY(!TBXStorage::isOnDisk()); // nothing stored before a login
    navigation()->popViewController(false);
    // If the pop had handed the method screen to deleteLater(), it would be destroyed here. The
    // same pointer on top after the second next() then shows that the picker kept its screen and
    // used it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    screen->next();
    QCOMPARE(topScreen(), method);
}

void TestSignIn::nextWhileAWheelTurnsTakesTheRowShown_data()
{
    QTest::addColumn<bool>("dragging");
    QTest::newRow("wheel settling") << false;
    QTest::newRow("finger on the wheel") << true;
}

// "Next" while the organisation wheel turns goes on with the organisation
// its row shows, and the wheel stops there too.
void TestSignIn::nextWhileAWheelTurnsTakesTheRowShown()
{
    QFETCH(bool, dragging);
    auto *screen = loadedPicker();
    QVERIFY(screen);
    turnTo(wheel(screen, "placePicker"), 1); // Utrecht: three schools
    TBXWheelPicker *schools = wheel(screen, "schoolPicker");
    screen->tableView()->activateRowAtIndexPath(
        TBXIndexPath(0, TBXSchoolSelectViewController::SchoolRow));
    QTRY_VERIFY(schools->isVisible());
    // Set only now, so that turnTo() above was not slowed down and the organisation wheel is
    // really in motion when next() is called.
    TBXNavAppearance::setAnimationDuration(300);
    if (dragging) {
        const int middle = schools->height() / 2;
        // The finger goes down in the middle and moves 40 pixels up without letting go. The wheel
        // then reports row 1, "Zonnewijzer", while the table row still says "Bolder"; that
        // difference is what the test is about.
        QTest::mousePress(schools, Qt::LeftButton, {}, QPoint(50, middle));
        QTest::mouseMove(schools, QPoint(50, middle - 40), 20); // over one row on
        QCOMPARE(schools->selectedRow(), 1);
    } else {
        // End sends the wheel towards the last row. Waiting until the offset has passed 0.6 makes
        // sure that it has left its start but has not settled.
        QTest::keyClick(schools, Qt::Key_End);
        QTRY_VERIFY(schools->offset() > 0.6);
    }
    QVERIFY(schools->isTurning());
    QCOMPARE(rowValue(screen, "schoolRow"), QStringLiteral("Bolder"));
    screen->next();
    // The text in the row decides, not the wheel's position. Going by the wheel would have stored
    // "Zonnewijzer" in the dragging case.
    QCOMPARE(TBXAppContext::shared().session()->school()->name(), QStringLiteral("Bolder"));
    QVERIFY(!schools->isTurning());
    QCOMPARE(schools->selectedRow(), 0);
    QCOMPARE(rowValue(screen, "schoolRow"), QStringLiteral("Bolder"));
    // The finger comes up after the wheel was stopped. This late release, at another height, must
    // neither set it turning again nor change the row.
    if (dragging)
        QTest::mouseRelease(schools, Qt::LeftButton, {}, QPoint(50, 10), 5);
    QVERIFY(!schools->isTurning());
    QCOMPARE(rowValue(screen, "schoolRow"), QStringLiteral("Bolder"));
}

void TestSignIn::nextWhileLoadingContinuesWithoutSchool()
{
    // Holds the list back so that the picker is still loading when next() is called. The login
    // form is pushed by hand below, because pushForm() would wait for the list.
    m_server->setReply("getSchools", 200, schoolsJson(), 3000);
    TBXAppDelegate::shared()->showLogin();
    auto *screen = picker();
    QTRY_COMPARE(rowValue(screen, "placeRow"), QStringLiteral("Loading..."));
    screen->next();
    QVERIFY(TBXAppContext::shared().session());
    // There is a session, but without a school. The login that follows therefore ends in the error
    // alert and stores nothing.
    QVERIFY(!TBXAppContext::shared().session()->school());

    auto *login = new TBXLoginViewController;
    navigation()->pushViewController(login, false);
    field(login, "userName")->setText("demo");
    field(login, "password")->setText("demo");
    tap(buttonRow(login, "logIn"));
    QTRY_VERIFY(TBXAlertController::currentAlert());
    QCOMPARE(TBXAlertController::currentAlert()->title(), QStringLiteral("Error during login"));
    QVERIFY(!TBXStorage::isOnDisk());
}

void TestSignIn::methodScreenOpensTheForms()
{
    chooseFirstSchool();
    auto *method = qobject_cast<TBXSignUpInViewController *>(topScreen());
    TBXTableView *table = method->tableView();
    QCOMPARE(method->numberOfRowsInSection(table, 0), 2);
    table->activateRowAtIndexPath(TBXIndexPath(0, 0));
    auto *login = qobject_cast<TBXLoginViewController *>(topScreen());
    QVERIFY(login);
    QCOMPARE(login->title(), QStringLiteral("Log In"));
    tap(buttonRow(login, "forgotPassword"));
    auto *password = qobject_cast<TBXPasswordViewController *>(topScreen());
    QVERIFY(password);
    QCOMPARE(password->title(), QStringLiteral("Log In"));
    // Takes both the password form and the login form off the stack. The deferred deletes are run
    // next, so neither pointer may be used after this point.
    navigation()->popToViewController(method, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    table->activateRowAtIndexPath(TBXIndexPath(0, 1));
    auto *registration = qobject_cast<TBXRegisterViewController *>(topScreen());
    QVERIFY(registration);
    QCOMPARE(registration->title(), QStringLiteral("Registration"));
    // The prefix is optional: empty, it already counts as valid, and it shows no checkmark that
    // would suggest something was filled in.
    QCOMPARE(field(registration, "prefix")->state(), TBXTextFieldCell::Valid);
    QVERIFY(!field(registration, "prefix")->showsCheckmarkWhenValid());
    QVERIFY(field(registration, "surname")->showsCheckmarkWhenValid());
}

// Two quick taps (the first screen still sliding in) open one form.
void TestSignIn::quickDoubleTapOpensOneForm()
{
    chooseFirstSchool();
    auto *method = qobject_cast<TBXSignUpInViewController *>(topScreen());
    // Makes the first push last long enough for the second tap to fall within the slide.
    TBXNavAppearance::setAnimationDuration(300);
    method->tableView()->activateRowAtIndexPath(TBXIndexPath(0, 0));
    method->tableView()->activateRowAtIndexPath(TBXIndexPath(0, 0));
    // Picker, method screen and login form make three; a second push would make four. The count is
    // taken while the slide is still running, and the same is done below for the password form,
    // with four.
    QCOMPARE(navigation()->viewControllers().size(), 3);
    auto *login = qobject_cast<TBXLoginViewController *>(topScreen());
    QVERIFY(login);
    QTRY_VERIFY(!navigation()->isTransitioning());
    tap(buttonRow(login, "forgotPassword"));
    tap(buttonRow(login, "forgotPassword"));
    QCOMPARE(navigation()->viewControllers().size(), 4);
    QVERIFY(qobject_cast<TBXPasswordViewController *>(topScreen()));
    QTRY_VERIFY(!navigation()->isTransitioning());
    QCOMPARE(navigation()->viewControllers().size(), 4);
}

void TestSignIn::loginRowFollowsValidity()
{
    auto *login = pushForm<TBXLoginViewController>();
    QVERIFY(login);
    TBXTextFieldCell *user = field(login, "userName");
    TBXTextFieldCell *password = field(login, "password");
    TBXFormButtonRow *logIn = buttonRow(login, "logIn");
    QVERIFY(user && password && logIn);
    QCOMPARE(user->label(), QStringLiteral("Username"));
    QCOMPARE(user->placeholder(), QStringLiteral("Required"));
    QCOMPARE(password->placeholder(), QStringLiteral("•••••"));
    QVERIFY(password->isSecureTextEntry());
    QCOMPARE(buttonRow(login, "forgotPassword")->textColor(), TBXPalette::tbx_niceBlue());
    QVERIFY(!logIn->highlightsOnTouch());
    // The window is active (init waits for it): the field must have the keyboard.
    QVERIFY(login->window()->isActiveWindow());
    QTRY_VERIFY(user->textField()->hasFocus());

    // One character in each field is enough for the login form, so the row turns from grey to
    // magenta.
    user->setText("a");
    password->setText("b");
    QCOMPARE(logIn->textColor(), TBXPalette::tbx_magenta());
    QVERIFY(logIn->highlightsOnTouch());

    // Typed and erased again: grey, and the message once the field is left.
    user->setText("");
    QCOMPARE(logIn->textColor(), TBXAppearance::color(TBXAppearance::ColorRole::Inactive));
    QCOMPARE(user->state(), TBXTextFieldCell::Invalid);
    QCOMPARE(user->message(), QStringLiteral("Username must be at least one character long."));

    // Still sends, with an empty id.
    m_server->setReply(
        "amLogin",
        200,
        R"({"accountid":"00000000","name":"","email":"","msg":"Onbekend","msg_en":"Unknown"})");
    // A grey row looks inactive but can still be tapped: the request goes out, and the refusal
    // comes from the server's reply.
    tap(logIn);
    QTRY_COMPARE(m_server->requestsFor("amLogin").size(), 1);
    QCOMPARE(m_server->requestsFor("amLogin").first().value("id"), QString(""));
    QTRY_VERIFY(TBXAlertController::currentAlert());
}

// The translator is installed just while the two forms are built and removed before the checks.
// "(secret)" can then come only from text the forms looked up during construction, not from a
// lookup made later.
void TestSignIn::passwordPlaceholdersComeFromTheTable()
{
    OneEntryTranslator table(QStringLiteral("•••••"), QStringLiteral("(secret)"));
    QCoreApplication::installTranslator(&table);
    TBXLoginViewController login;
    TBXRegisterViewController registration;
    QCoreApplication::removeTranslator(&table);
    QCOMPARE(field(&login, "password")->placeholder(), QStringLiteral("(secret)"));
    QCOMPARE(field(&registration, "password")->placeholder(), QStringLiteral("(secret)"));
}

void TestSignIn::formsOnPhoneHaveOpaqueBarAndEndEditingWhenLeft_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("opaque");
    QTest::newRow("login") << "login" << true;
    QTest::newRow("registration") << "registration" << true;
    QTest::newRow("password") << "password" << false;
}

void TestSignIn::formsOnPhoneHaveOpaqueBarAndEndEditingWhenLeft()
{
    QFETCH(QString, form);
    QFETCH(bool, opaque);
    chooseFirstSchool();
    // Starts from a translucent bar so that a change can be seen: login and registration must
    // switch it off, while the password form leaves it on. With opaque true the check below
    // expects isTranslucent() to be false.
    navigation()->setTranslucent(true);
    bool editingWhenGone = false;
    TBXFormViewController *screen = nullptr;
    if (form == "login")
        screen = new LeaveWatch<TBXLoginViewController>(&editingWhenGone);
    else if (form == "registration")
        screen = new LeaveWatch<TBXRegisterViewController>(&editingWhenGone);
    else
        screen = new LeaveWatch<TBXPasswordViewController>(&editingWhenGone);
    navigation()->pushViewController(screen, false);
    QCOMPARE(navigation()->isTranslucent(), !opaque);
    TBXTextFieldCell *first = field(screen, form == "password" ? "email" : "userName");
    // The form must really have the keyboard before it is left, otherwise a false flag at the end
    // would prove nothing.
    QTRY_VERIFY(first->textField()->hasFocus());
    QVERIFY(screen->form()->keyboardBar()->isVisible());
    // The pop is not animated, so viewDidDisappear() has run and written the flag when it returns.
    // The form is not touched after this.
    navigation()->popViewController(false);
    QVERIFY(!editingWhenGone);
}

// An empty title expects an alert without one. An empty message means that some text must be there
// but its wording is not fixed. A refusal comes with status 200 and is told by the accountid in
// the body; a failing status or a body lacking keys is an error with a title.
void TestSignIn::loginOutcomes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused")
        << 200
        << QByteArray(
               R"({"accountid":"00000000","name":"","email":"","msg":"Onjuist wachtwoord","msg_en":"Wrong password"})")
        << QString() << QString("Wrong password");
    // No token is no login: refused with the server's message.
    QTest::newRow("empty token")
        << 200
        << QByteArray(
               R"({"accountid":"","name":"","email":"","msg":"Geblokkeerd","msg_en":"Account blocked"})")
        << QString() << QString("Account blocked");
    QTest::newRow("server error") << 500 << QByteArray("x") << QString("Error during login")
                                  << QString();
    QTest::newRow("missing keys") << 200 << QByteArray(R"({"accountid":"abc"})")
                                  << QString("Error during login") << QString();
}

void TestSignIn::loginOutcomes()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, message);
    auto *login = pushForm<TBXLoginViewController>();
    QVERIFY(login);
    field(login, "userName")->setText("demo");
    field(login, "password")->setText("wrong");
    m_server->setReply("amLogin", status, body);
    tap(buttonRow(login, "logIn"));
    // The overlay lies on the navigation controller, not on the form, so it covers the bar with
    // the back button too. It must be there as soon as the tap returns.
    QVERIFY(TBXProgressOverlay::overlayOn(navigation()));
    QTRY_VERIFY(TBXAlertController::currentAlert());
    TBXAlertController *alert = TBXAlertController::currentAlert();
    QCOMPARE(alert->title(), title);
    if (!message.isEmpty())
        QCOMPARE(alert->message(), message);
    else
        QVERIFY(!alert->message().isEmpty());
    QCOMPARE(alert->actionTitles(), QStringList{"OK"});
    // The overlay has to be gone by the time the alert shows, and the form below keeps its text
    // and is enabled again, so the member can correct the password and try once more.
    QVERIFY(TBXProgressOverlay::visibleOverlays().isEmpty());
    QCOMPARE(topScreen(), login);
    QCOMPARE(field(login, "userName")->text(), QStringLiteral("demo"));
    QVERIFY(field(login, "userName")->isEnabled());
    QVERIFY(!TBXStorage::isOnDisk());
    QVERIFY(!TBXAppContext::shared().session()->user());
    QCOMPARE(TBXAppDelegate::shared()->root()->objectName(), QStringLiteral("loginArea"));
}

void TestSignIn::successfulLoginSignsIn()
{
    auto *login = pushForm<TBXLoginViewController>();
    QVERIFY(login);
    field(login, "userName")->setText("demo");
    field(login, "password")->setText("demo");
    m_server->setReply(
        "amLogin",
        200,
        R"({"accountid":"TOKEN1","prefix":"de","name":"Vries","email":"d@example.org","msg":"","msg_en":""})");
    tap(buttonRow(login, "logIn"));
    // The change of root marks the end of the login. The form belongs to the old root, so its
    // pointer is not used from here on.
    QTRY_COMPARE(TBXAppDelegate::shared()->root()->objectName(), QStringLiteral("mainArea"));
    const auto request = m_server->requestsFor("amLogin").first();
    QCOMPARE(request.value("id"), QStringLiteral("demo"));
    QCOMPARE(request.value("password"), QStringLiteral("demo"));
    auto session = TBXAppContext::shared().session();
    // The user is put together from two sources: the userid is the name that was typed, and auth
    // is the accountid from the reply.
    QCOMPARE(session->user()->userid(), QStringLiteral("demo"));
    QCOMPARE(session->user()->auth(), QStringLiteral("TOKEN1"));
    QVERIFY(TBXStorage::isOnDisk());
    QCOMPARE(TBXStorage::loadStorage()->school()->name(), QStringLiteral("Atlas"));
    QTRY_COMPARE(m_server->requestsFor("getSettings").size(), 1);
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
}

// While "Log In" runs the form is inert (Tab cannot put the keyboard back
// into a field), and the member stored is the one whose name was sent.
void TestSignIn::memberIsTheOneWhoseNameWasSent()
{
    auto *login = pushForm<TBXLoginViewController>();
    QVERIFY(login);
    TBXTextFieldCell *user = field(login, "userName");
    user->setText("demo");
    field(login, "password")->setText("demo");
    m_server->setReply(
        "amLogin",
        200,
        R"({"accountid":"TOKEN1","prefix":"","name":"Vries","email":"d@example.org","msg":"","msg_en":""})");
    tap(buttonRow(login, "logIn"));
    auto *overlay = TBXProgressOverlay::overlayOn(navigation());
    QVERIFY(overlay);
    for (int i = 0; i < 4; ++i) {
        // Tab normally moves the focus to the next field. The overlay has to keep it each time,
        // four times in a row, so that going round the form does not get past it either.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), overlay);
    }
    QTest::keyClicks(QApplication::focusWidget(), "X");
    // Sent straight to the field, past the overlay. A disabled widget drops key events, so the
    // text stays "demo".
    QTest::keyClicks(user->textField(), "Y");
    QCOMPARE(user->text(), QStringLiteral("demo"));
    QVERIFY(!user->textField()->isEnabled());
    // Whatever the field says by the time the reply comes:
    user->setText("X");
    QTRY_COMPARE(TBXAppDelegate::shared()->root()->objectName(), QStringLiteral("mainArea"));
    QCOMPARE(m_server->requestsFor("amLogin").first().value("id"), QStringLiteral("demo"));
    QCOMPARE(TBXAppContext::shared().session()->user()->userid(), QStringLiteral("demo"));
    QCOMPARE(TBXStorage::loadStorage()->user()->userid(), QStringLiteral("demo"));
}

void TestSignIn::commandCannotBeLeftHalfWay_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("login") << "login";
    QTest::newRow("registration") << "registration";
    QTest::newRow("password request") << "password";
}

// The back button is covered while a command runs, so its reply always
// finds the form: the member is signed in (or told) rather than dropped.
void TestSignIn::commandCannotBeLeftHalfWay()
{
    QFETCH(QString, form);
    chooseFirstSchool();
    // All three commands get a good reply, so whichever form runs, its command can succeed.
    m_server->setReply(
        "amLogin",
        200,
        R"({"accountid":"TOKEN1","prefix":"","name":"Vries","email":"d@example.org","msg":"","msg_en":""})");
    m_server->setReply(
        "amRegister", 200, R"({"accountid":"NEWTOKEN","msg":"Welkom","msg_en":"Welcome"})");
    m_server->setReply(
        "getPW", 200, R"({"msg":"Wachtwoord verstuurd","msg_en":"Your password has been sent"})");
    TBXScreen *screen = nullptr;
    const char *fieldName = "userName";
    const char *rowName = "logIn";
    if (form == "login") {
        screen = new TBXLoginViewController;
    } else if (form == "registration") {
        screen = new TBXRegisterViewController;
        rowName = "register";
    } else {
        screen = new TBXPasswordViewController;
        fieldName = "email";
        rowName = "requestPassword";
    }
    navigation()->pushViewController(screen, false);
    // One text serves all three forms. The other fields stay empty, since the command is sent
    // whether or not the form is valid.
    field(screen, fieldName)->setText("demo@example.org");
    QAbstractButton *back = navigation()->navigationBar()->backButton();
    QVERIFY(back);
    // The position is worked out before the tap, while the button is still uncovered. The touch is
    // then made by position, so it lands on whatever lies on top by then.
    const QPoint backPoint = back->mapTo(screen->window(), back->rect().center());
    tap(buttonRow(screen, rowName));
    touchWindowAt(screen->window(), backPoint);
    // Escape is tried as a second way out, on the widget that has the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(topScreen(), screen);
    if (form == "password") {
        QTRY_VERIFY(TBXAlertController::currentAlert());
        QCOMPARE(TBXAlertController::currentAlert()->message(),
                 QStringLiteral("Your password has been sent"));
        // A password request does not sign anyone in, so the form stays and the back button must
        // work again once the reply is in. The other two forms end in the main area.
        QCOMPARE(topScreen(), screen);
        QVERIFY(back->isEnabled());
    } else {
        QTRY_COMPARE(TBXAppDelegate::shared()->root()->objectName(), QStringLiteral("mainArea"));
        QVERIFY(TBXAppContext::shared().session()->user());
    }
}

void TestSignIn::registrationRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("message");
    // Plain ints, because QFETCH needs exactly the type the column was declared with.
    const int invalid = TBXTextFieldCell::Invalid;
    const int valid = TBXTextFieldCell::Valid;
    // The rows come in pairs on both sides of a limit: 4 and 5 characters for the password, 1 and
    // 2 for the surname, 5 and 6 for the email. An email that is too short is invalid but has no
    // message.
    QTest::newRow("password 4") << "password"
                                << "abcd" << invalid
                                << "Password must be at least 5 characters long.";
    QTest::newRow("password 5") << "password"
                                << "abcde" << valid << "";
    QTest::newRow("surname 1") << "surname"
                               << "J" << invalid << "Surname must be at least 2 characters long.";
    QTest::newRow("surname 2") << "surname"
                               << "Jo" << valid << "";
    QTest::newRow("email 5") << "email"
                             << "a@b.n" << invalid << "";
    QTest::newRow("email 6") << "email"
                             << "a@b.nl" << valid << "";
    QTest::newRow("user empty") << "userName"
                                << "" << invalid << "Username must be at least one character long.";
    // Lengths in UTF-16 code units: one emoji counts two.
    QTest::newRow("surname surrogate pair")
        << "surname" << QString::fromUtf8("\xF0\x9F\x98\x80") << valid << "";
}

void TestSignIn::registrationRules()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(QString, message);
    TBXRegisterViewController screen;
    // QFETCH above declares a local string called field, which hides the helper function; the
    // leading :: reaches the helper.
    TBXTextFieldCell *cell = ::field(&screen, qPrintable(field));
    QVERIFY(cell);
    // Setting a longer text first makes the second call a real change, also for the empty user
    // name, which a new field already has. It crosses the limit as well: "abcdx" is valid with 5
    // characters, "abcd" is invalid with 4.
    cell->setText(text + "x");
    cell->setText(text);
    QCOMPARE(int(cell->state()), state);
    QCOMPARE(cell->message(), message);
}

void TestSignIn::registrationSendsTheFormAndSignsIn()
{
    auto *registration = pushForm<TBXRegisterViewController>();
    QVERIFY(registration);
    TBXFormButtonRow *registerRow = buttonRow(registration, "register");
    QCOMPARE(registerRow->textColor(), TBXAppearance::color(TBXAppearance::ColorRole::Inactive));
    // The four required fields are filled and the prefix is left alone. The row must turn magenta
    // without it, and the request still carries the prefix as an empty value.
    field(registration, "userName")->setText("nieuw");
    field(registration, "password")->setText("geheim");
    field(registration, "surname")->setText("Jansen");
    field(registration, "email")->setText("n@example.org");
    QCOMPARE(registerRow->textColor(), TBXPalette::tbx_magenta());
    m_server->setReply(
        "amRegister", 200, R"({"accountid":"NEWTOKEN","msg":"Welkom","msg_en":"Welcome"})");
    tap(registerRow);
    QTRY_COMPARE(TBXAppDelegate::shared()->root()->objectName(), QStringLiteral("mainArea"));
    const auto request = m_server->requestsFor("amRegister").first();
    QCOMPARE(request.value("id"), QStringLiteral("nieuw"));
    QCOMPARE(request.value("password"), QStringLiteral("geheim"));
    QCOMPARE(request.value("prefix"), QStringLiteral(""));
    QCOMPARE(request.value("name"), QStringLiteral("Jansen"));
    QCOMPARE(request.value("email"), QStringLiteral("n@example.org"));
    QCOMPARE(TBXAppContext::shared().session()->user()->auth(), QStringLiteral("NEWTOKEN"));
    QVERIFY(TBXStorage::isOnDisk());
}

void TestSignIn::registrationFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused")
        << 200
        << QByteArray(R"({"accountid":"00000000","msg":"Bestaat al","msg_en":"Already exists"})")
        << QString() << QString("Already exists");
    QTest::newRow("server error") << 500 << QByteArray("x") << QString("Error during registration")
                                  << QString();
}

void TestSignIn::registrationFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, message);
    auto *registration = pushForm<TBXRegisterViewController>();
    QVERIFY(registration);
    // Just the user name is filled in: the server's answer is what is tested here, and the form
    // sends even when it is not valid.
    field(registration, "userName")->setText("bestaat");
    m_server->setReply("amRegister", status, body);
    tap(buttonRow(registration, "register"));
    QTRY_VERIFY(TBXAlertController::currentAlert());
    QCOMPARE(TBXAlertController::currentAlert()->title(), title);
    if (!message.isEmpty())
        QCOMPARE(TBXAlertController::currentAlert()->message(), message);
    else
        QVERIFY(!TBXAlertController::currentAlert()->message().isEmpty());
    QCOMPARE(TBXAlertController::currentAlert()->actionTitles(), QStringList{"OK"});
    QCOMPARE(topScreen(), registration);
    QCOMPARE(field(registration, "userName")->text(), QStringLiteral("bestaat"));
    QVERIFY(TBXProgressOverlay::visibleOverlays().isEmpty());
    QVERIFY(!TBXStorage::isOnDisk());
}

void TestSignIn::passwordRequestShowsReply_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("sent") << 200 << QString() << QString("Your password has been sent");
    QTest::newRow("failed") << 500 << QString("Error during login") << QString();
}

void TestSignIn::passwordRequestShowsReply()
{
    QFETCH(int, status);
    QFETCH(QString, title);
    QFETCH(QString, message);
    auto *password = pushForm<TBXPasswordViewController>();
    QVERIFY(password);
    TBXFormButtonRow *request = buttonRow(password, "requestPassword");
    QCOMPARE(request->textColor(), TBXAppearance::color(TBXAppearance::ColorRole::Inactive));
    field(password, "email")->setText("d@example.org");
    QCOMPARE(request->textColor(), TBXPalette::tbx_magenta());
    // Both rows get the same body, so in the "failed" row it is the status 500 alone that leads to
    // the error alert, even though the text in the body reports success.
    m_server->setReply("getPW",
                       status,
                       R"({"msg":"Wachtwoord verstuurd","msg_en":"Your password has been sent"})");
    tap(request);
    QTRY_VERIFY(TBXAlertController::currentAlert());
    QCOMPARE(m_server->requestsFor("getPW").size(), 1);
    QCOMPARE(m_server->requestsFor("getPW").first().value("email"),
             QStringLiteral("d@example.org"));
    QCOMPARE(TBXAlertController::currentAlert()->title(), title);
    if (!message.isEmpty())
        QCOMPARE(TBXAlertController::currentAlert()->message(), message);
    QCOMPARE(topScreen(), password);
    QVERIFY(TBXProgressOverlay::visibleOverlays().isEmpty());
}

// The whole flow against the stand-in directory and school servers.
void TestSignIn::demoMemberLogsInAgainstStandInServer()
{
    QTemporaryDir data;
    TBXDemoServer demo;
    QString error;
    QVERIFY2(demo.start(data.path(), 0, &error), qPrintable(error));
    // Replaces the fixture server's address set by init(). The login area is then shown again, so
    // that its picker asks the demo server.
    qputenv("TBX_DIRECTORY_URL", demo.directoryUrl().toString().toUtf8());
    TBXAppDelegate::shared()->showLogin();
    auto *screen = loadedPicker();
    QVERIFY(screen);
    QVERIFY(screen->places().contains("Utrecht"));
    // The row is looked up by name, because the order and number of places are up to the demo
    // server. The school is whichever comes first in Utrecht, so only its place is checked later.
    turnTo(wheel(screen, "placePicker"), int(screen->places().indexOf("Utrecht")));
    screen->tableView()->activateRowAtIndexPath(TBXIndexPath(1, 0));
    auto *method = qobject_cast<TBXSignUpInViewController *>(topScreen());
    QVERIFY(method);
    method->tableView()->activateRowAtIndexPath(TBXIndexPath(0, 0));
    auto *login = qobject_cast<TBXLoginViewController *>(topScreen());
    QVERIFY(login);
    field(login, "userName")->setText("demo");
    field(login, "password")->setText("demo");
    tap(buttonRow(login, "logIn"));
    // Waits up to ten seconds instead of the five that QTRY_VERIFY allows by default.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TBXTabBarController *>(TBXAppDelegate::shared()->root()),
                             10000);
    QCOMPARE(TBXAppContext::shared().session()->user()->userid(), QStringLiteral("demo"));
    QCOMPARE(TBXAppContext::shared().session()->school()->place(), QStringLiteral("Utrecht"));
    QVERIFY(TBXStorage::isOnDisk());
    // The settings come in after the main area is shown. Waiting for them also means that this
    // request is over before the demo server goes.
    QTRY_VERIFY(TBXAppContext::shared().settings());
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
    // The demo server and its folder are locals and are gone before cleanup() runs. The screens
    // that use them must therefore be taken down here already, deferred deletes included.
    TBXAppDelegate::shared()->window()->setRootViewController(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qputenv("TBX_DIRECTORY_URL", m_server->url().toString().toUtf8());
}

int main(int argc, char *argv[])
{
    // Both variables are set before the application object exists, since Qt picks its platform
    // plugin while that is being built. The offscreen platform needs no display, and the English
    // locale suits the English texts that the tests compare with.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "en_US.UTF-8");
    // Built before the test object and so destroyed after it; the tests reach it through
    // TBXAppDelegate::shared().
    TBXAppDelegate app(argc, argv);
    TestSignIn test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signin.moc"
