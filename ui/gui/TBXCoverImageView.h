#pragma once

#include "TBXImageView.h"

#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <optional>

class QThreadPool;
class TBXGenericListItem;

// Shows a book's cover: loads it from the server at exactly the pixel height
// the view needs, with a placeholder meanwhile, and widens or narrows itself
// to the proportions of a portrait cover; a book without a cover address gets
// a cover drawn from its title and author on a low-priority background
// thread.
class TBXCoverImageView : public TBXImageView
{
    Q_OBJECT
public:
    explicit TBXCoverImageView(QWidget *parent = nullptr);
    ~TBXCoverImageView() override;

    // The address being shown, with the height parameter; empty while the
    // view shows a generated cover.
    QUrl url() const { return m_url; }

    // Shows the record's cover (its cover_url, title and author). Public
    // library results are loaded from their address unchanged. The record is
    // not kept.
    void setGenericItem(const TBXGenericListItem *item);
    void setCoverWithURL(const QUrl &url, const QString &title, const QString &author);
    void setCoverWithURL(const QUrl &url, const QString &title, const QString &author, bool isOB);

    static QImage loadingImageWithSize(const QSizeF &size);
    static QImage
    customCoverImageWithSize(const QSizeF &size, const QString &title, const QString &author);

    // The width constraint that governs the view's width in its row (the
    // rows set it back to 55 points before showing another book). A view
    // without one keeps its width when a cover arrives.
    bool hasWidthConstraint() const { return m_widthConstraint.has_value(); }
    qreal widthConstraint() const { return m_widthConstraint.value_or(width()); }
    void setWidthConstraint(qreal width);
    void removeWidthConstraint();

    // The display scale used for requests and drawing: the view's own device
    // pixel ratio unless overridden (0 = no override).
    qreal displayScale() const;
    void setScaleOverride(qreal scale);

    // Generated covers drawn so far, by where they were drawn (the drawing is
    // meant to stay off the main thread).
    static quint64 generatedCoversDrawnOffMainThread();
    static quint64 generatedCoversDrawnOnMainThread();
    // The pool that draws generated covers (threads of low priority).
    static QThreadPool *coverDrawingPool();
    // Placeholder images drawn so far (one per distinct view size).
    static int placeholderCacheSize();

    QSize sizeHint() const override;

signals:
    void widthConstraintChanged(qreal width);
    // A loaded or generated cover (not the placeholder) is now shown.
    void coverShown();
    // The cover address could not be loaded; the placeholder stays.
    void coverLoadFailed();

private:
    void loadedImageArrived(const QImage &image, quint64 serial, qreal height, qreal scale);
    void generatedImageArrived(const QImage &image, quint64 serial);
    static QImage placeholderFor(const QSizeF &size, qreal scale);

    QUrl m_url;
    std::optional<qreal> m_widthConstraint;
    qreal m_scaleOverride = 0;
    quint64 m_serial = 0;
};
