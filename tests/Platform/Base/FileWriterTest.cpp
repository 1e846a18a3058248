// The one writer of files: a file is replaced whole or not at all, with the system's
// reason in Spanish, on a full disk (a child process with its file size limited), a
// missing folder or a folder in the file's place.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Platform/Base/FileWriter.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

namespace tarvelo {
namespace {

using test::ReadFileBytes;
using test::RunWithFileSizeLimit;
using test::WriteFileBytes;

class FileWriter : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QStringList Entries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir dir_;
};

TEST_F(FileWriter, WritesTheBytesAndKeepsNothingElse) {
    const QString path = Path("archivo.txt");
    QString reason;
    ASSERT_TRUE(WriteFileReplacing(path, "primero", &reason)) << reason.toStdString();
    ASSERT_TRUE(WriteFileReplacing(path, "segundo\r\n", &reason)) << reason.toStdString();
    EXPECT_EQ(ReadFileBytes(path), QByteArray("segundo\r\n"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("archivo.txt")});
    // an empty file is a file too
    ASSERT_TRUE(WriteFileReplacing(path, QByteArray(), &reason));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

// A full disk after the first bytes, with a file smaller than any write buffer and with
// one larger: the earlier file stays byte for byte and the new one goes.
TEST_F(FileWriter, AFullDiskKeepsTheEarlierFileAndSaysWhy) {
    const QString path = Path("F931.txt");
    const QByteArray earlier("el archivo de antes\r\n");
    struct TCase {
        const char* name;
        qint64 size;
        bool inPieces;
    };
    const std::vector<TCase> cases = {
        {"a small file", 10000, false},
        {"a large file", 300000, false},
        {"written in pieces", 10000, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileBytes(path, earlier));
        const QByteArray bytes(c.size, 'x');
        const test::TLimitedChild child = RunWithFileSizeLimit(4096, [&](QString& report) {
            if (!c.inPieces) {
                if (WriteFileReplacing(path, bytes, &report)) return 1;
                return 0;
            }
            TFileWriter file(path);
            bool ok = file.Open();
            for (int i = 0; ok && i < 100; ++i) ok = file.Write(bytes.mid(i * 100, 100));
            ok = ok && file.Commit();
            report = file.ErrorString();
            return ok ? 1 : 0;
        });
        EXPECT_EQ(child.exitCode, 0) << "the failure was not reported";
        EXPECT_EQ(child.text, QStringLiteral("el archivo supera el tamaño que el sistema permite"));
        EXPECT_EQ(ReadFileBytes(path), earlier);
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("F931.txt")});
    }
}

TEST_F(FileWriter, AWrongPlaceSaysWhyInSpanish) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("carpeta")));
    ASSERT_TRUE(WriteFileBytes(Path("archivo"), "x"));
    struct TCase {
        QString path;
        QString reason;
    };
    const std::vector<TCase> cases = {
        {Path("carpeta"), QStringLiteral("el nombre corresponde a una carpeta")},
        {Path("no-existe/salida.txt"), QStringLiteral("la carpeta no existe")},
        {Path("archivo/salida.txt"), QStringLiteral("una parte de la ruta no es una carpeta")},
        {QString(), QStringLiteral("no se indicó el nombre del archivo")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString reason;
        EXPECT_FALSE(WriteFileReplacing(c.path, "nuevo", &reason));
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_TRUE(QFileInfo(Path("carpeta")).isDir());
    EXPECT_EQ(ReadFileBytes(Path("archivo")), QByteArray("x"));
    EXPECT_EQ(Entries(), QStringList({QStringLiteral("archivo"), QStringLiteral("carpeta")}));
}

TEST_F(FileWriter, KeepsTheEarlierFilesPermissionsAndWhereALinkPoints) {
    const QString path = Path("lista.txt");
    ASSERT_TRUE(WriteFileBytes(path, "antes"));
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(WriteFileReplacing(path, "despues"));
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // a new file for the owner only when asked
    const QString secret = Path("copia.fbk");
    ASSERT_TRUE(WriteFileReplacing(secret, "datos", nullptr, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_EQ(stat(QFile::encodeName(secret).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // a link keeps pointing at the file, which gets the bytes
    const QString link = Path("enlace.txt");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(WriteFileReplacing(link, "por el enlace"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadFileBytes(path), QByteArray("por el enlace"));
}

TEST_F(FileWriter, WithoutCommitTheEarlierFileStays) {
    const QString path = Path("informe.PDF");
    ASSERT_TRUE(WriteFileBytes(path, "antes"));
    {
        TFileWriter file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("a medio escribir"));
    }
    EXPECT_EQ(ReadFileBytes(path), QByteArray("antes"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("informe.PDF")});

    // a size filled in later, at its offset
    TFileWriter file(path);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("0000 cuerpo"));
    ASSERT_TRUE(file.WriteAt(0, "0011", 4));
    EXPECT_EQ(file.Size(), 11);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadFileBytes(path), QByteArray("0011 cuerpo"));
}

}  // namespace
}  // namespace tarvelo
