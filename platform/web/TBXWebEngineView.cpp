#include "TBXWebEngineView.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

TBXWebEngineView::TBXWebEngineView(QWidget *parent)
    : TBXWebView(parent)
    , m_view(new QWebEngineView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Local pages (the licences) may not reach out to the network.
    m_view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Pages lay themselves out at the view's width.
    connect(m_view, &QWebEngineView::loadFinished, this, &TBXWebView::loadFinished);
}

// Qt Gui's functions for the context every OpenGL context of the process
// shares with, which the web engine draws through. Exported by Qt Gui
// (declared in its private qopenglcontext_p.h): a Qt without them fails to
// load this module, and pages then show as plain text.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();

namespace {

// Qt makes the shared context at start when asked to (AA_ShareOpenGLContexts)
// and the engine expects it then; the application does not ask, so that a
// start never loads the system's OpenGL (on a machine drawing in software,
// 50 MB of it). It is made here, with the engine, instead, as Qt would: set
// even where it cannot be created (offscreen), where the engine draws without.
void shareOpenGLContexts()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

// The module's entry: installs the view's factory, or says why the engine
// cannot run here (the reason is a text of TBXWebView's, which translates it).
extern "C" Q_DECL_EXPORT const char *tbx_web_engine_install()
{
    // Chromium refuses to start as root with its sandbox on, and takes the
    // whole process with it.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")
        && !qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox"))
        return QT_TRANSLATE_NOOP("TBXWebView",
                                 "Web pages are shown as plain text: the web engine does not run "
                                 "for the system administrator.");
    shareOpenGLContexts();
    TBXWebView::setFactory([](QWidget *parent) { return new TBXWebEngineView(parent); });
    return nullptr;
}

void TBXWebEngineView::loadUrl(const QUrl &url)
{
    m_view->load(url);
}

void TBXWebEngineView::loadHtml(const QString &html, const QUrl &baseUrl)
{
    m_view->setHtml(html, baseUrl);
}

void TBXWebEngineView::setPageName(const QString &name)
{
    // The base class keeps its own handling of the name; the inner view needs it as well, being
    // the widget that holds the page.
    TBXWebView::setPageName(name);
    m_view->setAccessibleName(name);
}

QUrl TBXWebEngineView::url() const
{
    return m_view->url();
}

void TBXWebEngineView::toPlainText(std::function<void(const QString &)> callback) const
{
    // The engine answers asynchronously, after this method has returned, so the callback is moved
    // into the lambda to stay alive until then.
    m_view->page()->toPlainText(
        [callback = std::move(callback)](const QString &text) { callback(text); });
}

void TBXWebEngineView::runScript(const QString &script,
                                 std::function<void(const QVariant &)> callback) const
{
    m_view->page()->runJavaScript(
        script, [callback = std::move(callback)](const QVariant &value) { callback(value); });
}

namespace {
// Sets or clears the root element's "tbx-dark" class, now or as soon as
// the document has one.
QString tbxColorSchemeScript(bool dark)
{
    return QStringLiteral(
               "(function () {"
               "  var apply = function () {"
               "    document.documentElement.classList.toggle('tbx-dark', %1);"
               "  };"
               "  if (document.documentElement) apply();"
               "  else document.addEventListener('readystatechange', apply, {once: true});"
               "})();")
        .arg(dark ? QStringLiteral("true") : QStringLiteral("false"));
}
} // namespace

void TBXWebEngineView::setColorScheme(bool dark, const QColor &background)
{
    QWebEnginePage *page = m_view->page();
    page->setBackgroundColor(background);
    // Every page loaded from now on, from its first frame, and the one shown.
    QWebEngineScriptCollection &scripts = page->scripts();
    for (const QWebEngineScript &old : scripts.find(QStringLiteral("tbxColorScheme")))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(QStringLiteral("tbxColorScheme"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setSourceCode(tbxColorSchemeScript(dark));
    scripts.insert(script);
    page->runJavaScript(tbxColorSchemeScript(dark));
}
