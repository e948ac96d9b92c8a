#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXFixtureServer.h"
#include "TBXInboxStorage.h"
#include "TBXInterfaceIdiom.h"
#include "TBXNotificationCenter.h"
#include "TBXSchool.h"
#include "TBXScreen.h"
#include "TBXSentinel.h"
#include "TBXSession.h"
#include "TBXSettings.h"
#include "TBXStorage.h"
#include "TBXUser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char settingsJSON[]
    = R"({"allow_writereviews":true,"allow_showreviewer":true,"allow_extend":true,
"allow_extendifoverdue":false,"allow_reservation":true,"reserve_onlyborroweditems":false,
"libraryname":"Bibliotheek","allow_publiclibrary":true})";

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void withoutStoredStateShowsSignIn();
    void withStoredStateRestoresSessionAndLoadsSettings();
    void invalidStoredStateIsRemoved();
    void savesOnResignAndBackgroundOnlyWhenNeeded_data();
    void savesOnResignAndBackgroundOnlyWhenNeeded();
    void startShowsWindowWithArea();
    void restorationRule_data();
    void restorationRule();

private:
    void writeStoredState(const QUrl &schoolURL);

    std::unique_ptr<QTemporaryDir> m_dir;
    TBXFixtureServer *m_server = nullptr;
};

void TestStartup::init()
{
    TBXAppContext::shared().reset();
    m_dir = std::make_unique<QTemporaryDir>();
    TBXStorage::setDocumentsDirectory(m_dir->path());
    m_server = new TBXFixtureServer(this);
    QVERIFY(m_server->start());
    m_server->setReply("getSettings", 200, settingsJSON);
}

void TestStartup::cleanup()
{
    delete m_server;
    TBXAppContext::shared().reset();
    TBXStorage::setDocumentsDirectory({});
    m_dir.reset();
}

void TestStartup::writeStoredState(const QUrl &schoolURL)
{
    const QJsonObject object{{"school",
                              QJsonObject{{"schoolid", "3"},
                                          {"name", "Het Baken"},
                                          {"place", "Almere"},
                                          {"residence", "Almere"},
                                          {"country", "NL"},
                                          {"url", schoolURL.toString()}}},
                             {"user",
                              QJsonObject{{"userid", "jan"},
                                          {"auth", "TOKEN"},
                                          {"name", "Jan"},
                                          {"email", "jan@example.org"},
                                          {"retrievedFee", false}}},
                             {"inbox", QJsonObject{{"readMessages", QJsonObject{{"5", true}}}}}};
    QFile file(TBXStorage::storagePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void TestStartup::withoutStoredStateShowsSignIn()
{
    std::unique_ptr<TBXScreen> root(TBXAppDelegate::shared()->rootViewController());
    QCOMPARE(root->objectName(), QStringLiteral("loginArea"));
    QVERIFY(!TBXAppContext::shared().storage());
    QVERIFY(TestSupport::sentinelArrived(*m_server));
    QVERIFY(TestSupport::requestsBesideSentinels(*m_server).isEmpty()); // no settings requested
}

void TestStartup::withStoredStateRestoresSessionAndLoadsSettings()
{
    writeStoredState(m_server->url());
    QSignalSpy changed(&TBXNotificationCenter::defaultCenter(), &TBXNotificationCenter::posted);
    std::unique_ptr<TBXScreen> root(TBXAppDelegate::shared()->rootViewController());
    QCOMPARE(root->objectName(), QStringLiteral("mainArea"));

    auto app = TBXAppDelegate::shared();
    QVERIFY(app->storage());
    QCOMPARE(app->session()->user()->userid(), QStringLiteral("jan"));
    QCOMPARE(app->session()->school()->name(), QStringLiteral("Het Baken"));
    QVERIFY(app->storage()->inbox()->isRead("5"));

    QTRY_COMPARE(m_server->requestsFor("getSettings").size(), 1);
    const auto request = m_server->requestsFor("getSettings").first();
    QVERIFY(!request.hasQuery);
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("SettingsChanged"));
    QVERIFY(app->settings());
    QCOMPARE(app->settings()->libraryname(), QStringLiteral("Bibliotheek"));
}

void TestStartup::invalidStoredStateIsRemoved()
{
    QFile file(TBXStorage::storagePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"school":{},"user":{"userid":"x"}})");
    file.close();
    std::unique_ptr<TBXScreen> root(TBXAppDelegate::shared()->rootViewController());
    QCOMPARE(root->objectName(), QStringLiteral("loginArea"));
    QVERIFY(!TBXStorage::isOnDisk());
    QVERIFY(TestSupport::sentinelArrived(*m_server));
    QVERIFY(TestSupport::requestsBesideSentinels(*m_server).isEmpty());
}

