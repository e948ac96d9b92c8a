// The sign-in forms' pieces: validated text-field cells in a form table with
// its keyboard bar, button rows, and the one-column wheel picker.
#include "TBXBarButtonItem.h"
#include "TBXFormButtonRow.h"
#include "TBXFormTableView.h"
#include "TBXKeyboardBar.h"
#include "TBXNavAppearance.h"
#include "TBXTextFieldCell.h"
#include "TBXWheelPicker.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
// Does nothing unless TBX_GRAB_DIR is set. The result of save() is not looked at, so a directory
// that cannot be written to does not fail a test.
void grab(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("TBX_GRAB_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

// Builds a rule for setValidator(): a long enough text comes back Valid with an empty message, a
// shorter one Invalid with the given message. With length 5, "abcd" is Invalid and "abcde" is
// Valid.
TBXTextFieldCell::Validator atLeast(int length, const QString &message)
{
    // Captured by value: the cell calls the rule long after atLeast() has returned, when
    // references to its parameters would dangle.
    return [length, message](const QString &text) {
        if (text.size() >= length)
            return TBXTextFieldCell::Validation{TBXTextFieldCell::Valid, QString()};
        return TBXTextFieldCell::Validation{TBXTextFieldCell::Invalid, message};
    };
}

const QString kUserMessage = QStringLiteral("Username must be at least one character long.");
} // namespace

// QTest runs the private slots as tests, with init() and cleanup() around each function and each
// data row, so no test sees cells or text left by another. A slot ending in _data only fills the
// table for the function it is named after.
class TestNavForms : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ruleRunsOnEveryChange_data();
    void ruleRunsOnEveryChange();
    void informationRowOnlyAfterLeavingAnInvalidField();
    void invalidWithoutMessageShowsNoInformationRow();
    void formValidity();
    void keyboardBarMovesBetweenFields();
    void returnKeyAndTouchOnCell();
    void fieldKinds();
    void buttonRowTapsWhateverItsLook();

    void wheelPickerKeys();
    void wheelPickerWheelAndTouch();
    void wheelPickerDragSettlesOnARow();
    void wheelPickerCancelledTurnReturnsToTheReportedRow_data();
    void wheelPickerCancelledTurnReturnsToTheReportedRow();
    void wheelPickerProgrammaticSelectionIsSilent();
    void wheelPickerRowsChange();

private:
    // Owns the form and the pickers as child widgets. The raw pointers below point into this tree
    // and are stale between cleanup() and the next init().
    std::unique_ptr<QWidget> m_window;
    TBXFormTableView *m_form = nullptr;
    TBXTextFieldCell *m_user = nullptr;
    TBXTextFieldCell *m_password = nullptr;
};

// Builds the form each test starts from. The order of the cells matters: the tests of the keyboard
// bar and the Return key expect the focus to go from user name to password.
void TestNavForms::init()
{
    // This setting outlives the window, and picker tests raise it to 40 or 300, so it goes back to
    // 0 here. Tests that read a row straight after a key press count on turns that end at once.
    TBXNavAppearance::setAnimationDuration(0);
    m_window = std::make_unique<QWidget>();
    m_window->resize(375, 667);
    m_form = new TBXFormTableView(m_window.get());
    m_form->setGeometry(m_window->rect());
    m_user = new TBXTextFieldCell("Username", "Required");
    m_user->setValidator(atLeast(1, kUserMessage));
    m_password = new TBXTextFieldCell("Password", QString(5, QChar(0x2022)));
    m_password->setSecureTextEntry(true);
    m_password->setValidator(atLeast(5, "Password must be at least 5 characters long."));
    m_form->addCell(m_user, 0);
    m_form->addCell(m_password, 0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Keyboard focus needs an active window, and the window system activates it some time later.
    // That is why tests wait for hasFocus() with QTRY_VERIFY.
    m_window->activateWindow();
}

void TestNavForms::cleanup()
{
    m_window.reset();
}

void TestNavForms::ruleRunsOnEveryChange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("state");
    QTest::newRow("four characters") << "abcd" << int(TBXTextFieldCell::Invalid);
    QTest::newRow("five characters") << "abcde" << int(TBXTextFieldCell::Valid);
    // Lengths count UTF-16 units: one emoji outside the BMP counts two.
    QTest::newRow("surrogate pairs")
        << QString::fromUtf8("ab\xF0\x9F\x93\x9A") << int(TBXTextFieldCell::Invalid);
    // One letter and two pairs make 1 + 2 * 2 = 5 units, just enough for the password rule. The
    // row before has 2 + 2 = 4 and fails.
    QTest::newRow("three pairs") << QString::fromUtf8("a\xF0\x9F\x93\x9A\xF0\x9F\x93\x9A")
                                 << int(TBXTextFieldCell::Valid);
}

