#pragma once

// Images and documents that the demo server generates on request: covers,
// member photos, library-card barcodes, the placeholder image and e-book
// PDFs. Lettering needs a QGuiApplication (fonts); without one it is left out.

#include <QByteArray>
#include <QString>

class TBXDemoImages
{
public:
    // A portrait cover of exactly `height` pixels, two thirds as wide, PNG.
    static QByteArray coverPng(const QString &title, const QString &author, int hue, int height);
    // A square-ish member photo (PNG) showing the member's initials.
    static QByteArray photoPng(const QString &name, int hue, int width, int height);
    // A Code 128 barcode of `text` on a white image of width x height pixels
    // with the resolution recorded as `dpi`; the number is printed beneath.
    static QByteArray barcodePng(const QString &text, int width, int height, int dpi);
    // The organisation's "not found" cover: a small grey GIF.
    static QByteArray placeholderGif();
    // A one-page PDF with the title, author and summary.
    static QByteArray ebookPdf(const QString &title, const QString &author, const QString &summary);
};
