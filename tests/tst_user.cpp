// The User tab against a fixture server: fees through the fee rule (and a
// failed request's log line without the member's token), the identity rows
// and their shared key width, "My reviews" and the settings opened once and
// reused, the library card on a phone (the sideways request, the turned
// image that still scans) and on a tablet (tapping toggles full brightness),
// and the brightness kept or restored when the member leaves the tab, with a
// fake backlight and without any.
#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXApplicationHooks.h"
#include "TBXBarButtonItem.h"
#include "TBXBarcodeViewController.h"
#include "TBXBrightness.h"
#include "TBXDefaultCell.h"
#include "TBXDemoImages.h"
#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"
#include "TBXDemoStore.h"
#include "TBXDetailKeyValueCell.h"
#include "TBXFakeBrightnessBackend.h"
#include "TBXFixtureServer.h"
#include "TBXImageLoader.h"
#include "TBXImageTableViewCell.h"
#include "TBXImageView.h"
#include "TBXInterfaceIdiom.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXSideTabBarController.h"
#include "TBXStackedPagesController.h"
#include "TBXTabBarController.h"
#include "TBXTableView.h"
#include "TBXTextMetrics.h"
#include "TBXUser.h"
#include "TBXUserReviewsViewController.h"
#include "TBXUserRootViewController.h"
#include "TBXWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "TBXAccessibilityWalk.h"
#include "TBXTestImages.h"

#include <cmath>

