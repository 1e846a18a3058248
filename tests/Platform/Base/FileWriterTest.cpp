// The one writer of files: a file is replaced whole or not at all, with the system's
// reason in Spanish, on a full disk (a child process with its file size limited), a
// missing folder or a folder in the file's place.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A writer killed before its Commit leaves nothing in the folder: the new file has no name
// while it is written.
TEST_F(FileWriter, AKilledWriterLeavesNothingBehind) {
    const QString path = Path("libro.pdf");
    ASSERT_TRUE(WriteFileBytes(path, "el libro de antes"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TFileWriter file(path);
        if (file.Open() && file.Write(QByteArray(100000, 'x'))) ::raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer did not get as far as its kill";
    EXPECT_EQ(ReadFileBytes(path), QByteArray("el libro de antes"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("libro.pdf")});
}

// Several files replaced as one: an earlier set of more copies goes whole; a failure on
// any file keeps every earlier one.
TEST_F(FileWriter, ASetOfFilesIsReplacedAsOne) {
    const auto copies = [&](int n, const QByteArray& bytes) {
        std::vector<std::pair<QString, QByteArray>> files;
        for (int i = 1; i <= n; ++i)
            files.emplace_back(Path("copia.") + QString::number(i), bytes + QByteArray::number(i));
        return files;
    };
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(WriteFileBytes(Path("copia.") + QString::number(i), "antes"));
    QString reason;
    ASSERT_TRUE(WriteFileSet(copies(2, "nueva "), {Path("copia.3")}, reason)) << reason.toStdString();
    EXPECT_EQ(Entries(), QStringList({QStringLiteral("copia.1"), QStringLiteral("copia.2")}));
    EXPECT_EQ(ReadFileBytes(Path("copia.1")), QByteArray("nueva 1"));
    EXPECT_EQ(ReadFileBytes(Path("copia.2")), QByteArray("nueva 2"));

    // the second file cannot be written: the first is not replaced either
    const test::TLimitedChild child = RunWithFileSizeLimit(4096, [&](QString& report) {
        std::vector<std::pair<QString, QByteArray>> files = {{Path("copia.1"), "corta"},
                                                             {Path("copia.2"), QByteArray(10000, 'y')}};
        return WriteFileSet(files, {}, report) ? 1 : 0;
    });
    EXPECT_EQ(child.exitCode, 0) << "the failure was not reported";
    EXPECT_EQ(child.text, Path("copia.2") + QStringLiteral(": el archivo supera el tamaño que el sistema permite"));
    EXPECT_EQ(Entries(), QStringList({QStringLiteral("copia.1"), QStringLiteral("copia.2")}));
    EXPECT_EQ(ReadFileBytes(Path("copia.1")), QByteArray("nueva 1"));
    EXPECT_EQ(ReadFileBytes(Path("copia.2")), QByteArray("nueva 2"));
}

// An earlier copy that cannot move (an immutable file: not even its owner may rename or
// remove it) stops the set part way: the earlier copies stay as they were, byte for byte,
// nothing hidden stays beside them, and the next writer in the folder, once the failed
// writer is gone, completes nothing.
TEST_F(FileWriter, AFailedSetKeepsTheEarlierOneAndIsNeverCompleted) {
    struct TCase {
        const char* name;
        int copies;         // of the new set
        const char* stuck;  // the earlier copy that cannot move
    };
    const std::vector<TCase> cases = {
        {"an earlier copy of the set's own names, after one moved aside", 3, "copia.2"},
        {"the first earlier copy", 3, "copia.1"},
        {"an earlier copy beyond the new set's", 2, "copia.3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : Entries()) ASSERT_TRUE(QFile::remove(Path(name.toLatin1().constData())));
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(WriteFileBytes(Path("copia.") + QString::number(i), "antes " + QByteArray::number(i)));
        const test::TImmutableFile stuck(Path(c.stuck));
        if (!stuck.Set()) GTEST_SKIP() << "this process may not make a file immutable";
        std::vector<std::pair<QString, QByteArray>> files;
        for (int i = 1; i <= c.copies; ++i)
            files.emplace_back(Path("copia.") + QString::number(i), "nueva " + QByteArray::number(i));
        const QStringList removed = c.copies < 3 ? QStringList{Path("copia.3")} : QStringList();
        // a writer of its own that ends after its failure
        const test::TLimitedChild child = RunWithFileSizeLimit(
            qint64(1) << 40, [&](QString& report) { return WriteFileSet(files, removed, report) ? 1 : 0; });
        EXPECT_EQ(child.exitCode, 0) << "the failure was not reported";
        EXPECT_EQ(child.text, Path(c.stuck) + QStringLiteral(": ") + SystemErrorText(EPERM));
        const QStringList earlier = {QStringLiteral("copia.1"), QStringLiteral("copia.2"), QStringLiteral("copia.3")};
        EXPECT_EQ(Entries(), earlier);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(ReadFileBytes(Path("copia.") + QString::number(i)), "antes " + QByteArray::number(i));

        // the next writer in the folder finds nothing of the failed set to complete
        QString reason;
        ASSERT_TRUE(WriteFileReplacing(Path("otro.txt"), "otro", &reason)) << reason.toStdString();
        EXPECT_EQ(Entries(), earlier + QStringList{QStringLiteral("otro.txt")});
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(ReadFileBytes(Path("copia.") + QString::number(i)), "antes " + QByteArray::number(i));
        ASSERT_TRUE(QFile::remove(Path("otro.txt")));
    }
}

// The database in use is never an output, by whatever name: its own path, another
// spelling, a hard link, a symbolic link; a set refuses it among its copies and among the
// earlier copies it removes. The file stays as it was; once closed it is a file like any.
TEST_F(FileWriter, TheDatabaseInUseIsNeverWritten) {
    const QString database = Path("BASE.FDB");
    ASSERT_TRUE(WriteFileBytes(database, "la base de datos"));
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(Path("enlace.fdb")).constData()), 0);
    ASSERT_TRUE(QFile::link(database, Path("simbolico.fdb")));
    SetDatabaseFileInUse(database);
    const QString refused = QStringLiteral("es la base de datos en uso (") + database + QChar(')');
    const QString folder = QFileInfo(dir_.path()).fileName();
    struct TCase {
        const char* name;
        QString path;
    };
    const std::vector<TCase> cases = {
        {"its own path", database},
        {"another spelling", dir_.path() + QStringLiteral("/../") + folder + QStringLiteral("/./BASE.FDB")},
        {"a hard link", Path("enlace.fdb")},
        {"a symbolic link", Path("simbolico.fdb")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        EXPECT_FALSE(WriteFileReplacing(c.path, "otra cosa", &reason));
        EXPECT_EQ(reason, refused);
        EXPECT_FALSE(WriteFileSet({{Path("copia.1"), "uno"}, {c.path, "dos"}}, {}, reason));
        EXPECT_TRUE(reason.endsWith(refused)) << reason.toStdString();
        EXPECT_FALSE(WriteFileSet({{Path("copia.1"), "uno"}}, {c.path}, reason));
        EXPECT_TRUE(reason.endsWith(refused)) << reason.toStdString();
        EXPECT_EQ(ReadFileBytes(database), QByteArray("la base de datos"));
        EXPECT_EQ(Entries(), QStringList({QStringLiteral("BASE.FDB"), QStringLiteral("enlace.fdb"),
                                          QStringLiteral("simbolico.fdb")}));
    }
    SetDatabaseFileInUse(QString());
    QString reason;
    EXPECT_TRUE(WriteFileReplacing(database, "otra cosa", &reason)) << reason.toStdString();
}

// A file refused by the commit guard (a tool that got a signal) is not written; the
// earlier one stays and the reason is the guard's.
TEST_F(FileWriter, TheCommitGuardRefusesAFile) {
    const QString path = Path("F931.txt");
    ASSERT_TRUE(WriteFileBytes(path, "antes"));
    SetCommitGuard([](QString& reason) {
        reason = QStringLiteral("interrumpido por una señal");
        return false;
    });
    QString reason;
    EXPECT_FALSE(WriteFileReplacing(path, "después", &reason));
    EXPECT_EQ(reason, QStringLiteral("interrumpido por una señal"));
    EXPECT_FALSE(WriteFileSet({{Path("a.1"), "x"}, {Path("a.2"), "y"}}, {}, reason));
    SetCommitGuard({});
    EXPECT_EQ(ReadFileBytes(path), QByteArray("antes"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("F931.txt")});
    EXPECT_TRUE(WriteFileReplacing(path, "después", &reason));
}

// A scratch file has no name: nothing of it shows in its folder, and it goes with the process.
TEST_F(FileWriter, AScratchFileHasNoName) {
    QString reason;
    const int fd = OpenScratchFile(dir_.path(), &reason);
    ASSERT_GE(fd, 0) << reason.toStdString();
    ASSERT_EQ(::write(fd, "datos de la liquidación", 10), 10);
    EXPECT_TRUE(Entries().isEmpty());
    QFile back(DescriptorPath(fd));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("datos de l"));
    ::close(fd);
    EXPECT_LT(OpenScratchFile(Path("no-existe"), &reason), 0);
    EXPECT_EQ(reason, QStringLiteral("la carpeta no existe"));
}

}  // namespace
}  // namespace tarvelo
