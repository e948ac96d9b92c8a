// Star display and star input.

#include "TBXStarRatingControl.h"
#include "TBXStarRatingView.h"

#include <QLabel>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// The expected text is five characters long for a count from 0 to 5: stars(3) gives three filled
// stars and two open ones.
QString stars(int full)
{
    return QString(full, QChar(0x2605)) + QString(5 - full, QChar(0x2606));
}
} // namespace

// The view shows a fractional average and the control takes whole stars by touch. Each test makes
// its own widget, so no state passes from one to the next.
class TestStars : public QObject
{
    Q_OBJECT

private slots:
    void viewRounding_data();
    void viewRounding();
    void controlSetRating_data();
    void controlSetRating();
    void ratingForTouch_data();
    void ratingForTouch();
    void slidingSendsOneEventPerChange();
    void touchTracking();
    void controlLayout();
};

void TestStars::viewRounding_data()
{
    // The column type must be the type used in QFETCH and the type of the streamed value, hence
    // the f suffix on the numbers below.
    QTest::addColumn<float>("rating");
    QTest::addColumn<int>("full");
    QTest::newRow("zero") << 0.0f << 0;
    QTest::newRow("just below half") << 0.49f << 0;
    // Together with 4.5 giving 5 this rules out rounding to the even neighbour, which would give 2
    // and 4.
    QTest::newRow("half rounds up") << 2.5f << 3;
    QTest::newRow("3.49") << 3.49f << 3;
    QTest::newRow("average 3.5") << 3.5f << 4;
    QTest::newRow("4.5") << 4.5f << 5;
    QTest::newRow("five") << 5.0f << 5;
    QTest::newRow("above five shows five") << 7.0f << 5;
    QTest::newRow("huge") << 1e9f << 5;
    QTest::newRow("negative") << -1.0f << 0;
    // Converting NaN to an integer is undefined in C++, so this row holds the view to a fixed
    // result.
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 0;
}

void TestStars::viewRounding()
{
    QFETCH(float, rating);
    QFETCH(int, full);
    TBXStarRatingView view;
    view.setRating(rating);
    QCOMPARE(view.text(), stars(full));
    QCOMPARE(view.text().size(), 5);
    // The view limits what it draws and not what it stores: 7.0 shows five stars and still reads
    // back as 7.0. NaN is left out of this comparison.
    if (!std::isnan(rating))
        QCOMPARE(view.rating(), rating);
}

void TestStars::controlSetRating_data()
{
    QTest::addColumn<unsigned>("rating");
    QTest::addColumn<int>("full");
    QTest::newRow("unset") << 0u << 0;
    QTest::newRow("one") << 1u << 1;
    QTest::newRow("four") << 4u << 4;
    QTest::newRow("five") << 5u << 5;
    QTest::newRow("above five") << 9u << 5;
}

void TestStars::controlSetRating()
{
    QFETCH(unsigned, rating);
    QFETCH(int, full);
    TBXStarRatingControl control(QRect(0, 0, 320, 80), nullptr);
    QSignalSpy spy(&control, &TBXStarRatingControl::valueChanged);
    control.setRating(rating);
    // The number is kept as given, also above the range: 9 reads back as 9 while the label shows
    // five stars.
    QCOMPARE(control.rating(), rating);
    QCOMPARE(control.starsLabel()->text(), stars(full));
    QCOMPARE(spy.count(), 0); // only touches send value-changed
}

void TestStars::ratingForTouch_data()
{
    // Positions in glyph widths from the centre of the first star.
    QTest::addColumn<qreal>("offset");
    QTest::addColumn<unsigned>("expected");
    // Positions outside the row count for the nearest end, so a touch yields a rating from 1 to 5
    // and not 0.
    QTest::newRow("far left of first star") << -3.0 << 1u;
    QTest::newRow("left edge of first star") << -0.5 << 1u;
    QTest::newRow("centre of first star") << 0.0 << 1u;
    // A star reaches half a glyph to either side of its centre: 0.75 lies between 0.5 and 1.5, the
    // second star, and 3.3 between 2.5 and 3.5, the fourth.
    QTest::newRow("left half of second star") << 0.75 << 2u;
    QTest::newRow("centre of third star") << 2.0 << 3u;
    QTest::newRow("right half of fourth star") << 3.3 << 4u;
    QTest::newRow("centre of fifth star") << 4.0 << 5u;
    QTest::newRow("right of fifth star") << 6.0 << 5u;
}

void TestStars::ratingForTouch()
{
    QFETCH(qreal, offset);
    QFETCH(unsigned, expected);
    TBXStarRatingControl control(QRect(0, 0, 320, 80), nullptr);
    const qreal w = control.glyphSize();
    // With a width of zero, all offsets would fall on the same point.
    QVERIFY(w > 0);
    const qreal centre = control.starsLabel()->width() / 2.0;
    // Five glyphs centred in the label put the third star in the middle and the first one two
    // glyph widths to its left. These are label coordinates, so the label's own position is not
    // added.
    const qreal firstStarCentre = centre - 2 * w;
    QCOMPARE(control.ratingForTouch(QPointF(firstStarCentre + offset * w, 10)), expected);
}

