// Cover images: addresses at the pixel height of the view, width adaptation,
// the placeholder cache and the generated cover.

#include "TBXCoverDrawing.h"
#include "TBXCoverImageView.h"
#include "TBXGenericListItem.h"
#include "TBXImageLoader.h"
#include "TBXImageTransform.h"
#include "TBXTransform.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <cstring>

namespace {

// A public-library hit: loaded from its address unchanged.
class PublicLibraryItem : public TBXGenericListItem
{
public:
    bool isPublicLibraryResult() const override { return true; }
};

// Compares the rows from fromY up to but not including toY, byte by byte. Both images need the
// same width and format and at least toY rows, since the row length is taken from the first one.
bool sameRows(const QImage &a, const QImage &b, int fromY, int toY)
{
    for (int y = fromY; y < toY; ++y) {
        if (memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0)
            return false;
    }
    return true;
}

} // namespace

class TestCover : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void addressHeightPerScale_data();
    void addressHeightPerScale();
    void genericItemAddress();
    void widthAdaptation_data();
    void widthAdaptation();
    void unloadableAddressLeavesNoImage();

    void placeholderSharedPerSize();
    void placeholderLook();
    void stableColourChoice();
    void generatedCoverUsesReformattedAuthorOffMainThread();
    void lateGeneratedCoverIsDropped();
    void longTitleIsCutAtHalfHeight();
    void scaleToSize();
    void overlayBorder();

private:
    QString writeImage(const QString &name, int width, int height);
    // Shared by all tests of the class and deleted with it. It holds the images that writeImage
    // makes and the loader's disk cache.
    QTemporaryDir m_dir;
};

void TestCover::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before any view loads an image, so that files cached by an earlier run cannot answer a
    // load in this one.
    TBXImageLoader::instance()->setDiskCacheDirectory(m_dir.filePath(QStringLiteral("cache")));
}

void TestCover::cleanupTestCase()
{
    // Drawing jobs may still be running when the last test returns. They have to finish before the
    // application object goes away.
    TBXCoverImageView::coverDrawingPool()->waitForDone();
}

// Writes a plain opaque PNG of exactly the given pixel size and returns its path, or an empty
// string when saving fails, which the caller must check.
QString TestCover::writeImage(const QString &name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = m_dir.filePath(name);
    if (!image.save(path, "PNG"))
        return {};
    return path;
}

void TestCover::addressHeightPerScale_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("height");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("isOB");
    QTest::addColumn<QString>("expected");
    // The test reads the address right after setting it, so nothing has to answer at this place.
    const QString base = QStringLiteral("http://127.0.0.1:9/cover/12.jpg");
    QTest::newRow("60 points at scale 2") << base << 60 << 2.0 << false << base + "?height=120";
    QTest::newRow("50 points at scale 3") << base << 50 << 3.0 << false << base + "?height=150";
    QTest::newRow("80 points at scale 1") << base << 80 << 1.0 << false << base + "?height=80";
    // 61 * 1.5 is 91.5, and the address must carry 91: the pixel height is truncated, not rounded.
    QTest::newRow("fraction cut off") << base << 61 << 1.5 << false << base + "?height=91";
    QTest::newRow("public library unchanged") << base << 60 << 2.0 << true << base;
    // An address with a query keeps it intact and gets the height as one more pair.
    QTest::newRow("existing query")
        << QStringLiteral("http://127.0.0.1:9/cover.ashx?isbn=9789023476269") << 60 << 2.0 << false
        << QStringLiteral("http://127.0.0.1:9/cover.ashx?isbn=9789023476269&height=120");
}

void TestCover::addressHeightPerScale()
{
    QFETCH(QString, address);
    QFETCH(int, height);
    QFETCH(qreal, scale);
    QFETCH(bool, isOB);
    QFETCH(QString, expected);
    TBXCoverImageView view;
    // Scale and size come before the address, because the requested height is worked out from both
    // when the cover is set.
    view.setScaleOverride(scale);
    view.resize(55, height);
    view.setCoverWithURL(QUrl(address), QStringLiteral("Title"), QStringLiteral("Author"), isOB);
    QCOMPARE(view.url().toString(QUrl::FullyEncoded), expected);
    // The placeholder shows while the image loads.
    QVERIFY(!view.image().isNull());
    // Compared in points, so the row's scale drops out. toSize rounds, which absorbs a fraction
    // such as 55 * 1.5 = 82.5 pixels, where the image must have a whole number.
    QCOMPARE(view.image().deviceIndependentSize().toSize(), QSize(55, height));
}

