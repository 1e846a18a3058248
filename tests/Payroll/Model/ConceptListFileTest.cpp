// The concept list file without a database: the fixed-width line, the name it is
// written under and the writing itself, compared with a file made by hand.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Payroll/Model/CaExportacionConceptos.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

namespace tarvelo::test {
namespace {

// Checks the steps from a query row to a file on disk, using plain strings in place of a database.
// ConceptListLine turns 19 columns into one line, ConceptListFileName derives the name from the
// chosen path, and WriteConceptListFile writes the lines under exactly the path it is given.
// Columns builds the input rows, while ReadAll and Golden fetch the bytes to compare. The last two
// tests make the writing fail and look at the message and at what is left in the folder.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A golden file that cannot be opened reads as empty bytes through ReadAll, so the comparison
// fails instead of passing unnoticed.
QString Golden(const char* name) {
    return TestSourceDir() + QStringLiteral("/Payroll/Model/golden/") + QLatin1String(name);
}

// The 19 query columns: LSD code, code, description, then 16 stored booleans.
QStringList Columns(const QString& lsd, const QString& code, const QString& description, const QString& marks) {
    // The order is fixed, because ConceptListLine goes by position: three texts, then the marks
    // from index 3 on.
    QStringList c{lsd, code, description};
    // One letter per boolean, so marks must hold 16. T gives "T", N gives a null string as a NULL
    // column would, and other letters give "F".
    for (QChar m : marks)
        c << (m == QChar('T') ? QStringLiteral("T") : m == QChar('N') ? QString() : QStringLiteral("F"));
    return c;
}

TEST(ConceptListFile, TheLineOfAConcept) {
    struct Case {
        const char* what;
        QStringList columns;
        QString expected;
    };
    // "Horas extras" has 12 letters, and 150 - 12 = 138 blanks fill the description.
    const QString blanks138(138, QChar(' '));
    // A line is the LSD code as it stands, the code filled with zeros to 10, the description
    // filled to 150, then marks in groups of 11, 1, 1, 2 and 9 with a blank after each group. The
    // 16 columns fill the first four groups and the first place of the last; the eight zeros
    // behind it have no column. Nothing is cut: an eleven-character code makes the line one
    // longer, and an empty LSD code lets the line begin with the concept code.
    const std::vector<Case> cases = {
        {"the example: repeatable, SIPA", Columns("120000", "7", "Horas extras", "TTFFFFFFFFFFFFFF"),
         "1200000000000007Horas extras" + blanks138 + "11000000000 0 0 00 000000000 "},
        // each mark in its own place: one flag at a time
        {"contribuciones SIPA", Columns("1", "1", "", "FFTFFFFFFFFFFFFF"),
         "10000000001" + QString(150, ' ') + "00100000000 0 0 00 000000000 "},
        {"AAFF after a blank", Columns("1", "1", "", "FFFFFFFFFFFTFFFF"),
         "10000000001" + QString(150, ' ') + "00000000000 1 0 00 000000000 "},
        {"FNE after a blank", Columns("1", "1", "", "FFFFFFFFFFFFTFFF"),
         "10000000001" + QString(150, ' ') + "00000000000 0 1 00 000000000 "},
        {"work risk", Columns("1", "1", "", "FFFFFFFFFFFFFTFF"),
         "10000000001" + QString(150, ' ') + "00000000000 0 0 10 000000000 "},
        {"differential contributions", Columns("1", "1", "", "FFFFFFFFFFFFFFTF"),
         "10000000001" + QString(150, ' ') + "00000000000 0 0 01 000000000 "},
        {"special contributions last", Columns("1", "1", "", "FFFFFFFFFFFFFFFT"),
         "10000000001" + QString(150, ' ') + "00000000000 0 0 00 100000000 "},
        {"NULL and anything but T are 0", Columns("1", "1", "", "NNNNNNNNNNNNNNNN"),
         "10000000001" + QString(150, ' ') + "00000000000 0 0 00 000000000 "},
        {"a code longer than 10 is kept whole", Columns("ABCDEFGHIJ", "12345678901", "x", "FFFFFFFFFFFFFFFF"),
         "ABCDEFGHIJ12345678901x" + QString(149, ' ') + "00000000000 0 0 00 000000000 "},
        {"an LSD code neither padded nor cut", Columns("", "0100", "Básico", "FFFFFFFFFFFFFFFF"),
         "0000000100Básico" + QString(144, ' ') + "00000000000 0 0 00 000000000 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ConceptListLine(c.columns), c.expected);
    }
    // 6 + 10 + 150 + 29 for the marks and their blanks. The width follows the length of the LSD
    // code, so 195 holds for six characters.
    EXPECT_EQ(ConceptListLine(Columns("120000", "7", "Horas extras", "TTFFFFFFFFFFFFFF")).size(), 195);
}

// The last extension of the file name is replaced by _1.txt: lista.tar.txt keeps lista.tar and
// becomes lista.tar_1.txt. A dot in a folder name, as in a.b, is no extension, and a final dot is
// dropped.
TEST(ConceptListFile, TheNameItIsWrittenUnder) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"/tmp/CONCEPTOS_AFIP_2010_03_31.txt", "/tmp/CONCEPTOS_AFIP_2010_03_31_1.txt"},
        {"/tmp/lista", "/tmp/lista_1.txt"},
        {"/tmp/lista.TXT", "/tmp/lista_1.txt"},
        {"/tmp/lista.", "/tmp/lista_1.txt"},
        {"/tmp/a.b/lista", "/tmp/a.b/lista_1.txt"},
        {"/tmp/a.b/lista.tar.txt", "/tmp/a.b/lista.tar_1.txt"},
    };
    for (const auto& [chosen, written] : cases) {
        SCOPED_TRACE(chosen.toStdString());
        EXPECT_EQ(ConceptListFileName(chosen), written);
    }
}

