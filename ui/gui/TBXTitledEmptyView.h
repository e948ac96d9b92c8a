#pragma once

#include <QWidget>

class QLabel;

// The centred message that stands in place of a list while it loads, when it
// is empty, and (in red) when loading failed.
class TBXTitledEmptyView : public QWidget
{
    Q_OBJECT
public:
    explicit TBXTitledEmptyView(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    bool isError() const { return m_error; }
    void setError(bool error);

    QLabel *label() const { return m_label; }

    // The light grey of the normal text.
    static QColor normalTextColor();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutLabel();

    QString m_text;
    bool m_error = false;
    QLabel *m_label = nullptr;
};