void TestCover::genericItemAddress()
{
    TBXCoverImageView view;
    view.setScaleOverride(2);
    view.resize(55, 60);

    TBXGenericListItem school;
    school.setTitle(QStringLiteral("T"));
    school.setCover_url(QUrl(QStringLiteral("http://127.0.0.1:9/c.jpg")));
    view.setGenericItem(&school);
    // 60 points at scale 2 give the 120 in the address.
    QCOMPARE(view.url().toString(), QStringLiteral("http://127.0.0.1:9/c.jpg?height=120"));

    PublicLibraryItem publicLibrary;
    publicLibrary.setCover_url(QUrl(QStringLiteral("http://127.0.0.1:9/ob.jpg")));
    // The same view is used again, so this also shows that nothing of the previous item's address
    // is left behind.
    view.setGenericItem(&publicLibrary);
    QCOMPARE(view.url().toString(), QStringLiteral("http://127.0.0.1:9/ob.jpg"));

    // The server's placeholder address reads as none: a cover is drawn.
    TBXGenericListItem placeholder;
    placeholder.setTitle(QStringLiteral("T"));
    placeholder.setCover_url(QUrl(QStringLiteral("http://127.0.0.1:9/nietgevonden.gif.ashx")));
    // Connected before the item is set, so a cover that appears quickly is not missed.
    QSignalSpy shown(&view, &TBXCoverImageView::coverShown);
    view.setGenericItem(&placeholder);
    QVERIFY(view.url().isEmpty());
    QVERIFY(shown.wait());
}

void TestCover::widthAdaptation_data()
{
    QTest::addColumn<int>("pixelWidth");
    QTest::addColumn<int>("pixelHeight");
    QTest::addColumn<bool>("constrained");
    QTest::addColumn<qreal>("expectedWidth");
    // The width follows the image when it is taller than wide and exactly as high as requested,
    // here 60 * 2 = 120 pixels: 70 / 2 gives 35 points. The next three rows each break one of
    // these conditions and keep 55.
    QTest::newRow("portrait at requested height") << 70 << 120 << true << 35.0;
    QTest::newRow("landscape at requested height") << 160 << 120 << true << 55.0;
    QTest::newRow("portrait of another height") << 70 << 100 << true << 55.0;
    QTest::newRow("square") << 120 << 120 << true << 55.0;
    // The -1 is a filler. Without a constraint the test does not compare a width but checks that
    // none has been added.
    QTest::newRow("no width constraint") << 70 << 120 << false << -1.0;
}

void TestCover::widthAdaptation()
{
    QFETCH(int, pixelWidth);
    QFETCH(int, pixelHeight);
    QFETCH(bool, constrained);
    QFETCH(qreal, expectedWidth);
    // Row name and size make the file name unique, so no row can be served an image that was
    // loaded for another. Spaces are replaced to keep the address plain.
    const QString path = writeImage(QStringLiteral("%1_%2_%3.png")
                                        .arg(QTest::currentDataTag())
                                        .arg(pixelWidth)
                                        .arg(pixelHeight)
                                        .replace(QLatin1Char(' '), QLatin1Char('_')),
                                    pixelWidth,
                                    pixelHeight);
    QVERIFY(!path.isEmpty());

    TBXCoverImageView view;
    view.setScaleOverride(2);
    view.resize(55, 60);
    if (constrained)
        view.setWidthConstraint(55);
    QSignalSpy shown(&view, &TBXCoverImageView::coverShown);
    view.setCoverWithURL(QUrl::fromLocalFile(path), QStringLiteral("T"), QStringLiteral("A"));
    // The signal may already have come during the call above, and wait reports only signals that
    // arrive after it starts. Without the count such an early signal would end in a time-out.
    QVERIFY(shown.count() == 1 || shown.wait());
    if (constrained)
        QCOMPARE(view.widthConstraint(), expectedWidth);
    else
        QVERIFY(!view.hasWidthConstraint());
    // The image is shown with its border, at the display's scale.
    QCOMPARE(view.image().devicePixelRatio(), 2.0);
    // The size in pixels is that of the file: the border is laid over the image and adds no rows
    // or columns.
    QCOMPARE(view.image().size(), QSize(pixelWidth, pixelHeight));
}

