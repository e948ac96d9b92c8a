#pragma once

#include "TBXScreen.h"

#include <QImage>
#include <QUrl>

class TBXBrightnessBoost;
class TBXImageView;

// The phone's library card: the barcode on white, turned a quarter turn so
// that it runs along the long side of the display, at full brightness while
// it shows. A tap anywhere (or Escape, Return or Space) closes it; Tab and
// Shift+Tab close it too and go on from the row that opened it, so that the
// keyboard is never held on the card.
class TBXBarcodeViewController : public TBXScreen
{
    Q_OBJECT
public:
    explicit TBXBarcodeViewController(QWidget *parent = nullptr);
    ~TBXBarcodeViewController() override;

    TBXImageView *barcodeView() const { return m_barcodeView; }

    // Lays the image view out and loads the barcode for the display turned
    // sideways (width = the view's height, height = its width).
    void reloadData();
    // The address asked for last (empty before).
    QUrl barcodeURL() const { return m_barcodeURL; }

    void setFullBrightness();
    void resetBrightness();
    void brightnessChanged();
    double oldBrightness() const;
    bool isBright() const;

    // Closes the screen.
    void handleTap();

    // The image turned a quarter turn (counter-clockwise unless clockwise),
    // opaque, its width the source's height and its height the source's
    // width, at the source's pixel density.
    static QImage rotateUIImage(const QImage &image, bool clockwise);

signals:
    // The barcode arrived and shows (turned).
    void barcodeLoaded();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void layoutBarcode();

    TBXBrightnessBoost *m_brightness = nullptr;
    TBXImageView *m_barcodeView = nullptr;
    QUrl m_barcodeURL;
    bool m_loadPending = false;
};
