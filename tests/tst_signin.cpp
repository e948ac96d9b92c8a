// test-libs: tbx_shell tbx_server
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXDemoServer.h"
#include "TBXTabBarController.h"
#include "TBXFixtureServer.h"
#include "TBXFormButtonRow.h"
#include "TBXInterfaceIdiom.h"
#include "TBXLeftValueCell.h"
#include "TBXLoginViewController.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationController.h"
#include "TBXPalette.h"
#include "TBXPasswordViewController.h"
#include "TBXProgressOverlay.h"
#include "TBXRegisterViewController.h"
#include "TBXSchool.h"
#include "TBXSchoolSelectViewController.h"
#include "TBXSession.h"
#include "TBXSignUpInViewController.h"
#include "TBXStorage.h"
#include "TBXUser.h"
#include "TBXWheelPicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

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
    void turningThePlacePicker();
    void tappingRowsShowsOnePickerAtATime();
    void nextStoresSchoolAndReusesTheMethodScreen();
    void nextWhileLoadingContinuesWithoutSchool();
    void methodScreenOpensTheForms();
    void loginRowFollowsValidity();
    void loginOutcomes_data();
    void loginOutcomes();
    void successfulLoginSignsIn();
    void registrationRules_data();
    void registrationRules();
    void registrationSendsTheFormAndSignsIn();
    void refusedRegistrationShowsMessage();
    void passwordRequestShowsReply_data();
    void passwordRequestShowsReply();
    void demoMemberLogsInAgainstStandInServer();

private:
    TBXSchoolSelectViewController *picker() const;
    TBXSchoolSelectViewController *loadedPicker();
    TBXScreen *topScreen() const;
    void chooseFirstSchool();
    QByteArray schoolsJson() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    TBXFixtureServer *m_server = nullptr;
};

void TestSignIn::initTestCase()
{
    TBXNavAppearance::setAnimationDuration(0);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
}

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
    TBXAppContext::shared().reset();
    TBXAlertController::clearNextAnswers();
    m_dir = std::make_unique<QTemporaryDir>();
    TBXStorage::setDocumentsDirectory(m_dir->path());
    m_server = new TBXFixtureServer(this);
    QVERIFY(m_server->start());
    qputenv("TBX_DIRECTORY_URL", m_server->url().toString().toUtf8());
    m_server->setReply("getSchools", 200, schoolsJson());
    m_server->setReply("getSettings", 200, R"({"allow_writereviews":true,"allow_showreviewer":true,
"allow_extend":true,"allow_extendifoverdue":false,"allow_reservation":true,"reserve_onlyborroweditems":false,
"libraryname":"Bibliotheek","allow_publiclibrary":true})");
    auto app = TBXAppDelegate::shared();
    if (app->window())
        app->showLogin();
    else
        app->start();
}

void TestSignIn::cleanup()
{
    // Settle what is still under way before the server goes.
    if (auto *screen = picker()) {
        if (!screen->hasSchools() && m_server->requestsFor("getSchools").size() > 0)
            QTest::qWait(50);
    }
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    TBXAppDelegate::shared()->window()->setRootViewController(nullptr);
    QTest::qWait(0);
    delete m_server;
    m_server = nullptr;
    TBXAppContext::shared().reset();
    TBXStorage::setDocumentsDirectory({});
    m_dir.reset();
}

TBXSchoolSelectViewController *TestSignIn::picker() const
{
    auto *navigation = qobject_cast<TBXNavigationController *>(TBXAppDelegate::shared()->root());
    return navigation ? qobject_cast<TBXSchoolSelectViewController *>(navigation->rootViewController()) : nullptr;
}

TBXScreen *TestSignIn::topScreen() const
{
    auto *navigation = qobject_cast<TBXNavigationController *>(TBXAppDelegate::shared()->root());
    return navigation ? navigation->topViewController() : nullptr;
}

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

void TestSignIn::chooseFirstSchool()
{
    auto *screen = loadedPicker();
    QVERIFY(screen);
    screen->next();
    QVERIFY(qobject_cast<TBXSignUpInViewController *>(topScreen()));
}

