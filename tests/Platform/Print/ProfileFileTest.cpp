/*
 * Writes small INI files and reads them back through TProfileFile, by section and key, as text or
 * as integers. Section and key names match in any case, while values keep theirs. Whatever can't
 * be found or isn't a valid number comes back as the default the caller passed, so each lookup
 * uses a default that no stored value equals.
 */
#include "Platform/Print/ProfileFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/TestFiles.h"

namespace tarvelo {
namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    // The name is fixed, so a second call within one test would replace the first file. Bytes are
    // written as given, which lets tests choose line ends and encoding.
    QString Write(const QByteArray& bytes) {
        const QString path = dir_.filePath(QStringLiteral("printers.ini"));
        EXPECT_TRUE(test::WriteFileBytes(path, bytes));
        return path;
    }
    // Each test gets a new fixture and with it an empty folder, removed when the fixture is
    // destroyed.
    QTemporaryDir dir_;
};

// Blanks around keys and values are dropped, but a matching pair of quotes protects those inside
// it and is itself removed; a lone quote stays. Backslashes, commas and semicolons within a value
// are plain text. Of two equal keys the first counts, and byte F3 is read as ó.
TEST_F(ProfileFileTest, ValuesAreReadAsWrittenWhateverTheyHold) {
    const TProfileFile file(
        Write("; printers of the front desk\r\n"
              "[SOFTWARE\\Quillmar\\MyApp\\Printers]\r\n"
              "PrnCount=2\r\n"
              "Printer_0_Name = Caja, planta baja  \r\n"
              "printer_0_winmodel=\\\\server\\epson\r\n"
              "Printer_0_PRNNormal=27 70; 27 53\r\n"
              "Printer_1_Name=\"  Dep\xF3sito \"\r\n"
              "Printer_1_FastPort='LPT2'\r\n"
              "Printer_1_Quoted=\"half\r\n"
              "Printer_0_Name=second one is ignored\r\n"
              "[Other]\nPrnCount=9\n"));
    const QString section = QStringLiteral("software\\quillmar\\myapp\\PRINTERS");
    struct TCase {
        const char* name;
        QString expected;
    };
    const std::vector<TCase> cases = {
        {"Printer_0_Name", QStringLiteral("Caja, planta baja")},
        {"PRINTER_0_WINMODEL", QStringLiteral("\\\\server\\epson")},
        {"Printer_0_PRNNormal", QStringLiteral("27 70; 27 53")},
        {"Printer_1_Name", QStringLiteral("  Depósito ")},
        {"Printer_1_FastPort", QStringLiteral("LPT2")},
        {"Printer_1_Quoted", QStringLiteral("\"half")},
        {"Missing", QStringLiteral("ERROR")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file.ReadString(section, QString::fromLatin1(c.name), QStringLiteral("ERROR")), c.expected);
    }
    EXPECT_EQ(file.ReadInteger(section, QStringLiteral("prncount"), 0), 2);
    // The same key in another section has its own value, 9 against 2.
    EXPECT_EQ(file.ReadInteger(QStringLiteral("other"), QStringLiteral("PrnCount"), 0), 9);
    EXPECT_TRUE(file.HasSection(QStringLiteral("OTHER")));
    EXPECT_FALSE(file.HasSection(QStringLiteral("Setup")));
}

TEST_F(ProfileFileTest, NumbersMustBeWholeNumbers) {
    const TProfileFile file(
        Write("[S]\nA=5\nB=-3\nC= 7 \nD=abc\nE=5abc\nF=\nG=\"12\"\nI=+4\nJ=1.000\nK=2147483648\nL=-2147483648\n"));
    // 42 is the default, so it marks each refused text: letters, trailing letters, an empty value,
    // a point, the absent key H, and K, one above the largest int. L is the smallest int, spelled
    // as a subtraction because 2147483648 alone is not an int.
    const std::vector<std::pair<const char*, int>> cases = {{"A", 5},  {"B", -3}, {"C", 7},  {"D", 42},
                                                            {"E", 42}, {"F", 42}, {"G", 12}, {"H", 42},
                                                            {"I", 4},  {"J", 42}, {"K", 42}, {"L", -2147483647 - 1}};
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(file.ReadInteger(QStringLiteral("S"), QString::fromLatin1(name), 42), expected);
    }
}

// Opening a path with no file is not an error: reads just return their defaults, and Exists tells
// the difference.
TEST_F(ProfileFileTest, MissingFileHasNothing) {
    const TProfileFile file(dir_.filePath(QStringLiteral("none.ini")));
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(file.HasSection(QStringLiteral("Setup")));
    EXPECT_EQ(file.ReadString(QStringLiteral("Setup"), QStringLiteral("PrnCount"), QStringLiteral("x")),
              QStringLiteral("x"));
}

}  // namespace
}  // namespace tarvelo
