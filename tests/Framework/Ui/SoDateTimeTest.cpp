// Date and time controls: empty states, month and year modes, the time picker's
// blank format, one change per date-time write, keys that empty them.
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>

#include "Framework/Core/SystemProperty.h"
#include "Framework/Ui/SoDateTime.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

// Drives the date, time and date-time controls and reads back their value, shown text, colours and
// focus. Values are day numbers: the whole part is the day and the fraction is the time of day, so
// 45000.5 is noon on 15/03/2023. Being empty is a state of its own beside the value, since an
// empty control and a time of midnight both read 0. Tests that depend on focus put the control in
// a THostWindow and call ShowActive before SetFocus, because key handling and blank display depend
// on which widget has the focus.
TEST(SoDate, ClearHidesAndAValueShows) {
    TsoDate c;
    c.SetFontColor(Qt::darkBlue);
    int changes = 0;
    // Adds 1 only when the sender is the control itself, so a change reported in the name of an
    // inner editor would leave the count at 0.
    c.OnChange = [&](QObject* s) { changes += s == &c; };
    c.Clear();
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.Date(), 0.0);
    EXPECT_TRUE(c.DateEdit()->IsBlankText());
    // The blank mask is still in the editor; it is hidden by drawing it in the background colour.
    EXPECT_EQ(c.ShownTextColor(), c.Color());
    EXPECT_EQ(changes, 1);

    // Day numbers count from 30/12/1899, which makes 45000 the 15th of March 2023.
    c.SetDate(45000);
    EXPECT_FALSE(c.IsEmpty());
    EXPECT_EQ(c.DateEdit()->text(), QStringLiteral("15/03/2023"));
    EXPECT_EQ(c.Date(), 45000.0);
    // The font colour was set before Clear, so the control has to remember it while the text is
    // hidden and bring it back with the value.
    EXPECT_EQ(c.ShownTextColor(), QColor(Qt::darkBlue));

    // Below 1 is the empty date.
    c.SetDate(0.5);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.Date(), 0.0);
}

TEST(SoDate, IncompleteOrInvalidTextReadsZero) {
    TsoDate c;
    // In order: a day that February lacks, a year of two digits, a blank day, and zeros that fill
    // the mask but name no date.
    for (const char* text : {"31/02/2024", "15/03/20", "  /03/2024", "00/00/0000"}) {
        c.DateEdit()->setText(QString::fromLatin1(text));
        EXPECT_EQ(c.Date(), 0.0) << text;
        EXPECT_TRUE(c.IsEmpty()) << text;
    }
    // 2024 is a leap year, so the 29th of February passes where the 31st above did not.
    c.DateEdit()->setText(QStringLiteral("29/02/2024"));
    EXPECT_EQ(c.Date(), EncodeDate(2024, 2, 29));
}

TEST(SoDate, MonthAndYearModes) {
    THostWindow host;
    TsoDate c(&host);
    host.ShowActive();
    c.SetDate(EncodeDate(2024, 3, 15));
    // Changing the mode keeps the month and year but drops the day: 15 March 2024 now reads as 1
    // March.
    c.SetEditMode(sdmMonth);
    ASSERT_NE(c.MonthList(), nullptr);
    ASSERT_NE(c.YearEdit(), nullptr);
    EXPECT_EQ(c.MonthList()->currentText(), QStringLiteral("Marzo"));
    EXPECT_EQ(c.YearEdit()->Value(), 2024.0);
    EXPECT_EQ(c.Date(), EncodeDate(2024, 3, 1));
    EXPECT_EQ(c.MonthList()->count(), 12);
    // The list counts from 0, so index 8 is the ninth month.
    EXPECT_EQ(c.MonthList()->itemText(8), QStringLiteral("Septiembre"));
    // The year sits at the right edge, 53 wide, after the list in the tab order.
    EXPECT_EQ(c.YearEdit()->width(), 53);
    EXPECT_EQ(RectIn(c.YearEdit(), &c).right(), c.width() - 1);
    // Focus given to the control lands on the month list, and one Tab then moves on to the year.
    c.SetFocus();
    EXPECT_EQ(QApplication::focusWidget(), c.MonthList());
    QTest::keyClick(c.MonthList(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), c.YearEdit());

    c.SetDate(EncodeDate(1999, 12, 31));
    EXPECT_EQ(c.Date(), EncodeDate(1999, 12, 1));
    // A written zero and Clear both leave the control empty but look different: zero selects the
    // first month, while Clear selects none and blanks the year.
    c.SetDate(0);
    EXPECT_EQ(c.MonthList()->currentIndex(), 0);
    EXPECT_EQ(c.Date(), 0.0);  // year 0 has no date
    EXPECT_TRUE(c.IsEmpty());
    c.Clear();
    EXPECT_EQ(c.MonthList()->currentIndex(), -1);
    EXPECT_EQ(c.YearEdit()->text(), QString());

    c.SetEditMode(sdmYear);
    // Year mode keeps only the year, so 9 July 2031 becomes 1 January. The switch back to date
    // mode shows that reduced date, as the day and month are gone.
    c.SetDate(EncodeDate(2031, 7, 9));
    EXPECT_EQ(c.Date(), EncodeDate(2031, 1, 1));
    c.SetEditMode(sdmDate);
    EXPECT_EQ(c.DateEdit()->text(), QStringLiteral("01/01/2031"));
}