void TestSignIn::groupsPlacesAndSchoolsInCodeUnitOrder()
{
    auto *screen = loadedPicker();
    QVERIFY(screen);
    QCOMPARE(screen->title(), QStringLiteral("Organization"));
    // Upper case before lower case; ascending whatever the directory's order.
    QCOMPARE(screen->places(), (QStringList{"Almere", "Utrecht", "almere"}));
    QCOMPARE(screen->placePicker()->rowTitles(), screen->places());
    QCOMPARE(screen->placeCell()->detailTextLabel()->text(), QStringLiteral("Almere"));
    QCOMPARE(screen->schoolPicker()->rowTitles(), (QStringList{"Atlas", "Het Baken"}));
    QCOMPARE(screen->schoolCell()->detailTextLabel()->text(), QStringLiteral("Atlas"));
    QStringList utrecht;
    for (const auto &school : screen->schoolsOfPlace("Utrecht"))
        utrecht << school->name();
    // Code units: capitals before "de".
    QCOMPARE(utrecht, (QStringList{"Bolder", "Zonnewijzer", "de Regenboog"}));
    QCOMPARE(screen->pickerShowing(), TBXSchoolSelectViewController::PlacePicker);
    QVERIFY(!TBXProgressOverlay::overlayOn(screen));
    QCOMPARE(m_server->requestsFor("getSchools").size(), 1);
}

void TestSignIn::directoryFailureShowsAlertAndKeepsLoading()
{
    m_server->setReply("getSchools", 500, "oops");
    TBXAppDelegate::shared()->showLogin();
    auto *screen = picker();
    QTRY_VERIFY(TBXAlertController::currentAlert());
    TBXAlertController *alert = TBXAlertController::currentAlert();
    QCOMPARE(alert->title(), QStringLiteral("Failed to retrieve list of schools."));
    QVERIFY(!alert->message().isEmpty());
    QCOMPARE(alert->actionTitles(), QStringList{"OK"});
    QVERIFY(!TBXProgressOverlay::overlayOn(screen));
    QCOMPARE(screen->placeCell()->detailTextLabel()->text(), QStringLiteral("Loading..."));
    QCOMPARE(screen->schoolCell()->detailTextLabel()->text(), QStringLiteral("Loading..."));
    QVERIFY(alert->triggerAction("OK"));
    m_server->clearRequests();
    // Coming back to the screen does not ask again.
    screen->next();
    qobject_cast<TBXNavigationController *>(TBXAppDelegate::shared()->root())->popViewController(false);
    QTest::qWait(50);
    QCOMPARE(m_server->requestsFor("getSchools").size(), 0);
}

void TestSignIn::turningThePlacePicker()
{
    auto *screen = loadedPicker();
    QVERIFY(screen);
    screen->schoolPicker()->selectRow(1, false);
    screen->selectSchoolAtRow(1);
    QCOMPARE(screen->schoolCell()->detailTextLabel()->text(), QStringLiteral("Het Baken"));

    // Back to the place already selected: nothing changes.
    screen->selectPlaceAtRow(0);
    QCOMPARE(screen->schoolPicker()->selectedRow(), 1);
    QCOMPARE(screen->schoolCell()->detailTextLabel()->text(), QStringLiteral("Het Baken"));

    // Another place resets the organisation picker to its first row.
    screen->placePicker()->selectRow(1, false);
    screen->selectPlaceAtRow(1);
    QCOMPARE(screen->selectedPlace(), QStringLiteral("Utrecht"));
    QCOMPARE(screen->placeCell()->detailTextLabel()->text(), QStringLiteral("Utrecht"));
    QCOMPARE(screen->schoolPicker()->rowTitles(), (QStringList{"Bolder", "Zonnewijzer", "de Regenboog"}));
    QCOMPARE(screen->schoolPicker()->selectedRow(), 0);
    QCOMPARE(screen->schoolCell()->detailTextLabel()->text(), QStringLiteral("Bolder"));
}

