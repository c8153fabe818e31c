// The sent-message list in the window: order, stripes, sorting by a header
// click with the header picture, and the double-click hint.
#include "WindowDriver.h"

#include "app/SentListTexts.h"
#include "base/Clock.h"
#include "base/DateTime.h"

#include <QHeaderView>

#include <clocale>
#include <cstring>

namespace {

// Adds helpers to MainWindowTest that fill the list through the form and read it back, both as
// model cells and as painted pixels.
class SentList : public MainWindowTest {
protected:
    struct Sent {
        TDateTime when;
        const char *ip, *message, *facility, *severity;
    };

    // Each row is sent through the form under a clock fixed at the row's moment, so its time stamp
    // cell is predictable.
    void SendRows(std::initializer_list<Sent> rows)
    {
        for (const Sent &row : rows) {
            // The fixed clock is released at the end of each iteration.
            Clock::ScopedFixedNow now(row.when);
            TypeInto(Field("IP"), row.ip);
            TypeInto(Field("Port"), QString::number(receiver.Port()));
            TypeInto(Field("Facility"), row.facility);
            TypeInto(Field("Severity"), row.severity);
            TypeInto(Field("Message"), row.message);
            Click(Button("SysLog Send"));
            // Waiting for the receiver makes each send finish before the next row; a failure here
            // ends only this helper, so the caller keeps running.
            ASSERT_TRUE(receiver.ReceiveBytes()) << row.message;
        }
    }

    void SendThreeRows()
    {
        // The rows are sent in the order bravo, alpha, Charlie, and two of them share a date and
        // an IP. Charlie is capitalised so that the collation, not byte order, decides its place.
        SendRows({
            {EncodeDate(2026, 3, 10) + EncodeTime(10, 0, 0, 0), "127.0.0.1", "bravo", "Kernel", "Notice"},
            {EncodeDate(2026, 4, 2) + EncodeTime(9, 0, 0, 0), "localhost", "alpha", "NTP", "Alert"},
            {EncodeDate(2026, 3, 10) + EncodeTime(11, 0, 0, 0), "127.0.0.1", "Charlie", "LPR", "Debug"},
        });
    }

    QHeaderView *Header() const { return window->TntListViewSend->horizontalHeader(); }

    void ClickColumn(int column)
    {
        // Logical column indexes are mapped to current viewport positions, so a moved section is
        // clicked where it now shows.
        const QPoint centre(Header()->sectionViewportPosition(column) + Header()->sectionSize(column) / 2,
                            Header()->height() / 2);
        QTest::mouseClick(Header()->viewport(), Qt::LeftButton, {}, centre);
    }

    QStringList Column(int column) const
    {
        QStringList cells;
        for (int row = 0; row < Rows(); ++row)
            cells << Cell(row, column);
        return cells;
    }

    // The colour a person sees in the middle of a row's Message cell.
    QColor RowColour(int row)
    {
        SentListView *list = window->TntListViewSend;
        // Grabbing the viewport reads what painting produced, not what the model holds.
        const QImage shot = list->viewport()->grab().toImage();
        // Six pixels inside the right edge of the stretched Message column, away from the
        // left-aligned text, so the pixel is row background.
        const int x = list->columnViewportPosition(2) + list->columnWidth(2) - 6;
        const int y = list->rowViewportPosition(row) + list->rowHeight(row) / 2;
        return shot.pixelColor(x, y);
    }

    QPoint RowCentre(int row) const
    {
        SentListView *list = window->TntListViewSend;
        // Twenty pixels into the Message column, at the row's vertical middle.
        return {list->columnViewportPosition(2) + 20, list->rowViewportPosition(row) + list->rowHeight(row) / 2};
    }