void TestNavForms::ruleRunsOnEveryChange()
{
    QFETCH(QString, typed);
    QFETCH(int, state);
    QCOMPARE(m_password->state(), TBXTextFieldCell::None); // a new cell starts in none
    // Created after the check for None, so it records only what setText() causes. At least one
    // signal is required, not exactly one.
    QSignalSpy spy(m_password, &TBXTextFieldCell::stateChanged);
    m_password->setText(typed);
    QCOMPARE(int(m_password->state()), state);
    QVERIFY(spy.count() >= 1);
}

// The information row needs three things together: an invalid state, a message and a field that
// has been left. This test varies the leaving and the validity; the next one takes away the
// message.
void TestNavForms::informationRowOnlyAfterLeavingAnInvalidField()
{
    m_user->textField()->setFocus();
    QTRY_VERIFY(m_user->textField()->hasFocus());
    // The letter gives Backspace something to delete. In an empty field Backspace changes no text,
    // so there would be no change for the rule to run on.
    QTest::keyClicks(m_user->textField(), "a");
    QCOMPARE(m_user->state(), TBXTextFieldCell::Valid);
    QTest::keyClick(m_user->textField(), Qt::Key_Backspace);
    QCOMPARE(m_user->state(), TBXTextFieldCell::Invalid);
    QCOMPARE(m_user->message(), kUserMessage);
    // Still in the field: no information row yet.
    QVERIFY(!m_user->isInformationRowVisible());
    const int rowHeight = m_user->height();
    QCOMPARE(rowHeight, TBXTextFieldCell::kRowHeight);

    m_password->textField()->setFocus();
    QTRY_VERIFY(m_password->textField()->hasFocus());
    QVERIFY(m_user->hasBeenLeft());
    QVERIFY(m_user->isInformationRowVisible());
    QCOMPARE(m_user->informationText(), kUserMessage);
    // Waited for, because the table may lay out its rows only when the event loop runs.
    QTRY_VERIFY(m_user->height() > rowHeight);
    // The untouched password field shows nothing although it is not valid.
    QVERIFY(!m_password->isInformationRowVisible());
    grab(m_window.get(), "form-invalid-field");

    // Back in the field and valid again: the row goes.
    m_user->textField()->setFocus();
    // "b" brings the text to one character and the rule answers Valid. The row goes while the
    // field still has the focus, without waiting for it to be left again.
    QTest::keyClicks(m_user->textField(), "b");
    QVERIFY(!m_user->isInformationRowVisible());
    QTRY_COMPARE(m_user->height(), rowHeight);
}

// "a@b" has 3 units and the rule wants 6, so the cell is Invalid and, once the focus moves on,
// also left. Only the empty message keeps the row hidden.
void TestNavForms::invalidWithoutMessageShowsNoInformationRow()
{
    auto *email = new TBXTextFieldCell("Email", "name@example.org");
    email->setValidator(atLeast(6, QString()));
    m_form->addCell(email, 0);
    email->setText("a@b");
    // A cell must have had the focus before it can lose it, hence two setFocus() calls in a row.
    email->textField()->setFocus();
    m_user->textField()->setFocus();
    QTRY_VERIFY(email->hasBeenLeft());
    QCOMPARE(email->state(), TBXTextFieldCell::Invalid);
    QVERIFY(!email->isInformationRowVisible());
}

