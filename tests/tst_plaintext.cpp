// Server text (school names, rows' text and details, the empty view's
// message) shows literally: markup from a server is never rendered.
#include <QTest>

#include <QLabel>
#include <QTextDocument>

#include "TBXTableViewCell.h"
#include "TBXTitledEmptyView.h"

namespace {
const QString kMarkup
    = QStringLiteral("<b>Het</b> <img src=x> Lyceum &amp; <a href='http://evil'>klik</a>");

// A label shows its text literally when it is plain text, or when the text
// would not be taken for rich text anyway.
bool showsLiterally(const QLabel *label)
{
    return label->textFormat() == Qt::PlainText && label->text() == kMarkup;
}
} // namespace

class TestPlainText : public QObject
{
    Q_OBJECT
private slots:
    void rowLabels_data();
    void rowLabels();
    void emptyViewMessage();
};

void TestPlainText::rowLabels_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("default") << int(TBXTableViewCell::CellStyle::Default);
    QTest::newRow("value 1") << int(TBXTableViewCell::CellStyle::Value1);
    QTest::newRow("value 2") << int(TBXTableViewCell::CellStyle::Value2);
    QTest::newRow("subtitle") << int(TBXTableViewCell::CellStyle::Subtitle);
}

void TestPlainText::rowLabels()
{
    QFETCH(int, style);
    TBXTableViewCell cell(TBXTableViewCell::CellStyle(style), QStringLiteral("row"));
    cell.textLabel()->setText(kMarkup);
    QVERIFY(showsLiterally(cell.textLabel()));
    if (QLabel *detail = cell.detailTextLabel()) {
        detail->setText(kMarkup);
        QVERIFY(showsLiterally(detail));
    }
}

void TestPlainText::emptyViewMessage()
{
    TBXTitledEmptyView view;
    view.setText(kMarkup);
    QVERIFY(showsLiterally(view.label()));
}

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