namespace {

// With TBX_GRAB_DIR set, saves what the window shows there (for looking at).
void grab(QWidget *w, const QString &name)
{
    // An unset variable reads as an empty string, so an ordinary run writes no pictures. The
    // directory has to exist already, since saving does not create it, and a failed save does not
    // fail the test.
    const QString dir = qEnvironmentVariable("TBX_GRAB_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

// A Qt message handler is a plain function with no context pointer, so the lines it catches have
// to live at file scope. init() does not clear the list; feeFailureLogsNoToken() does so before it
// listens.
QStringList g_log;

// Keeps only the text and drops the severity, so a test that looks for errors depends on the
// message itself beginning with "ERROR ". While this is installed, nothing is passed on to the
// handler it replaced.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

QByteArray png(const QImage &image)
{
    return TBXTestImages::png(image);
}

// What zbarimg reads from the image; a null string when zbarimg is missing.
QString decodedBarcode(const QImage &image)
{
    // Looks along PATH. The null string returned when nothing is found is the callers' cue to skip
    // instead of fail.
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    if (zbar.isEmpty())
        return {};
    // Removed with its contents when the function returns, so the process has to be finished by
    // then; that is why the wait below blocks.
    QTemporaryDir dir;
    const QString file = dir.filePath("barcode.png");
    // This text and the one for a timeout are not null, so callers don't skip on them: their
    // comparison with the card number fails and prints the reason.
    if (!image.save(file))
        return QStringLiteral("(not saved)");
    QProcess process;
    // With --raw the output is the bare symbol data and a line end, without the symbol type in
    // front, so "20041234\n" becomes "20041234" once trimmed.
    process.start(zbar, {"--quiet", "--raw", file});
    if (!process.waitForFinished(10000))
        return QStringLiteral("(zbarimg did not finish)");
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

// Stands in for the application around the User tab. Only the settings screen matters here: the
// tests build their tabs themselves, so no root screen is supplied, and logging out or switching
// push does nothing.
class FakeHooks : public TBXApplicationHooks
{
public:
    // How many settings screens were asked for. The object outlives a single test, so init() sets
    // this back to 0.
    int created = 0;
    TBXScreen *rootViewControllerForTabAtIndex(unsigned) const override { return nullptr; }
    // Makes a new screen on each call, so a caller that asked again instead of keeping the first
    // one would show up both in the count and as a different pointer.
    TBXScreen *createSettingsViewController() override
    {
        ++created;
        auto *screen = new TBXScreen;
        screen->setTitle(QStringLiteral("Settings"));
        return screen;
    }
    void logOut() override {}
    bool isPushEnabled() const override { return false; }
    void setPushEnabled(bool) override {}
};

} // namespace

// Qt Test runs init() and cleanup() around each data row, not just around each function. A row
// therefore starts with its own server, session and backlight, then usually calls openTab() after
// adjusting them, because the tab starts its requests while it is being set up.
class TestUser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fees_data();
    void fees();
    void feeFailureLogsNoToken_data();
    void feeFailureLogsNoToken();
    void identityRows_data();
    void identityRows();
    void keyColumnsShareTheWidestKey();
    void photoLoadsEachTimeTheTabAppears();
    void phoneBarcodeRequestAndTurn();
    void rotateUIImage_data();
    void rotateUIImage();
    void phoneBarcodeScreenBrightness();
    void phoneBarcodeKeysLeave_data();
    void phoneBarcodeKeysLeave();
    void screensOpenOnceAndAreReused_data();
    void screensOpenOnceAndAreReused();
    void tabletBarcodeLoads();
    void tabletCardFitsWithoutScrolling();
    void tabletBarcodeTaps_data();
    void tabletBarcodeTaps();
    void withoutBacklightEverythingWorks_data();
    void withoutBacklightEverythingWorks();
    void standInServerCardScans_data();
    void standInServerCardScans();
    void accessible_data();
    void accessible();

private:
    void openTab(bool tablet);
    void leaveTab();
    void returnToTab();
    // The fake backlight has to be in place before openTab() if a test wants the tab to start from
    // its level.
    TBXFakeBrightnessBackend *useFakeBrightness(bool supported, double level);

    // Created in init() and deleted in cleanup(), after the window has gone, so its request list
    // covers one data row only.
    TBXFixtureServer *m_server = nullptr;
    std::unique_ptr<TBXWindow> m_window;
    TBXTabBarController *m_tabs = nullptr;
    // Points into the widgets under m_window and is not owned here, so cleanup() clears it as soon
    // as the window is destroyed.
    TBXUserRootViewController *m_user = nullptr;
    // The same object the session holds as its user. A test can change the e-mail address or token
    // here before openTab() and the tab shows or sends the new value.
    std::shared_ptr<TBXUser> m_member;
    // Registered by address in init() and unregistered in cleanup(), so it is a member that
    // outlives the screens using it.
    FakeHooks m_hooks;
    QTemporaryDir m_cache;
};

void TestUser::initTestCase()
{
    // Set once for the whole run, so pushing and popping screens does not add animation time to
    // the waits.
    TBXNavAppearance::setAnimationDuration(0);
    // Points the image cache at a temporary directory, so the clearing done in init() touches only
    // files of this run.
    TBXImageLoader::instance()->setDiskCacheDirectory(m_cache.path());
}

void TestUser::init()
{
    TBXAppContext::shared().reset();
    // Both cache layers have to be emptied. An image kept from an earlier row could be shown
    // without a request, and tests such as tabletBarcodeLoads() read the recorded request.
    TBXImageLoader::instance()->clearMemoryCache();
    TBXImageLoader::instance()->clearDiskCache();
    m_server = new TBXFixtureServer(this);
    // The server has to be running before its address is given to the school below.
    QVERIFY(m_server->start());
    // The default fees, one of them without a currency, are also what accessible() expects to
    // hear. A test that needs other amounts replaces this reply before it opens the tab.
    m_server->setReply(
        "getFee",
        200,
        R"({"chargefee":"3,00","overduefee":"EUR 0,00","remainingfee":"EUR 12,50"})");
    QImage photo(QSize(120, 160), QImage::Format_RGB32);
    photo.fill(QColor(0xA0, 0xC0, 0x80));
    m_server->setReply("getPhoto", {200, png(photo), 0, "image/png"});
    // phoneBarcodeRequestAndTurn() depends on these values: the number it reads back is 20041234,
    // and the 300 x 120 picture has to come out as 120 x 300.
    m_server->setReply("getNewBarcode",
                       {200, TBXDemoImages::barcodePng("20041234", 300, 120, 326), 0, "image/png"});
    auto school = std::make_shared<TBXSchool>();
    school->setUrl(m_server->url());
    school->setName(QStringLiteral("Het Stedelijk Lyceum"));
    m_member = std::make_shared<TBXUser>();
    m_member->setUserid(QStringLiteral("demo"));
    // A distinctive text, so that fees() can find it in the request and feeFailureLogsNoToken()
    // can search the log for a piece of it.
    m_member->setAuth(QStringLiteral("S3CR3T-TOKEN"));
    m_member->setName(QStringLiteral("Demi Lezer"));
    m_member->setEmail(QStringLiteral("demi@example.org"));
    TBXSession::currentSession()->setSchool(school);
    TBXSession::currentSession()->setUser(m_member);
    TBXApplicationHooks::setInstance(&m_hooks);
    m_hooks.created = 0;
    // Gives tests that don't care about brightness a fake as well, so opening the card does not
    // reach for a real backlight.
    useFakeBrightness(true, 0.4);
}

void TestUser::cleanup()
{
    for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
        alert->dismiss();
    // The screens go first, while the server and the hooks they use still exist.
    m_window.reset();
    m_user = nullptr;
    // Objects released with deleteLater() are destroyed only when that event is delivered.
    // Delivering it here finishes them off before the hooks and the server go, instead of during
    // the next row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TBXApplicationHooks::setInstance(nullptr);
    delete m_server;
    m_server = nullptr;
    TBXAppContext::shared().reset();
}

// Hands the fake over to TBXBrightness and returns a plain pointer for looking at it. Another call
// replaces the backend, so a pointer from an earlier call must not be used afterwards.
TBXFakeBrightnessBackend *TestUser::useFakeBrightness(bool supported, double level)
{
    auto *fake = new TBXFakeBrightnessBackend(supported, level);
    TBXBrightness::instance()->setBackend(std::unique_ptr<TBXBrightnessBackend>(fake));
    return fake;
}

void TestUser::openTab(bool tablet)
{
    // Has to come before the controllers are built. The idiom decides what they contain: the
    // barcode row is a TBXDefaultCell on a phone and a TBXImageTableViewCell on a tablet.
    TBXInterfaceIdiom::setCurrent(tablet ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    m_window = std::make_unique<TBXWindow>();
    m_window->resize(tablet ? QSize(1024, 768) : QSize(375, 667));
    m_tabs = new TBXTabBarController;
    m_user = new TBXUserRootViewController(TBXUserRootViewController::defaultAttributes());
    // An empty second tab, there so that leaveTab() has somewhere to go.
    auto *other = new TBXScreen;
    other->setTitle(QStringLiteral("Inbox"));
    // leaveTab() and returnToTab() rely on this order, User at 0 and the other tab at 1. The
    // navigation controller is what the reviews and settings screens are pushed onto.
    m_tabs->setViewControllers({new TBXNavigationController(m_user), other});
    m_window->setRootViewController(m_tabs);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // An exposed window is not enough: the tab's own appearance is awaited too, so that tests
    // start from a screen that counts as shown.
    QTRY_VERIFY(m_user->isAppeared());
}

void TestUser::leaveTab()
{
    m_tabs->setSelectedIndex(1);
    // Waits for the tab to have disappeared, so that checks after this call see the brightness as
    // it was left behind.
    QTRY_VERIFY(!m_user->isAppeared());
}

void TestUser::returnToTab()
{
    m_tabs->setSelectedIndex(0);
    QTRY_VERIFY(m_user->isAppeared());
}

// The values are in the order of the rows on screen, overdue, remaining, charged, which is not the
// order of the fields in the reply.
void TestUser::fees_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("euro amounts and a bare one")
        << QByteArray(R"({"chargefee":"3,00","overduefee":"EUR 0,00","remainingfee":"EUR 12,50"})")
        << QStringList{"€\u00A00,00", "€\u00A012,50", "3,00"};
    // An amount that cannot be read blanks its own row only: "EUR twee" and the empty text show
    // nothing, "EUR 1,00" is still shown.
    QTest::newRow("unreadable amount stays empty")
        << QByteArray(R"({"chargefee":"EUR 1,00","overduefee":"EUR twee","remainingfee":""})")
        << QStringList{"", "", "€\u00A01,00"};
}

void TestUser::fees()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, values);
    m_server->setReply("getFee", 200, reply);
    openTab(false);
    QSignalSpy loaded(m_user, &TBXUserRootViewController::feesLoaded);
    QTRY_COMPARE(loaded.count(), 1);
    // The signal carries whether loading succeeded. It is true for the row with "EUR twee" as
    // well: an unreadable amount is not a failed request.
    QVERIFY(loaded.first().first().toBool());
    QStringList shown;
    QStringList keys;
    for (TBXDetailKeyValueCell *cell : m_user->feeCells()) {
        shown << cell->value();
        keys << cell->key();
    }
    QCOMPARE(keys, QStringList({"Overdue Fee", "Remaining Fee", "Charged Fee"}));
    QCOMPARE(shown, values);
    const TBXFixtureServer::Request request = m_server->requestsFor("getFee").first();
    QCOMPARE(request.value("id"), QString("demo"));
    QCOMPARE(request.value("auth"), QString("S3CR3T-TOKEN"));
    // Fetched once, when the screen was set up.
    returnToTab();
    QCOMPARE(m_server->requestsFor("getFee").size(), 1);
}

