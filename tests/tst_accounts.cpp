// Several library accounts on one device, against the stand-in server with
// two members of two schools: adding one through the sign-in flow, switching
// by touch and by keyboard, which data each account sees, late replies of
// the account left, log out of one and of all, what a restart keeps, and
// the switcher as assistive technology meets it.
#include "TBXAccessibilityEvents.h"
#include "TBXAccessibilityWalk.h"
#include "TBXAccounts.h"
#include "TBXAlertController.h"
#include "TBXAllAccountsViewController.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXBarButtonItem.h"
#include "TBXBooksRootViewController.h"
#include "TBXBorrowedItem.h"
#include "TBXBorrowedList.h"
#include "TBXDefaultCell.h"
#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"
#include "TBXFormButtonRow.h"
#include "TBXInboxStorage.h"
#include "TBXIndexPath.h"
#include "TBXInterfaceIdiom.h"
#include "TBXJSONMapper.h"
#include "TBXLoginAction.h"
#include "TBXLoginViewController.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXPushClient.h"
#include "TBXPushController.h"
#include "TBXPushInstallation.h"
#include "TBXPushService.h"
#include "TBXReplyCache.h"
#include "TBXSchool.h"
#include "TBXSchoolList.h"
#include "TBXSchoolSelectViewController.h"
#include "TBXSession.h"
#include "TBXSignUpInViewController.h"
#include "TBXStorage.h"
#include "TBXTabBarController.h"
#include "TBXTestFiles.h"
#include "TBXTextFieldCell.h"
#include "TBXUser.h"
#include "TBXUserRootViewController.h"
#include "TBXWheelPicker.h"
#include "TBXWindow.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A member as the demo server knows them. The school is held as an index because its id and
// address are known only once initTestCase() has fetched the directory.
struct Member
{
    QString userid;
    QString password;
    QString name;
    int school; // position in the directory
};

// The two members belong to different schools (positions 0 and 2), so a request sent with the
// right member but to the wrong school shows up in the cases.
const Member kAnna{
    QStringLiteral("anna"), QStringLiteral("anna2024"), QStringLiteral("Anna de Vries"), 0};
const Member kPieter{QStringLiteral("pieter"),
                     QStringLiteral("pieter2024"),
                     QStringLiteral("Pieter van den Berg"),
                     2};

// The files below `folder` whose bytes hold `text`.
QStringList filesHolding(const QString &folder, const QString &text)
{
    // Paths are returned relative to `folder`, so a case can compare them with an expected name
    // whatever temporary directory it runs in.
    QStringList holding;
    for (const QString &path : TBXTestFiles::filesBelow(folder)) {
        QFile file(path);
        // A file that cannot be opened is passed over, so an empty result speaks only for the
        // files that were read. The text is matched as plain UTF-8 bytes.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            holding << QDir(folder).relativeFilePath(path);
    }
    return holding;
}

// Looked up afresh on each call, because switching accounts builds a new main area and a pointer
// from before belongs to the old one. The result is null if tab 4 holds some other screen.
TBXUserRootViewController *userTab()
{
    return qobject_cast<TBXUserRootViewController *>(
        TBXAppDelegate::shared()->rootViewControllerForTabAtIndex(4));
}

// Empty when the session has no user, which lets the cases compare without a null check.
QString activeUserid()
{
    const auto user = TBXSession::currentSession()->user();
    return user ? user->userid() : QString();
}

// The active account is not among these: with both members signed in and Pieter active, the list
// is just "anna".
QStringList keptUserids()
{
    QStringList ids;
    for (const TBXAccounts::Kept &kept : TBXAccounts::kept())
        ids << kept.storage->user()->userid();
    return ids;
}

} // namespace

// The demo server, push service and application object live for the whole run, while each row gets
// a device folder of its own from init(). A case may therefore change anything on the device, but
// has to undo what it changes on the shared objects.
class TestAccounts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addingThroughTheSignInFlowKeepsTheFirst();
    void cancellingTheAddReturnsToTheAccount();
    void switchingByTouchOrKeyboard_data();
    void switchingByTouchOrKeyboard();
    void eachAccountSeesOnlyItsOwnData_data();
    void eachAccountSeesOnlyItsOwnData();
    void repliesForTheAccountLeftAreDropped();
    void logOutOfOneKeepsTheOthers();
    void logOutOfAllLeavesNothing();
    void restartKeepsTheSetAndTheActiveAccount_data();
    void restartKeepsTheSetAndTheActiveAccount();
    void signingInAKeptMemberAgainKeepsOneCopy();
    void allAccountsListsEachAndRenewsOnTheRightOne();
    void pushNamesItsAccountAndOpensIt_data();
    void pushNamesItsAccountAndOpensIt();
    void switcherIsNamedAndReachable();

private:
    std::shared_ptr<TBXSchool> school(int position) const;
    QString tokenOf(const Member &member) const;
    // Signs the member in as the active account (after "Add account" when
    // another is active).
    void signIn(const Member &member);
    // Both members on the device, Pieter active.
    void signInBoth();
    // School id and user id together, as in "<schoolid>/anna". This is the key the reply cache
    // files a member's rows under, and the school part keeps equal user ids at two schools apart.
    QString memberKey(const Member &member) const
    {
        return school(member.school)->schoolid() + QLatin1Char('/') + member.userid;
    }
    TBXScreen *topOfLoginArea() const;

    // Replaced by init() for each row; the old folder is removed from disk when its QTemporaryDir
    // goes.
    std::unique_ptr<QTemporaryDir> m_device;
    std::unique_ptr<TBXDemoServer> m_demo;
    QTemporaryDir m_serverData;
    std::unique_ptr<TBXPushService> m_push;
    QTemporaryDir m_pushData;
    // One installation serves the whole device, so every account signed in on it shares this
    // object.
    TBXPushInstallation *installation() const
    {
        return TBXPushClient::shared()->currentInstallation();
    }
    // The schools stay as JSON so that school() can build a new object each time, and a case can
    // alter a copy, such as its address, without touching the others.
    QJsonArray m_schools;
};