void TestStartup::savesOnResignAndBackgroundOnlyWhenNeeded_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<bool>("needsSave");
    QTest::addColumn<bool>("saved");
    using E = TBXAppDelegate::Event;
    QTest::newRow("resign active, changed") << int(E::WillResignActive) << true << true;
    QTest::newRow("background, changed") << int(E::DidEnterBackground) << true << true;
    QTest::newRow("resign active, unchanged") << int(E::WillResignActive) << false << false;
    QTest::newRow("become active, changed") << int(E::DidBecomeActive) << true << false;
    QTest::newRow("foreground, changed") << int(E::WillEnterForeground) << true << false;
    QTest::newRow("memory warning, changed") << int(E::MemoryWarning) << true << false;
}

void TestStartup::savesOnResignAndBackgroundOnlyWhenNeeded()
{
    QFETCH(int, event);
    QFETCH(bool, needsSave);
    QFETCH(bool, saved);
    writeStoredState(m_server->url());
    std::unique_ptr<TBXScreen> root(TBXAppDelegate::shared()->rootViewController());
    auto storage = TBXAppDelegate::shared()->storage();
    storage->inbox()->setRead("1043", true);
    if (needsSave)
        storage->setNeedsSave();
    TBXAppDelegate::shared()->applicationEvent(TBXAppDelegate::Event(event));

    QFile file(TBXStorage::storagePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject read = QJsonDocument::fromJson(file.readAll())
                                 .object()["inbox"]
                                 .toObject()["readMessages"]
                                 .toObject();
    QCOMPARE(read.contains("1043"), saved);
    QVERIFY(read.contains("5"));
}

void TestStartup::startShowsWindowWithArea()
{
    auto app = TBXAppDelegate::shared();
    app->start();
    QVERIFY(app->window());
    QVERIFY(app->window()->isVisible());
    QCOMPARE(app->root()->objectName(), QStringLiteral("loginArea"));
    QPointer<TBXScreen> login = app->root();
    app->showApp();
    QCOMPARE(app->root()->objectName(), QStringLiteral("mainArea"));
    QTRY_VERIFY(!login); // the previous root is discarded
    app->showLogin();
    QCOMPARE(app->root()->objectName(), QStringLiteral("loginArea"));
}

void TestStartup::restorationRule_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("savedIdiom");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("log");
    const int phone = TBXInterfaceIdiom::Phone;
    const int pad = TBXInterfaceIdiom::Pad;
    QTest::newRow("19 refused") << "19" << phone << false
                                << "Ignoring restoration data for bundle version: 19";
    QTest::newRow("20 accepted") << "20" << phone << true << QString();
    QTest::newRow("20 other idiom")
        << "20" << pad << false << "Ignoring restoration data for interface idiom: 1";
    QTest::newRow("not a number") << "abc" << phone << false
                                  << "Ignoring restoration data for bundle version: abc";
}

void TestStartup::restorationRule()
{
    QFETCH(QString, version);
    QFETCH(int, savedIdiom);
    QFETCH(bool, accepted);
    QFETCH(QString, log);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);
    if (!log.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(log));
    QCOMPARE(TBXAppDelegate::shared()->shouldRestoreApplicationState(version, savedIdiom),
             accepted);
    QVERIFY(TBXAppDelegate::shared()->shouldSaveApplicationState());
}

int main(int argc, char *argv[])
{
    TBXAppDelegate app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
