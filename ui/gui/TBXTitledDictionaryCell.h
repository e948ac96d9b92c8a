#pragma once

#include "TBXTableViewCell.h"

#include <QStringList>

class QLabel;

// A title over a two-column list: keys one per line on the left, values one
// per line on the right, line n of both belonging together.
class TBXTitledDictionaryCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXTitledDictionaryCell(QWidget *parent = nullptr);
    TBXTitledDictionaryCell(CellStyle style,
                            const QString &reuseIdentifier,
                            QWidget *parent = nullptr);
    ~TBXTitledDictionaryCell() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QStringList keys() const { return m_keys; }
    void setKeys(const QStringList &keys);
    // Empty entries are stored and shown as "-".
    QStringList values() const { return m_values; }
    void setValues(const QStringList &values);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *keyLabel() const { return m_keyLabel; }
    QLabel *valueLabel() const { return m_valueLabel; }

    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void layoutContent();
    int keyColumnWidth() const;

    QString m_title;
    QStringList m_keys;
    QStringList m_values;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_keyLabel = nullptr;
    QLabel *m_valueLabel = nullptr;
};