// The steps depend on each other: the demo server gives the directory address, the directory gives
// the schools, and the push service and its client have to be in place before the application
// starts.
void TestAccounts::initTestCase()
{
    // With no animation, a case can read the top screen straight after a push or a change of root.
    TBXNavAppearance::setAnimationDuration(0);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    m_demo = std::make_unique<TBXDemoServer>();
    m_demo->setLogHandler([](const QString &) {});
    QString error;
    QVERIFY2(m_demo->start(m_serverData.path(), 0, &error), qPrintable(error));
    // Set before the list is fetched, since the directory is reached through this address.
    qputenv("TBX_DIRECTORY_URL", m_demo->directoryUrl().toString().toUtf8());
    std::shared_ptr<TBXSchoolList> list;
    TBXSchoolList::getWithCompletion(
        [&](std::shared_ptr<TBXSchoolList> schools, const TBXError &) { list = schools; });
    QTRY_VERIFY(list);
    // Directory order is kept, because Member::school is an index into this array.
    for (qsizetype i = 0; i < list->schools().size(); ++i)
        m_schools.append(TBXJSONMapper::toJSONObject(*list->schools().at(i)));
    // Pieter's school is at position 2, so there must be at least three.
    QVERIFY(m_schools.size() >= 3);
    m_device = std::make_unique<QTemporaryDir>();
    TBXStorage::setDocumentsDirectory(m_device->path());

    // A push service whose member check asks the demo schools, as
    // tbx-server's does.
    m_push = std::make_unique<TBXPushService>("accounts-app", "accounts-key");
    m_push->setMemberCheck(
        [this](const QString &schoolid, const QString &userid, const QString &token) {
            const TBXDemoSchool *school = m_demo->school(schoolid);
            // An unknown school id yields a null pointer and so a plain "no", the same answer as
            // for a token the school does not accept.
            return school && school->isMemberToken(userid, token);
        });
    QVERIFY2(m_push->start(m_pushData.filePath("service"), 0, &error), qPrintable(error));
    auto *client = new TBXPushClient(TBXAppDelegate::shared());
    client->initialize(
        QUrl(m_push->endpoint()), "accounts-app", "accounts-key", m_pushData.filePath("client"));
    client->setRetryLimits(50, 200);
    // Made the shared client before start(), so the application works with this one and its test
    // service from the beginning.
    TBXPushClient::setShared(client);
    TBXAppDelegate::shared()->start();
}

// The documents folder is moved first and the context reset after it, so that whatever is built
// from then on, the sign-in area included, finds an empty device.
void TestAccounts::init()
{
    TBXNavAppearance::setAnimationDuration(0);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    // A new device for every case.
    m_device = std::make_unique<QTemporaryDir>();
    TBXStorage::setDocumentsDirectory(m_device->path());
    TBXAppContext::shared().reset();
    TBXAppDelegate::shared()->showLogin();
}

void TestAccounts::cleanup()
{
    // An alert left by a case that stopped early would otherwise still be showing in the next one,
    // and currentAlert() could return it.
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    TBXAlertController::clearNextAnswers();
    if (TBXSession::currentSession()->user() || TBXAccounts::hasKept())
        TBXAppDelegate::shared()->logOutOfAllAccounts();
    // An add flow can still be open when nobody is signed in or kept, which the condition above
    // does not cover.
    if (TBXAppDelegate::shared()->isAddingAccount())
        TBXAppDelegate::shared()->logOutOfAllAccounts();
    // Objects handed to deleteLater() are destroyed now, while this case's device folder still
    // exists and before the reply cache is closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TBXReplyCache::destroy();
}

// Each call maps a new object, so schools have to be compared by schoolid() and not by pointer.
std::shared_ptr<TBXSchool> TestAccounts::school(int position) const
{
    TBXError error;
    return TBXJSONMapper::modelOfClass<TBXSchool>(m_schools.at(position).toObject(), error);
}

// Looks at the active account first and then at the kept ones. After a log-out the member is in
// neither place and the result is empty, so cases fetch the tokens they want to search for
// beforehand. Matching on the user id alone is enough here, as the two members' ids differ.
QString TestAccounts::tokenOf(const Member &member) const
{
    const auto user = TBXSession::currentSession()->user();
    if (user && user->userid() == member.userid)
        return user->auth();
    for (const TBXAccounts::Kept &kept : TBXAccounts::kept()) {
        if (kept.storage->user()->userid() == member.userid)
            return kept.storage->user()->auth();
    }
    return {};
}

// Skips the screens: it runs the login command itself and passes the result to the application, as
// most cases only need the member to be there.
void TestAccounts::signIn(const Member &member)
{
    TBXAppDelegate *app = TBXAppDelegate::shared();
    // The account in use has to be put aside before the next line sets the school, or that school
    // would be given to the old account's session.
    if (TBXSession::currentSession()->user())
        app->addAccount();
    TBXSession::currentSession()->setSchool(school(member.school));
    std::shared_ptr<TBXLoginAction> login;
    TBXLoginAction::performWithUserId(member.userid, member.password, [&](auto record, auto) {
        // A failed call has no record. The empty one put in its place ends the wait at once, and
        // the isSuccess() check then reports the failure instead of a time-out.
        login = record ? record : std::make_shared<TBXLoginAction>();
    });
    QTRY_VERIFY(login);
    QVERIFY(login->isSuccess());
    app->signInWithUser(TBXUser::initWithLoginResult(*login, {{"id", member.userid}}));
    QCOMPARE(app->root()->objectName(), QStringLiteral("mainArea"));
    QCOMPARE(activeUserid(), member.userid);
}

