// ctest-labels: data
// Column layouts: the stored text of an entry, reading damaged or short rows, the
// storage under the operator and group, and what the dialog's choices do.
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>

#include "Framework/Ui/GridConfig.h"
#include "Framework/Ui/GridConfigDialog.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Used with kOperator as the key of the stored rows: Load and Save are given only the group, while
// the owner comes from the database manager.
const QString kGroup = QStringLiteral("BROWSE:TbPersona");
const QString kOperator = QStringLiteral("OPERADOR-DE-PRUEBA-001");

// Every entry starts 50 wide, so a test that expects another width sets it afterwards. The default
// sort of -1 means "no criterion" and has to be written explicitly, because a new entry holds 0,
// which would make it a first criterion.
TGridColConfig* Add(TGridConfig& config, const QString& name, bool visible, int sort = -1, int direction = 0) {
    TGridColConfig* c = config.AddColumn();
    c->PropertyName = name;
    c->Caption = name;
    c->Visible = visible;
    c->Width = 50;
    c->SortPosition = sort;
    c->Direction = direction;
    return c;
}

QStringList Names(const TGridConfig& config) {
    QStringList out;
    for (int i = 0; i < config.Count(); ++i) out << config.GetColumn(i)->PropertyName;
    return out;
}

TEST(GridColConfig, StoredText) {
    TGridConfig config;
    TGridColConfig* c = Add(config, QStringLiteral("NOMBRE"), true, 0, 1);
    c->Alignment = 1;
    c->Width = 80;
    // The fields are the quoted name, alignment, visibility, width, sort position and direction,
    // separated by semicolons. Visible is written as -1 and hidden as 0, not as 1 and 0.
    EXPECT_EQ(c->AsText(), QStringLiteral("'NOMBRE';1;-1;80;0;1"));
    c->PropertyName = QStringLiteral("O'BRIEN");
    c->Visible = false;
    // A quote inside the name is doubled, so the reader can tell it from the closing quote;
    // reading the text back must give the single quote again.
    EXPECT_EQ(c->AsText(), QStringLiteral("'O''BRIEN';1;0;80;0;1"));
    TGridColConfig* back = config.AddColumn();
    back->FromText(c->AsText());
    EXPECT_EQ(back->PropertyName, QStringLiteral("O'BRIEN"));
    EXPECT_FALSE(back->Visible);
    EXPECT_EQ(back->Width, 80);
    // a new entry is all zero: left, hidden, width 0, first criterion, ascending
    TGridColConfig* fresh = config.AddColumn();
    EXPECT_EQ(fresh->AsText(), QStringLiteral("'';0;0;0;0;0"));
}

