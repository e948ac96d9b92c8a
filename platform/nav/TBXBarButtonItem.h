#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

// A button of a navigation bar: text or an icon, tinted with the
// application's tint colour. The bar shows it; `triggered` fires on a tap.
class TBXBarButtonItem : public QObject
{
    Q_OBJECT
public:
    enum Style { Plain, Done };

    explicit TBXBarButtonItem(const QString &title, QObject *parent = nullptr);
    TBXBarButtonItem(const QIcon &icon, QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);
    // What assistive technology says for an item that shows only its icon
    // (empty: the title).
    QString accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(const QString &label);
    Style style() const { return m_style; }
    void setStyle(Style style);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Does what a tap does (for keyboard shortcuts and tests).
    void trigger();

signals:
    void triggered();
    void changed();

private:
    QString m_title;
    QIcon m_icon;
    QString m_accessibilityLabel;
    Style m_style = Plain;
    bool m_enabled = true;
};