void TestSignIn::tappingRowsShowsOnePickerAtATime()
{
    auto *screen = loadedPicker();
    QVERIFY(screen);
    TBXTableView *table = screen->tableView();
    const TBXIndexPath placeRow(0, TBXSchoolSelectViewController::PlaceRow);
    const TBXIndexPath schoolRow(0, TBXSchoolSelectViewController::SchoolRow);
    const TBXIndexPath placePickerRow(0, TBXSchoolSelectViewController::PlacePickerRow);
    const TBXIndexPath schoolPickerRow(0, TBXSchoolSelectViewController::SchoolPickerRow);
    QCOMPARE(screen->heightForRowAtIndexPath(table, placePickerRow), 216.0);
    QCOMPARE(screen->heightForRowAtIndexPath(table, schoolPickerRow), 0.0);

    screen->didSelectRowAtIndexPath(table, schoolRow);
    QCOMPARE(screen->pickerShowing(), TBXSchoolSelectViewController::SchoolPicker);
    QCOMPARE(screen->heightForRowAtIndexPath(table, placePickerRow), 0.0);
    QCOMPARE(screen->heightForRowAtIndexPath(table, schoolPickerRow), 216.0);
    QTRY_VERIFY(!screen->placePicker()->isVisible());
    QVERIFY(screen->schoolPicker()->isVisible());

    screen->didSelectRowAtIndexPath(table, schoolRow);
    QCOMPARE(screen->pickerShowing(), TBXSchoolSelectViewController::NoPicker);
    QTRY_VERIFY(!screen->schoolPicker()->isVisible());

    screen->didSelectRowAtIndexPath(table, placePickerRow); // picker rows do nothing
    QCOMPARE(screen->pickerShowing(), TBXSchoolSelectViewController::NoPicker);
    screen->didSelectRowAtIndexPath(table, placeRow);
    QCOMPARE(screen->pickerShowing(), TBXSchoolSelectViewController::PlacePicker);
    QTRY_VERIFY(screen->placePicker()->isVisible());
    QVERIFY(!table->indexPathForSelectedRow().isValid());
}

void TestSignIn::nextStoresSchoolAndReusesTheMethodScreen()
{
    auto *screen = loadedPicker();
    QVERIFY(screen);
    screen->placePicker()->selectRow(1, false);
    screen->selectPlaceAtRow(1);
    screen->schoolPicker()->selectRow(2, false);
    screen->next();
    QCOMPARE(TBXAppContext::shared().session()->school()->name(), QStringLiteral("de Regenboog"));
    auto *method = qobject_cast<TBXSignUpInViewController *>(topScreen());
    QVERIFY(method);
    QCOMPARE(method->title(), QStringLiteral("Login method"));
    QVERIFY(!TBXStorage::isOnDisk()); // nothing stored before a login
    auto *navigation = qobject_cast<TBXNavigationController *>(TBXAppDelegate::shared()->root());
    navigation->popViewController(false);
    QTest::qWait(0);
    screen->next();
    QCOMPARE(topScreen(), method);
}

