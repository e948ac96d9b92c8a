/*
 * Starts the desktop program: it reads the command line, applies the settings that the first
 * screen depends on, and runs the event loop until the program quits. A request for help or the
 * version is answered first, by a plain QCoreApplication, and goes no further. Otherwise the app
 * delegate is made, then the engine module's places, the directory and the layout are set, all
 * before app.start(). A refused option value ends the program with status 2 before that start.
 * Both paths fill their parser through setUp(), so the help text and the accepted options stay the
 * same.
 */
#include "TBXAppDelegate.h"
#include "TBXBuildConfig.h"
#include "TBXInterfaceIdiom.h"
#include "TBXLocalization.h"
#include "TBXSchoolList.h"
#include "TBXTerminationSignals.h"
#include "TBXWebView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

// setUp() registers these objects and main() asks the parser about the same ones, so each option's
// name is written in one place.
struct Options
{
    QCommandLineOption idiom{
        QStringLiteral("idiom"),
        QStringLiteral("Layout: phone or tablet (default: phone on a screen under 600 points "
                       "wide, else tablet)."),
        QStringLiteral("phone|tablet")};
    // QString::arg replaces every %1, so the one application id fills both settings paths.
    QCommandLineOption directory{
        QStringLiteral("directory"),
        QStringLiteral("The school directory server (https; plain http only on this device). "
                       "Default: directory= in ~/.config/%1/settings.conf, else in "
                       "/etc/xdg/%1/settings.conf, else the build's.")
            .arg(QLatin1String(TBXBuildConfig::applicationId)),
        QStringLiteral("URL")};
    // For checking an installation: prints the texts the first screen shows,
    // one a line, and quits.
    QCommandLineOption printScreen{QStringLiteral("print-first-screen"),
                                   QStringLiteral("Print the first screen's texts and quit.")};
    // ... and says which web view the pages get (the engine's, or why not).
    QCommandLineOption printWebView{QStringLiteral("print-web-view"),
                                    QStringLiteral("Print the kind of web view and quit.")};
};

void setUp(QCommandLineParser &parser, Options &options, const QString &displayName)
{
    parser.setApplicationDescription(
        QStringLiteral("%1: the school library's catalogue, your loans and your messages.")
            .arg(displayName));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(options.idiom);
    parser.addOption(options.directory);
    // The flag is set before addOption because the parser keeps a copy of the option; set
    // afterwards, it would not hide anything.
    options.printScreen.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(options.printScreen);
    options.printWebView.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(options.printWebView);
}

// --help and --version answer without a display.
bool asksForHelpOrVersion(int argc, char *argv[])
{
    // Read by hand because the answer decides which application object main() makes. Counting
    // starts at 1 to skip the program's name.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // After "--" the arguments are positional, so "-- --help" is no request for help.
        if (argument == "--")
            return false;
        if (argument == "-h" || argument == "--help" || argument == "--help-all" || argument == "-v"
            || argument == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QLatin1String(TBXBuildConfig::applicationId));
        QCoreApplication::setApplicationVersion(QLatin1String(TBXBuildConfig::version));
        // Installed before the name is looked up for setUp(), so that the description can come out
        // translated.
        TBXLocalization::installTranslator();
        QCommandLineParser parser;
        Options options;
        setUp(parser, options, TBXTr("shell", "School Library"));
        parser.process(core); // prints and exits
        return 0;
    }

    // The web engine is a module loaded with the first web page (which also
    // makes the OpenGL context it shares): a start loads neither.
    TBXAppDelegate app(argc, argv);
    // Needs an application object, so it comes after the app delegate is made. Both places are
    // built from the program's directory, which makes the working directory irrelevant.
    const QString programDir = QCoreApplication::applicationDirPath();
    TBXWebView::setEngineModule(
        {programDir + QStringLiteral("/" TBX_WEBENGINE_MODULE),
         programDir + QStringLiteral("/" TBX_WEBENGINE_FROM_BINARY "/" TBX_WEBENGINE_MODULE)});

    QCommandLineParser parser;
    Options options;
    setUp(parser, options, QGuiApplication::applicationDisplayName());
    parser.process(app);
    const QCommandLineOption &idiom = options.idiom;
    const QCommandLineOption &directory = options.directory;
    const QCommandLineOption &printScreen = options.printScreen;
    if (parser.isSet(options.printWebView)) {
        const std::unique_ptr<TBXWebView> web(TBXWebView::create());
        // The class is compared by name, so this code needs no header of the engine's view.
        QTextStream(stdout) << (web->inherits("TBXWebEngineView") ? QStringLiteral("web engine")
                                                                  : TBXWebView::engineProblem())
                            << '\n';
        return 0;
    }

    if (parser.isSet(directory)) {
        const QString url = parser.value(directory);
        // An empty text means the URL is accepted; a refused one is never set.
        const QString error = TBXSchoolList::directoryURLError(url);
        if (!error.isEmpty()) {
            qCritical("--directory: %s", qPrintable(error));
            return 2;
        }
        TBXSchoolList::setDirectoryURL(url);
    }

    // The option wins; without it a non-empty TBX_IDIOM leaves the layout alone here, and only
    // then does the screen's width decide.
    if (parser.isSet(idiom)) {
        const QString value = parser.value(idiom);
        // The comparison is exact: "Tablet" is refused like any other unknown word.
        if (value != u"phone" && value != u"tablet") {
            qCritical("--idiom takes phone or tablet");
            return 2;
        }
        TBXInterfaceIdiom::setCurrent(value == u"tablet" ? TBXInterfaceIdiom::Pad
                                                         : TBXInterfaceIdiom::Phone);
    } else if (qEnvironmentVariableIsEmpty("TBX_IDIOM")) {
        // The window fills the screen it opens on: the tablet layout when
        // that is at least 600 points wide. Decided at start only.
        const QSize screen = QGuiApplication::primaryScreen()
                                 ? QGuiApplication::primaryScreen()->availableSize()
                                 : QSize();
        // With no primary screen the size is invalid and the width passed on is -1.
        TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::forWidth(screen.width()));
    }

    // A session ending or Ctrl+C quits through the event loop, saving as any quit does.
    TBXTerminationSignals::install();
    app.start();
    if (parser.isSet(printScreen)) {
        // The zero timer fires once exec() runs; a quit() called before exec() would have no
        // effect.
        QTimer::singleShot(0, &app, [] {
            QTextStream out(stdout);
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!window->isVisible())
                    continue;
                for (const QWidget *widget : window->findChildren<QWidget *>()) {
                    // Leaves out widgets that are hidden themselves or sit in a hidden parent,
                    // such as a page not being shown.
                    if (!widget->isVisibleTo(window))
                        continue;
                    QString text;
                    if (const auto *label = qobject_cast<const QLabel *>(widget))
                        text = label->text();
                    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
                        text = button->text();
                    if (!text.isEmpty())
                        out << text << '\n';
                }
            }
            out.flush();
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