// Signing in the second member moves the first to the kept accounts, so in the cases built on this
// kept().first() is Anna until somebody switches.
void TestAccounts::signInBoth()
{
    signIn(kAnna);
    signIn(kPieter);
    QCOMPARE(keptUserids(), QStringList{kAnna.userid});
}

// Null both when the main area is showing, whose root is a tab bar, and when the top is missing.
// Callers cast the result with qobject_cast, which passes null on, so one check is enough.
TBXScreen *TestAccounts::topOfLoginArea() const
{
    auto *navigation = qobject_cast<TBXNavigationController *>(TBXAppDelegate::shared()->root());
    return navigation ? navigation->topViewController() : nullptr;
}

// "Add account" in the User tab, then the usual flow: school, "Log in",
// name and password. The new member is active, the first is kept, each in
// its own owner-only file, and the active one's file is as one account's.
void TestAccounts::addingThroughTheSignInFlowKeepsTheFirst()
{
    signIn(kAnna);
    // Fetched now, to find out later which file on the device holds it.
    const QString annaToken = tokenOf(kAnna);
    TBXUserRootViewController *user = userTab();
    QVERIFY(user);
    user->loadViewIfNeeded();
    // With a single account there is nothing to switch to, so "Add account" is row 0 of the
    // section. Once a second account is kept, row 0 is the switch row, as
    // switchingByTouchOrKeyboard() uses it.
    QVERIFY(!user->switchAccountCell());
    QVERIFY(user->addAccountCell());
    user->tableView()->activateRowAtIndexPath(
        TBXIndexPath(TBXUserRootViewController::AccountsSection, 0));
    TBXAppDelegate *app = TBXAppDelegate::shared();
    QCOMPARE(app->root()->objectName(), QStringLiteral("loginArea"));
    QVERIFY(app->isAddingAccount());
    // While the new member signs in there is no active account's file; Anna is already among the
    // kept ones.
    QVERIFY(!TBXStorage::isOnDisk());
    QCOMPARE(keptUserids(), QStringList{kAnna.userid});

    auto *picker = qobject_cast<TBXSchoolSelectViewController *>(topOfLoginArea());
    QVERIFY(picker);
    // The list may have arrived before this point, and waiting for a signal that has already been
    // sent would run into the time-out.
    if (!picker->hasSchools()) {
        QSignalSpy loaded(picker, &TBXSchoolSelectViewController::schoolsLoaded);
        QVERIFY(loaded.wait(5000));
    }
    const auto target = school(kPieter.school);
    // indexOf() gives -1 for a place that is not in the picker, which the next line catches before
    // the wheel is turned.
    const int place = int(picker->places().indexOf(target->place()));
    QVERIFY(place >= 0);
    auto *placeWheel = picker->findChild<TBXWheelPicker *>("placePicker");
    // Counted from the top: Home, then one Down per row, so a place at index 2 takes two presses
    // wherever the wheel stood.
    QTest::keyClick(placeWheel, Qt::Key_Home);
    for (int i = 0; i < place; ++i)
        QTest::keyClick(placeWheel, Qt::Key_Down);
    // The schools offered depend on the place, so the first wheel has to come to rest before the
    // second is used.
    QTRY_VERIFY(!placeWheel->isTurning());
    const auto schools = picker->schoolsOfPlace(target->place());
    // The row within the place is not the position in the directory, so the school is searched for
    // by its id.
    int row = 0;
    while (row < schools.size() && schools.at(row)->schoolid() != target->schoolid())
        ++row;
    QVERIFY(row < schools.size());
    auto *schoolWheel = picker->findChild<TBXWheelPicker *>("schoolPicker");
    QTest::keyClick(schoolWheel, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(schoolWheel, Qt::Key_Down);
    QTRY_VERIFY(!schoolWheel->isTurning());
    picker->next();
    auto *method = qobject_cast<TBXSignUpInViewController *>(topOfLoginArea());
    QVERIFY(method);
    method->tableView()->activateRowAtIndexPath(TBXIndexPath(0, 0));
    auto *login = qobject_cast<TBXLoginViewController *>(topOfLoginArea());
    QVERIFY(login);
    login->findChild<TBXTextFieldCell *>("userName")->setText(kPieter.userid);
    login->findChild<TBXTextFieldCell *>("password")->setText(kPieter.password);
    auto *logIn = login->findChild<TBXFormButtonRow *>("logIn");
    QTest::mouseClick(logIn, Qt::LeftButton, {}, logIn->rect().center());
    // The click starts a real request to the demo server and the main area is built only after its
    // reply, hence the longer limit.
    QTRY_VERIFY_WITH_TIMEOUT(app->root()->objectName() == QLatin1String("mainArea"), 10000);

    QCOMPARE(activeUserid(), kPieter.userid);
    QCOMPARE(TBXSession::currentSession()->school()->schoolid(), target->schoolid());
    QVERIFY(!app->isAddingAccount());
    QCOMPARE(keptUserids(), QStringList{kAnna.userid});
    // The active account's file names Pieter only, as one account's did.
    QFile stored(TBXStorage::storagePath());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QJsonObject active = QJsonDocument::fromJson(stored.readAll()).object();
    QCOMPARE(active.value("user").toObject().value("userid").toString(), kPieter.userid);
    QCOMPARE(QStringList(active.keys()).filter("account"), QStringList());
    // Exactly one file: the token was moved out of the active account's file, not copied.
    QVERIFY(filesHolding(TBXStorage::documentsDirectory(), annaToken).size() == 1);
    const QString keptFile
        = TBXAccounts::directory() + "/" + TBXAccounts::kept().first().id + "/storage.json";
    QCOMPARE(filesHolding(TBXStorage::documentsDirectory(), annaToken),
             QStringList{QDir(TBXStorage::documentsDirectory()).relativeFilePath(keptFile)});
    // Owner-only, as the active account's file.
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                        | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // The mask holds every permission bit of group and others, so zero means access for the owner
    // only. The two folders are checked as well, since there the execute bits would let others
    // enter.
    for (const QString &path : {keptFile,
                                QFileInfo(keptFile).path(),
                                TBXAccounts::directory(),
                                TBXStorage::storagePath()})
        QVERIFY2((QFile::permissions(path) & others) == 0, qPrintable(path));
    // The kept folder's name tells nothing of whom it keeps.
    QVERIFY(!TBXAccounts::kept().first().id.contains(kAnna.userid));
}

// Opening the add flow already puts Anna among the kept accounts, so Cancel has to bring her back
// as the active one and leave no kept copy behind.
void TestAccounts::cancellingTheAddReturnsToTheAccount()
{
    signIn(kAnna);
    TBXAppDelegate *app = TBXAppDelegate::shared();
    app->addAccount();
    QCOMPARE(app->root()->objectName(), QStringLiteral("loginArea"));
    auto *picker = qobject_cast<TBXSchoolSelectViewController *>(topOfLoginArea());
    QVERIFY(picker);
    TBXBarButtonItem *cancel = picker->navigationItem()->leftBarButtonItem();
    QVERIFY(cancel);
    QCOMPARE(cancel->title(), QStringLiteral("Cancel"));
    QVERIFY(!cancel->accessibilityLabel().isEmpty());
    cancel->trigger();
    QCOMPARE(app->root()->objectName(), QStringLiteral("mainArea"));
    QCOMPARE(activeUserid(), kAnna.userid);
    QVERIFY(!app->isAddingAccount());
    QCOMPARE(keptUserids(), QStringList());
    QVERIFY(TBXStorage::isOnDisk());
    // A sign-in area of a device without accounts has no way "back".
    app->logOut();
    // Logging out the only account leads to the same picker, this time without a Cancel button,
    // because there is no account to return to.
    auto *fresh = qobject_cast<TBXSchoolSelectViewController *>(topOfLoginArea());
    QVERIFY(fresh);
    QVERIFY(!fresh->navigationItem()->leftBarButtonItem());
}

void TestAccounts::switchingByTouchOrKeyboard_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("two taps") << false;
    QTest::newRow("two keys") << true;
}