TEST(SoDate, DeleteOrBackspaceOnTheWholeDateEmpties) {
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        // Host and control are built anew for each key, so the second key also starts from a full
        // date.
        THostWindow host;
        TsoDate c(&host);
        host.ShowActive();
        c.SetDate(45000);
        c.SetFocus();
        int keyDowns = 0;
        // The control acts on the key itself, yet the handler must still hear of it, and just
        // once.
        c.OnKeyDown = [&](QObject*, int&, Qt::KeyboardModifiers) { ++keyDowns; };
        c.DateEdit()->selectAll();
        QTest::keyClick(c.DateEdit(), key);
        EXPECT_TRUE(c.IsEmpty());
        EXPECT_TRUE(c.DateEdit()->IsBlankText());
        EXPECT_EQ(keyDowns, 1);
    }
}

// The digits typed into an empty date show at once, not only once the date is whole.
TEST(SoDate, TypingIntoAnEmptyDateShowsTheDigitsAsTyped) {
    THostWindow host;
    TsoDate c(&host);
    host.ShowActive();
    c.Clear();
    c.SetFocus();
    // The mask holds its separators already, so typing from position 0 needs digits only: 01072025
    // fills 01/07/2025.
    c.DateEdit()->setCursorPosition(0);
    QTest::keyClicks(c.DateEdit(), QStringLiteral("0"));
    EXPECT_NE(c.ShownTextColor(), c.Color());
    QTest::keyClicks(c.DateEdit(), QStringLiteral("107"));
    // Day and month are in but the year is not, so the control still counts as empty although its
    // digits are visible. Colour must therefore not be tied to IsEmpty alone.
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_NE(c.ShownTextColor(), c.Color());
    QTest::keyClicks(c.DateEdit(), QStringLiteral("2025"));
    EXPECT_FALSE(c.IsEmpty());
    EXPECT_EQ(c.Date(), EncodeDate(2025, 7, 1));
    EXPECT_NE(c.ShownTextColor(), c.Color());
}

TEST(SoDate, CalendarOnF4) {
    THostWindow host;
    TsoDate c(&host);
    host.ShowActive();
    c.SetDate(EncodeDate(2024, 5, 10));
    c.SetFocus();
    QTest::keyClick(c.DateEdit(), Qt::Key_F4);
    QWidget* popup = c.DateEdit()->CalendarPopup();
    // Stops here if F4 opened nothing, since the lines below use the pointer.
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("Seleccione la fecha"));
    auto* calendar = popup->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 5, 10));
    // Emitting the signal stands in for a mouse click on the 20th; the control must take the date
    // from it.
    emit calendar->clicked(QDate(2024, 5, 20));
    EXPECT_EQ(c.Date(), EncodeDate(2024, 5, 20));
}

TEST(SoDate, RefreshFromADateProperty) {
    TDateProperty p(nullptr);
    TsoDate c;
    c.SetTag(&p);
    // SetTag gives the control its property and SetControl gives the property its control. With
    // both in place, SetAsDate and Clear reach the control without a refresh call here.
    p.SetControl(&c);
    p.SetAsDate(EncodeDate(2020, 1, 31));
    EXPECT_EQ(c.Date(), EncodeDate(2020, 1, 31));
    p.Clear();
    EXPECT_TRUE(c.IsEmpty());
}

// ------------------------------------------------------------------- TsoTime