TEST(ConceptListFile, WrittenByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CONCEPTOS_AFIP_1.txt"));
    // a file of that name is replaced
    {
        // The inner scope closes this file, and so flushes it, before the writer replaces it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // 1000 bytes are more than the 390 written below, so a writer that did not cut the old
        // file would leave a tail of x.
        old.write(QByteArray(1000, 'x'));
    }
    // The first line has every mark but two off; the second has all 16 on, a two-character LSD
    // code and accented letters.
    const QStringList lines = {
        ConceptListLine(Columns("120000", "7", "Horas extras", "TTFFFFFFFFFFFFFF")),
        ConceptListLine(Columns("A1", "10", QStringLiteral("Bonificación año"), "TTTTTTTTTTTTTTTT")),
    };
    QString error;
    ASSERT_TRUE(WriteConceptListFile(path, lines, error)) << error.toStdString();
    const QByteArray written = ReadAll(path);
    EXPECT_EQ(written, ReadAll(Golden("conceptos_afip.txt")));
    // 390 bytes in Latin-1. In UTF-8 the ó and the ñ would take two bytes each and make it 392.
    EXPECT_EQ(written.size(), 195 + 2 + 191 + 2) << "one byte per character, CR LF after the last line too";
    EXPECT_TRUE(written.contains("Bonificaci\xf3n a\xf1o"));
}

TEST(ConceptListFile, AnUnwritableFolderLeavesNoFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("archivo"));
    {
        // An ordinary file takes the place of the folder, so opening a path below it fails.
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString path = notAFolder + QStringLiteral("/lista_1.txt");
    QString error;
    EXPECT_FALSE(WriteConceptListFile(path, {QStringLiteral("x")}, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("No se pudo grabar el archivo "))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    // The whole text: the path, the reason given by the system in Spanish, then advice after a CR.
    EXPECT_EQ(error, QStringLiteral("No se pudo grabar el archivo ") + path +
                         QStringLiteral(": una parte de la ruta no es una carpeta.\rVerifique que la carpeta exista y "
                                        "que tenga permiso para escribir en ella."));
}

// The disk fills while the lines are written (the concept list, and the bank file that
// goes through the same writer): the earlier file stays byte for byte, nothing else is left.
TEST(ConceptListFile, AFullDiskKeepsTheEarlierFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CONCEPTOS_1.txt"));
    // Twenty lines of 195 characters with CR LF make 20 * 197 = 3940 bytes. So little may stay in
    // a buffer, and then the failure shows up only when the buffer is flushed, not on the write
    // call.
    const QStringList lines(20, QString(195, QChar('x')));  // 3940 bytes, under any write buffer
    // Both writers return true on success and put the reason for a failure in message, so one loop
    // can check them.
    struct TCase {
        const char* what;
        std::function<bool(QString& message)> write;
        QString message;
    };
    // WriteLatin1Lines gives the bare reason; WriteConceptListFile puts the path before it and the
    // advice after it.
    const std::vector<TCase> cases = {
        {"concept list", [&](QString& m) { return WriteConceptListFile(path, lines, m); },
         QStringLiteral("No se pudo grabar el archivo ") + path +
             QStringLiteral(": el archivo supera el tamaño que el sistema permite.\rVerifique que la carpeta exista y "
                            "que tenga permiso para escribir en ella.")},
        {"lines", [&](QString& m) { return WriteLatin1Lines(path, lines, m); },
         QStringLiteral("el archivo supera el tamaño que el sistema permite")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Put back for each case, so that the second does not depend on what the first left.
        ASSERT_TRUE(WriteFileBytes(path, "anterior"));
        // The limit of 1000 bytes applies in the child, and the test process keeps its own. The
        // child turns a refused write into exit code 0, so 0 here means that the writer reported
        // the failure; its message comes back as text.
        const TLimitedChild child =
            RunWithFileSizeLimit(1000, [&](QString& report) { return c.write(report) ? 1 : 0; });
        EXPECT_EQ(child.exitCode, 0);
        EXPECT_EQ(child.text, c.message);
        EXPECT_EQ(ReadAll(path), QByteArray("anterior"));
        // Hidden files are listed as well, so a leftover temporary file with a leading dot would
        // be found.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("CONCEPTOS_1.txt")});
    }
}

}  // namespace
}  // namespace tarvelo::test