void TestSignIn::nextWhileLoadingContinuesWithoutSchool()
{
    m_server->setReply("getSchools", 200, schoolsJson(), 3000);
    TBXAppDelegate::shared()->showLogin();
    auto *screen = picker();
    QTRY_VERIFY(screen->placeCell());
    QCOMPARE(screen->placeCell()->detailTextLabel()->text(), QStringLiteral("Loading..."));
    screen->next();
    QVERIFY(TBXAppContext::shared().session());
    QVERIFY(!TBXAppContext::shared().session()->school());

    auto *login = new TBXLoginViewController;
    topScreen()->navigationController()->pushViewController(login, false);
    login->userNameCell()->setText("demo");
    login->passwordCell()->setText("demo");
    login->logIn();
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
    method->didSelectRowAtIndexPath(table, TBXIndexPath(0, 0));
    auto *login = qobject_cast<TBXLoginViewController *>(topScreen());
    QVERIFY(login);
    QCOMPARE(login->title(), QStringLiteral("Log In"));
    login->forgotPassword();
    auto *password = qobject_cast<TBXPasswordViewController *>(topScreen());
    QVERIFY(password);
    QCOMPARE(password->title(), QStringLiteral("Log In"));
    auto *navigation = topScreen()->navigationController();
    navigation->popToViewController(method, false);
    QTest::qWait(0);
    method->didSelectRowAtIndexPath(table, TBXIndexPath(0, 1));
    auto *registration = qobject_cast<TBXRegisterViewController *>(topScreen());
    QVERIFY(registration);
    QCOMPARE(registration->title(), QStringLiteral("Registration"));
    QCOMPARE(registration->prefixCell()->state(), TBXTextFieldCell::Valid);
    QVERIFY(!registration->prefixCell()->showsCheckmarkWhenValid());
    QVERIFY(registration->surnameCell()->showsCheckmarkWhenValid());
}

void TestSignIn::loginRowFollowsValidity()
{
    chooseFirstSchool();
    auto *login = new TBXLoginViewController;
    topScreen()->navigationController()->pushViewController(login, false);
    QCOMPARE(login->userNameCell()->label(), QStringLiteral("Username"));
    QCOMPARE(login->userNameCell()->placeholder(), QStringLiteral("Required"));
    QCOMPARE(login->passwordCell()->placeholder(), QStringLiteral("•••••"));
    QVERIFY(login->passwordCell()->isSecureTextEntry());
    QCOMPARE(login->forgotPasswordRow()->textColor(), TBXPalette::tbx_niceBlue());
    QVERIFY(!login->logInRow()->highlightsOnTouch());
    QTRY_VERIFY(login->userNameCell()->textField()->hasFocus() || !login->window()->isActiveWindow());

    login->userNameCell()->setText("a");
    login->passwordCell()->setText("b");
    QCOMPARE(login->logInRow()->textColor(), TBXPalette::tbx_magenta());
    QVERIFY(login->logInRow()->highlightsOnTouch());

    // Typed and erased again: grey, and the message once the field is left.
    login->userNameCell()->setText("");
    QCOMPARE(login->logInRow()->textColor(), QColor(Qt::lightGray));
    QCOMPARE(login->userNameCell()->state(), TBXTextFieldCell::Invalid);
    QCOMPARE(login->userNameCell()->message(), QStringLiteral("Username must be at least one character long."));

    // Still sends, with an empty id.
    m_server->setReply("amLogin", 200, R"({"accountid":"00000000","name":"","email":"","msg":"Onbekend","msg_en":"Unknown"})");
    emit login->logInRow()->tapped();
    QTRY_COMPARE(m_server->requestsFor("amLogin").size(), 1);
    QCOMPARE(m_server->requestsFor("amLogin").first().value("id"), QString(""));
    QTRY_VERIFY(TBXAlertController::currentAlert());
}

void TestSignIn::loginOutcomes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << 200
                             << QByteArray(R"({"accountid":"00000000","name":"","email":"","msg":"Onjuist wachtwoord","msg_en":"Wrong password"})")
                             << QString() << QString("Wrong password");
    QTest::newRow("server error") << 500 << QByteArray("x") << QString("Error during login") << QString();
    QTest::newRow("missing keys") << 200 << QByteArray(R"({"accountid":"abc"})") << QString("Error during login")
                                  << QString();
}

