// Handing a file to the desktop's applications and downloading a file
// safely: a fake application register (desktop entries in a private
// XDG_DATA_HOME whose program records its argument) and a local server.
#include "TBXAlertController.h"
#include "TBXApplicationRegistry.h"
#include "TBXDocumentInteractionController.h"
#include "TBXFileDownload.h"
#include "TBXFixtureServer.h"
#include "TBXNavAppearance.h"
#include "TBXScreen.h"
#include "TBXWindow.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The register is read from the environment on first use, so the fake one
// is put in place before anything else runs (see main below).
QTemporaryDir *s_xdg = nullptr;

// Creates missing parent directories and replaces the content of an existing file.
void writeFile(const QString &path, const QByteArray &content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// The one place that fixes where a launched program leaves its argument: the scripts write there,
// init() removes it and the tests read it.
QString recordPath(const QString &app)
{
    return s_xdg->filePath("launched-" + app + ".txt");
}

// Builds two applications that both open PDF files. It has to run before QApplication exists, and
// the variables hold for the whole process, so all cases share this register.
void installFakeRegister()
{
    const QString root = s_xdg->path();
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    // The system's MIME database stays reachable; its applications are
    // whatever the machine has, so the tests look only for their own.
    qputenv("XDG_DATA_DIRS", (root + "/sys:/usr/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    // This directory is never created, so no system-wide defaults of the machine come in.
    qputenv("XDG_CONFIG_DIRS", (root + "/sysconfig").toUtf8());
    for (const QString app : {"tbx-test-reader", "tbx-test-viewer"}) {
        const QString program = root + "/" + app + ".sh";
        // The script writes its first argument without a line end to a .part file and then renames
        // it. A test that polls the record therefore sees either nothing or the complete path.
        writeFile(program,
                  "#!/bin/sh\nprintf '%s' \"$1\" > \"" + recordPath(app).toUtf8()
                      + ".part\" && mv \"" + recordPath(app).toUtf8() + ".part\" \""
                      + recordPath(app).toUtf8() + "\"\n",
                  true);
        // %f is the place where the launcher puts the path of one file.
        writeFile(root + "/data/applications/" + app + ".desktop",
                  "[Desktop Entry]\nType=Application\nName="
                      + QByteArray(app == QLatin1String("tbx-test-reader") ? "Test Reader"
                                                                           : "Test Viewer")
                      + "\nExec=" + program.toUtf8() + " %f\nMimeType=application/pdf;\n");
    }
    // What the desktop's database tool writes beside the entries.
    writeFile(root + "/data/applications/mimeinfo.cache",
              "[MIME Cache]\napplication/pdf=tbx-test-reader.desktop;tbx-test-viewer.desktop;\n");
    // The viewer is made the default although the cache above names the reader first, so finding
    // the viewer in front shows that this setting is followed.
    writeFile(root + "/config/mimeapps.list",
              "[Default Applications]\napplication/pdf=tbx-test-viewer.desktop\n");
}

// Gives an empty string while the file does not exist, so a test can poll it until the launched
// program has written its record.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int modeOf(const QString &path)
{
    struct stat st;
    // The mask drops the file type: a mode of 0100600 becomes 0600. A failed stat gives -1, which
    // equals no real mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Answers every connection with a 200 header promising more bytes than it
// sends, then hangs up: an interrupted download.
class TruncatingServer : public QTcpServer
{
public:
    TruncatingServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so all are taken until none is
            // left.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // The reply waits for the blank line that ends the request headers.
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // Promises 100000 bytes while 1000 follow, so 99000 are missing although the
                    // status is 200.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\n"
                                  "Content-Length: 100000\r\n\r\n");
                    socket->write(QByteArray(1000, 'x'));
                    socket->flush();
                    // Closes only after the pending bytes are written, so the client does receive
                    // the start of the body before the connection ends.
                    socket->disconnectFromHost();
                });
            }
        });
    }
};

} // namespace

// The window is new for every case, while the file directory and the fake register are shared.
// Cases therefore use file names of their own.
class TestOpenWith : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void registerListsTheApplicationsForTheType();
    void sheetOffersOpenAndEachApplication_data();
    void sheetOffersOpenAndEachApplication();
    void noApplicationShowsNothing();

    void downloadStoresOnlyACompleteSuccess_data();
    void downloadStoresOnlyACompleteSuccess();
    void interruptedDownloadLeavesNothing();
    void downloadNoLongerWantedLeavesTheOldFile();
    void loggableUrlDropsQueryAndUser();

private:
    std::unique_ptr<TBXWindow> m_window;
    QTemporaryDir m_files;
};

