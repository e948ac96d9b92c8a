#pragma once

#include <QImage>
#include <QWidget>

// A view that shows one image, drawn at the display's pixel density. The
// image loader fills it; the cover view builds on it.
class TBXImageView : public QWidget
{
    Q_OBJECT
public:
    enum class ContentMode {
        ScaleToFill,     // stretched to the view's bounds
        ScaleAspectFit,  // whole image, centred, proportions kept
        ScaleAspectFill, // bounds covered, proportions kept, overflow clipped
        Center,          // natural size in points, centred
    };

    explicit TBXImageView(QWidget *parent = nullptr);
    ~TBXImageView() override;

    QImage image() const;
    virtual void setImage(const QImage &image);

    ContentMode contentMode() const;
    void setContentMode(ContentMode mode);

    // The image's size in points (pixels divided by its device pixel ratio).
    QSize sizeHint() const override;

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
};