void TestSignIn::loginOutcomes()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, message);
    chooseFirstSchool();
    auto *login = new TBXLoginViewController;
    topScreen()->navigationController()->pushViewController(login, false);
    login->userNameCell()->setText("demo");
    login->passwordCell()->setText("wrong");
    m_server->setReply("amLogin", status, body);
    login->logIn();
    QVERIFY(TBXProgressOverlay::overlayOn(login));
    QTRY_VERIFY(TBXAlertController::currentAlert());
    TBXAlertController *alert = TBXAlertController::currentAlert();
    QCOMPARE(alert->title(), title);
    if (!message.isEmpty())
        QCOMPARE(alert->message(), message);
    else
        QVERIFY(!alert->message().isEmpty());
    QCOMPARE(alert->actionTitles(), QStringList{"OK"});
    QVERIFY(!TBXProgressOverlay::overlayOn(login));
    QCOMPARE(topScreen(), login);
    QCOMPARE(login->userNameCell()->text(), QStringLiteral("demo"));
    QVERIFY(!TBXStorage::isOnDisk());
    QCOMPARE(TBXAppDelegate::shared()->root()->objectName(), QStringLiteral("loginArea"));
}

void TestSignIn::successfulLoginSignsIn()
{
    chooseFirstSchool();
    auto *login = new TBXLoginViewController;
    topScreen()->navigationController()->pushViewController(login, false);
    login->userNameCell()->setText("demo");
    login->passwordCell()->setText("demo");
    m_server->setReply("amLogin", 200,
                       R"({"accountid":"TOKEN1","prefix":"de","name":"Vries","email":"d@example.org","msg":"","msg_en":""})");
    login->logIn();
    QTRY_COMPARE(TBXAppDelegate::shared()->root()->objectName(), QStringLiteral("mainArea"));
    const auto request = m_server->requestsFor("amLogin").first();
    QCOMPARE(request.value("id"), QStringLiteral("demo"));
    QCOMPARE(request.value("password"), QStringLiteral("demo"));
    auto session = TBXAppContext::shared().session();
    QCOMPARE(session->user()->userid(), QStringLiteral("demo"));
    QCOMPARE(session->user()->auth(), QStringLiteral("TOKEN1"));
    QVERIFY(TBXStorage::isOnDisk());
    QCOMPARE(TBXStorage::loadStorage()->school()->name(), QStringLiteral("Atlas"));
    QTRY_COMPARE(m_server->requestsFor("getSettings").size(), 1);
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
}

void TestSignIn::registrationRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("message");
    const int invalid = TBXTextFieldCell::Invalid;
    const int valid = TBXTextFieldCell::Valid;
    QTest::newRow("password 4") << "password" << "abcd" << invalid << "Password must be at least 5 characters long.";
    QTest::newRow("password 5") << "password" << "abcde" << valid << "";
    QTest::newRow("surname 1") << "surname" << "J" << invalid << "Surname must be at least 2 characters long.";
    QTest::newRow("surname 2") << "surname" << "Jo" << valid << "";
    QTest::newRow("email 5") << "email" << "a@b.n" << invalid << "";
    QTest::newRow("email 6") << "email" << "a@b.nl" << valid << "";
    QTest::newRow("user empty") << "user" << "" << invalid << "Username must be at least one character long.";
    // Lengths in UTF-16 code units: one emoji counts two.
    QTest::newRow("surname surrogate pair") << "surname" << QString::fromUtf8("\xF0\x9F\x98\x80") << valid << "";
}

void TestSignIn::registrationRules()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(QString, message);
    TBXRegisterViewController screen;
    TBXTextFieldCell *cell = field == "password" ? screen.passwordCell()
                             : field == "surname" ? screen.surnameCell()
                             : field == "email"   ? screen.emailCell()
                                                  : screen.userNameCell();
    cell->setText(text + "x");
    cell->setText(text);
    QCOMPARE(int(cell->state()), state);
    QCOMPARE(cell->message(), message);
}