// validityChanged reports changes of the whole form, not of single cells. The count goes 0, 1, 1,
// 2: one valid cell of two, both valid, a warning in one of them, and the user name emptied.
void TestNavForms::formValidity()
{
    QVERIFY(!m_form->isValid()); // cells in none are not valid
    QSignalSpy spy(m_form, &TBXFormTableView::validityChanged);
    m_user->setText("jan");
    QVERIFY(!m_form->isValid());
    QCOMPARE(spy.count(), 0);
    m_password->setText("secret");
    QVERIFY(m_form->isValid());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toBool(), true);
    // A warning still counts as valid.
    m_password->setState(TBXTextFieldCell::Warning, "Weak");
    QVERIFY(m_form->isValid());
    QCOMPARE(spy.count(), 1);
    m_user->setText(QString());
    QVERIFY(!m_form->isValid());
    QCOMPARE(spy.count(), 2);
    // A cell valid from the start without a rule (a prefix field).
    auto *prefix = new TBXTextFieldCell("Prefix", "van");
    prefix->setShowsCheckmarkWhenValid(false);
    // Set by hand, since there is no rule to do it. Left at None, the cell would hold back the
    // whole form.
    prefix->setState(TBXTextFieldCell::Valid);
    m_form->addCell(prefix, 0);
    m_user->setText("x");
    QVERIFY(m_form->isValid());
    // Without a validator, a new text leaves the state as it was set.
    prefix->setText("de");
    QCOMPARE(prefix->state(), TBXTextFieldCell::Valid);
}

void TestNavForms::keyboardBarMovesBetweenFields()
{
    // A third cell gives the password a neighbour on each side, so that there is a position where
    // both items are enabled.
    auto *third = new TBXTextFieldCell("Surname", "Jansen");
    m_form->addCell(third, 0);
    TBXKeyboardBar *bar = m_form->keyboardBar();
    // The window gave its first field the keyboard as it became active.
    m_form->endEditing();
    // The bar must be hidden here, or the wait below would pass without the focus change having
    // done anything.
    QVERIFY(!bar->isVisible());
    m_user->textField()->setFocus();
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(m_form->focusedCell(), m_user);
    QVERIFY(!bar->previousItem()->isEnabled());
    QVERIFY(bar->nextItem()->isEnabled());
    bar->nextItem()->trigger();
    QCOMPARE(m_form->focusedCell(), m_password);
    QVERIFY(bar->previousItem()->isEnabled());
    bar->nextItem()->trigger();
    QCOMPARE(m_form->focusedCell(), third);
    QVERIFY(!bar->nextItem()->isEnabled());
    bar->nextItem()->trigger(); // disabled: stays
    QCOMPARE(m_form->focusedCell(), third);
    bar->previousItem()->trigger();
    QCOMPARE(m_form->focusedCell(), m_password);
    // Done takes the focus away without giving it to another cell, and that counts as leaving the
    // field too.
    bar->doneItem()->trigger();
    QCOMPARE(m_form->focusedCell(), nullptr);
    QVERIFY(!bar->isVisible());
    QVERIFY(m_password->hasBeenLeft());
}

// Return acts like the bar's next item, except in the last cell, where it ends editing instead of
// staying put.
void TestNavForms::returnKeyAndTouchOnCell()
{
    m_user->textField()->setFocus();
    QTRY_VERIFY(m_user->textField()->hasFocus());
    QTest::keyClick(m_user->textField(), Qt::Key_Return);
    QCOMPARE(m_form->focusedCell(), m_password);
    QTest::keyClick(m_password->textField(), Qt::Key_Return); // last field: done
    QCOMPARE(m_form->focusedCell(), nullptr);
    // A touch on the label puts the keyboard into the row's field.
    QTest::mouseClick(m_user, Qt::LeftButton, {}, QPoint(20, TBXTextFieldCell::kRowHeight / 2));
    QCOMPARE(m_form->focusedCell(), m_user);
}

