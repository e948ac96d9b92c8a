#include "TBXAppDelegate.h"

#include "TBXAppContext.h"
#include "TBXBuildConfig.h"
#include "TBXInterfaceIdiom.h"
#include "TBXNavAppearance.h"
#include "TBXPalette.h"
#include "TBXRestoration.h"
#include "TBXScreen.h"
#include "TBXSession.h"
#include "TBXSettings.h"
#include "TBXStorage.h"
#include "TBXWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Stands in for an area until its screens exist.
class PlaceholderArea : public TBXScreen
{
public:
    PlaceholderArea(const QString &name, const QString &text)
    {
        setObjectName(name);
        setTitle(text);
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
};

} // namespace

TBXAppDelegate::TBXAppDelegate(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("tbx"));
    setOrganizationName(QStringLiteral("tbx"));
    setApplicationVersion(QString::fromLatin1(TBXBuildConfig::version));

    connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        switch (state) {
        case Qt::ApplicationActive:
            applicationEvent(Event::DidBecomeActive);
            break;
        case Qt::ApplicationInactive:
            applicationEvent(Event::WillResignActive);
            break;
        case Qt::ApplicationHidden:
        case Qt::ApplicationSuspended:
            applicationEvent(Event::DidEnterBackground);
            break;
        }
    });
    // Quitting passes through the background, as it does on a phone.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        applicationEvent(Event::WillResignActive);
        applicationEvent(Event::DidEnterBackground);
        applicationEvent(Event::WillTerminate);
    });
}

TBXAppDelegate::~TBXAppDelegate()
{
    delete m_window;
}

TBXAppDelegate *TBXAppDelegate::shared()
{
    return qobject_cast<TBXAppDelegate *>(QCoreApplication::instance());
}

std::shared_ptr<TBXSession> TBXAppDelegate::session() const
{
    return TBXAppContext::shared().session();
}

std::shared_ptr<TBXSettings> TBXAppDelegate::settings() const
{
    return TBXAppContext::shared().settings();
}

std::shared_ptr<TBXStorage> TBXAppDelegate::storage() const
{
    return TBXAppContext::shared().storage();
}

void TBXAppDelegate::start()
{
    if (m_started)
        return;
    m_started = true;
    launch();
    m_window = new TBXWindow;
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    setRoot(rootViewController());
    m_window->show();
    didFinishLaunchingWithOptions();
}

void TBXAppDelegate::launch()
{
    // The push service client is set up here once it exists.
}

TBXScreen *TBXAppDelegate::rootViewController()
{
    const QColor tint = TBXPalette::tbx_magenta();
    TBXNavAppearance::setTintColor(tint);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, tint);
    QApplication::setPalette(palette);

    auto &context = TBXAppContext::shared();
    std::shared_ptr<TBXStorage> stored;
    if (TBXStorage::isOnDisk())
        stored = TBXStorage::loadStorage();
    if (stored) {
        context.setStorage(stored);
        auto session = std::make_shared<TBXSession>();
        session->setUser(stored->user());
        session->setSchool(stored->school());
        context.setSession(session);
        loadSettings();
        return createAppMainViewController();
    }
    return createLoginMainViewController();
}

bool TBXAppDelegate::didFinishLaunchingWithOptions()
{
    return true;
}

void TBXAppDelegate::applicationEvent(Event event)
{
    if (event != Event::WillResignActive && event != Event::DidEnterBackground)
        return;
    auto storage = TBXAppContext::shared().storage();
    if (storage && storage->needsSave())
        storage->save();
}

void TBXAppDelegate::loadSettings()
{
    TBXAppContext::shared().loadSettings();
}

void TBXAppDelegate::showLogin()
{
    setRoot(createLoginMainViewController());
}

void TBXAppDelegate::showApp()
{
    setRoot(createAppMainViewController());
}

bool TBXAppDelegate::shouldRestoreApplicationState(const QString &savedBundleVersion, int savedIdiom) const
{
    return TBXRestoration::shouldRestore(savedBundleVersion, savedIdiom, TBXInterfaceIdiom::current());
}

TBXScreen *TBXAppDelegate::root() const
{
    return m_window ? m_window->rootViewController() : nullptr;
}

void TBXAppDelegate::setRoot(TBXScreen *root)
{
    if (!m_window) {
        delete root;
        return;
    }
    TBXScreen *previous = m_window->rootViewController();
    m_window->setRootViewController(root);
    if (previous && previous != root)
        previous->deleteLater();
}

TBXScreen *TBXAppDelegate::createLoginMainViewController()
{
    return new PlaceholderArea(QStringLiteral("loginArea"), QStringLiteral("Choose your school"));
}

TBXScreen *TBXAppDelegate::createAppMainViewController()
{
    return new PlaceholderArea(QStringLiteral("mainArea"),
                               QStringLiteral("Featured · Items · Search · Inbox · User"));
}
