#pragma once

#include "TBXTableViewCell.h"

class QLabel;

// A key and its value side by side; the key column has a width that lists of
// these rows align (TBXTransform::tbx_updateKeyValueKeyLabelSizeWithMinimum).
class TBXDetailKeyValueCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXDetailKeyValueCell(QWidget *parent = nullptr);
    TBXDetailKeyValueCell(CellStyle style,
                          const QString &reuseIdentifier,
                          QWidget *parent = nullptr);
    ~TBXDetailKeyValueCell() override;

    QString key() const { return m_key; }
    void setKey(const QString &key);
    QString value() const { return m_value; }
    void setValue(const QString &value);
    // Width of the key column in points.
    qreal keyWidth() const { return m_keyWidth; }
    void setKeyWidth(qreal keyWidth);

    QLabel *keyLabel() const { return m_keyLabel; }
    QLabel *valueLabel() const { return m_valueLabel; }

    // The font the key column is set in (and measured with).
    static QFont keyFont();

    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void layoutContent();

    QString m_key;
    QString m_value;
    qreal m_keyWidth = 70;
    QLabel *m_keyLabel = nullptr;
    QLabel *m_valueLabel = nullptr;
};
