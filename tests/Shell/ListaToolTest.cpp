// ctest-labels: ui
// The list tool as a new user tries it from the README, on a database file of its own:
// the seeded banks written as the list window's printout (a PDF) and as its workbook;
// what cannot be done ends with code 1 or 2 and leaves an earlier file as it was.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Platform/Export/ExportReaders.h"
#include "support/PdfTools.h"

using namespace tarvelo::test;

namespace {

// The tool beside the test programs, as a terminal runs it.
TToolRun Lista(const QStringList& arguments) {
    return RunTool(ProjectTool(QStringLiteral("tarvelo-lista")), arguments);
}

TEST(ListaTool, TheBanksAsPrintoutAndWorkbookAndWhatItRefuses) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("BASE.FDB"));
    const QString pdf = dir.filePath(QStringLiteral("bancos.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("bancos.xlsx"));

    TToolRun run = Lista({db, QStringLiteral("TBanco"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(PdfReadsClean(pdf));
    EXPECT_GE(PdfInfoField(pdf, QStringLiteral("Pages")).toInt(), 2) << "the 72 seeded banks take more than a page";
    EXPECT_TRUE(PdfInfoField(pdf, QStringLiteral("Producer")).startsWith(QStringLiteral("Brisol ERP -")));
    EXPECT_TRUE(PdfInfoField(pdf, QStringLiteral("Title")).startsWith(QStringLiteral("Banco")))
        << "the class's caption";

    run = Lista({db, QStringLiteral("TBanco"), xlsx});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    const TRows rows = ReadXlsx(xlsx);
    ASSERT_GT(rows.size(), 70u);
    int banks = 0;
    for (size_t r = 4; r < rows.size(); ++r)
        if (!rows[r].value(0).isEmpty()) ++banks;
    EXPECT_GE(banks, 72) << "a row per seeded bank";

    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
    };
    QDir(dir.path()).mkdir(QStringLiteral("carpeta.xlsx"));
    const std::vector<Case> cases = {
        {"no such class", {db, QStringLiteral("TNoExiste"), xlsx}, 2},
        {"no such filter", {db, QStringLiteral("TBanco"), xlsx, QStringLiteral("Filtro que no existe")}, 2},
        {"an output that is neither PDF nor workbook",
         {db, QStringLiteral("TBanco"), dir.filePath(QStringLiteral("b.txt"))},
         1},
        {"a folder in the workbook's place",
         {db, QStringLiteral("TBanco"), dir.filePath(QStringLiteral("carpeta.xlsx"))},
         1},
    };
    QFile kept(xlsx);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray earlier = kept.readAll();
    kept.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run = Lista(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString();
        EXPECT_FALSE(run.out.trimmed().isEmpty()) << "the reason is told";
    }
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), earlier) << "an earlier file stays as it was";
}

}  // namespace