void TestOpenWith::init()
{
    TBXNavAppearance::setAnimationDuration(0);
    TBXAlertController::clearNextAnswers();
    m_window = std::make_unique<TBXWindow>();
    m_window->resize(375, 667);
    // An empty screen is enough, since the sheet only needs something to be presented from.
    m_window->setRootViewController(new TBXScreen);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // One test checks that the other program left no record, so records of earlier cases must be
    // gone.
    for (const QString app : {"tbx-test-reader", "tbx-test-viewer"})
        QFile::remove(recordPath(app));
}

void TestOpenWith::cleanup()
{
    m_window.reset();
    // Objects given to deleteLater() are deleted now and do not live on into the next case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestOpenWith::registerListsTheApplicationsForTheType()
{
    const QString pdf = m_files.filePath("downloaded.77book.pdf");
    writeFile(pdf, "%PDF-1.4\n");
    auto &registry = TBXApplicationRegistry::shared();
    QCOMPARE(registry.contentTypeForFile(pdf), QString("application/pdf"));
    const auto apps = registry.applicationsForFile(pdf);
    QStringList ids;
    for (const auto &a : apps)
        ids << a.id;
    // The member's default first, then the others; each once.
    QCOMPARE(ids.value(0), QString("tbx-test-viewer.desktop"));
    // Only its presence is checked, not its place, because the machine's own PDF applications can
    // be listed as well.
    QVERIFY(ids.contains("tbx-test-reader.desktop"));
    // The viewer is named both as the default and in the cache, and must still appear once.
    QCOMPARE(ids.count("tbx-test-viewer.desktop"), 1);
    QCOMPARE(registry.defaultApplicationForFile(pdf).name, QString("Test Viewer"));

    QString error;
    QVERIFY(!registry.launch("tbx-no-such-app.desktop", pdf, &error));
    // The message for an unknown application must not reveal which file was to be opened.
    QVERIFY(!error.contains(pdf));
}

void TestOpenWith::sheetOffersOpenAndEachApplication_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("launched");
    // The launched column names the program whose record must appear: "Open" goes to the default
    // viewer, a named button to that application.
    QTest::newRow("Open: the default") << "Open"
                                       << "tbx-test-viewer";
    QTest::newRow("a named application") << "Test Reader"
                                         << "tbx-test-reader";
}

void TestOpenWith::sheetOffersOpenAndEachApplication()
{
    QFETCH(QString, button);
    QFETCH(QString, launched);
    // A name with a space and a quote reaches the program as one argument.
    const QString pdf = m_files.filePath("downloaded.7 'x'book.pdf");
    writeFile(pdf, "%PDF-1.4\n");
    TBXDocumentInteractionController ic(pdf);
    QSignalSpy sent(&ic, &TBXDocumentInteractionController::didSendToApplication);
    // True means that a sheet was shown. Without a matching application the same call returns
    // false.
    QVERIFY(ic.presentOpenInMenuFromRect(QRect(), m_window->rootViewController(), true));
    TBXAlertController *sheet = TBXAlertController::currentAlert();
    QVERIFY(sheet);
    QCOMPARE(sheet->style(), TBXAlertController::ActionSheet);
    QCOMPARE(sheet->title(), QString("Open with"));
    // Open comes first and Cancel last. Between them only the two test applications are looked
    // for, as the machine may add others.
    const QStringList titles = sheet->actionTitles();
    QCOMPARE(titles.first(), QString("Open"));
    QVERIFY(titles.contains("Test Reader"));
    QVERIFY(titles.contains("Test Viewer"));
    QCOMPARE(titles.last(), QString("Cancel"));

    QVERIFY(sheet->triggerAction(button));
    // The signal has come by the time triggerAction() returns, while the program runs on its own
    // and needs the wait below.
    QCOMPARE(sent.count(), 1);
    // The full path must arrive. Split at the space, the first argument would end after
    // "downloaded.7" and the comparison would fail.
    QTRY_COMPARE(readAll(recordPath(launched)), pdf);
    QVERIFY(!QFile::exists(
        recordPath(launched == "tbx-test-viewer" ? "tbx-test-reader" : "tbx-test-viewer")));
}

void TestOpenWith::noApplicationShowsNothing()
{
    const QString odd = m_files.filePath("downloaded.1notes.tbxqq");
    // The length is given because the first byte is zero. Without it the text would end there and
    // the file would be empty.
    writeFile(odd, QByteArray("\x00\x01\x02\x03", 4));
    TBXDocumentInteractionController ic(odd);
    QVERIFY(TBXApplicationRegistry::shared().applicationsForFile(odd).isEmpty());
    QVERIFY(!ic.presentOpenInMenuFromRect(QRect(), m_window->rootViewController(), true));
    QVERIFY(TBXAlertController::visibleAlerts().isEmpty());
}