void TestStars::slidingSendsOneEventPerChange()
{
    TBXStarRatingControl control(QRect(0, 0, 320, 80), nullptr);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QSignalSpy spy(&control, &TBXStarRatingControl::valueChanged);
    const qreal w = control.glyphSize();
    // Mouse events are sent to the control, so here the label's position within it has to be
    // added.
    const qreal labelLeft = control.starsLabel()->x();
    const qreal first = labelLeft + control.starsLabel()->width() / 2.0 - 2 * w;
    const int y = control.height() / 2;

    // The press alone already rates one star; it is the first of the five changes counted below.
    QTest::mousePress(&control, Qt::LeftButton, Qt::NoModifier, QPoint(int(first), y));
    // Slide in small steps across all five stars and beyond.
    for (qreal x = first; x <= first + 5 * w; x += w / 7)
        QTest::mouseMove(&control, QPoint(int(x), y));
    QTest::mouseRelease(&control, Qt::LeftButton, Qt::NoModifier, QPoint(int(first + 5 * w), y));

    // Steps of a seventh of a glyph give several moves on one star, and of those just the first
    // one reports. The release beyond the fifth star stays at 5 and adds nothing.
    QCOMPARE(spy.count(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(spy.at(i).at(0).toUInt(), unsigned(i + 1));
    QCOMPARE(control.rating(), 5u);
    QCOMPARE(control.starsLabel()->text(), stars(5));

    // Sliding back to the same star it started from: one change per star.
    spy.clear();
    // The rating is already 5, so neither this press nor a move of two pixels is a change.
    QTest::mousePress(&control, Qt::LeftButton, Qt::NoModifier, QPoint(int(first + 4 * w), y));
    QTest::mouseMove(&control, QPoint(int(first + 4 * w + 2), y));
    QCOMPARE(spy.count(), 0);
    QTest::mouseMove(&control, QPoint(int(first + 2 * w), y));
    QTest::mouseRelease(&control, Qt::LeftButton, Qt::NoModifier, QPoint(int(first + 2 * w), y));
    // Going from the fifth star straight to the third is one change, with no report for the
    // fourth; the release in the same place adds none.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(control.rating(), 3u);

    // Moving the mouse without a button held changes nothing.
    QTest::mouseMove(&control, QPoint(int(first), y));
    QCOMPARE(spy.count(), 1);
}

void TestStars::touchTracking()
{
    TBXStarRatingControl control(QRect(0, 0, 320, 80), nullptr);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    // The caller owns the device that createTouchDevice() returns.
    const std::unique_ptr<QPointingDevice> owner(QTest::createTouchDevice());
    QPointingDevice *device = owner.get();
    QSignalSpy spy(&control, &TBXStarRatingControl::valueChanged);
    const qreal w = control.glyphSize();
    const qreal first = control.starsLabel()->x() + control.starsLabel()->width() / 2.0 - 2 * w;
    const int y = control.height() / 2;

    // The sequence sends its event when the temporary is destroyed at the end of the statement, so
    // one statement is one touch event.
    QTest::touchEvent(&control, device).press(0, QPoint(int(first + w), y), &control);
    QCOMPARE(control.rating(), 2u);
    // A second finger is ignored while the first is down.
    QTest::touchEvent(&control, device)
        .stationary(0)
        .press(1, QPoint(int(first + 4 * w), y), &control);
    QCOMPARE(control.rating(), 2u);
    QTest::touchEvent(&control, device)
        .move(0, QPoint(int(first + 3 * w), y), &control)
        .stationary(1);
    // The first finger still leads: three glyph widths from the first star is the fourth.
    QCOMPARE(control.rating(), 4u);
    QTest::touchEvent(&control, device)
        .release(0, QPoint(int(first + 3 * w), y), &control)
        .release(1, QPoint(int(first + 4 * w), y), &control);
    // The press gave 2 and the move gave 4; the second finger and both releases reported nothing.
    QCOMPARE(spy.count(), 2);
}

void TestStars::controlLayout()
{
    TBXStarRatingControl control(QRect(0, 0, 320, 80), nullptr);
    QCOMPARE(control.rating(), 0u);
    // The margins are 20 at the sides and 5 above and below: 320 - 40 = 280 and 80 - 10 = 70.
    QCOMPARE(control.starsLabel()->geometry(), QRect(20, 5, 280, 70));
    QCOMPARE(control.starsLabel()->text(), stars(0));
    QCOMPARE(control.starsLabel()->font().pixelSize(), 50);
    // The label covers most of the control, so it must let the mouse through for the control to
    // get the events.
    QVERIFY(control.starsLabel()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Qt holds back the resize event of a hidden widget until it is shown. With the control
    // visible, resize() lays out the label at once: 400 - 40 = 360 and 100 - 10 = 90.
    control.show();
    control.resize(400, 100);
    QCOMPARE(control.starsLabel()->geometry(), QRect(20, 5, 360, 90));
}

QTEST_MAIN(TestStars)
#include "tst_stars.moc"
