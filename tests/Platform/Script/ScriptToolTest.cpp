// tarvelo-script as script writers and tests call it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct TToolRun {
    int exitCode;
    QString output;
};

// Writes the script as UTF-8 to a temporary folder that lives until the return, so the file exists
// for as long as the tool runs. Only standard output comes back, trimmed so that the final line
// break does not enter the comparisons.
TToolRun RunTool(const QString& script, const QStringList& names) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("concepto.pas"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(script.toUtf8());
    // Closing flushes the buffered text to disk; the tool would otherwise open an empty or partial
    // script.
    f.close();
    QProcess p;
    p.start(QStringLiteral(TARVELO_SCRIPT_TOOL), QStringList{path} + names);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

}  // namespace

TEST(ScriptTool, PrintsQuantityAndAmount) {
    const QString script = QStringLiteral(
        "begin\n"
        "  if HIJOS > 0 then CANTIDAD := HIJOS else CANTIDAD := 1;\n"
        "  IMPORTE := importe + Basico * 0.1;\n"
        "  if YearOf(fecha_ingreso) < 2000 then IMPORTE := IMPORTE + 0.5;\n"
        "end;");
    // IMPORTE starts at the 1 passed in, gains 1234.5 * 0.1 = 123.45, then 0.5 because 1999 is
    // before 2000: 124.95. Script and arguments differ in letter case, so names must match
    // regardless of it.
    TToolRun r = RunTool(script, {QStringLiteral("basico=1234.5"), QStringLiteral("HIJOS=2"),
                                  QStringLiteral("FECHA_INGRESO=d:1999-03-31"), QStringLiteral("IMPORTE=1")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, QStringLiteral("CANTIDAD=2 IMPORTE=124.95"));

    // Negating an amount that was not passed must print 0 and not -0, and dividing two integers
    // must keep its fraction.
    r = RunTool(QStringLiteral("begin IMPORTE := -IMPORTE; CANTIDAD := 1 / 3; end;"), {});
    EXPECT_EQ(r.output, QStringLiteral("CANTIDAD=0.3333333333333333 IMPORTE=0"));

    r = RunTool(QStringLiteral("begin\nend;"), {});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, QStringLiteral("CANTIDAD=0 IMPORTE=0"));
}

TEST(ScriptTool, ReportsErrorsWithCodeAndPosition) {
    TToolRun r = RunTool(QStringLiteral("begin IMPORTE := PREMIO; end;"), {});
    EXPECT_EQ(r.exitCode, 1);
    // The number after @ is a zero-based character offset: "begin " takes 0 to 5, "IMPORTE := " 6
    // to 16, so PREMIO stands at 17.
    EXPECT_EQ(r.output, QStringLiteral("ERROR 301: Identificador desconocido: PREMIO @17"));

    r = RunTool(QStringLiteral("begin BASICO := 1; end;"), {QStringLiteral("BASICO=5")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, QStringLiteral("ERROR 302: No se puede asignar: BASICO @6"));

    r = RunTool(QStringLiteral("begin IMPORTE := 1 +; end;"), {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, QStringLiteral("ERROR 105: Se esperaba una expresión @20"));

    // Exit code 2 separates bad arguments from script errors, which give 1: here a name without
    // "=value", then a day that February does not have.
    EXPECT_EQ(RunTool(QStringLiteral("begin end;"), {QStringLiteral("BASICO")}).exitCode, 2);
    EXPECT_EQ(RunTool(QStringLiteral("begin end;"), {QStringLiteral("F=d:2024-02-30")}).exitCode, 2);
}

TEST(ScriptTool, AnInputBeyondThirtyTwoMegabytesIsRefusedUnread) {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("grande.pas"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit; resizing sets the length without writing 32 MB of data.
        ASSERT_TRUE(f.resize(32 * 1024 * 1024 + 1));
    }
    // The device reports no useful size and never ends, so the limit has to hold without trusting
    // the reported file size.
    for (const QString& input : {QStringLiteral("/dev/zero"), big}) {
        SCOPED_TRACE(input.toStdString());
        QProcess p;
        p.start(QStringLiteral(TARVELO_SCRIPT_TOOL), QStringList{input});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError())
                        .startsWith(QStringLiteral("El archivo ") + input +
                                    QStringLiteral(" supera el tamaño máximo de 32 MB; no se leyó.\n")));
    }
}
