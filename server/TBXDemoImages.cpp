/*
 * Generates the demo server's covers, portraits, barcodes and e-books in memory and returns them
 * as encoded bytes. The PNG methods share one course: clamp the requested size, paint a QImage,
 * add lettering if fonts are available, end the painter and encode through toPng(). The e-book is
 * assembled by hand as PDF text, with helpers that wrap lines and escape strings. Apart from the
 * fonts installed, the output depends only on the arguments.
 */
#include "TBXDemoImages.h"

#include "TBXCode128.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

#include <cmath>

namespace {

// Text needs the font database, which only a GUI application has; without
// one (a console test) images are drawn without their lettering.
bool canDrawText()
{
    // The cast also gives null when no application object exists at all, so that case skips the
    // lettering too.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

QByteArray toPng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString readingOrder(const QString &author)
{
    // Only for drawing: "Eeden, Frederik van" -> "Frederik van Eeden".
    QStringList names;
    const QStringList entries = author.split(QLatin1Char(';'));
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(','));
        // Only an entry with exactly one comma is turned round; a single name or one with more
        // commas is just trimmed. "A, B; C" becomes "B A & C".
        if (parts.size() == 2)
            names.append(parts.at(1).trimmed() + QLatin1Char(' ') + parts.at(0).trimmed());
        else
            names.append(entry.trimmed());
    }
    return names.join(QStringLiteral(" & "));
}

// PDF text strings are written in WinAnsi; characters outside Latin-1 become '?'.
QByteArray pdfString(const QString &text)
{
    QByteArray out("(");
    for (const QChar c : text) {
        const ushort u = c.unicode();
        char b = u < 256 ? char(u) : '?';
        // Parentheses delimit a PDF string and the backslash is its escape sign, so each gets a
        // backslash in front: a(b is written as (a\(b). Control characters, line breaks among
        // them, become spaces.
        if (b == '(' || b == ')' || b == '\\')
            out += '\\';
        if (u < 32)
            b = ' ';
        out += b;
    }
    out += ')';
    return out;
}

QStringList wrap(const QString &text, int maxChars)
{
    QStringList lines;
    QString line;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        // The 1 counts the joining space. With a limit of 10, "een lang" (8) plus "woord" would
        // take 8 + 1 + 5 = 14, so "woord" starts a new line. A word longer than the limit is not
        // broken but gets a line to itself.
        if (!line.isEmpty() && line.size() + 1 + word.size() > maxChars) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

QByteArray TBXDemoImages::coverPng(const QString &title, const QString &author, int hue, int height)
{
    const int h = qBound(16, height, 2400);
    // Covers are two wide to three high: a height of 300 gives a width of 200.
    const int w = qMax(10, int(std::lround(h * 2.0 / 3.0)));
    QImage image(w, h, QImage::Format_RGB32);
    const QColor base = QColor::fromHsv(hue % 360, 150, 150);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, base.lighter(120));
    gradient.setColorAt(1, base.darker(140));
    // A new QImage holds undefined pixels, so this fill has to cover the whole area before
    // anything else is drawn.
    p.fillRect(image.rect(), gradient);
    p.fillRect(QRectF(0, 0, w * 0.06, h), base.darker(170));
    p.fillRect(QRectF(w * 0.06, 0, w * 0.015, h), QColor(255, 255, 255, 60));

    if (!canDrawText()) {
        p.end();
        return toPng(image);
    }
    const qreal margin = w * 0.12;
    // The left margin clears the spine strips, which end at 7.5% of the width. At width 200 the
    // margin is 24 and the box 161.6 wide, leaving 14.4 on the right. The box ends at 65% of the
    // height, above the author's at 72%.
    const QRectF box(margin, h * 0.1, w - margin * 1.6, h * 0.55);
    QFont titleFont(QStringLiteral("DejaVu Serif"));
    titleFont.setBold(true);
    // The lower bound keeps small covers valid, since a pixel size must be above zero: at height
    // 16 the division gives 1 and 4 is used.
    titleFont.setPixelSize(qMax(4, h / 12));
    p.setFont(titleFont);
    p.setPen(QColor(250, 244, 230));
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);

    QFont authorFont(QStringLiteral("DejaVu Sans"));
    authorFont.setPixelSize(qMax(3, h / 20));
    p.setFont(authorFont);
    p.setPen(QColor(240, 225, 200));
    p.drawText(QRectF(margin, h * 0.72, w - margin * 1.6, h * 0.22),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               readingOrder(author));
    p.end();
    return toPng(image);
}

