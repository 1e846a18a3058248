// ctest-labels: data server
// The framework version row and the full-check switch of the settings file.
#include <QFile>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Data/SystemStructure.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {
namespace {

// Every test starts with program version 8, the full check off and no settings file. The factory
// is shared and outlives the test, so TearDown sets its version and switch back for whatever runs
// next.
class SystemVersionTest : public TDatabaseTest {
protected:
    void SetUp() override {
        SystemObjectFactory().Version = 8;
        SystemObjectFactory().FullCheck = false;
        QFile::remove(TAppEnvironment::Instance().SettingsFilePath());
        TAppEnvironment::Instance().Reset();
    }
    void TearDown() override {
        SystemObjectFactory().Version = 2;
        SystemObjectFactory().FullCheck = false;
    }
    // A list tells apart what a single value could not: empty means no row, and two items would
    // mean a duplicate.
    QStringList SistemaRow() {
        return db.Column(QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME = 'SISTEMA'"));
    }
    // A file that cannot be opened gives the same empty list as an empty one. Blank lines are
    // dropped, so indexes count filled lines only.
    QStringList SettingsLines() {
        QFile f(TAppEnvironment::Instance().SettingsFilePath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split(QChar('\n'), Qt::SkipEmptyParts);
    }
};

// The row is written only once the full check's declarations are made (the check
// calls StoreSystemVersion then), so a start interrupted before runs it all again.
TEST_F(SystemVersionTest, AMissingRowMeansAFullCheckAndIsInsertedAfterIt) {
    EXPECT_TRUE(SystemObjectFactory().CheckSystemVersion(-1));
    EXPECT_TRUE(SystemObjectFactory().FullCheck);
    EXPECT_TRUE(SistemaRow().isEmpty());
    EXPECT_TRUE(StoreSystemVersion(db.Manager(), 8));
    EXPECT_EQ(SistemaRow(), QStringList{QStringLiteral("8")});
}

TEST_F(SystemVersionTest, ADifferentStoredVersionMeansAFullCheckAndIsOverwrittenAfterIt) {
    db.Exec(QStringLiteral("INSERT INTO REGISTERED_CLASSES (CLASSNAME, CURRENT_VERSION) VALUES ('SISTEMA', 5)"));
    // The stored version is passed in by the caller, so the 5 here has to match the row inserted
    // above. It differs from 8, which asks for the full check but leaves the row alone.
    EXPECT_TRUE(SystemObjectFactory().CheckSystemVersion(5));
    EXPECT_TRUE(SystemObjectFactory().FullCheck);
    EXPECT_EQ(SistemaRow(), QStringList{QStringLiteral("5")});
    EXPECT_TRUE(StoreSystemVersion(db.Manager(), 8));
    // One item with 8 shows that the row was updated, not joined by a second one.
    EXPECT_EQ(SistemaRow(), QStringList{QStringLiteral("8")});
}

TEST_F(SystemVersionTest, AnEqualVersionTakesTheSwitchFromTheSettingsFile) {
    // The key is matched in any case but the value is not: only a capital T turns the check on.
    const struct {
        const char* line;
        bool fullCheck;
    } cases[] = {
        {"CHECKCLASSES=T", true}, {"CHECKCLASSES=t", false}, {"checkclasses=T", true}, {"CHECKCLASSES=F", false}};
    for (const auto& c : cases) {
        // The first case leaves the switch on, so without this reset a check that never cleared it
        // would go unnoticed.
        SystemObjectFactory().FullCheck = false;
        db.WriteSettings({QString::fromLatin1(c.line)});
        // The result speaks only of the version, so it stays false even where the file turns the
        // full check on.
        EXPECT_FALSE(SystemObjectFactory().CheckSystemVersion(8));
        EXPECT_EQ(SystemObjectFactory().FullCheck, c.fullCheck) << c.line;
    }
    EXPECT_TRUE(SistemaRow().isEmpty()) << "an equal version writes nothing";
}

TEST_F(SystemVersionTest, AMissingClauseIsAppendedOnceWithItsComments) {
    db.WriteSettings({QStringLiteral("DB=/datos/base.fdb")});
    SystemObjectFactory().CheckSystemVersion(8);
    SystemObjectFactory().CheckSystemVersion(8);
    const QStringList lines = SettingsLines();
    // The five lines are the DB line, three comment lines and the clause; a second append would
    // make more. ASSERT stops here, before the indexes below could run past a shorter list.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1],
              QStringLiteral("# La clausula CHECKCLASSES fuerza, si se asigna como valor T, que se verifique la "
                             "estructura"));
    EXPECT_EQ(lines[4], QStringLiteral("CHECKCLASSES=F"));

    // A clause that is commented out counts as present, so nothing is appended.
    db.WriteSettings({QStringLiteral("# CHECKCLASSES=F")});
    SystemObjectFactory().CheckSystemVersion(8);
    EXPECT_EQ(SettingsLines(), QStringList{QStringLiteral("# CHECKCLASSES=F")});
}

// The clause is added only to a file that exists; SetUp has removed it, so a file found here would
// be the check's own doing.
TEST_F(SystemVersionTest, NoSettingsFileIsCreatedForTheSwitch) {
    EXPECT_FALSE(SystemObjectFactory().CheckSystemVersion(8));
    EXPECT_FALSE(SystemObjectFactory().FullCheck);
    EXPECT_FALSE(QFile::exists(TAppEnvironment::Instance().SettingsFilePath()));
}

}  // namespace
}  // namespace tarvelo::test