// Covers an HTTP error, a 200 reply that is not JSON, and JSON without two of its fields. The last
// differs from the empty "remainingfee" in fees_data(): an empty field still loads, an absent one
// fails the whole reply.
void TestUser::feeFailureLogsNoToken_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("closedPort");
    QTest::newRow("server error") << 500 << QByteArray("Internal error") << false;
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << false;
    QTest::newRow("field missing") << 200 << QByteArray(R"({"chargefee":"3,00"})") << false;
}

void TestUser::feeFailureLogsNoToken()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, closedPort);
    if (closedPort) {
        // A port that was free a moment ago: the connection is refused.
        TBXFixtureServer probe;
        QVERIFY(probe.start());
        QUrl url = probe.url();
        probe.deleteLater();
        auto school = std::make_shared<TBXSchool>(*TBXSession::currentSession()->school());
        school->setUrl(url);
        TBXSession::currentSession()->setSchool(school);
    } else {
        m_server->setReply("getFee", status, reply);
    }
    g_log.clear();
    // Installed before openTab(), because the fee request starts while the tab is set up and its
    // failure could be logged before a later handler was in place.
    QtMessageHandler previous = qInstallMessageHandler(captureLog);
    openTab(false);
    QSignalSpy loaded(m_user, &TBXUserRootViewController::feesLoaded);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 10000);
    qInstallMessageHandler(previous);
    QVERIFY(!loaded.first().first().toBool());
    // Exactly one error line is expected for a failure, neither silence nor a line per field. The
    // token checks below go over the other captured lines too, not only this one.
    const QStringList errors = g_log.filter(QRegularExpression("^ERROR "));
    QCOMPARE(errors.size(), 1);
    for (const QString &line : std::as_const(g_log)) {
        QVERIFY2(!line.contains("S3CR3T"), qPrintable(line));
        // Catches a logged request address with its query, even if the token itself had been
        // altered or shortened in it.
        QVERIFY2(!line.contains("auth="), qPrintable(line));
    }
    // A failed load fills in nothing at all. In the "field missing" row the charged fee of 3,00 is
    // readable, yet its cell has to stay empty too.
    for (TBXDetailKeyValueCell *cell : m_user->feeCells())
        QVERIFY(cell->value().isEmpty());
    // The member is not interrupted: a failed fee request shows up in the log and as empty cells,
    // not as an alert.
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
}

void TestUser::identityRows_data()
{
    QTest::addColumn<QString>("email");
    QTest::newRow("with e-mail") << "demi@example.org";
    QTest::newRow("without e-mail") << QString();
}