QByteArray TBXDemoImages::photoPng(const QString &name, int hue, int width, int height)
{
    const int w = qBound(16, width, 2000);
    const int h = qBound(16, height, 2000);
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = QColor::fromHsv(hue % 360, 90, 200);
    p.fillRect(image.rect(), base);
    // A simple silhouette: head and shoulders.
    p.setPen(Qt::NoPen);
    p.setBrush(base.darker(150));
    p.drawEllipse(QRectF(w * 0.32, h * 0.18, w * 0.36, h * 0.36));
    // The shoulders reach to 1.3 times the height, so the image edge cuts the ellipse off at the
    // bottom.
    p.drawEllipse(QRectF(w * 0.12, h * 0.6, w * 0.76, h * 0.7));
    QString initials;
    for (const QString &part : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Particles in lower case are passed over: "Frederik van Eeden" gives "FE". At most three
        // initials are drawn.
        if (part.at(0).isUpper())
            initials += part.at(0);
    }
    if (!canDrawText()) {
        p.end();
        return toPng(image);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qMax(4, h / 6));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, h * 0.22, w, h * 0.3), Qt::AlignCenter, initials.left(3));
    p.end();
    return toPng(image);
}

QByteArray TBXDemoImages::barcodePng(const QString &text, int width, int height, int dpi)
{
    const int w = qBound(32, width, 4000);
    const int h = qBound(16, height, 4000);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    // An inch is 0.0254 metres, so 300 dpi is stored as 11811 dots per metre. This sets the
    // printed size only; the pixel size stays as requested.
    const int dotsPerMeter = int(std::lround(qBound(36, dpi, 2400) / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);

    // Text that cannot be encoded gives an empty list, so the loops below draw no bars.
    const QList<int> widths = TBXCode128::modules(text);
    int total = 0;
    for (int m : widths)
        total += m;
    // Whole pixels per module keep the bars crisp; ten modules of quiet zone
    // on each side as the symbology asks.
    const int quiet = 10;
    // Division rounds down and the pixels left over are split between both sides. With 123 modules
    // in 400 pixels, 400 / 143 gives 2 pixels per module, the bars take 246 and start at x = 77.
    const int moduleWidth = qMax(1, w / (total + 2 * quiet));
    const int textHeight = h >= 60 ? qMax(10, h / 6) : 0;
    const int barTop = qMax(2, h / 12);
    // At height 120 the text gets 20 pixels and the bars run from 10 to 95. Below 60 the text is
    // dropped and the bars use its room.
    const int barBottom = h - textHeight - barTop / 2;
    int x = (w - total * moduleWidth) / 2;
    QPainter p(&image);
    // The widths alternate and start with a bar, so the flag flips after each one and spaces only
    // move x along.
    bool bar = true;
    for (int m : widths) {
        if (bar)
            p.fillRect(QRect(x, barTop, m * moduleWidth, barBottom - barTop), Qt::black);
        x += m * moduleWidth;
        bar = !bar;
    }
    if (textHeight > 0 && canDrawText()) {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(qMax(6, textHeight - 2));
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(
            QRect(0, barBottom, w, h - barBottom), Qt::AlignHCenter | Qt::AlignVCenter, text);
    }
    p.end();
    return toPng(image);
}

QByteArray TBXDemoImages::placeholderGif()
{
    // 1x1 light grey GIF89a: the client never shows it (it draws its own cover
    // for this name), but the address must answer with an image.
    static const unsigned char gif[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
        0x00, 0xdd, 0xdd, 0xdd, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b,
    };
    // The explicit length is needed because the data contains zero bytes, at which a plain C
    // string would end.
    return QByteArray(reinterpret_cast<const char *>(gif), sizeof gif);
}

QByteArray
TBXDemoImages::ebookPdf(const QString &title, const QString &author, const QString &summary)
{
    QByteArray content;
    // TL sets the line distance and T* moves down by it, so each font change below sets its own.
    // The text starts near the top left of the 595 by 842 page.
    content += "BT /F2 22 Tf 56 770 Td 26 TL\n";
    for (const QString &line : wrap(title, 38))
        content += pdfString(line) + " Tj T*\n";
    content += "/F1 14 Tf 20 TL\n" + pdfString(readingOrder(author)) + " Tj T* T*\n";
    content += "/F1 11 Tf 15 TL\n";
    for (const QString &line : wrap(summary, 80))
        content += pdfString(line) + " Tj T*\n";
    content += "T* " + pdfString(QStringLiteral("Demo e-book of the stand-in library server."))
               + " Tj\nET\n";

    // Object numbers follow from the position in this list, counted from 1, and references such as
    // "6 0 R" rely on it. Inserting or moving an entry means renumbering them. The stream's length
    // must equal the byte count of the content.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R /F2 "
        "5 0 R >> >> /Contents 6 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
            + "endstream",
    };
    // The bytes above 127 in the second line mark the file as binary for programs that transfer
    // it.
    QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Offsets count bytes from the start of the file and must be taken just before each object
        // is written. The header is 15 bytes long, so the first object is at 15.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, including the space before the line break, because
    // readers find entries by calculation. Offset 15 becomes "0000000015 00000 n ".
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // The size counts the free entry 0 as well, so six objects give 7. startxref tells readers
    // where the table begins.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
           + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}