    SentListHeader::Format Format(int column) const
    {
        return window->TntListViewSend->Header()->ItemFormat(column);
    }
};

// Checks a column against strcoll, the C library's collation for the current locale; equal
// neighbours pass in either direction.
bool InOrder(const QStringList &cells, bool ascending)
{
    for (qsizetype i = 1; i < cells.size(); ++i) {
        // The text goes to the local 8-bit encoding because strcoll compares char strings.
        const int order = std::strcoll(cells[i - 1].toLocal8Bit().constData(), cells[i].toLocal8Bit().constData());
        if (ascending ? order > 0 : order < 0)
            return false;
    }
    return true;
}

TEST_F(SentList, ColumnsHaveTheirCaptionsWidthsAndSizing)
{
    const char *captions[] = {"DateTime", "IP", "Message", "Facility", "Severity"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(window->SentMessages()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), captions[i]);
    EXPECT_GE(Header()->sectionSize(0), 100);
    EXPECT_EQ(Header()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(Header()->sectionSize(1), 80);
    EXPECT_EQ(Header()->sectionSize(3), 100);
    EXPECT_EQ(Header()->sectionSize(4), 80);
    EXPECT_EQ(Header()->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_EQ(Header()->sectionResizeMode(2), QHeaderView::Stretch);
    // The Message column takes what the others leave.
    EXPECT_EQ(Header()->length(), window->TntListViewSend->viewport()->width());
    EXPECT_TRUE(Header()->sectionsMovable());
    EXPECT_TRUE(Header()->sectionsClickable());
    EXPECT_EQ(window->TntListViewSend->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(window->TntListViewSend->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(window->TntListViewSend->showGrid());
    // There is no tooltip until a row is double-clicked.
    EXPECT_EQ(window->TntListViewSend->toolTip(), "");
}

TEST_F(SentList, TheTimeStampColumnOpensWideEnoughForWholeCaptions)
{
    // Two-digit days, months and hours, late in the year: the widest captions.
    SendRows({
        {EncodeDate(2026, 12, 28) + EncodeTime(23, 58, 58, 0), "127.0.0.1", "a", "Kernel", "Debug"},
        {EncodeDate(2026, 9, 30) + EncodeTime(10, 48, 38, 0), "127.0.0.1", "b", "Kernel", "Debug"},
        {EncodeDate(2026, 5, 13) + EncodeTime(22, 0, 1, 0), "127.0.0.1", "c", "Kernel", "Debug"},
    });
    SentListView *list = window->TntListViewSend;
    // What the cells need, globe included, as the view itself measures them.
    EXPECT_LE(static_cast<QAbstractItemView *>(list)->sizeHintForColumn(0), Header()->sectionSize(0))
        << Cell(0, 0).toStdString() << " in " << Header()->sectionSize(0) << " px";

    // Still the user's to resize.
    Header()->resizeSection(0, 60);
    // The column is not locked to its opening width.
    EXPECT_EQ(Header()->sectionSize(0), 60);
}

TEST_F(SentList, NewRowsGoOnTopWithTheGlobeInTheirCaptionCell)
{
    SendThreeRows();
    // Each new row is inserted at position 0, so the sent order is reversed.
    EXPECT_EQ(Column(2), QStringList({"Charlie", "alpha", "bravo"}));
    // Only the caption cell of column 0 carries a pixmap; the Message cell has no decoration.
    const QVariant globe = window->SentMessages()->data(window->SentMessages()->index(0, 0), Qt::DecorationRole);
    EXPECT_FALSE(globe.value<QPixmap>().isNull());
    EXPECT_FALSE(window->SentMessages()->data(window->SentMessages()->index(0, 2), Qt::DecorationRole).isValid());
}

TEST_F(SentList, StripesFollowPositionsNotRows)
{
    SendThreeRows();
    const QColor base = window->TntListViewSend->palette().color(QPalette::Base);
    const QColor blue(183, 183, 255);
    EXPECT_EQ(RowColour(0), base);
    EXPECT_EQ(RowColour(1), blue);
    EXPECT_EQ(RowColour(2), base);

    // One more row at the top shifts every earlier row down by one. Stripes are worked out from
    // positions, so each earlier row changes colour.
    SendRows({{EncodeDate(2026, 5, 1), "127.0.0.1", "delta", "Kernel", "Error"}});
    EXPECT_EQ(Cell(0, 2), "delta");
    EXPECT_EQ(RowColour(0), base);
    EXPECT_EQ(RowColour(1), blue); // "Charlie" was white, now it is blue
    EXPECT_EQ(RowColour(2), base);
    EXPECT_EQ(RowColour(3), blue);
}

TEST_F(SentList, SeverityClicksSortAscendingThenDescending)
{
    SendThreeRows();
    // The first click sorts as text: Alert, Debug, Notice. A ranking by severity would instead put
    // Notice before Debug.
    ClickColumn(4);
    EXPECT_EQ(Column(4), QStringList({"Alert", "Debug", "Notice"}));
    ClickColumn(4);
    EXPECT_EQ(Column(4), QStringList({"Notice", "Debug", "Alert"}));
}

TEST_F(SentList, EveryColumnSortsTwiceWithTheDirectionInItsHeader)
{
    SendThreeRows();
    // ResetSortState leaves every direction ascending, so the first click on each column sorts
    // ascending and the second sorts descending.
    for (int column = 0; column < 5; ++column) {
        for (bool ascending : {true, false}) {
            ClickColumn(column);
            EXPECT_TRUE(InOrder(Column(column), ascending)) << column << " " << Column(column).join(",").toStdString();
            // One image number is held for the whole header; only the sorted section shows it,
            // through its format.
            const int image = ascending ? TImageList::imUpTriangle : TImageList::imDownTriangle;
            for (int other = 0; other < 5; ++other) {
                EXPECT_EQ(Format(other), other == column ? SentListHeader::Format::TextWithImageRight
                                                         : SentListHeader::Format::TextOnly);
                EXPECT_EQ(window->TntListViewSend->Header()->ItemImage(other), image);
            }
        }
    }
}

TEST_F(SentList, EachColumnKeepsItsOwnDirection)
{
    SendThreeRows();
    ClickColumn(4); // Severity ascending
    ClickColumn(2); // Message ascending
    ClickColumn(4); // Severity continues: descending
    // Each column keeps its own direction in SortColumnDescending, so the Message sort in between
    // does not reset Severity.
    EXPECT_EQ(Column(4), QStringList({"Notice", "Debug", "Alert"}));
}

TEST_F(SentList, AMovedColumnStillSortsItsOwnCells)
{
    SendThreeRows();
    // Moving the section changes only where it shows; logical index 4 is still Severity, which
    // ClickColumn and Column address.
    Header()->moveSection(4, 0); // drag "Severity" to the front
    ClickColumn(4);
    EXPECT_EQ(Column(4), QStringList({"Alert", "Debug", "Notice"}));
}

TEST_F(SentList, ANewRowAfterASortGoesToTheTop)
{
    SendThreeRows();
    ClickColumn(2);
    // A row sent after a sort still goes to position 0 rather than to its sorted place.
    SendRows({{EncodeDate(2026, 6, 1), "127.0.0.1", "aardvark", "Kernel", "Debug"}});
    EXPECT_EQ(Cell(0, 2), "aardvark");
    EXPECT_EQ(Rows(), 4);
}

TEST_F(SentList, TimeStampsSortAsText)
{
    // Moments whose captions, in the usual short date formats, sort in
    // another order as text than in time: "2 Mar" after "10 Mar", "3/2/26"
    // after "11/1/26", "20 Jan 2027" before "3 Mar 2026"...
    const TDateTime moments[] = {
        EncodeDate(2026, 3, 2) + EncodeTime(9, 0, 0, 0),
        EncodeDate(2026, 3, 10) + EncodeTime(10, 0, 0, 0),
        EncodeDate(2026, 11, 1) + EncodeTime(8, 0, 0, 0),
        EncodeDate(2027, 1, 20) + EncodeTime(23, 0, 0, 0),
    };
    QStringList inTimeOrder;
    for (TDateTime moment : moments)
        inTimeOrder << TimeStampCaption(moment);
    // The expected order uses strcoll, the same collation that InOrder applies.
    QStringList inTextOrder = inTimeOrder;
    std::sort(inTextOrder.begin(), inTextOrder.end(), [](const QString &a, const QString &b) {
        return std::strcoll(a.toLocal8Bit().constData(), b.toLocal8Bit().constData()) < 0;
    });
    // If the captions sort as text in time order, the test cannot tell a text sort from a time
    // sort, so it skips.
    if (inTextOrder == inTimeOrder)
        GTEST_SKIP() << "this locale's captions sort as text in time order: " << inTimeOrder.join(" | ").toStdString();

    // The rows are sent one at a time in time order, so the list shows them newest first before
    // the click.
    for (TDateTime moment : moments)
        SendRows({{moment, "127.0.0.1", "m", "Kernel", "Debug"}});
    ClickColumn(0);
    EXPECT_EQ(Column(0), inTextOrder);
    // Differing from the time order shows that the column compares captions, not moments.
    EXPECT_NE(Column(0), inTimeOrder);
}

TEST_F(SentList, ClicksOnShortListsFlipTheDirectionButTouchNoHeaderUntilRowsWereCompared)
{
    // On an empty list the click still flips column 3's stored direction, but nothing is compared,
    // so SortedOnce stays false and every header keeps its plain text.
    ClickColumn(3); // empty list
    EXPECT_TRUE(SortColumnDescending[3]);
    EXPECT_FALSE(SortedOnce);
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(Format(column), SentListHeader::Format::TextOnly);

    SendThreeRows();
    // This click compares rows, sets SortedOnce, and leaves the up triangle on column 1.
    ClickColumn(1); // compares rows: ascending
    window->SentMessages()->Clear();
    ClickColumn(3); // nothing to compare: the image moves, showing the last direction
    EXPECT_EQ(Format(3), SentListHeader::Format::TextWithImageRight);
    EXPECT_EQ(Format(1), SentListHeader::Format::TextOnly);
    // The triangle stays the one left by column 1's ascending sort, the last one that compared
    // rows.
    EXPECT_EQ(window->TntListViewSend->Header()->ItemImage(3), TImageList::imUpTriangle);
}

TEST_F(SentList, DoubleClickPutsTheRowTextIntoTheHint)
{
    SendRows({{EncodeDate(2026, 3, 10), "127.0.0.1", "bravo", "Kernel", "Notice"}});
    // The hint joins IP, message, facility and severity, without the time stamp.
    QTest::mouseDClick(window->TntListViewSend->viewport(), Qt::LeftButton, {}, RowCentre(0));
    EXPECT_EQ(window->TntListViewSend->toolTip(), "127.0.0.1\r\nbravo\r\nKernel\r\nNotice\r\n");

    const QString longMessage(45, u'm');
    // This row fills IP, port, facility and severity. The 45 m's are then typed and sent as a
    // further row, which ends up on top.
    SendRows({{EncodeDate(2026, 3, 11), "127.0.0.1", "", "Kernel", "Notice"}});
    TypeInto(Field("Message"), longMessage);
    Click(Button("SysLog Send"));
    ASSERT_TRUE(receiver.ReceiveBytes());
    QTest::mouseDClick(window->TntListViewSend->viewport(), Qt::LeftButton, {}, RowCentre(0));
    EXPECT_EQ(window->TntListViewSend->toolTip(),
              "127.0.0.1\r\n" + QString(39, u'm') + "\r\n" + QString(6, u'm') + "\r\nKernel\r\nNotice\r\n");
}

TEST_F(SentList, RestingThePointerOnARowSelectsIt)
{
    SendThreeRows();
    QWidget *viewport = window->TntListViewSend->viewport();
    QTest::mouseMove(viewport, RowCentre(1));
    // Hovering selects a row only after a delay, so the test polls for up to a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->TntListViewSend->SelectedPosition() == 1; }, 1000));
    QTest::mouseMove(viewport, RowCentre(2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->TntListViewSend->SelectedPosition() == 2; }, 1000));
}

TEST_F(SentList, DoubleClickBelowTheRowsKeepsTheHint)
{
    SendRows({{EncodeDate(2026, 3, 10), "127.0.0.1", "bravo", "Kernel", "Notice"}});
    QTest::mouseDClick(window->TntListViewSend->viewport(), Qt::LeftButton, {}, RowCentre(0));
    const QString hint = window->TntListViewSend->toolTip();
    // Five pixels above the viewport's bottom, well below the only row.
    const QPoint below(20, window->TntListViewSend->viewport()->height() - 5);
    QTest::mouseDClick(window->TntListViewSend->viewport(), Qt::LeftButton, {}, below);
    // Double-clicking where there is no row clears the selection to -1, and the earlier hint
    // stays.
    EXPECT_EQ(window->TntListViewSend->SelectedPosition(), -1);
    EXPECT_EQ(window->TntListViewSend->toolTip(), hint);
}

} // namespace