TEST(SoTime, ValueIsTheFractionOfTheDay) {
    TsoTime c;
    c.SetTime(0.75);
    EXPECT_DOUBLE_EQ(c.Time(), 0.75);
    EXPECT_EQ(c.Picker()->ShownText(), QStringLiteral("18:00"));
    // The day part is dropped: 45000.25 leaves 0.25, a quarter of 24 hours, hence 06:00.
    c.SetTime(45000.25);
    EXPECT_DOUBLE_EQ(c.Time(), 0.25);
    EXPECT_EQ(c.Picker()->ShownText(), QStringLiteral("06:00"));
    EXPECT_FALSE(c.IsEmpty());
}

TEST(SoTime, BlankWhileEmptyAndNotFocused) {
    THostWindow host;
    TsoTime c(&host), other(&host);
    other.move(0, 40);
    host.ShowActive();
    // The focus has to be elsewhere before Clear, because a focused picker shows 00:00 even when
    // it is empty.
    other.SetFocus();
    c.SetTime(0.5);
    c.Clear();
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.Picker()->ShownText(), QString());
    c.SetFocus();
    EXPECT_EQ(c.Picker()->ShownText(), QStringLiteral("00:00"));
    other.SetFocus();
    EXPECT_EQ(c.Picker()->ShownText(), QString());
    // Passing through the field showed 00:00 but wrote nothing, so leaving it must not turn empty
    // into midnight.
    EXPECT_TRUE(c.IsEmpty());
    // A written value shows at once, in the remembered colour.
    c.SetFontColor(Qt::blue);
    c.SetTime(0.5);
    EXPECT_EQ(c.Picker()->ShownText(), QStringLiteral("12:00"));
    EXPECT_EQ(c.ShownTextColor(), QColor(Qt::blue));
}

TEST(SoTime, DeleteOnMidnightEmptiesAndTypingShows) {
    THostWindow host;
    TsoTime c(&host);
    host.ShowActive();
    // Zero is midnight, a real value, so the picker shows 00:00 until Delete empties it.
    c.SetTime(0);
    c.SetFocus();
    ASSERT_EQ(c.Picker()->ShownText(), QStringLiteral("00:00"));
    QTest::keyClick(c.Picker(), Qt::Key_Delete);
    EXPECT_TRUE(c.IsEmpty());
    QTest::keyClick(c.Picker(), Qt::Key_0);
    QTest::keyClick(c.Picker(), Qt::Key_9);
    EXPECT_FALSE(c.IsEmpty());
    // The two digits fill the hour, and 9 hours are 9/24 = 0.375 of a day. The tolerance is in
    // days, less than a tenth of a millisecond.
    EXPECT_NEAR(c.Time(), 9.0 / 24, 1e-9);
}

TEST(SoTime, ReadOnlyDisablesThePicker) {
    TsoTime c;
    c.SetControlReadOnly(true);
    EXPECT_TRUE(c.GetReadOnly());
    // Here read-only disables the picker and takes away the tab stop; TsoDateTime keeps its time
    // part enabled instead.
    EXPECT_FALSE(c.Picker()->isEnabled());
    EXPECT_FALSE(c.GetTabStop());
    c.SetControlReadOnly(false);
    EXPECT_TRUE(c.Picker()->isEnabled());
}

// ------------------------------------------------------------------- TsoDateTime

TEST(SoDateTime, WriteRaisesOneChange) {
    TsoDateTime c;
    int changes = 0;
    c.OnChange = [&](QObject* s) { changes += s == &c; };
    // The write reaches two editors, 45000 in the date part and 0.5 in the time part, but the
    // handler must hear a single change.
    c.SetDateTime(45000.5);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c.DateEdit()->Date(), 45000.0);
    EXPECT_EQ(c.TimePart()->ShownText(), QStringLiteral("12:00"));
    EXPECT_DOUBLE_EQ(c.DateTime(), 45000.5);
    EXPECT_FALSE(c.IsEmpty());
}