// Each field falls back on its own. In 'X';z;si;ancho;?;1 the four unreadable numbers become 0,
// yet the final 1 is still read as the direction. A semicolon between the quotes belongs to the
// name, so 'A;B' does not shift the fields after it.
TEST(GridColConfig, ReadingShortOrDamagedRows) {
    struct Case {
        const char* text;
        const char* name;
        int alignment;
        bool visible;
        int width, sort, direction;
    } cases[] = {
        {"'NOMBRE';1;-1;80;0;1", "NOMBRE", 1, true, 80, 0, 1},
        {"'NOMBRE';2;-1;80", "NOMBRE", 2, true, 80, 0, 0},  // missing sort: the first criterion
        {"'NOMBRE'", "NOMBRE", 0, false, 0, 0, 0},
        {"'A;B';1;1;5;-1;0", "A;B", 1, true, 5, -1, 0},
        {"'X';z;si;ancho;?;1", "X", 0, false, 0, 0, 1},
        {"'X';0;7;10;2;0", "X", 0, true, 10, 2, 0},  // any non-zero number is visible
        {"", "", 0, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        TGridConfig config;
        TGridColConfig* c = config.AddColumn();
        c->FromText(QString::fromLatin1(k.text));
        SCOPED_TRACE(k.text);
        EXPECT_EQ(c->PropertyName, QString::fromLatin1(k.name));
        EXPECT_EQ(c->Alignment, k.alignment);
        EXPECT_EQ(c->Visible, k.visible);
        EXPECT_EQ(c->Width, k.width);
        EXPECT_EQ(c->SortPosition, k.sort);
        EXPECT_EQ(c->Direction, k.direction);
    }
}

TEST(GridConfig, VisibilityIndexesAndSortCriteria) {
    TGridConfig config;
    TGridColConfig* a = Add(config, QStringLiteral("A"), true, 1);
    TGridColConfig* b = Add(config, QStringLiteral("B"), false, 0);
    TGridColConfig* c = Add(config, QStringLiteral("C"), true, 0, 1);
    TGridColConfig* d = Add(config, QStringLiteral("D"), true);
    d->Excluded = true;
    // The visible index skips hidden entries: A is 0, B is not counted and C is 1, although C sits
    // at index 2 in the full list.
    EXPECT_EQ(c->VisibleIndex(), 1);
    EXPECT_EQ(c->GetIndex(), 2);
    EXPECT_EQ(config.SortColumnCount(), 2) << "a hidden entry's criterion does not count";
    // Count and lookup treat hidden entries differently. The count takes only A and C, but looking
    // up position 0 finds the hidden B, because it stands before C, which has the same position.
    EXPECT_EQ(config.SortColumn(0), b) << "the first entry with the position";
    EXPECT_EQ(config.FindColumn(QStringLiteral("a")), nullptr) << "names compare exactly";
    EXPECT_EQ(config.GetColumn(7), nullptr);
    config.ClearSort();
    EXPECT_EQ(a->SortPosition, -1);
    EXPECT_EQ(b->SortPosition, -1);
    // every entry hidden: all of them show, but never an excluded one
    a->Visible = c->Visible = false;
    // IsVisible depends on the whole layout, not just on the entry's own flag: A and B both have
    // Visible false here and still report true. D's flag is still true, but being excluded it does
    // not count as a visible entry, otherwise A and B would stay hidden.
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(b->IsVisible());
    EXPECT_FALSE(d->IsVisible());
    // The number is the target index; the entries from there on move back by one, so A, B, C, D
    // becomes C, A, B, D.
    config.MoveColumn(QStringLiteral("C"), 0);
    EXPECT_EQ(Names(config), QStringList({"C", "A", "B", "D"}));
    config.RemoveColumn(a);
    EXPECT_EQ(Names(config), QStringList({"C", "B", "D"}));
}

// Every case starts from the same layout: X excluded with position 2, A at 0, B at 1 descending,
// and C hidden without a criterion. Criteria are renumbered without gaps, so when B is dropped in
// the third case, C moves from second choice to position 0. An entry that loses its criterion also
// loses its direction: B starts with 1 and ends with 0 wherever it is no longer chosen. X keeps
// its 2 throughout.
TEST(GridConfig, TheDialogsChoices) {
    struct Criterion {
        const char* name;
        bool descending;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, bool>> listed;
        Criterion criteria[3];
        const char* expected;  // name:sort:direction:visible in the new order
    } cases[] = {
        {"same column first and third, descending on the third",
         {{"A", true}, {"B", true}, {"C", true}},
         {{"B", false}, {nullptr, false}, {"B", true}},
         "A:-1:0:1 B:0:1:1 C:-1:0:1 X:2:0:0"},
        {"a third without second and first closes the gaps",
         {{"C", true}, {"A", true}, {"B", true}},
         {{nullptr, false}, {nullptr, false}, {"A", false}},
         "C:-1:0:1 A:0:0:1 B:-1:0:1 X:2:0:0"},
        {"an unticked column loses its criterion",
         {{"A", true}, {"B", false}, {"C", true}},
         {{"B", false}, {"C", true}, {nullptr, false}},
         "A:-1:0:1 B:-1:0:0 C:0:1:1 X:2:0:0"},
        {"all unticked: every column shows and keeps its criterion",
         {{"A", false}, {"B", false}, {"C", false}},
         {{"A", false}, {nullptr, false}, {nullptr, false}},
         "A:0:0:0 B:-1:0:0 C:-1:0:0 X:2:0:0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TGridConfig config;
        Add(config, QStringLiteral("X"), true, 2)->Excluded = true;  // a key column: moved last, hidden, kept
        Add(config, QStringLiteral("A"), true, 0);
        Add(config, QStringLiteral("B"), true, 1, 1);
        Add(config, QStringLiteral("C"), false);
        TGridConfig::TChoice choice;
        // The choice holds pointers to the layout's own entries, so it must be applied to the same
        // layout, while those entries still exist.
        for (const auto& [name, ticked] : k.listed)
            choice.listed.emplace_back(config.FindColumn(QString::fromLatin1(name)), ticked);
        for (int p = 0; p < 3; ++p) {
            // A null name leaves the slot as TChoice initialised it, which stands for no criterion
            // at that level.
            if (k.criteria[p].name) choice.criteria[p] = config.FindColumn(QString::fromLatin1(k.criteria[p].name));
            choice.descending[p] = k.criteria[p].descending;
        }
        config.ApplyChoice(choice);
        QStringList got;
        for (int i = 0; i < config.Count(); ++i) {
            const TGridColConfig* c = config.GetColumn(i);
            got << QStringLiteral("%1:%2:%3:%4")
                       .arg(c->PropertyName)
                       .arg(c->SortPosition)
                       .arg(c->Direction)
                       .arg(int(c->Visible));
        }
        EXPECT_EQ(got.join(QChar(' ')), QString::fromLatin1(k.expected));
    }
}

TEST(GridConfigDialog, ListsTheEntriesAndHandsBackTheChoice) {
    TGridConfig config;
    Add(config, QStringLiteral("X"), true)->Excluded = true;
    Add(config, QStringLiteral("A"), true, 0, 1);
    Add(config, QStringLiteral("B"), false);
    Add(config, QStringLiteral("C"), true);
    TfrmGridConfig dialog(config);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configuración de Grilla"));
    QListWidget* list = dialog.ColumnList();
    // An assertion that stops the test, because the lines below dereference items by row and would
    // crash on a shorter list.
    ASSERT_EQ(list->count(), 3) << "the excluded entry is not listed";
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    // criteria offer the visible columns after "* NINGUNA *"
    EXPECT_EQ(dialog.Criterion(0)->count(), 3);
    EXPECT_EQ(dialog.Criterion(0)->itemText(0), QStringLiteral("* NINGUNA *"));
    // The dialog opens with the layout's current sorting: A has position 0 and direction 1, so it
    // is preselected as first criterion with descending checked. No entry has position 1, so the
    // second criterion rests on the "none" item at index 0.
    EXPECT_EQ(dialog.Criterion(0)->currentText(), QStringLiteral("A"));
    EXPECT_TRUE(dialog.Descending(0)->isChecked());
    EXPECT_EQ(dialog.Criterion(1)->currentIndex(), 0);
    // moving: nothing at the ends, the moved item stays selected
    list->setCurrentRow(0);
    // Row 0 cannot go up, so A stays; the next call swaps it with B, giving B, A, C. That order is
    // what the applied choice must show at the end, with the excluded X behind it although it was
    // added first.
    dialog.MoveSelected(-1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("A"));
    dialog.MoveSelected(1);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("A"));
    list->setCurrentRow(2);
    dialog.MoveSelected(1);
    EXPECT_EQ(list->currentRow(), 2);
    list->item(2)->setCheckState(Qt::Unchecked);
    dialog.Criterion(1)->setCurrentIndex(2);  // C, now unticked: no criterion
    config.ApplyChoice(dialog.Choice());
    EXPECT_EQ(Names(config), QStringList({"B", "A", "C", "X"}));
    EXPECT_EQ(config.FindColumn(QStringLiteral("C"))->SortPosition, -1);
    // X was added as visible; applying the choice clears the flag of an entry the dialog never
    // listed.
    EXPECT_FALSE(config.FindColumn(QStringLiteral("X"))->Visible);
    EXPECT_EQ(config.SortColumn(0)->PropertyName, QStringLiteral("A"));
}

class GridConfigStorage : public TDatabaseTest {
protected:
    void SetUp() override { db.Manager().OperatorUuid = kOperator; }
    // The keys sort as text, not by number: COLUMN_COUNT comes before COL_0 because U precedes the
    // underscore, and COL_10 would come before COL_2.
    QStringList Rows(const QString& group = kGroup) {
        return db.Column(QStringLiteral("SELECT CLAVE || '=' || VALOR FROM CONFIGURACION WHERE PROPIETARIO='%1' AND "
                                        "GRUPO='%2' ORDER BY CLAVE")
                             .arg(kOperator, group));
    }
};

TEST_F(GridConfigStorage, SavedUnderTheOperatorAndReadBack) {
    TGridConfig config;
    config.Load(kGroup);
    EXPECT_EQ(config.Count(), 0) << "no rows: an empty layout";
    TGridColConfig* c = Add(config, QStringLiteral("NOMBRE"), true, 0, 1);
    c->Alignment = 1;
    c->Width = 80;
    Add(config, QStringLiteral("LEGAJO"), false);
    ASSERT_TRUE(config.Save(kGroup, true));
    EXPECT_EQ(Rows(), QStringList({"COLUMN_COUNT=2", "COL_0='NOMBRE';1;-1;80;0;1", "COL_1='LEGAJO';0;0;50;-1;0"}));
    TGridConfig back;
    back.Load(kGroup);
    EXPECT_EQ(Names(back), QStringList({"NOMBRE", "LEGAJO"}));
    EXPECT_EQ(back.GetColumn(0)->AsText(), c->AsText());
    // another operator sees nothing of it
    db.Manager().OperatorUuid = QStringLiteral("OTRO-OPERADOR-00000001");
    // The layout still holds two entries from the previous Load, so a count of 0 also shows that
    // loading replaces the entries and does not append to them.
    back.Load(kGroup);
    EXPECT_EQ(back.Count(), 0);
}

// Save rewrites the count and the rows it needs but deletes none. After twelve entries there are
// 12 rows plus the count, 13 in all; saving seven sets the count to 7, and Load stops there.
TEST_F(GridConfigStorage, SevenSavedAfterTwelveLeaveTheRestUnread) {
    TGridConfig config;
    for (int i = 0; i < 12; ++i) Add(config, QStringLiteral("P%1").arg(i), true);
    ASSERT_TRUE(config.Save(kGroup, true));
    // Removing from the end keeps the remaining indexes valid; going upwards would skip entries as
    // the list closes up.
    for (int i = 11; i >= 7; --i) config.RemoveColumn(config.GetColumn(i));
    ASSERT_TRUE(config.Save(kGroup, true));
    EXPECT_EQ(Rows().size(), 13) << "COL_7 to COL_11 stay";
    TGridConfig back;
    back.Load(kGroup);
    EXPECT_EQ(back.Count(), 7);
}

TEST_F(GridConfigStorage, RowsWithoutANameAreDroppedAndDeleteEmptiesTheGroup) {
    // The rows are inserted directly to get a state Save would not produce: the count says 4,
    // COL_1 has an empty name and COL_2 does not exist. Load must go on past the gap to reach
    // COL_3. Quotes in the values are doubled for the SQL literal, and the key makes each UUID
    // distinct.
    for (const auto& [key, value] :
         {std::pair{"COLUMN_COUNT", "4"}, {"COL_0", "'A';0;-1;10"}, {"COL_1", "''"}, {"COL_3", "'D';2;0;30;1;1"}})
        db.Exec(QStringLiteral("INSERT INTO CONFIGURACION (UUID, PROPIETARIO, GRUPO, CLAVE, VALOR) VALUES "
                               "('%1', '%2', '%3', '%4', '%5')")
                    .arg(QStringLiteral("K") + QLatin1String(key), kOperator, kGroup, QLatin1String(key),
                         QString::fromLatin1(value).replace(QChar('\''), QStringLiteral("''"))));
    TGridConfig config;
    config.Load(kGroup);
    EXPECT_EQ(Names(config), QStringList({"A", "D"})) << "the empty and the missing row are dropped";
    EXPECT_EQ(config.GetColumn(0)->SortPosition, 0) << "a row ending after the width sorts first";
    config.Delete(kGroup);
    EXPECT_TRUE(Rows().isEmpty());
    config.Load(kGroup);
    EXPECT_EQ(config.Count(), 0);
}

TEST_F(GridConfigStorage, AGroupLongerThanTheColumnIsCutTheSameWayEverywhere) {
    // The name has 7 + 60 = 67 characters. Save, Load and Delete must shorten it identically: if
    // one differed, the layout would not be found again or its rows would survive the deletion.
    const QString longGroup = QStringLiteral("BROWSE:") + QString(60, QChar('X'));
    TGridConfig config;
    Add(config, QStringLiteral("A"), true);
    ASSERT_TRUE(config.Save(longGroup, true));
    TGridConfig back;
    back.Load(longGroup);
    EXPECT_EQ(back.Count(), 1);
    // Deletion is done through an object other than the one that saved, since it acts on the
    // stored rows of the group.
    back.Delete(longGroup);
    back.Load(longGroup);
    EXPECT_EQ(back.Count(), 0);
}

}  // namespace