void TestUser::identityRows()
{
    QFETCH(QString, email);
    // Done before the tab opens. Without an address the row is still there, so the expected list
    // ends in a bare "Email=" and keeps its four entries.
    m_member->setEmail(email);
    openTab(false);
    QStringList rows;
    for (TBXDetailKeyValueCell *cell : m_user->infoCells())
        rows << cell->key() + "=" + cell->value();
    QCOMPARE(
        rows,
        QStringList(
            {"ID=demo", "Name=Demi Lezer", "Organization=Het Stedelijk Lyceum", "Email=" + email}));
    TBXTableView *table = m_user->tableView();
    QCOMPARE(table->numberOfSections(), 6);
    // The rows checked in sections 1 and 2 only show something and are 34 high. Sections 3 and 4,
    // reviews and barcode, can be activated and are 44 high.
    QCOMPARE(table->rectForRowAtIndexPath(TBXIndexPath(1, 0)).height(), 34);
    QCOMPARE(table->rectForRowAtIndexPath(TBXIndexPath(2, 2)).height(), 34);
    QCOMPARE(table->rectForRowAtIndexPath(TBXIndexPath(3, 0)).height(), 44);
    QCOMPARE(table->rectForRowAtIndexPath(TBXIndexPath(4, 0)).height(), 44);
    QCOMPARE(m_user->reviewsCell()->textLabel()->text(), QString("My reviews"));
    auto *barcode = qobject_cast<TBXDefaultCell *>(m_user->barcodeCell());
    QVERIFY(barcode);
    QCOMPARE(barcode->textLabel()->text(), QString("Tap to open barcode"));
    // The hint about a brighter screen belongs to the tablet; tabletBarcodeTaps() expects text for
    // this same section.
    QVERIFY(m_user->titleForFooterInSection(table, 4).isEmpty());
    // The gear: an icon, named for assistive technology.
    TBXBarButtonItem *gear = m_user->navigationItem()->rightBarButtonItem();
    QVERIFY(gear);
    QVERIFY(!gear->icon().isNull());
    QVERIFY(gear->title().isEmpty());
    QCOMPARE(gear->accessibilityLabel(), QString("Settings"));
    // An invalid index path is how the controller refuses a selection, here for an identity row.
    QVERIFY(!m_user->willSelectRowAtIndexPath(table, TBXIndexPath(1, 0)).isValid());
}

void TestUser::keyColumnsShareTheWidestKey()
{
    openTab(false);
    const QList<TBXDetailKeyValueCell *> rows = m_user->infoCells() + m_user->feeCells();
    // Four identity rows and three fee rows. The count also keeps the loops below from passing on
    // an empty list.
    QCOMPARE(rows.size(), 7);
    qreal widest = 0;
    // Each width is rounded up before the largest is taken, as the cells are expected to do: keys
    // 61.2 and 74.5 wide would give 62 and 75, and all seven cells would then use 75, across both
    // sections.
    for (TBXDetailKeyValueCell *cell : rows)
        widest = std::max(
            widest,
            std::ceil(TBXTextMetrics::lineWidth(TBXDetailKeyValueCell::keyFont(), cell->key())));
    for (TBXDetailKeyValueCell *cell : rows)
        QCOMPARE(cell->keyWidth(), widest);
}

void TestUser::photoLoadsEachTimeTheTabAppears()
{
    openTab(false);
    QSignalSpy photo(m_user, &TBXUserRootViewController::photoLoaded);
    QTRY_VERIFY(!m_user->photoCell()->fullImageView()->image().isNull());
    // The recorded request holds only path and query, so it is joined to the server's address to
    // be parsed as a URL. The query is dropped and just the path is compared with the member's
    // photo address.
    const QUrl asked = QUrl(m_server->url().toString()
                            + m_server->requestsFor("getPhoto").first().rawPathAndQuery);
    QCOMPARE(asked.adjusted(QUrl::RemoveQuery).path(), m_member->photoURL().path());
    leaveTab();
    // Counted after leaving, so loads from the first appearance don't matter; coming back has to
    // add exactly one.
    const int before = photo.count();
    returnToTab();
    QTRY_COMPARE(photo.count(), before + 1);
}

void TestUser::phoneBarcodeRequestAndTurn()
{
    // A 280 x 500 image view asks for a barcode 500 wide and 280 high.
    auto *screen = new TBXBarcodeViewController;
    // The screen takes 60 off the width and 30 off the height around the image, so 340 x 530
    // leaves the 280 x 500 that the next check confirms.
    screen->resize(280 + 60, 500 + 30);
    screen->reloadData();
    QCOMPARE(screen->barcodeView()->size(), QSize(280, 500));
    QSignalSpy loaded(screen, &TBXBarcodeViewController::barcodeLoaded);
    QTRY_COMPARE(loaded.count(), 1);
    const TBXFixtureServer::Request request = m_server->requestsFor("getNewBarcode").last();
    QCOMPARE(request.value("width"), QString("500"));
    QCOMPARE(request.value("height"), QString("280"));
    QCOMPARE(request.value("id"), QString("demo"));
    // The barcode is asked for by member id alone; unlike the fee request, this one carries no
    // token.
    QVERIFY(request.value("auth").isNull());
    // The fixture barcode is 300 x 120; it shows turned.
    const QImage shown = screen->barcodeView()->image();
    // Only the sides are exchanged. The picture keeps its own pixels and is not scaled up to the
    // 280 x 500 view.
    QCOMPARE(shown.size(), QSize(120, 300));

    const QString decoded = decodedBarcode(shown);
    if (decoded.isNull())
        QSKIP("zbarimg is not installed (scripts/install-deps installs it)");
    QCOMPARE(decoded, QString("20041234"));
    delete screen;
}

