#pragma once
// Every PDF a test writes is read back by independent readers: qpdf's structure check,
// pdfinfo's document information and page sizes, pdfimages' list and extracted pictures.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "support/ToolRunner.h"

namespace tarvelo::test {

// qpdf --check, pdfinfo and pdfimages -list all read the file without complaint.
inline ::testing::AssertionResult PdfReadsClean(const QString& path) {
    const TToolRun check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (check.exitCode != 0 || check.out.contains(QLatin1String("WARNING")))
        return ::testing::AssertionFailure() << "qpdf --check: " << check.out.toStdString();
    const TToolRun info = RunTool(QStringLiteral("pdfinfo"), {path});
    if (info.exitCode != 0 || info.out.contains(QLatin1String("Syntax")))
        return ::testing::AssertionFailure() << "pdfinfo: " << info.out.toStdString();
    const TToolRun images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    if (images.exitCode != 0 || images.out.contains(QLatin1String("Syntax")))
        return ::testing::AssertionFailure() << "pdfimages: " << images.out.toStdString();
    return ::testing::AssertionSuccess();
}

// pdfinfo's value of a field ("Title", "Page size", "Pages"...); for "Page size" of a
// page, ask with -f/-l and field "Page    N size".
inline QString PdfInfoField(const QString& path, const QString& field, const QStringList& extra = {}) {
    const TToolRun info = RunTool(QStringLiteral("pdfinfo"), extra + QStringList{path});
    for (const QString& line : info.out.split(u'\n')) {
        if (!line.startsWith(field + u':')) continue;
        return line.mid(field.size() + 1).trimmed();
    }
    return QString();
}

// The rows of pdfimages -list after its two heading lines, each split on blanks.
inline QList<QStringList> PdfImageList(const QString& path) {
    const TToolRun run = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    QList<QStringList> rows;
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) rows << lines[i].split(u' ', Qt::SkipEmptyParts);
    return rows;
}

// The faces the file embeds, as pdffonts names them, without a subset's prefix ("ABCDEF+").
inline QStringList PdfFontNames(const QString& path) {
    const TToolRun run = RunTool(QStringLiteral("pdffonts"), {path});
    QStringList names;
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QString name = lines[i].section(u' ', 0, 0);
        if (name.size() > 7 && name.at(6) == u'+') name = name.mid(7);
        if (!name.isEmpty() && !names.contains(name)) names << name;
    }
    return names;
}

// Where the program's own PDF writer places each picture, page after page: the six
// numbers of its "cm" operator (width, 0, 0, height, x, y in points). Its content streams
// are not compressed.
inline QList<QStringList> PdfPlacements(const QString& path) {
    QFile file(path);
    QList<QStringList> placements;
    if (!file.open(QIODevice::ReadOnly)) return placements;
    static const QRegularExpression cm(QStringLiteral("^(-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+) cm\\r?$"),
                                       QRegularExpression::MultilineOption);
    const QString text = QString::fromLatin1(file.readAll());
    for (QRegularExpressionMatchIterator it = cm.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        placements << QStringList{m.captured(1), m.captured(2), m.captured(3),
                                  m.captured(4), m.captured(5), m.captured(6)};
    }
    return placements;
}

// The pictures of the file as poppler decodes them (PNG), in order.
inline QList<QImage> PdfImages(const QString& path, const QString& workDir) {
    const QString root = workDir + QStringLiteral("/img");
    RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), path, root});
    QList<QImage> images;
    const QStringList files = QDir(workDir).entryList({QStringLiteral("img-*.png")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        images << QImage(workDir + u'/' + f);
        QFile::remove(workDir + u'/' + f);
    }
    return images;
}

}  // namespace tarvelo::test
