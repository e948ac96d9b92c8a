#include "TBXAppDelegate.h"
#include "TBXInterfaceIdiom.h"
#include "TBXTerminationSignals.h"
#include "TBXWebEngineView.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    // The web engine is set up before the application object exists.
    TBXWebEngineView::install();
    TBXAppDelegate app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("School library client"));
    parser.addHelpOption();
    QCommandLineOption idiom(QStringLiteral("idiom"),
                             QStringLiteral("Layout: phone or tablet (default: by screen size)."),
                             QStringLiteral("phone|tablet"));
    parser.addOption(idiom);
    parser.process(app);

    if (parser.isSet(idiom)) {
        const QString value = parser.value(idiom);
        if (value != u"phone" && value != u"tablet") {
            qCritical("--idiom takes phone or tablet");
            return 2;
        }
        TBXInterfaceIdiom::setCurrent(value == u"tablet" ? TBXInterfaceIdiom::Pad
                                                         : TBXInterfaceIdiom::Phone);
    } else {
        // A tablet layout when the screen has room for it.
        const QSize screen = QGuiApplication::primaryScreen()
                                 ? QGuiApplication::primaryScreen()->availableSize()
                                 : QSize();
        TBXInterfaceIdiom::setCurrent(screen.width() >= 1000 && screen.height() >= 700
                                          ? TBXInterfaceIdiom::Pad
                                          : TBXInterfaceIdiom::Phone);
    }

    // A session ending or Ctrl+C quits through the event loop, saving as any quit does.
    TBXTerminationSignals::install();
    app.start();
    return app.exec();
}