// For a source 500 wide and 280 high, a counter-clockwise turn moves (x, y) to (y, 499 - x), so
// (0, 0) lands on (0, 499). A clockwise turn moves it to (279 - y, x), so (0, 0) lands on (279,
// 0).
void TestUser::rotateUIImage_data()
{
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<QPoint>("redAt");
    // The red pixel sits at the source's top left.
    QTest::newRow("counter-clockwise: top left goes to bottom left") << false << QPoint(0, 499);
    QTest::newRow("clockwise: top left goes to top right") << true << QPoint(279, 0);
}

void TestUser::rotateUIImage()
{
    QFETCH(bool, clockwise);
    QFETCH(QPoint, redAt);
    // The source has an alpha channel on purpose, so that the check for an opaque result means
    // something.
    QImage source(500, 280, QImage::Format_ARGB32);
    source.fill(Qt::white);
    source.setPixelColor(0, 0, Qt::red);
    const QImage turned = TBXBarcodeViewController::rotateUIImage(source, clockwise);
    QCOMPARE(turned.size(), QSize(280, 500));
    QVERIFY(!turned.hasAlphaChannel());
    QCOMPARE(turned.pixelColor(redAt), QColor(Qt::red));
    // A null image comes back null, so a caller need not test for one before turning it.
    QCOMPARE(TBXBarcodeViewController::rotateUIImage(QImage(), false), QImage());
}

void TestUser::phoneBarcodeScreenBrightness()
{
    TBXFakeBrightnessBackend *fake = useFakeBrightness(true, 0.3);
    openTab(false);
    m_user->tableView()->activateRowAtIndexPath(TBXIndexPath(4, 0));
    TBXBarcodeViewController *barcode = m_user->barcodeViewController();
    QVERIFY(barcode);
    QTRY_VERIFY(barcode->isAppeared());
    QCOMPARE(fake->brightness(), 1.0);
    QVERIFY(barcode->isBright());
    // Watching is what lets the screen notice that the member changed the brightness while the
    // card was up; the last part of this test depends on it.
    QVERIFY(fake->isWatching());
    QTRY_VERIFY(!barcode->barcodeView()->image().isNull());
    grab(m_window.get(), "user-phone-barcode");
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    QAccessibleInterface *screen = QAccessible::queryAccessibleInterface(barcode);
    // The card's number is said, not only that it is a card.
    QCOMPARE(
        screen->text(QAccessible::Name),
        QString("Library card, number %1").arg(TBXSession::currentSession()->user()->userid()));
    // With an empty id the name check above would still match, ending in "number " and nothing
    // after it.
    QVERIFY(!TBXSession::currentSession()->user()->userid().isEmpty());
    QCOMPARE(screen->text(QAccessible::Description), QString("Tap anywhere to close"));
    QCOMPARE(screen->role(), QAccessible::Button);
    QCOMPARE(QAccessible::queryAccessibleInterface(barcode->barcodeView())->text(QAccessible::Name),
             QString("Library card barcode"));
    // A second tap while it shows presents nothing more.
    QCOMPARE(m_user->presentedViewController(), static_cast<TBXScreen *>(barcode));
    // A tap anywhere closes it and the brightness is what it was.
    QTest::mouseClick(barcode, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(!m_user->presentedViewController());
    QCOMPARE(fake->brightness(), 0.3);
    // The complete list of levels written: one step up to full and one back to 0.3, with nothing
    // repeated or in between.
    QCOMPARE(fake->setLevels(), QList<double>({1.0, 0.3}));
    // Opened again: the same screen.
    m_user->tableView()->activateRowAtIndexPath(TBXIndexPath(4, 0));
    QTRY_VERIFY(barcode->isAppeared());
    QCOMPARE(m_user->barcodeViewController(), barcode);
    // The member's own control while it shows stays when it closes.
    fake->simulateExternalChange(0.6);
    QTest::keyClick(barcode, Qt::Key_Escape);
    QTRY_VERIFY(!m_user->presentedViewController());
    // The level was 0.3 when the card opened the second time. Since the member moved it from 1.0
    // to 0.6, closing must not write 0.3 back.
    QCOMPARE(fake->brightness(), 0.6);
}

void TestUser::phoneBarcodeKeysLeave_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("staysOnRow");
    QTest::newRow("Escape closes, the row keeps the keyboard") << int(Qt::Key_Escape) << true;
    QTest::newRow("Tab leaves for the next stop") << int(Qt::Key_Tab) << false;
    QTest::newRow("Shift+Tab leaves for the stop before") << int(Qt::Key_Backtab) << false;
}

