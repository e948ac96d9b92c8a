#pragma once

#include "TBXTableViewCell.h"

#include <QPointer>

class QLabel;
class QGraphicsOpacityEffect;
#include <QSequentialAnimationGroup>

// A message in the inbox list: subject, short date, the start of the body,
// and a blue dot while the message is unread.
class TBXMessageCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 70;
    static constexpr int kMarkerSize = 12;

    explicit TBXMessageCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    bool unread() const { return m_unread; }
    QString title() const { return m_title; }
    QString date() const { return m_date; }
    QString contents() const { return m_contents; }

    void setTitle(const QString &title);
    void setDate(const QString &date);
    void setContents(const QString &contents);
    // Without animation, or to unread: at once. To read, animated: after
    // 0.1 s the marker fades out over 0.25 s, then it is hidden and opaque
    // again.
    void setUnread(bool unread, bool animated);
    void setUnread(bool unread) { setUnread(unread, true); }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *textView() const { return m_textView; }
    QLabel *unreadView() const { return m_unreadView; }
    // Whether the marker is fading out now.
    bool isFading() const;
    qreal markerOpacity() const;

    void prepareForReuse() override;
    QString accessibilityText() const override;
    // Two lines of the body under the title; more with larger text.
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutLabels();
    void stopFade();
    void updateAccessibleName();

    bool m_unread = false;
    QString m_title;
    QString m_date;
    QString m_contents;
    QLabel *m_titleLabel;
    QLabel *m_dateLabel;
    QLabel *m_textView;
    QLabel *m_unreadView;
    QGraphicsOpacityEffect *m_opacity;
    QPointer<QSequentialAnimationGroup> m_fade;
};