void TestSignIn::registrationSendsTheFormAndSignsIn()
{
    chooseFirstSchool();
    auto *registration = new TBXRegisterViewController;
    topScreen()->navigationController()->pushViewController(registration, false);
    QCOMPARE(registration->registerRow()->textColor(), QColor(Qt::lightGray));
    registration->userNameCell()->setText("nieuw");
    registration->passwordCell()->setText("geheim");
    registration->surnameCell()->setText("Jansen");
    registration->emailCell()->setText("n@example.org");
    QCOMPARE(registration->registerRow()->textColor(), TBXPalette::tbx_magenta());
    m_server->setReply("amRegister", 200, R"({"accountid":"NEWTOKEN","msg":"Welkom","msg_en":"Welcome"})");
    emit registration->registerRow()->tapped();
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

void TestSignIn::refusedRegistrationShowsMessage()
{
    chooseFirstSchool();
    auto *registration = new TBXRegisterViewController;
    topScreen()->navigationController()->pushViewController(registration, false);
    registration->userNameCell()->setText("bestaat");
    m_server->setReply("amRegister", 200, R"({"accountid":"00000000","msg":"Bestaat al","msg_en":"Already exists"})");
    registration->registerMember();
    QTRY_VERIFY(TBXAlertController::currentAlert());
    QCOMPARE(TBXAlertController::currentAlert()->title(), QString());
    QCOMPARE(TBXAlertController::currentAlert()->message(), QStringLiteral("Already exists"));
    QCOMPARE(topScreen(), registration);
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
    chooseFirstSchool();
    auto *password = new TBXPasswordViewController;
    topScreen()->navigationController()->pushViewController(password, false);
    QCOMPARE(password->requestRow()->textColor(), QColor(Qt::lightGray));
    password->emailCell()->setText("d@example.org");
    QCOMPARE(password->requestRow()->textColor(), TBXPalette::tbx_magenta());
    m_server->setReply("getPW", status, R"({"msg":"Wachtwoord verstuurd","msg_en":"Your password has been sent"})");
    password->requestPassword();
    QTRY_VERIFY(TBXAlertController::currentAlert());
    QCOMPARE(m_server->requestsFor("getPW").size(), 1);
    QCOMPARE(m_server->requestsFor("getPW").first().value("email"), QStringLiteral("d@example.org"));
    QCOMPARE(TBXAlertController::currentAlert()->title(), title);
    if (!message.isEmpty())
        QCOMPARE(TBXAlertController::currentAlert()->message(), message);
    QCOMPARE(topScreen(), password);
    QVERIFY(!TBXProgressOverlay::overlayOn(password));
}

// The whole flow against the stand-in directory and school servers.
void TestSignIn::demoMemberLogsInAgainstStandInServer()
{
    QTemporaryDir data;
    TBXDemoServer demo;
    QString error;
    QVERIFY2(demo.start(data.path(), 0, &error), qPrintable(error));
    qputenv("TBX_DIRECTORY_URL", demo.directoryUrl().toString().toUtf8());
    TBXAppDelegate::shared()->showLogin();
    auto *screen = loadedPicker();
    QVERIFY(screen);
    QVERIFY(screen->places().contains("Utrecht"));
    screen->placePicker()->selectRow(int(screen->places().indexOf("Utrecht")), false);
    screen->selectPlaceAtRow(int(screen->places().indexOf("Utrecht")));
    screen->next();
    auto *method = qobject_cast<TBXSignUpInViewController *>(topScreen());
    QVERIFY(method);
    method->didSelectRowAtIndexPath(method->tableView(), TBXIndexPath(0, 0));
    auto *login = qobject_cast<TBXLoginViewController *>(topScreen());
    QVERIFY(login);
    login->userNameCell()->setText("demo");
    login->passwordCell()->setText("demo");
    login->logIn();
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TBXTabBarController *>(TBXAppDelegate::shared()->root()), 10000);
    QCOMPARE(TBXAppContext::shared().session()->user()->userid(), QStringLiteral("demo"));
    QCOMPARE(TBXAppContext::shared().session()->school()->place(), QStringLiteral("Utrecht"));
    QVERIFY(TBXStorage::isOnDisk());
    QTRY_VERIFY(TBXAppContext::shared().settings());
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
    TBXAppDelegate::shared()->window()->setRootViewController(nullptr);
    QTest::qWait(0);
    qputenv("TBX_DIRECTORY_URL", m_server->url().toString().toUtf8());
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "en_US.UTF-8");
    TBXAppDelegate app(argc, argv);
    TestSignIn test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signin.moc"