// The card holds the keyboard on no key: each of these closes it, the
// keyboard back in the User tab.
void TestUser::phoneBarcodeKeysLeave()
{
    QFETCH(int, key);
    QFETCH(bool, staysOnRow);
    useFakeBrightness(true, 0.3);
    openTab(false);
    TBXTableView *table = m_user->tableView();
    const TBXIndexPath row(TBXUserRootViewController::BarcodeSection, 0);
    // The table takes the keyboard first and then the barcode row within it, because the test is
    // about where the keyboard returns after the card closes.
    table->setFocus(Qt::TabFocusReason);
    table->focusRowAtIndexPath(row);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(table));
    QTest::keyClick(table, Qt::Key_Return);
    TBXBarcodeViewController *barcode = m_user->barcodeViewController();
    QVERIFY(barcode);
    QTRY_VERIFY(barcode->isAppeared());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(barcode));
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set, so the simulated key
    // needs both.
    const Qt::KeyboardModifiers modifiers
        = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::keyClick(barcode, Qt::Key(key), modifiers);
    QTRY_VERIFY(!m_user->presentedViewController());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->window(), static_cast<QWidget *>(m_window.get()));
    // Guards against the keyboard staying on the closed card or on something inside it, where
    // further keys would be lost to the member.
    QVERIFY(focus != barcode && !barcode->isAncestorOf(focus));
    QVERIFY(focus->isVisible());
    // Both halves are needed: the table can hold the keyboard while a different row is the focused
    // one, and that counts as having moved on.
    const bool onRow = focus == table && table->indexPathForFocusedRow() == row;
    QCOMPARE(onRow, staysOnRow);
}

void TestUser::screensOpenOnceAndAreReused_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("My reviews") << "reviews";
    QTest::newRow("settings (gear)") << "settings";
}

void TestUser::screensOpenOnceAndAreReused()
{
    QFETCH(QString, screen);
    const bool reviews = screen == "reviews";
    m_server->setReply("getUserReviews", 200, R"({"id":"demo","reviews":[]})");
    openTab(false);
    TBXNavigationController *navigation = m_user->navigationController();
    QVERIFY(navigation);
    // Goes through the same entry points as the member, the table row or the gear, so the reuse
    // logic in the tab is what gets tested.
    const auto open = [&] {
        if (reviews)
            m_user->tableView()->activateRowAtIndexPath(TBXIndexPath(3, 0));
        else
            m_user->navigationItem()->rightBarButtonItem()->trigger();
    };
    // Reads the tab's pointer afresh at each call, which lets it be null before the first opening
    // and compared afterwards. The cast gives both branches of the conditional one type.
    const auto opened = [&]() -> TBXScreen * {
        return reviews ? static_cast<TBXScreen *>(m_user->reviewsViewController())
                       : m_user->settingsController();
    };
    // The screen is made on first use, not together with the tab.
    QVERIFY(!opened());
    open();
    TBXScreen *shown = opened();
    QVERIFY(shown);
    QTRY_COMPARE(navigation->topViewController(), shown);
    QTRY_VERIFY(shown->isAppeared());
    if (reviews)
        QTRY_VERIFY(m_user->reviewsViewController()->hasLoaded());
    // Opening again while it shows pushes nothing more.
    open();
    // Two is the User tab plus the one screen on top of it; a second push would make it three.
    QCOMPARE(navigation->viewControllers().size(), 2);
    // Back, and in again: the same screen, made once.
    navigation->popViewController(false);
    QTRY_VERIFY(m_user->isAppeared());
    QCOMPARE(opened(), shown);
    open();
    QTRY_COMPARE(navigation->topViewController(), shown);
    QCOMPARE(opened(), shown);
    QCOMPARE(navigation->viewControllers().size(), 2);
    // Opened three times, made once. Only the settings screen comes from the hooks, so the reviews
    // row has no such count to check.
    if (!reviews)
        QCOMPARE(m_hooks.created, 1);
}

void TestUser::tabletBarcodeLoads()
{
    openTab(true);
    auto *barcode = qobject_cast<TBXImageTableViewCell *>(m_user->barcodeCell());
    QVERIFY(barcode);
    // Asked for at the size of the row's image, once laid out at the table's width.
    QTRY_COMPARE(m_server->requestsFor("getNewBarcode").size(), 1);
    const QSize size = barcode->fullImageView()->size();
    // Makes sure the size was read after layout; the image view spans much of the table by then.
    QVERIFY(size.width() > 300);
    const TBXFixtureServer::Request request = m_server->requestsFor("getNewBarcode").first();
    // Width and height go out as they are, not exchanged as on the phone, because the tablet shows
    // the barcode unturned in its row.
    QCOMPARE(request.value("width"), QString::number(size.width()));
    QCOMPARE(request.value("height"), QString::number(size.height()));
    QTRY_VERIFY(!barcode->fullImageView()->image().isNull());
    grab(m_window.get(), "user-tablet-barcode");
}

// Photo, details, fees, reviews and the barcode with its line under it fit a
// 1024 x 768 tablet below a 44-point bar: nothing to scroll.
void TestUser::tabletCardFitsWithoutScrolling()
{
    // Builds its own window instead of using openTab(), since the room left for the table depends
    // on the side tab bar, the stacked pages with a title, and the readable width of 740.
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Pad);
    m_window = std::make_unique<TBXWindow>();
    m_window->resize(1024, 768);
    auto *side = new TBXSideTabBarController;
    m_user = new TBXUserRootViewController(TBXUserRootViewController::defaultAttributes());
    auto *pages = new TBXStackedPagesController(m_user);
    pages->setShowsRootTitle(true);
    pages->setReadablePageWidth(740);
    side->setViewControllers({pages});
    m_window->setRootViewController(side);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    TBXTableView *table = m_user->tableView();
    QTRY_VERIFY(m_user->barcodeCell() && m_user->barcodeCell()->isVisible());
    QCOMPARE(table->height(), 768 - 44);
    // A scroll bar whose maximum is 0 has nowhere to go, so the content fits. It is polled because
    // row heights may still be settling.
    QTRY_COMPARE(table->verticalScrollBar()->maximum(), 0);
    // The cell's position is translated into the table's coordinates. QRect::bottom() is the last
    // row inside, so a cell from 600 with height 124 ends at 723 and still fits a table 724 high.
    const QRect barcode(m_user->barcodeCell()->mapTo(table, QPoint(0, 0)),
                        m_user->barcodeCell()->size());
    QVERIFY(barcode.bottom() < table->height());
}