void TestOpenWith::downloadStoresOnlyACompleteSuccess_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("stored");
    QTest::newRow("200 with a body") << 200 << QByteArray("%PDF-1.4 book") << true;
    // The body of an error page must not end up under the book's name.
    QTest::newRow("error page") << 404 << QByteArray("<html>Not found</html>") << false;
    QTest::newRow("server error") << 500 << QByteArray("<html>oops</html>") << false;
    // A success status alone is not enough: an empty body counts as a failure.
    QTest::newRow("200 without body") << 200 << QByteArray() << false;
}

void TestOpenWith::downloadStoresOnlyACompleteSuccess()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, stored);
    TBXFixtureServer server;
    QVERIFY(server.start());
    TBXFixtureServer::Reply reply;
    reply.status = status;
    reply.body = body;
    // All rows are sent as PDF, the HTML bodies too, so the type gives no hint and the refusal has
    // to come from the status or the empty body.
    reply.contentType = "application/pdf";
    server.setReply("files/book.pdf", reply);

    // A directory of its own, so the list of files at the end can be compared as a whole.
    QTemporaryDir dir;
    const QString path = dir.filePath("downloaded.77book.pdf");
    bool done = false;
    TBXError result;
    QObject context;
    // The query carries a word that the failure text is searched for below.
    TBXFileDownload::download(QUrl(server.url().toString() + "/files/book.pdf?token=secret"),
                              path,
                              &context,
                              [&](const TBXError &error) {
                                  done = true;
                                  result = error;
                              });
    QVERIFY(!done); // never before download() returned
    QTRY_VERIFY(done);
    // An error converts to true, so it has to be the opposite of stored.
    QCOMPARE(bool(result), !stored);
    QCOMPARE(QFile::exists(path), stored);
    if (stored) {
        QCOMPARE(readAll(path).toUtf8(), body);
        // Only the owner may read or write the downloaded file.
        QCOMPARE(modeOf(path), 0600);
    } else {
        QVERIFY(!result.description().contains("secret"));
        // The host must be missing from the failure text as well as the query.
        QVERIFY(!result.description().contains("127.0.0.1"));
    }
    // Nothing half-written stays beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             stored ? QStringList{"downloaded.77book.pdf"} : QStringList{});
}

void TestOpenWith::interruptedDownloadLeavesNothing()
{
    TruncatingServer server;
    // The system picks the port, which is read back for the address below.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    const QString path = dir.filePath("downloaded.5book.pdf");
    bool done = false;
    TBXError result;
    QObject context;
    TBXFileDownload::download(
        QUrl(QString("http://127.0.0.1:%1/book.pdf").arg(server.serverPort())),
        path,
        &context,
        [&](const TBXError &error) {
            done = true;
            result = error;
        });
    QTRY_VERIFY(done);
    QVERIFY(result);
    // Neither the file nor a partial copy under another name may remain.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// The body is in, but its member signed out meanwhile: the file at the path
// stays as it was and the completion says why.
void TestOpenWith::downloadNoLongerWantedLeavesTheOldFile()
{
    TBXFixtureServer server;
    QVERIFY(server.start());
    server.setReply("book", 200, "%PDF-1.4 new");
    QTemporaryDir dir;
    const QString path = dir.filePath("downloaded.1book.pdf");
    // Existing content makes both a replacement and a removal show up in the checks at the end.
    writeFile(path, "old");
    int asked = 0;
    bool done = false;
    TBXError result;
    QObject context;
    TBXFileDownload::download(
        server.url().resolved(QUrl("/book.ashx")),
        path,
        &context,
        [&](const TBXError &error) {
            done = true;
            result = error;
        },
        [&] {
            // Returning false says that the file is no longer wanted. The counter shows that the
            // question is asked exactly once.
            ++asked;
            return false;
        });
    QTRY_VERIFY(done);
    QCOMPARE(asked, 1);
    QVERIFY(result);
    QCOMPARE(readAll(path), QString("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"downloaded.1book.pdf"});
}

void TestOpenWith::loggableUrlDropsQueryAndUser()
{
    // The user name and password, the query and also the fragment are dropped. Scheme, host and
    // path stay.
    QCOMPARE(TBXFileDownload::loggableUrl(QUrl("http://u:p@host/files/b.pdf?auth=x#f")),
             QString("http://host/files/b.pdf"));
}

int main(int argc, char **argv)
{
    // Declared first and so destroyed last: s_xdg points to it, and recordPath() needs it in every
    // case.
    QTemporaryDir xdg;
    s_xdg = &xdg;
    // Must come before QApplication, so that the environment is in place before anything reads it.
    installFakeRegister();
    QApplication app(argc, argv);
    TestOpenWith test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_openwith.moc"