void TestNavForms::fieldKinds()
{
    QCOMPARE(m_password->textField()->echoMode(), QLineEdit::Password);
    QVERIFY(m_password->isSecureTextEntry());
    QCOMPARE(m_user->textField()->echoMode(), QLineEdit::Normal);
    QCOMPARE(m_user->textField()->placeholderText(), QString("Required"));
    m_user->setKeyboardType(TBXTextFieldCell::EmailKeyboard);
    QVERIFY(m_user->textField()->inputMethodHints() & Qt::ImhEmailCharactersOnly);
    // A keyboard type replaces the hints of the one before. If they added up, the e-mail hint
    // would still be set and the next check would fail.
    m_user->setKeyboardType(TBXTextFieldCell::AsciiKeyboard);
    QVERIFY(!(m_user->textField()->inputMethodHints() & Qt::ImhEmailCharactersOnly));
    QVERIFY(m_user->textField()->inputMethodHints() & Qt::ImhLatinOnly);
    // Labels line up: fields start at the same x.
    QCOMPARE(m_user->textField()->x(), m_password->textField()->x());
}

// A tap emits tapped whatever the colour and highlight say; those are looks that follow the form's
// validity. A receiver has to decide for itself what a tap on an invalid form does.
void TestNavForms::buttonRowTapsWhateverItsLook()
{
    auto *login = new TBXFormButtonRow("Log In");
    // Section 1 does not exist yet; adding a row to it creates it.
    m_form->addRow(login, 1);
    QCOMPARE(m_form->numberOfSections(), 2);
    QCOMPARE(m_form->rowsInSection(1), QList<QWidget *>({login}));
    // Passing login as the context object ends the connection when the row is deleted, so the
    // lambda is not called with a dangling pointer.
    connect(m_form, &TBXFormTableView::validityChanged, login, [login](bool valid) {
        login->setTextColor(valid ? TBXNavAppearance::tintColor() : QColor(Qt::lightGray));
        login->setHighlightsOnTouch(valid);
    });
    QSignalSpy taps(login, &TBXFormButtonRow::tapped);
    login->setHighlightsOnTouch(false);
    QTest::mouseClick(login, Qt::LeftButton);
    QCOMPARE(taps.count(), 1);
    m_user->setText("jan");
    m_password->setText("secret");
    // With both fields valid, validityChanged(true) has run the handler above, which switched the
    // highlight back on.
    QVERIFY(login->highlightsOnTouch());
    QTest::mouseClick(login, Qt::LeftButton);
    QCOMPARE(taps.count(), 2);
    // The button section sits below the form's section.
    QTRY_VERIFY(login->mapTo(m_form->widget(), QPoint(0, 0)).y()
                > m_password->mapTo(m_form->widget(), QPoint(0, 0)).y()
                      + TBXTextFieldCell::kRowHeight);
    grab(m_window.get(), "form-valid");
}

namespace {
// Seven titles, so rows run from 0 to 6.
QStringList places()
{
    return {"Amsterdam", "Delft", "Groningen", "Leiden", "Rotterdam", "Utrecht", "Zwolle"};
}
} // namespace

// Down, Up, End and PageUp each change the row and give one rowSelected, four in all. The second
// Up finds row 0 already selected and adds nothing.
void TestNavForms::wheelPickerKeys()
{
    auto *picker = new TBXWheelPicker(m_window.get());
    picker->setGeometry(0, 0, 375, TBXWheelPicker::kDefaultHeight);
    picker->setRowTitles(places());
    picker->show();
    QCOMPARE(picker->selectedRow(), 0);
    QSignalSpy spy(picker, &TBXWheelPicker::rowSelected);
    QTest::keyClick(picker, Qt::Key_Down);
    QCOMPARE(picker->selectedRow(), 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toInt(), 1);
    QTest::keyClick(picker, Qt::Key_Up);
    QTest::keyClick(picker, Qt::Key_Up); // already at the top: nothing more
    QCOMPARE(picker->selectedRow(), 0);
    QCOMPARE(spy.count(), 2);
    QTest::keyClick(picker, Qt::Key_End);
    QCOMPARE(picker->selectedRow(), 6);
    // From row 6 to row 0 in one press: a page reaches at least six rows.
    QTest::keyClick(picker, Qt::Key_PageUp);
    QCOMPARE(picker->selectedRow(), 0);
    QCOMPARE(spy.count(), 4);
}