void TestCover::unloadableAddressLeavesNoImage()
{
    TBXCoverImageView view;
    view.resize(55, 80);
    view.setWidthConstraint(55);
    QSignalSpy failed(&view, &TBXCoverImageView::coverLoadFailed);
    view.setCoverWithURL(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.png"))),
                         QStringLiteral("T"),
                         QStringLiteral("A"));
    // Taken before the load can fail, to compare with afterwards. Equal cache keys mean that the
    // view still shows this very placeholder, and the width constraint also stays at 55.
    const QImage placeholder = view.image();
    QVERIFY(!placeholder.isNull());
    QVERIFY(failed.wait());
    QCOMPARE(view.image().cacheKey(), placeholder.cacheKey());
    QCOMPARE(view.widthConstraint(), 55.0);
}

void TestCover::placeholderSharedPerSize()
{
    // The cache is shared by all views and earlier tests have filled it, so the test looks at the
    // growth. No other test here uses the sizes 41 x 77 and 42 x 77.
    const int before = TBXCoverImageView::placeholderCacheSize();
    TBXCoverImageView a;
    TBXCoverImageView b;
    TBXCoverImageView other;
    a.resize(41, 77);
    b.resize(41, 77);
    other.resize(42, 77);
    a.setCoverWithURL(QUrl(), QStringLiteral("One"), QString());
    b.setCoverWithURL(QUrl(), QStringLiteral("Two"), QString());
    // Equal cache keys mean shared image data, not just equal pixels. This has to be checked
    // before the generated covers take the placeholder's place.
    QCOMPARE(a.image().cacheKey(), b.image().cacheKey());
    QCOMPARE(TBXCoverImageView::placeholderCacheSize(), before + 1);
    other.setCoverWithURL(QUrl(), QStringLiteral("Three"), QString());
    QCOMPARE(TBXCoverImageView::placeholderCacheSize(), before + 2);
    // The calls with an empty address started drawing jobs. One that was still running later could
    // raise the counters that the generated cover test compares.
    TBXCoverImageView::coverDrawingPool()->waitForDone();
}

void TestCover::placeholderLook()
{
    const QImage image = TBXCoverDrawing::placeholderImage(QSizeF(55, 80), 2);
    QCOMPARE(image.size(), QSize(110, 160));
    QCOMPARE(image.devicePixelRatio(), 2.0);
    QVERIFY(!image.hasAlphaChannel());
    // Gradient from 0.95 white at the top to 0.8 at the bottom.
    QVERIFY(qAbs(qGray(image.pixel(55, 2)) - 241) <= 2);
    // 0.8 * 255 is 204, and two rows above the last one the gradient is still a little lighter,
    // hence 205. Column 55 is the middle, away from the frame.
    QVERIFY(qAbs(qGray(image.pixel(55, 157)) - 205) <= 2);
    // The frame darkens the outermost pixel.
    QVERIFY(qGray(image.pixel(0, 80)) < qGray(image.pixel(5, 80)));
}