// Two taps (the row, the account) or two keys (Return on the row, Return on
// the sheet's first account) make the kept account active, its main area
// rebuilt, and say so to assistive technology.
void TestAccounts::switchingByTouchOrKeyboard()
{
    QFETCH(bool, keyboard);
    signInBoth();
    TBXAppDelegate *app = TBXAppDelegate::shared();
    auto *tabs = qobject_cast<TBXTabBarController *>(app->root());
    QVERIFY(tabs);
    tabs->setSelectedIndex(4);
    TBXUserRootViewController *user = userTab();
    // The row can be scrolled to and clicked only once the tab's screen is up.
    QTRY_VERIFY(user->isAppeared());
    TBXDefaultCell *row = user->switchAccountCell();
    QVERIFY(row);
    QCOMPARE(row->textLabel()->text(), QStringLiteral("Switch account"));
    const QString pieterSchool = school(kPieter.school)->name();
    QCOMPARE(row->accessibleDescription(),
             QStringLiteral("Active account: %1, %2").arg(kPieter.name, pieterSchool));
    // The mouse click needs the row on screen, and the accounts section may lie below the visible
    // part of the table.
    user->tableView()->scrollToRowAtIndexPath(
        TBXIndexPath(TBXUserRootViewController::AccountsSection, 0),
        TBXTableView::ScrollPosition::Bottom,
        false);
    QTRY_VERIFY(row->isVisible());
    // The switch has to raise this number, which shows that the session noticed a change of
    // account.
    const quint64 before = TBXSession::presence();
    // Created before the switch, so that the announcement made during it is recorded.
    TBXAccessibilityRecorder events;
    // A QPointer turns null when the old area is deleted. With a plain pointer, a new area placed
    // at the same address would look like the old one.
    QPointer<TBXScreen> oldArea = app->root();
    const QString annaTitle
        = QStringLiteral("%1, %2").arg(kAnna.name, school(kAnna.school)->name());
    if (keyboard) {
        // The keyboard on the switch row (the last but one), then the two keys.
        TBXTableView *table = user->tableView();
        table->setFocus(Qt::TabFocusReason);
        QTest::keyClick(table, Qt::Key_End);
        QTest::keyClick(table, Qt::Key_Up);
        QCOMPARE(table->indexPathForFocusedRow(),
                 TBXIndexPath(TBXUserRootViewController::AccountsSection, 0));
        // Sent to the focus widget and not to a chosen row, so the case fails if the keyboard is
        // somewhere else.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(user->accountSheet() && user->accountSheet()->isShowing());
        QCOMPARE(user->accountSheet()->defaultActionTitle(), annaTitle);
        // A Return sent before the focus has moved into the sheet would go to the table again.
        QTRY_VERIFY(QApplication::focusWidget()
                    && user->accountSheet()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QTRY_VERIFY(user->accountSheet() && user->accountSheet()->isShowing());
        // The sheet offers the other account only; the active one is not listed as a choice.
        QCOMPARE(user->accountSheet()->actionTitles(), QStringList({annaTitle, "Cancel"}));
        QAbstractButton *button = nullptr;
        for (auto *candidate : user->accountSheet()->findChildren<QAbstractButton *>())
            if (candidate->text() == annaTitle)
                button = candidate;
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    QTRY_COMPARE(activeUserid(), kAnna.userid);
    // Together with the new root area below, this tells a real switch from a mere change of the
    // displayed name.
    QVERIFY(TBXSession::presence() > before);
    QCOMPARE(app->root()->objectName(), QStringLiteral("mainArea"));
    QVERIFY(app->root() != oldArea.data());
    QCOMPARE(keptUserids(), QStringList{kPieter.userid});
    const QString said
        = QStringLiteral("Active account: %1, %2").arg(kAnna.name, school(kAnna.school)->name());
    QCOMPARE(app->lastAccountAnnouncement(), said);
    // The event may come some turns of the event loop after the switch, so this waits while the
    // line above does not.
    QTRY_VERIFY(events.announced(said));
    // The switch row of the new main area lists the other way round.
    userTab()->loadViewIfNeeded();
    QVERIFY(userTab()->switchAccountCell());
    QCOMPARE(userTab()->switchAccountCell()->accessibleDescription(), said);
}

void TestAccounts::eachAccountSeesOnlyItsOwnData_data()
{
    QTest::addColumn<QString>("active");
    QTest::newRow("Anna active") << kAnna.userid;
    QTest::newRow("Pieter active") << kPieter.userid;
}

// Which data may be seen from which account: each account's offline copy of
// its loans, its read marks and its reopened screens are its own; from the
// active account nothing of the other shows.
void TestAccounts::eachAccountSeesOnlyItsOwnData()
{
    // Both rows run the same set-up and differ only in which member is active when the checks
    // begin.
    QFETCH(QString, active);
    TBXAppDelegate *app = TBXAppDelegate::shared();
    QHash<QString, QString> firstLoan; // userid -> itemid of the first loan
    // Anna goes first, so at the end of the loop Pieter is active and Anna is kept.
    for (const Member &member : {kAnna, kPieter}) {
        signIn(member);
        std::shared_ptr<TBXBorrowedList> loans;
        TBXBorrowedList::getWithCompletion(
            [&](std::shared_ptr<TBXBorrowedList> list, const TBXError &) { loans = list; });
        QTRY_VERIFY(loans);
        QVERIFY(!loans->items().isEmpty());
        firstLoan.insert(member.userid, loans->items().at(0)->itemid());
        // The mark's name carries the user id, so a mark that reaches the other account can be
        // recognised in its inbox and in its file.
        TBXStorage::sharedStorage()->inbox()->setRead("read-by-" + member.userid, true);
        TBXStorage::sharedStorage()->setNeedsSave();
        // Each leaves the Items tab open on its own tab.
        qobject_cast<TBXTabBarController *>(app->root())
            ->setSelectedIndex(member.school == 0 ? 1 : 3);
    }
    // If both had the same first loan, the comparison further down would prove nothing.
    QVERIFY(firstLoan.value(kAnna.userid) != firstLoan.value(kPieter.userid));
    // Away and back: each account's screens come back from its own file.
    app->switchAccount(TBXAccounts::kept().first().id);
    // The switch above brings Anna. For the Pieter row a second one leads back to him, as he is
    // kept().first() by then, so his state has been through its file too.
    if (active == kPieter.userid)
        app->switchAccount(TBXAccounts::kept().first().id);
    QCOMPARE(activeUserid(), active);
    const QString other = active == kAnna.userid ? kPieter.userid : kAnna.userid;
    // The tabs the loop left open: 1 for Anna, whose school is at position 0, and 3 for Pieter.
    const int ownTab = active == kAnna.userid ? 1 : 3;

    // The reopened screens are the account's own.
    QCOMPARE(qobject_cast<TBXTabBarController *>(app->root())->selectedIndex(), ownTab);
    // Read marks.
    const auto storage = TBXStorage::sharedStorage();
    QVERIFY(storage->inbox()->isRead("read-by-" + active));
    QVERIFY(!storage->inbox()->isRead("read-by-" + other));
    // The offline copy: with the school out of reach, the own loans show.
    const QString member = TBXReplyCache::currentMember();
    QVERIFY(member.endsWith("/" + active));
    auto session = TBXSession::currentSession();
    const auto reachable = session->school();
    // The copy differs from the real school only in its address, where no server is expected to
    // answer. The id stays the same, so the reply cache still looks under the member's own key.
    QJsonObject away
        = m_schools.at(active == kAnna.userid ? kAnna.school : kPieter.school).toObject();
    away.insert("url", "http://127.0.0.1:1");
    TBXError mapped;
    session->setSchool(TBXJSONMapper::modelOfClass<TBXSchool>(away, mapped));
    std::shared_ptr<TBXBorrowedList> copy;
    TBXBorrowedList::getWithCompletion(
        [&](std::shared_ptr<TBXBorrowedList> list, const TBXError &) { copy = list; });
    QTRY_VERIFY(copy);
    // Put back before the checks, so that one that fails does not leave the session with an
    // unreachable school.
    session->setSchool(reachable);
    QVERIFY(copy->isFromCache());
    QCOMPARE(copy->items().at(0)->itemid(), firstLoan.value(active));
    // The other's rows are there, but only under the other's key.
    QVERIFY(
        TBXReplyCache::load(memberKey(active == kAnna.userid ? kPieter : kAnna), "getBorrowed"));
    // The active file holds the active member only.
    QFile stored(TBXStorage::storagePath());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray bytes = stored.readAll();
    // The quotes make this match a whole JSON string: "anna" is found as the user id, but not
    // inside "read-by-anna".
    QVERIFY(bytes.contains(("\"" + active + "\"").toUtf8()));
    QVERIFY(!bytes.contains(("\"" + other + "\"").toUtf8()));
    QVERIFY(!bytes.contains(("read-by-" + other).toUtf8()));
}

// A reply asked for by the account that was active arrives after the
// switch: it is dropped and stored for nobody.
void TestAccounts::repliesForTheAccountLeftAreDropped()
{
    signInBoth();
    // Signing in may already have stored Pieter's loans. Without this the last check could find
    // that earlier copy.
    TBXReplyCache::removeMember(memberKey(kPieter));
    bool done = false;
    TBXError error;
    TBXBorrowedList::getWithCompletion(
        [&](std::shared_ptr<TBXBorrowedList> list, const TBXError &e) {
            done = true;
            error = e;
            QVERIFY(!list);
        });
    // No event loop runs between the request and the switch, so the reply cannot have been handled
    // before Anna becomes active.
    TBXAppDelegate::shared()->switchAccount(TBXAccounts::kept().first().id);
    QCOMPARE(activeUserid(), kAnna.userid);
    // The callback is still called, with NotSignedIn and no list, so whoever asked is not left
    // waiting.
    QTRY_VERIFY(done);
    QCOMPARE(error.code(), TBXError::Code::NotSignedIn);
    QVERIFY(!TBXReplyCache::load(memberKey(kPieter), "getBorrowed"));
}

void TestAccounts::logOutOfOneKeepsTheOthers()
{
    signInBoth();
    // Pieter is active to begin with. The loop switches to Anna and then back, so both end with a
    // stored copy of their loans and he is the one logged out below.
    for (const Member &member : {kAnna, kPieter}) {
        if (activeUserid() != member.userid)
            TBXAppDelegate::shared()->switchAccount(TBXAccounts::kept().first().id);
        bool listed = false;
        TBXBorrowedList::getWithCompletion(
            [&](std::shared_ptr<TBXBorrowedList> list, const TBXError &) { listed = bool(list); });
        QTRY_VERIFY(listed);
    }
    QCOMPARE(activeUserid(), kPieter.userid);
    // Both are read before the log-out, after which tokenOf() would find nothing for Pieter.
    const QString pieterToken = tokenOf(kPieter);
    const QString annaToken = tokenOf(kAnna);
    TBXAppDelegate *app = TBXAppDelegate::shared();
    app->logOut();
    // Anna is active, from her own file and copy.
    QCOMPARE(app->root()->objectName(), QStringLiteral("mainArea"));
    QCOMPARE(activeUserid(), kAnna.userid);
    QCOMPARE(keptUserids(), QStringList());
    QVERIFY(TBXReplyCache::load(memberKey(kAnna), "getBorrowed"));
    QCOMPARE(
        app->lastAccountAnnouncement(),
        QStringLiteral("Active account: %1, %2").arg(kAnna.name, school(kAnna.school)->name()));
    // Nothing of Pieter stays: no row, no file holding his token or key.
    QVERIFY(!TBXReplyCache::load(memberKey(kPieter), "getBorrowed"));
    const QString documents = TBXStorage::documentsDirectory();
    QCOMPARE(filesHolding(documents, pieterToken), QStringList());
    QCOMPARE(filesHolding(documents, memberKey(kPieter)), QStringList());
    // Anna's token is found by the same search, so the empty results for Pieter are not down to
    // looking in the wrong folder.
    QVERIFY(!filesHolding(documents, annaToken).isEmpty());

    // With no account left to take over, the second log-out ends in the sign-in area.
    app->logOut();
    QCOMPARE(app->root()->objectName(), QStringLiteral("loginArea"));
    // The pattern is matched against the whole path, so a file with any name inside a folder such
    // as the accounts one counts as left over.
    QCOMPARE(TBXTestFiles::filesBelow(documents).filter(
                 QRegularExpression("storage|cache|screens|accounts")),
             QStringList());
}

void TestAccounts::logOutOfAllLeavesNothing()
{
    signInBoth();
    // Collected while both are still signed in; afterwards the tokens could no longer be looked
    // up.
    const QStringList secrets{
        tokenOf(kAnna), tokenOf(kPieter), memberKey(kAnna), memberKey(kPieter)};
    TBXAppDelegate *app = TBXAppDelegate::shared();
    app->logOutOfAllAccounts();
    QCOMPARE(app->root()->objectName(), QStringLiteral("loginArea"));
    QVERIFY(!TBXSession::currentSession()->user());
    QVERIFY(!QFileInfo::exists(TBXAccounts::directory()));
    QVERIFY(!TBXReplyCache::exists());
    QVERIFY(!TBXStorage::isOnDisk());
    for (const QString &secret : secrets)
        QCOMPARE(filesHolding(TBXStorage::documentsDirectory(), secret), QStringList());
}

void TestAccounts::restartKeepsTheSetAndTheActiveAccount_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("two accounts") << "two" << kPieter.userid << QStringList{kAnna.userid};
    QTest::newRow("an older build's one account") << "one" << kAnna.userid << QStringList();
    // The run ends with Anna put aside and nobody signed in yet. The next start has to make her
    // active again and not list her as kept.
    QTest::newRow("killed while adding one") << "adding" << kAnna.userid << QStringList();
}

// What the start makes of the files a run left.
void TestAccounts::restartKeepsTheSetAndTheActiveAccount()
{
    QFETCH(QString, state);
    QFETCH(QString, active);
    QFETCH(QStringList, kept);
    TBXAppDelegate *app = TBXAppDelegate::shared();
    QByteArray oneAccountFile;
    if (state == "two") {
        signInBoth();
    } else {
        signIn(kAnna);
        QFile stored(TBXStorage::storagePath());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // The bytes as they stand after the sign-in; the "one" row compares them after the
        // restart.
        oneAccountFile = stored.readAll();
        if (state == "adding")
            app->addAccount();
    }
    // Stands for the end of the first run: whatever the application saves on going to the
    // background is in the files after this.
    app->applicationEvent(TBXAppDelegate::Event::DidEnterBackground);
    // A new run: nothing in memory, the root hook reads the files.
    app->window()->setRootViewController(nullptr);
    // The window is emptied first, so no old screen is showing when the context they used is
    // cleared. rootViewController() then has only the files to go by.
    TBXAppContext::shared().reset();
    TBXScreen *area = app->rootViewController();
    app->window()->setRootViewController(area);
    QCOMPARE(area->objectName(), QStringLiteral("mainArea"));
    QCOMPARE(activeUserid(), active);
    QCOMPARE(keptUserids(), kept);
    if (state == "one") {
        // As before: the file as it was, nothing beside it.
        QFile stored(TBXStorage::storagePath());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // Compared byte for byte: with one account, neither going to the background nor the new
        // start may change the file.
        QCOMPARE(stored.readAll(), oneAccountFile);
        QVERIFY(!QFileInfo::exists(TBXAccounts::directory()));
    }
}

// Signing in a member who is kept already makes that account active; the
// device keeps one copy of them, with their read marks.
void TestAccounts::signingInAKeptMemberAgainKeepsOneCopy()
{
    // The third sign-in goes through addAccount() like any other, so for a moment Anna is both
    // kept and signing in. The two have to end as one account, with the mark set during her first
    // stay.
    signIn(kAnna);
    TBXStorage::sharedStorage()->inbox()->setRead("anna-read", true);
    signIn(kPieter);
    signIn(kAnna);
    QCOMPARE(activeUserid(), kAnna.userid);
    QCOMPARE(keptUserids(), QStringList{kPieter.userid});
    QVERIFY(TBXStorage::sharedStorage()->inbox()->isRead("anna-read"));
}

// "All accounts" on the Items tab: each account's loans under its name, and
// a renewal goes to the school and member the loan belongs to while the
// active account stays.
void TestAccounts::allAccountsListsEachAndRenewsOnTheRightOne()
{
    signInBoth();
    TBXAppDelegate *app = TBXAppDelegate::shared();
    auto *tabs = qobject_cast<TBXTabBarController *>(app->root());
    tabs->setSelectedIndex(1);
    TBXBooksRootViewController *items = app->itemsTab();
    QTRY_VERIFY(items->isAppeared() && items->borrowedList());
    TBXTableView *table = items->tableView();
    // The way to "All accounts" is the last row of the loans section, after the loans themselves,
    // so its index depends on how many rows there are.
    const int lastRow
        = table->numberOfRowsInSection(TBXBooksRootViewController::BorrowedSection) - 1;
    table->activateRowAtIndexPath(
        TBXIndexPath(TBXBooksRootViewController::BorrowedSection, lastRow));
    TBXAllAccountsViewController *all = nullptr;
    // The assignment is part of the condition, so each retry looks at the top screen again. The
    // extra parentheses mark it as intended.
    QTRY_VERIFY((all = qobject_cast<TBXAllAccountsViewController *>(
                     items->navigationController()->topViewController())));
    QSignalSpy loaded(all, &TBXAllAccountsViewController::loaded);
    QVERIFY(loaded.wait(10000));
    QCOMPARE(all->accounts().size(), 2);
    // The active account comes first and the kept one after it, so index 1 means Anna from here
    // on.
    QCOMPARE(all->accounts().at(0).title,
             QStringLiteral("%1, %2").arg(kPieter.name, school(kPieter.school)->name()));
    QCOMPARE(all->accounts().at(1).title,
             QStringLiteral("%1, %2").arg(kAnna.name, school(kAnna.school)->name()));
    QStringList pieterLoans;
    for (const auto &loan : all->accounts().at(0).loans)
        pieterLoans << loan->itemid();
    QStringList activeLoans;
    for (qsizetype i = 0; i < items->borrowedList()->items().size(); ++i)
        activeLoans << items->borrowedList()->items().at(i)->itemid();
    // The same ids in the same order as on the Items tab, so the first section is the active
    // account's own list.
    QCOMPARE(pieterLoans, activeLoans);
    QVERIFY(!all->accounts().at(1).loans.isEmpty());
    for (const auto &loan : all->accounts().at(1).loans)
        QVERIFY(!pieterLoans.contains(loan->itemid()));
    QCOMPARE(all->tableView()->numberOfSections(), 2);

    // Renewed on Anna's account: her loan's due date moves on, Pieter stays
    // active. Sent for the wrong member the school would refuse it.
    QSignalSpy renewed(all, &TBXAllAccountsViewController::renewed);
    QString renewedItem;
    QDateTime before;
    // The school may turn a renewal down, so the loans are tried one after another until one goes
    // through.
    for (int row = 0; row < all->accounts().at(1).loans.size() && renewedItem.isEmpty(); ++row) {
        const auto loan = all->accounts().at(1).loans.at(row);
        // Cleared for each attempt, so that renewed.first() is the answer to this renewal and not
        // to an earlier one.
        renewed.clear();
        all->renewLoan(1, row);
        QVERIFY(renewed.wait(10000));
        for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
            alert->dismiss();
        // The signal's first argument says whether the renewal succeeded.
        if (renewed.first().first().toBool()) {
            renewedItem = loan->itemid();
            before = loan->duedate();
        }
        // The screen fetches the lists again after an attempt. The new due date is in that new
        // list, so it must have arrived before the next attempt or the check below.
        QVERIFY(loaded.wait(10000));
    }
    QVERIFY2(!renewedItem.isEmpty(), "none of Anna's loans could be renewed");
    QCOMPARE(activeUserid(), kPieter.userid);
    bool found = false;
    // Found by item id, since a reloaded list need not keep the loan in the same row.
    for (const auto &loan : all->accounts().at(1).loans) {
        if (loan->itemid() == renewedItem) {
            found = true;
            QVERIFY(loan->duedate() > before);
        }
    }
    QVERIFY(found);
    // A tap on a loan offers the renewal, named for assistive technology.
    all->tableView()->activateRowAtIndexPath(TBXIndexPath(1, 0));
    QTRY_VERIFY(all->renewSheet() && all->renewSheet()->isShowing());
    QCOMPARE(all->renewSheet()->actionTitles(), QStringList({"Renew", "Cancel"}));
    QVERIFY(all->renewSheet()->accessibleName().endsWith(all->accounts().at(1).title));
    all->renewSheet()->dismiss();
}

void TestAccounts::pushNamesItsAccountAndOpensIt_data()
{
    QTest::addColumn<QString>("userid");
    QTest::newRow("for the kept account") << kAnna.userid;
    QTest::newRow("for the active account") << kPieter.userid;
}

// Each account's push identity is registered on the one installation; a
// push names its account, and "Show" opens that account first.
void TestAccounts::pushNamesItsAccountAndOpensIt()
{
    QFETCH(QString, userid);
    const Member &member = userid == kAnna.userid ? kAnna : kPieter;
    signInBoth();
    TBXAppDelegate *app = TBXAppDelegate::shared();
    // The push is expected as an alert inside the application, so the controller is told it is
    // active, whatever state the offscreen window has.
    app->pushController()->setActiveProvider([] { return true; });
    const QString id = installation()->installationId();
    // The service can address only what the installation has saved, so the pushes wait until no
    // save is running or pending.
    QTRY_VERIFY(!installation()->isSaving() && !installation()->hasPendingSave());
    QTRY_COMPARE(m_push->installation(id).value("userid").toString(), kPieter.userid);
    // Delivery needs an open connection from the device as well as a registration.
    QTRY_VERIFY(m_push->connectedDevices() > 0);
    // No push for a member who is not on the device, however it is named.
    const QJsonObject aps{{"alert", "Your reservation is ready"}};
    // pushToMember() returns how many devices it addressed. The school matches here but the member
    // does not, so the result has to be 0.
    QCOMPARE(m_push->pushToMember(school(kAnna.school)->schoolid(), "demo", aps, {}), 0);

    const QString schoolid = school(member.school)->schoolid();
    QCOMPARE(
        m_push->pushToMember(schoolid, member.userid, aps, {{"msgid", 7}, {"schoolid", schoolid}}),
        1);
    // For Anna's row this reads "For Anna de Vries: Your reservation is ready"; the name is put in
    // front of the text the service sent.
    const QString named = QStringLiteral("For %1: Your reservation is ready").arg(member.name);
    QTRY_VERIFY(TBXAlertController::currentAlert()
                && TBXAlertController::currentAlert()->message() == named);
    QVERIFY(TBXAlertController::currentAlert()->triggerAction("Show"));
    // For the kept account "Show" has to switch first; for the active one the user id is right
    // already and only the tab changes.
    QTRY_COMPARE(activeUserid(), member.userid);
    QTRY_COMPARE(qobject_cast<TBXTabBarController *>(app->root())->selectedIndex(), 3);

    // Log out of all: the service addresses the device for neither.
    app->logOutOfAllAccounts();
    // The log-out changes the installation, and until that is saved the service would still count
    // this device for both members.
    QTRY_VERIFY(!installation()->isSaving() && !installation()->hasPendingSave());
    for (const Member &gone : {kAnna, kPieter})
        QCOMPARE(m_push->pushToMember(school(gone.school)->schoolid(), gone.userid, aps, {}), 0);
    // The push controller outlives the case, so the answer given above must not stay in force for
    // the next one.
    app->pushController()->setActiveProvider({});
}

// The switcher as a screen reader and a keyboard meet it: named rows, the
// active account said, a sheet whose buttons are named and take the focus,
// and Escape closes it where it opened.
void TestAccounts::switcherIsNamedAndReachable()
{
    signInBoth();
    TBXAppDelegate *app = TBXAppDelegate::shared();
    qobject_cast<TBXTabBarController *>(app->root())->setSelectedIndex(4);
    TBXUserRootViewController *user = userTab();
    QTRY_VERIFY(user->isAppeared());
    // Focus is handed out reliably only in an exposed window, and the keyboard checks below depend
    // on it.
    QVERIFY(QTest::qWaitForWindowExposed(app->window()));
    TBX_VERIFY_ACCESSIBLE(app->window());
    TBX_VERIFY_TAB_REACHES_ALL(app->window());
    for (TBXDefaultCell *row : {user->switchAccountCell(), user->addAccountCell()}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(row);
        QVERIFY(iface);
        // The accessible name has to be the text on screen, so that what is read out matches what
        // is seen.
        QCOMPARE(iface->text(QAccessible::Name), row->textLabel()->text());
    }
    user->showAccountSheet();
    QTRY_VERIFY(user->accountSheet() && user->accountSheet()->isShowing());
    TBX_VERIFY_ACCESSIBLE(user->accountSheet());
    QStringList names;
    for (const auto &element : TBXAccessibilityWalk::controls(user->accountSheet()))
        names << element.name;
    QVERIFY2(names.contains(QStringLiteral("%1, %2").arg(kAnna.name, school(kAnna.school)->name())),
             qPrintable(names.join(" | ")));
    QVERIFY(names.contains("Cancel"));
    // Closed first, because the next check opens the sheet itself to see where the focus goes and
    // where it returns.
    user->accountSheet()->dismiss();
    TBX_VERIFY_ALERT_FOCUS(
        app->window(), [&] { user->showAccountSheet(); }, Qt::Key_Escape);
    // Escape closes the sheet without choosing the account that stands first in it.
    QCOMPARE(activeUserid(), kPieter.userid);
}

int main(int argc, char *argv[])
{
    // Both variables are set before the application object is built, which picks its platform and
    // locale from them. The cases compare English texts, so the language must not depend on the
    // machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "en_US.UTF-8");
    TBXAppDelegate app(argc, argv);
    TestAccounts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accounts.moc"