void TestUser::tabletBarcodeTaps_data()
{
    // Steps: T = tap the barcode, C = the member's own control to 0.7,
    // L = leave the tab, B = come back.
    QTest::addColumn<QString>("steps");
    // Lists only what the app itself writes to the backlight. A change by the member (C) is not
    // among them, which is how "TCL" can show that leaving wrote nothing.
    QTest::addColumn<QList<double>>("setLevels");
    QTest::addColumn<double>("level");
    QTest::newRow("tap twice: bright, then restored") << "TT" << QList<double>{1.0, 0.4} << 0.4;
    QTest::newRow("leaving restores") << "TL" << QList<double>{1.0, 0.4} << 0.4;
    QTest::newRow("member's change kept when leaving") << "TCL" << QList<double>{1.0} << 0.7;
    // T raises 0.4 to 1.0, L puts 0.4 back, B writes nothing, and the next T raises it again.
    // Coming back does not by itself make the screen bright.
    QTest::newRow("bright again after coming back")
        << "TLBT" << QList<double>{1.0, 0.4, 1.0} << 1.0;
}

void TestUser::tabletBarcodeTaps()
{
    QFETCH(QString, steps);
    QFETCH(QList<double>, setLevels);
    QFETCH(double, level);
    TBXFakeBrightnessBackend *fake = useFakeBrightness(true, 0.4);
    openTab(true);
    auto *barcode = qobject_cast<TBXImageTableViewCell *>(m_user->barcodeCell());
    QVERIFY(barcode);
    TBXTableView *table = m_user->tableView();
    QCOMPARE(m_user->titleForFooterInSection(table, 4),
             QString("Tap the barcode to make the screen brighter."));
    // The gear is on the phone's bar only; identityRows() expects it there.
    QVERIFY(!m_user->navigationItem()->rightBarButtonItem());
    QVERIFY(!m_user->shouldHighlightRowAtIndexPath(table, TBXIndexPath(4, 0)));
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'T':
            table->activateRowAtIndexPath(TBXIndexPath(4, 0));
            break;
        case 'C':
            fake->simulateExternalChange(0.7);
            break;
        case 'L':
            leaveTab();
            break;
        case 'B':
            returnToTab();
            break;
        }
    }
    // The exact comparison works because the remembered 0.4 is written back unchanged, without
    // arithmetic on it.
    QCOMPARE(fake->setLevels(), setLevels);
    QCOMPARE(fake->brightness(), level);
    // On a tablet a tap changes the brightness in place; the separate card screen is for phones.
    QVERIFY(!m_user->presentedViewController());
}

void TestUser::withoutBacklightEverythingWorks_data()
{
    QTest::addColumn<bool>("tablet");
    QTest::newRow("phone") << false;
    QTest::newRow("tablet") << true;
}

void TestUser::withoutBacklightEverythingWorks()
{
    QFETCH(bool, tablet);
    // A backend that reports no support. Its list of written levels has to stay empty, so the app
    // must ask about support before setting anything.
    TBXFakeBrightnessBackend *fake = useFakeBrightness(false, 1.0);
    openTab(tablet);
    m_user->tableView()->activateRowAtIndexPath(TBXIndexPath(4, 0));
    if (tablet) {
        QVERIFY(!m_user->isBright());
    } else {
        TBXBarcodeViewController *barcode = m_user->barcodeViewController();
        QTRY_VERIFY(barcode && barcode->isAppeared());
        QTRY_VERIFY(!barcode->barcodeView()->image().isNull());
        QVERIFY(!barcode->isBright());
        barcode->handleTap();
        QTRY_VERIFY(!m_user->presentedViewController());
    }
    // Leaving is part of the test because that is when a remembered level would be written back.
    leaveTab();
    QVERIFY(fake->setLevels().isEmpty());
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
}

void TestUser::standInServerCardScans_data()
{
    QTest::addColumn<bool>("tablet");
    QTest::newRow("phone") << false;
    QTest::newRow("tablet") << true;
}

