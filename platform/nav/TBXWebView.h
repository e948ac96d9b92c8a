#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

// A web view for pages the application shows (the manual, the licences).
// The real one comes from a web engine library that only the application
// links: it installs its factory at start. Without one, create() gives a
// plain rich-text view that shows local HTML and loads nothing from the
// network, so that screens work in builds and tests without a web engine.
class TBXWebView : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<TBXWebView *(QWidget *parent)>;

    explicit TBXWebView(QWidget *parent = nullptr);

    static TBXWebView *create(QWidget *parent = nullptr);
    static void setFactory(Factory factory);
    static bool hasEngine();

    // Pages are scaled to fit the view's width.
    virtual void loadUrl(const QUrl &url) = 0;
    virtual void loadHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual QUrl url() const = 0;
    // The name assistive technology reads for the page (its title); the
    // view that shows the page carries it too.
    virtual void setPageName(const QString &name) { setAccessibleName(name); }
    // The page's text as shown (for tests and assistive technology).
    virtual void toPlainText(std::function<void(const QString &)> callback) const = 0;

signals:
    void loadFinished(bool ok);
};
