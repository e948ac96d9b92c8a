#pragma once

#include "TBXWebView.h"

class QWebEngineView;

// The web view on Qt WebEngine, in a module of its own that TBXWebView
// loads when the first page is shown (TBXWebView::setEngineModule). Its one
// entry, tbx_web_engine_install, makes TBXWebView::create() give this view.
class TBXWebEngineView : public TBXWebView
{
    Q_OBJECT
public:
    explicit TBXWebEngineView(QWidget *parent = nullptr);

    void loadUrl(const QUrl &url) override;
    void loadHtml(const QString &html, const QUrl &baseUrl) override;
    QUrl url() const override;
    void setPageName(const QString &name) override;
    void toPlainText(std::function<void(const QString &)> callback) const override;
    void runScript(const QString &script,
                   std::function<void(const QVariant &)> callback) const override;
    void setColorScheme(bool dark, const QColor &background) override;

    QWebEngineView *view() const { return m_view; }

private:
    QWebEngineView *m_view;
};