void TestUser::standInServerCardScans()
{
    // The whole tab against the stand-in school: fees, photo, and a library
    // card that a scanner reads as the member's card number.
    QFETCH(bool, tablet);
    // Declared before the server, so it is destroyed after it and the server's files stay in place
    // for as long as the server runs.
    QTemporaryDir data;
    TBXDemoServer demo;
    QString error;
    QVERIFY2(demo.start(data.path(), 0, &error), qPrintable(error));
    TBXDemoSchool *school = demo.schools().first();
    const QVariantMap member = demo.store()->selectOne(
        "SELECT auth, cardnr, name, email FROM members WHERE schoolid = ? AND userid = 'demo'",
        {school->schoolid()});
    // An empty number would leave the final comparison with nothing to prove.
    QVERIFY(!member.value("cardnr").toString().isEmpty());
    auto session = std::make_shared<TBXSchool>();
    session->setUrl(QUrl(school->baseUrl()));
    session->setName(QStringLiteral("Erasmus Lyceum"));
    // The token from init() is unknown to this server, so the stored one takes its place before
    // the tab sends its first request.
    m_member->setAuth(member.value("auth").toString());
    TBXSession::currentSession()->setSchool(session);

    openTab(tablet);
    QSignalSpy loaded(m_user, &TBXUserRootViewController::feesLoaded);
    QTRY_COMPARE(loaded.count(), 1);
    QVERIFY(loaded.first().first().toBool());
    QStringList fees;
    for (TBXDetailKeyValueCell *cell : m_user->feeCells())
        fees << cell->value();
    QCOMPARE(fees, QStringList({"€\u00A01,50", "€\u00A012,50", "€\u00A011,00"}));
    QTRY_VERIFY(!m_user->photoCell()->fullImageView()->image().isNull());

    QImage card;
    if (tablet) {
        auto *row = qobject_cast<TBXImageTableViewCell *>(m_user->barcodeCell());
        QVERIFY(row);
        QTRY_VERIFY(!row->fullImageView()->image().isNull());
        card = row->fullImageView()->image();
        // The image is already loaded at this point; scrolling only brings the row into view for
        // the saved picture.
        m_user->tableView()->scrollToRowAtIndexPath(
            TBXIndexPath(4, 0), TBXTableView::ScrollPosition::Bottom, false);
        QTRY_VERIFY(row->isVisible());
        grab(m_window.get(), "user-tablet-stand-in");
    } else {
        grab(m_window.get(), "user-phone-stand-in");
        m_user->tableView()->activateRowAtIndexPath(TBXIndexPath(4, 0));
        TBXBarcodeViewController *screen = m_user->barcodeViewController();
        QVERIFY(screen);
        QTRY_VERIFY(!screen->barcodeView()->image().isNull());
        // The picture as shown on the phone, already turned, so the scan proves that the turned
        // card can still be read.
        card = screen->barcodeView()->image();
        grab(m_window.get(), "user-phone-barcode-stand-in");
    }
    const QString decoded = decodedBarcode(card);
    // Only a null result, meaning no zbarimg, leads to a skip. Everything before this point has
    // been checked by then.
    if (decoded.isNull())
        QSKIP("zbarimg is not installed (scripts/install-deps installs it)");
    QCOMPARE(decoded, member.value("cardnr").toString());
}

void TestUser::accessible_data()
{
    QTest::addColumn<bool>("tablet");
    QTest::newRow("phone") << false;
    QTest::newRow("tablet") << true;
}

void TestUser::accessible()
{
    QFETCH(bool, tablet);
    openTab(tablet);
    // Tab moves the keyboard only within an active window, so the check that Tab reaches
    // everything needs this one to be active first.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QSignalSpy loaded(m_user, &TBXUserRootViewController::feesLoaded);
    QTRY_COMPARE(loaded.count(), 1);
    // Fees and photo are awaited so that the walk below covers the filled-in screen and not its
    // empty state.
    QTRY_VERIFY(!m_user->photoCell()->fullImageView()->image().isNull());
    grab(m_window.get(), tablet ? "user-tablet" : "user-phone");
    TBX_VERIFY_ACCESSIBLE(m_window.get());
    TBX_VERIFY_TAB_REACHES_ALL(m_window.get());
    // A widget without an accessible interface gives an empty name, so the comparison fails with a
    // readable message instead of following a null pointer.
    const auto name = [](QWidget *widget) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        return iface ? iface->text(QAccessible::Name) : QString();
    };
    QCOMPARE(name(m_user->photoCell()), QString("Member photo"));
    QCOMPARE(name(m_user->photoCell()->fullImageView()), QString("Member photo"));
    // Key-value rows say their label and their amount.
    QStringList rows;
    for (TBXDetailKeyValueCell *cell : m_user->infoCells() + m_user->feeCells())
        rows << name(cell);
    QCOMPARE(rows,
             QStringList({"ID, demo",
                          "Name, Demi Lezer",
                          "Organization, Het Stedelijk Lyceum",
                          "Email, demi@example.org",
                          "Overdue Fee, € 0,00",
                          "Remaining Fee, € 12,50",
                          "Charged Fee, 3,00"}));
    QCOMPARE(name(m_user->reviewsCell()), QString("My reviews"));
    // The barcode row says what tapping it does.
    QAccessibleInterface *barcode = QAccessible::queryAccessibleInterface(m_user->barcodeCell());
    QVERIFY(barcode);
    // The two devices use different cells here: the tablet row is the barcode picture itself and
    // explains the tap in its description, while the phone row is plain text that already says it.
    if (tablet) {
        QCOMPARE(barcode->text(QAccessible::Name), QString("Library card barcode"));
        QCOMPARE(barcode->text(QAccessible::Description),
                 QString("Tap the barcode to make the screen brighter."));
    } else {
        QCOMPARE(barcode->text(QAccessible::Name), QString("Tap to open barcode"));
    }
}

// Supplies main() with a QApplication, which the widgets need. The class with Q_OBJECT is declared
// in a source file, so its generated moc code has to be included at the end.
QTEST_MAIN(TestUser)
#include "tst_user.moc"