void TestNavForms::wheelPickerWheelAndTouch()
{
    TBXNavAppearance::setAnimationDuration(40);
    auto *picker = new TBXWheelPicker(m_window.get());
    picker->setGeometry(0, 0, 375, TBXWheelPicker::kDefaultHeight);
    picker->setRowTitles(places());
    picker->show();
    QSignalSpy spy(picker, &TBXWheelPicker::rowSelected);
    // Qt gives wheel angles in eighths of a degree, and a common mouse notch is 120, so -240 is
    // two notches. They move the wheel from row 0 to row 2 and are reported once, not once per
    // notch.
    QWheelEvent down(QPointF(100, 100),
                     picker->mapToGlobal(QPointF(100, 100)),
                     QPoint(),
                     QPoint(0, -240),
                     Qt::NoButton,
                     Qt::NoModifier,
                     Qt::NoScrollPhase,
                     false);
    QApplication::sendEvent(picker, &down);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(picker->selectedRow(), 2);
    QVERIFY(!picker->isTurning());
    // A touch one row below the band turns that row into it.
    const int below = TBXWheelPicker::kDefaultHeight / 2 + TBXWheelPicker::kRowHeight;
    // The band lies across the middle of the picker, so half the height plus one row height hits
    // the next row: row 3 while row 2 is selected.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(100, below));
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(picker->selectedRow(), 3);
    QCOMPARE(picker->offset(), 3.0);
    grab(picker, "wheel-picker");
}

void TestNavForms::wheelPickerCancelledTurnReturnsToTheReportedRow_data()
{
    QTest::addColumn<bool>("dragging");
    QTest::newRow("settling") << false;
    QTest::newRow("finger on the wheel") << true;
}

// Cancelling goes back to the last reported row, here 1, and not to the row nearest the wheel at
// that moment, which is 4 in the drag case. No signal tells of the return.
void TestNavForms::wheelPickerCancelledTurnReturnsToTheReportedRow()
{
    QFETCH(bool, dragging);
    // Long enough that the turn started by End is still running when cancelTurning() is called.
    TBXNavAppearance::setAnimationDuration(300);
    auto *picker = new TBXWheelPicker(m_window.get());
    picker->setGeometry(0, 0, 375, TBXWheelPicker::kDefaultHeight);
    picker->setRowTitles(places());
    picker->show();
    // This turn runs to its end and makes row 1 the reported one. The spy is created after it and
    // so starts at zero.
    QTest::keyClick(picker, Qt::Key_Down);
    QTRY_VERIFY(!picker->isTurning());
    QSignalSpy spy(picker, &TBXWheelPicker::rowSelected);
    if (dragging) {
        QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(100, 150));
        // selectedRow() follows the wheel while the finger holds it: row 1 plus more than 2.5 rows
        // is past 3.5, and the nearest row is 4.
        QTest::mouseMove(picker, QPoint(100, 66), 20); // over 2.5 rows on
        QCOMPARE(picker->selectedRow(), 4);
    } else {
        QTest::keyClick(picker, Qt::Key_End);
    }
    QVERIFY(picker->isTurning());
    picker->cancelTurning();
    QVERIFY(!picker->isTurning());
    QCOMPARE(picker->offset(), 1.0);
    QCOMPARE(picker->selectedRow(), 1);
    // The finger lifting afterwards, or time passing, turns nothing.
    if (dragging)
        QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(100, 66), 5);
    // Down from row 1 must give 2. Had the old turn gone on, or the release started a new one, the
    // first signal could carry another row.
    QTest::keyClick(picker, Qt::Key_Down);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 2);
    TBXNavAppearance::setAnimationDuration(0);
}