void TestCover::stableColourChoice()
{
    // FNV-1a test vectors: the same on every run and machine.
    QCOMPARE(TBXCoverDrawing::stableHash(QString()), 0x811c9dc5u);
    // A hash with a seed per process, as qHash has, would give a book another colour in the next
    // run. Fixed values rule that out.
    QCOMPARE(TBXCoverDrawing::stableHash(QStringLiteral("a")), 0xe40c292cu);
    QCOMPARE(TBXCoverDrawing::stableHash(QStringLiteral("foobar")), 0xbf9cf968u);
    // Title and author are joined by a plus sign and the hash is taken modulo 10. That number must
    // agree with the palette size checked at the end.
    QCOMPARE(TBXCoverDrawing::coverColorIndex(QStringLiteral("De avonden"),
                                              QStringLiteral("Gerard Reve")),
             int(TBXCoverDrawing::stableHash(QStringLiteral("De avonden+Gerard Reve")) % 10));

    const QSizeF size(55, 80);
    const QImage first = TBXCoverDrawing::customCoverImage(
        size, QStringLiteral("Max Havelaar"), QStringLiteral("Multatuli"), 2);
    const QImage again = TBXCoverDrawing::customCoverImage(
        size, QStringLiteral("Max Havelaar"), QStringLiteral("Multatuli"), 2);
    // Compares pixels, so two separate drawings of one book must come out identical.
    QCOMPARE(first, again);
    QVERIFY(!first.hasAlphaChannel());
    QCOMPARE(first.size(), QSize(110, 160));

    // Different books spread over the ten colours.
    QSet<int> indices;
    // 200 titles over ten colours is 20 for each on average. As the hash is fixed, the outcome is
    // the same in each run and does not depend on luck.
    for (int i = 0; i < 200; ++i)
        indices.insert(
            TBXCoverDrawing::coverColorIndex(QStringLiteral("Book %1").arg(i), QString()));
    QCOMPARE(indices.size(), 10);
    QCOMPARE(TBXCoverDrawing::coverPalette().size(), 10);
}

void TestCover::generatedCoverUsesReformattedAuthorOffMainThread()
{
    // Both counters run on for the whole process, so the test keeps their values from before and
    // compares differences.
    const quint64 offBefore = TBXCoverImageView::generatedCoversDrawnOffMainThread();
    const quint64 onBefore = TBXCoverImageView::generatedCoversDrawnOnMainThread();
    TBXCoverImageView view;
    view.setScaleOverride(2);
    view.resize(55, 80);
    QSignalSpy shown(&view, &TBXCoverImageView::coverShown);
    view.setCoverWithURL(QUrl(), QStringLiteral("De avonden"), QStringLiteral("Reve, Gerard"));
    QVERIFY(view.url().isEmpty());
    QVERIFY(shown.wait());
    // The view was given "Reve, Gerard" as it stands. The match shows that it reformats the author
    // itself before drawing.
    const QImage expected = TBXCoverDrawing::customCoverImage(
        QSizeF(55, 80),
        QStringLiteral("De avonden"),
        TBXTransform::stringByReformattingAuthorString(QStringLiteral("Reve, Gerard")),
        2);
    QCOMPARE(view.image(), expected);
    QCOMPARE(TBXCoverImageView::generatedCoversDrawnOffMainThread(), offBefore + 1);
    // The expected image was drawn by a direct call on this thread. That call must leave the
    // counter alone, which is for covers drawn by views.
    QCOMPARE(TBXCoverImageView::generatedCoversDrawnOnMainThread(), onBefore);
}

void TestCover::lateGeneratedCoverIsDropped()
{
    TBXCoverImageView view;
    view.setScaleOverride(1);
    view.resize(55, 80);
    QSignalSpy shown(&view, &TBXCoverImageView::coverShown);
    view.setCoverWithURL(QUrl(), QStringLiteral("First book"), QStringLiteral("One, A"));
    // Replaces the first book before its cover can be delivered. The result of the first job is
    // then out of date and must neither be shown nor signalled.
    view.setCoverWithURL(QUrl(), QStringLiteral("Second book"), QStringLiteral("Two, B"));
    // Waits without running the event loop, so both drawings are finished before the loop below
    // handles their results.
    TBXCoverImageView::coverDrawingPool()->waitForDone();
    QTRY_COMPARE(shown.count(), 1);
    // One more round of events gives a wrongly delivered first cover the chance to raise the
    // count.
    QCoreApplication::processEvents();
    QCOMPARE(shown.count(), 1);
    const QImage expected = TBXCoverDrawing::customCoverImage(
        QSizeF(55, 80),
        QStringLiteral("Second book"),
        TBXTransform::stringByReformattingAuthorString(QStringLiteral("Two, B")),
        1);
    QCOMPARE(view.image(), expected);

    // A view that is gone by the time its cover is drawn is left alone.
    auto *gone = new TBXCoverImageView;
    gone->resize(55, 80);
    // The drawing job starts here and outlives the view. Its result must not reach the deleted
    // object; a crash in one of the last two lines is how this would show.
    gone->setCoverWithURL(QUrl(), QStringLiteral("Gone"), QString());
    delete gone;
    TBXCoverImageView::coverDrawingPool()->waitForDone();
    QCoreApplication::processEvents();
}

