#pragma once

#include <QColor>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

// A web view for pages the application shows (the manual, the licences).
// The real one comes from the web engine module, which the application
// names at start (setEngineModule) and which is loaded when the first page
// is shown, so that starting pays nothing for the engine. Without one, or
// when it cannot load or run, create() gives a plain rich-text view that
// shows local HTML and loads nothing from the network (with a line saying
// why, when an engine was named), so that screens work in builds and tests
// without a web engine.
class TBXWebView : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<TBXWebView *(QWidget *parent)>;

    explicit TBXWebView(QWidget *parent = nullptr);

    static TBXWebView *create(QWidget *parent = nullptr);
    static void setFactory(Factory factory);
    static bool hasEngine();
    // The module to load for the first page: the first of the paths that
    // loads. Nothing is loaded before create() is first called.
    static void setEngineModule(const QStringList &paths);
    // Why the named engine is not used (empty while it is, or none was named).
    static QString engineProblem();

    // Pages are scaled to fit the view's width.
    virtual void loadUrl(const QUrl &url) = 0;
    virtual void loadHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual QUrl url() const = 0;
    // The name assistive technology reads for the page (its title); the
    // view that shows the page carries it too.
    virtual void setPageName(const QString &name) { setAccessibleName(name); }
    // The page's text as shown (for tests and assistive technology).
    virtual void toPlainText(std::function<void(const QString &)> callback) const = 0;
    // Runs a script in the page and hands on its value (for tests); the
    // plain view has no scripts and hands on nothing.
    virtual void runScript(const QString &script,
                           std::function<void(const QVariant &)> callback) const
    {
        Q_UNUSED(script)
        callback(QVariant());
    }
    // The appearance's scheme for the page: the page's root element carries
    // the class "tbx-dark" while dark (the pages' style sheets answer it)
    // and the view's ground is `background`. create() sets it and follows
    // each change; the plain view takes its colours from the palette.
    virtual void setColorScheme(bool dark, const QColor &background)
    {
        Q_UNUSED(dark)
        Q_UNUSED(background)
    }

signals:
    void loadFinished(bool ok);
};
