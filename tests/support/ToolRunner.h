#pragma once
// Running a program as a test's child: the project's own command-line tools (from the
// tools folder beside the test programs) and the outside readers the tests check files with.
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarvelo::test {

struct TToolRun {
    int exitCode = -1;
    QString out;
};

inline TToolRun RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    TToolRun run;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A tool of this project, by its file name ("tarvelo-f931").
inline QString ProjectTool(const QString& name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/") + name;
}

// What the tool wrote to its standard output and error, each as its non-empty lines.
struct TProjectToolRun {
    int exitCode = -1;
    QStringList out, err;
};

inline TProjectToolRun RunProjectTool(const QString& name, const QStringList& arguments) {
    QProcess tool;
    tool.start(ProjectTool(name), arguments);
    TProjectToolRun run;
    if (!tool.waitForFinished(300000)) return run;
    run.exitCode = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput()).split(QChar('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(tool.readAllStandardError()).split(QChar('\n'), Qt::SkipEmptyParts);
    return run;
}

}  // namespace tarvelo::test