void TestCover::longTitleIsCutAtHalfHeight()
{
    // The title of a long title is drawn from 12 points down and cut at
    // h / 2: below that the cover equals one without any title.
    const QSizeF size(55, 80);
    const QString longTitle = QStringLiteral(
        "Het verdriet van België, een roman in twee delen met een bijzonder lange titel die "
        "niet past");
    // Without an author, no second text can make the lower halves differ.
    const QString author = QString();
    // Same colour for both: pick the palette through the hash of the long title.
    const QImage withTitle = TBXCoverDrawing::customCoverImage(size, longTitle, author, 2);
    QImage withoutTitle = TBXCoverDrawing::customCoverImage(size, QString(), author, 2);
    if (TBXCoverDrawing::coverColorIndex(longTitle, author)
        != TBXCoverDrawing::coverColorIndex(QString(), author)) {
        // Compare against the background drawn in the same colour: find a
        // short title that hashes to the same colour and lies above h / 2.
        for (int i = 0; i < 1000; ++i) {
            const QString t = QStringLiteral("x%1").arg(i);
            if (TBXCoverDrawing::coverColorIndex(t, author)
                == TBXCoverDrawing::coverColorIndex(longTitle, author)) {
                withoutTitle = TBXCoverDrawing::customCoverImage(size, t, author, 2);
                break;
            }
        }
    }
    // 80 points halved, times scale 2, is row 80. The comparison starts two rows lower to leave a
    // margin at the cut and runs to the last row, 159.
    const int halfPixels = int(80 / 2 * 2);
    QVERIFY(sameRows(withTitle, withoutTitle, halfPixels + 2, 160));
    // Above the cut the long title covers the area from 12 points down.
    QVERIFY(!sameRows(withTitle, withoutTitle, 12 * 2, halfPixels));
}

void TestCover::scaleToSize()
{
    QImage image(110, 160, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::red);
    // Size and scale already fit, so the same image data must come back: an equal cache key shows
    // that no copy was drawn.
    const QImage same = TBXTransform::scaleToSize(image, QSizeF(55, 80), 2);
    QCOMPARE(same.cacheKey(), image.cacheKey());

    // The same 55 x 80 points at scale 3 need 165 x 240 pixels.
    const QImage bigger = TBXTransform::scaleToSize(image, QSizeF(55, 80), 3);
    QCOMPARE(bigger.size(), QSize(165, 240));
    QCOMPARE(bigger.devicePixelRatio(), 3.0);
    // The source is upright and the target is wide. The image is stretched to fill it, without
    // keeping its proportions or leaving bars, and an opaque source stays opaque.
    const QImage stretched = TBXTransform::scaleToSize(image, QSizeF(100, 40), 1);
    QCOMPARE(stretched.size(), QSize(100, 40));
    QCOMPARE(stretched.pixelColor(50, 20), QColor(Qt::red));
    QVERIFY(!stretched.hasAlphaChannel());
}

void TestCover::overlayBorder()
{
    // The format has an alpha channel although the fill is opaque, so the check below shows that
    // the result is given a format without one.
    QImage image(70, 120, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    const QImage bordered = TBXTransform::overlayBorder(image, 2);
    QCOMPARE(bordered.size(), QSize(70, 120));
    QCOMPARE(bordered.devicePixelRatio(), 2.0);
    QVERIFY(!bordered.hasAlphaChannel());
    // 40% black over white at the edge; the inside untouched.
    QVERIFY(qAbs(qGray(bordered.pixel(0, 60)) - 153) <= 3);
    // White times 0.6 is 153 at the edge, and the tolerance of 3 covers rounding. This pixel is
    // the centre, far from the border, so it must match exactly.
    QCOMPARE(bordered.pixelColor(35, 60), QColor(Qt::white));
}

QTEST_MAIN(TestCover)
#include "tst_cover.moc"