TEST(SoDateTime, ClearBlanksBothParts) {
    TsoDateTime c;
    c.SetDateTime(45000.5);
    c.Clear();
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_TRUE(c.DateEdit()->IsBlankText());
    EXPECT_EQ(c.TimePart()->ShownText(), QString());
    // Click focus takes the blank time part out of the Tab order while the mouse can still enter
    // it. The next written value restores strong focus.
    EXPECT_EQ(c.TimePart()->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(c.DateTime(), 0.0);
    c.SetDateTime(45001.25);
    EXPECT_EQ(c.TimePart()->focusPolicy(), Qt::StrongFocus);
}

TEST(SoDateTime, ReadOnlyAndTabStop) {
    TsoDateTime c;
    c.SetReadOnly(true);
    EXPECT_TRUE(c.GetReadOnly());
    EXPECT_TRUE(c.DateEdit()->isReadOnly());
    // the time part is locked as the date part is, read-only rather than greyed out
    EXPECT_TRUE(c.TimePart()->isReadOnly());
    EXPECT_TRUE(c.TimePart()->isEnabled());
    c.SetTabStop(false);
    EXPECT_FALSE(c.GetTabStop());
    // read-only but not disabled, the time part must not keep the Tab key either
    EXPECT_EQ(c.TimePart()->focusPolicy(), Qt::ClickFocus);
}

TEST(SoDateTime, LayoutAndModes) {
    TsoDateTime c;
    // Date 130 wide and the time part 53 at the right edge.
    EXPECT_EQ(c.size(), QSize(283, 21));
    EXPECT_EQ(c.DateEdit()->width(), 130);
    // The time part ends at the right edge: 283 - 53 = 230.
    EXPECT_EQ(RectIn(c.TimePart(), &c), QRect(230, 0, 53, 21));
    // The mode is qualified because TsoDate's modes also have an sdmDate.
    c.SetEditMode(TsoDateTimeMode::sdmDate);
    EXPECT_TRUE(c.TimePart()->isHidden());
    // With the time part hidden the date also takes its width: 130 + 53 = 183.
    EXPECT_EQ(c.DateEdit()->width(), 183);
    c.SetDateTime(45000.5);
    EXPECT_DOUBLE_EQ(c.DateTime(), 45000.5);  // the hidden time still counts
    c.SetEditMode(TsoDateTimeMode::sdmDateTimeWithSeconds);
    EXPECT_EQ(c.TimePart()->width(), 68);
    // A day has 86400 seconds, so the added fraction is seven seconds past noon.
    c.SetDateTime(45000.5 + 7.0 / 86400);
    EXPECT_EQ(c.TimePart()->ShownText(), QStringLiteral("12:00:07"));
}

TEST(SoDateTime, BackspaceOnTheBlankMaskEmpties) {
    THostWindow host;
    TsoDateTime c(&host);
    host.ShowActive();
    c.SetDateTime(45000.5);
    // Blanking the date part directly does not empty the control, as the next check confirms; the
    // Backspace below has to do that.
    c.DateEdit()->SetBlank();
    ASSERT_FALSE(c.IsEmpty());
    c.SetFocus();
    c.DateEdit()->setCursorPosition(5);
    QTest::keyClick(c.DateEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(c.IsEmpty());
    // One digit is enough to end the empty state here, whereas TsoDate stays empty until its date
    // is whole.
    QTest::keyClicks(c.DateEdit(), QStringLiteral("1"));
    EXPECT_FALSE(c.IsEmpty());
}

TEST(SoDateTime, RefreshFromProperties) {
    TBasicProperty stamp(nullptr);
    stamp.Kind = pkDateTime;
    TsoDateTime c;
    c.SetTag(&stamp);
    stamp.SetControl(&c);
    stamp.SetAsDateTime(45000.75);
    EXPECT_DOUBLE_EQ(c.DateTime(), 45000.75);
    stamp.Clear();
    EXPECT_TRUE(c.IsEmpty());

    TDateProperty day(nullptr);
    day.Kind = pkDate;
    c.SetTag(&day);
    day.SetControl(&c);
    // A plain day carries no fraction, so the control reads exactly 45002.
    day.SetAsDate(45002);
    EXPECT_DOUBLE_EQ(c.DateTime(), 45002.0);
}

// Tab passes an empty read-only date-time field: neither of its parts holds it.
TEST(SoDateTime, TabPassesAnEmptyReadOnlyField) {
    THostWindow host;
    // The host owns and deletes the two line edits. The control is on the stack and declared after
    // the host, so it is destroyed first and leaves the host's children before the host deletes
    // them.
    auto* before = new QLineEdit(&host);
    before->setGeometry(10, 10, 100, 21);
    TsoDateTime c(&host);
    c.setGeometry(10, 40, 300, 21);
    auto* after = new QLineEdit(&host);
    after->setGeometry(10, 70, 100, 21);
    c.Clear();
    c.SetReadOnly(true);
    c.SetTabStop(false);
    host.ShowActive();
    before->setFocus();
    QApplication::processEvents();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    // The second Tab wraps round from the last field to the first, and again must not stop in the
    // read-only one.
    QTest::keyClick(after, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), before);
}