void TestNavForms::wheelPickerDragSettlesOnARow()
{
    TBXNavAppearance::setAnimationDuration(40);
    auto *picker = new TBXWheelPicker(m_window.get());
    picker->setGeometry(0, 0, 375, TBXWheelPicker::kDefaultHeight);
    picker->setRowTitles(places());
    picker->show();
    QSignalSpy spy(picker, &TBXWheelPicker::rowSelected);
    // A slow drag up by two and a bit rows settles on the nearest row.
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(100, 150));
    // 14 moves of 5 pixels, 20 ms apart, make 70 pixels upwards at a low, steady speed.
    for (int y = 145; y >= 80; y -= 5)
        QTest::mouseMove(picker, QPoint(100, y), 20);
    // A pause before lifting: no fling.
    QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(100, 80), 150);
    QTRY_VERIFY(!picker->isTurning());
    QCOMPARE(picker->selectedRow(), 2);
    QCOMPARE(picker->offset(), 2.0);
    QCOMPARE(spy.count(), 1);
    // A quick flick travels on after the finger lifts, then settles on a row.
    spy.clear();
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(100, 150), 500);
    // Four moves of 10 pixels, 10 ms apart: four times as fast as the drag before, but only 40
    // pixels in all.
    for (int y = 140; y >= 110; y -= 10)
        QTest::mouseMove(picker, QPoint(100, y), 10);
    // Lifted after 5 ms, while the wheel still has its speed. The slow drag waited 150 ms at this
    // point and did not travel on.
    QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(100, 110), 5);
    QVERIFY(picker->isTurning());
    QTRY_VERIFY(!picker->isTurning());
    // From row 2 the finger alone ends near row 3, so a row above 3 can only come from the travel
    // after lifting.
    QVERIFY(picker->selectedRow() > 3); // the finger alone moved it just over one row
    QCOMPARE(picker->offset(), qreal(picker->selectedRow()));
    QCOMPARE(spy.count(), 1);
    // Dragged far past the end it stops on the last row.
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(100, 200));
    QTest::mouseMove(picker, QPoint(100, -400));
    QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(100, -400));
    QTRY_VERIFY(!picker->isTurning());
    QCOMPARE(picker->selectedRow(), 6);
}

// Rows set by code send no rowSelected, unlike those reached by keys, wheel or touch, so a
// receiver does not hear its own calls.
void TestNavForms::wheelPickerProgrammaticSelectionIsSilent()
{
    auto *picker = new TBXWheelPicker(m_window.get());
    picker->setRowTitles(places());
    QSignalSpy spy(picker, &TBXWheelPicker::rowSelected);
    picker->selectRow(4, false);
    QCOMPARE(picker->selectedRow(), 4);
    // With seven rows, 99 is held to the last one, 6, instead of being refused.
    picker->selectRow(99, false);
    QCOMPARE(picker->selectedRow(), 6);
    QCOMPARE(spy.count(), 0);
    // A small turn that settles back on the same row reports nothing.
    picker->setGeometry(0, 0, 375, TBXWheelPicker::kDefaultHeight);
    picker->show();
    picker->selectRow(3, false);
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(100, 100));
    // 8 pixels are less than half a row, so the wheel falls back to row 3. The 300 ms before
    // lifting keep the gesture from becoming a fling.
    QTest::mouseMove(picker, QPoint(100, 92));
    QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(100, 92), 300);
    QTRY_VERIFY(!picker->isTurning());
    QCOMPARE(picker->selectedRow(), 3);
    QCOMPARE(spy.count(), 0);
}

// The selection stays within the rows there are, and -1 stands for no rows at all.
void TestNavForms::wheelPickerRowsChange()
{
    auto *picker = new TBXWheelPicker(m_window.get());
    QCOMPARE(picker->selectedRow(), -1);
    QTest::keyClick(picker, Qt::Key_Down); // no rows: nothing happens
    QCOMPARE(picker->selectedRow(), -1);
    picker->setRowTitles(places());
    picker->selectRow(5, false);
    // Row 5 no longer exists with two titles, so the selection moves to the last one, row 1.
    picker->setRowTitles({"Delft", "Leiden"});
    QCOMPARE(picker->selectedRow(), 1);
    picker->setRowTitles({});
    QCOMPARE(picker->selectedRow(), -1);
}

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestNavForms)
#include "tst_nav_forms.moc"
