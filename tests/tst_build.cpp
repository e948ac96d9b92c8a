#include <QtTest>

// The build links every layer together; this keeps CTest honest until the
// real suites exist.
class TestBuild : public QObject
{
    Q_OBJECT
private slots:
    void links() { QVERIFY(true); }
};

QTEST_GUILESS_MAIN(TestBuild)
#include "tst_build.moc"
