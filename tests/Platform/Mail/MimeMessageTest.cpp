// Messages written here and read back by Python's own mail parser: every name, the
// subject, the text and the files come back as they went.
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "Platform/Mail/MimeMessage.h"
#include "support/MailParser.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The seed fixes the whole sequence, so a failing run can be repeated with the same bytes. The
// values run from 0 to 255, so zero bytes, line ends and bytes that are not valid UTF-8 can all
// turn up in a file.
QByteArray Bytes(int size, int seed) {
    QByteArray b;
    QRandomGenerator random(static_cast<quint32>(seed));
    while (b.size() < size) b += static_cast<char>(random.bounded(256));
    return b;
}

// The date and the message id are constants, so the raw text depends on the message alone. The
// checks here do not stop the test: the parsed object is returned even after one fails, and the
// caller's own checks still run. Splitting at the line feed leaves the carriage return on each
// line, hence a limit of 999 for 998 characters.
QJsonObject Parse(const TMailMessage& m) {
    const QByteArray raw = WriteMimeMessage(m, QDateTime(QDate(2026, 3, 14), QTime(12, 30), QTimeZone(-3 * 3600)),
                                            QStringLiteral("abc@example.com"));
    const QJsonObject parsed = ParseMailWithPython(raw);
    EXPECT_FALSE(parsed.contains(QStringLiteral("error")))
        << parsed.value(QStringLiteral("error")).toString().toStdString();
    // A missing "defects" key would also read as an empty array, so it is the "error" check before
    // this one that reports a failed parse.
    EXPECT_TRUE(parsed.value(QStringLiteral("defects")).toArray().isEmpty()) << raw.left(2000).toStdString();
    // no line longer than the standard's 998 characters
    for (const QByteArray& line : raw.split('\n')) EXPECT_LE(line.size(), 999);
    return parsed;
}

// The form in which the parser gives a sender or recipient: "from" is one such pair, while "to"
// and "cc" are arrays of them.
QJsonArray Pair(const QString& name, const QString& address) { return QJsonArray{name, address}; }

TEST(MimeMessage, NamesSubjectAndTextComeBackExact) {
    // Longer than the 998 characters a line may have, so the body has to be encoded in a way that
    // breaks it up, or the length check in Parse fails.
    const QString longLine(1000, QChar('x'));
    struct Case {
        QString subject;
        QString fromName;
        QString toName;
        QString body;
    };
    // The second case has a comma and quotes inside names, lines made only of dots, and a space
    // and tab before a line end. The third subject takes 60 x 2 + 1 + 40 x 3 = 241 bytes in UTF-8,
    // too many for one encoded word, and its body has a bare line feed and a bare carriage return.
    // The last case leaves all the texts empty.
    const Case cases[] = {
        {QStringLiteral("Recibo"), QStringLiteral("Liquidaciones"), QStringLiteral("Ana"), QStringLiteral("Hola")},
        {QStringLiteral("Año 2026: recibo de señor Núñez"), QStringLiteral("Pérez, José"),
         QStringLiteral("Muñoz \"Pepe\""),
         QStringLiteral("Línea uno\r\n.\r\n..\r\n") + longLine + QStringLiteral("\r\nfin = 3 \t\r\n")},
        {QString(60, QChar(u'ñ')) + QStringLiteral(" ") + QString(40, QChar(u'€')), QStringLiteral("Smith, John"),
         QStringLiteral("O'Brien; Ltd <x>"), QStringLiteral("é\nà\rü")},
        {QString(), QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject.toStdString());
        TMailMessage m;
        m.subject = c.subject;
        m.from = {c.fromName, QStringLiteral("origen@example.com")};
        m.to = {{c.toName, QStringLiteral("ana@example.com")}};
        m.body = c.body;
        const QJsonObject p = Parse(m);
        EXPECT_EQ(p.value(QStringLiteral("subject")).toString(), c.subject);
        EXPECT_EQ(p.value(QStringLiteral("from")).toArray(), Pair(c.fromName, QStringLiteral("origen@example.com")));
        EXPECT_EQ(p.value(QStringLiteral("to")).toArray(),
                  QJsonArray{Pair(c.toName, QStringLiteral("ana@example.com"))});
        EXPECT_EQ(p.value(QStringLiteral("type")).toString(), QStringLiteral("text/plain"));
        EXPECT_EQ(p.value(QStringLiteral("charset")).toString(), QStringLiteral("utf-8"));
        // The pairs must be replaced first: done the other way round, each "\r\n" would become two
        // line ends. So "é\nà\rü" is expected as three lines, and the empty body as a single line
        // end.
        QString body = c.body;
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
        // the parser gives the text with a line end after its last line
        EXPECT_EQ(p.value(QStringLiteral("body")).toString(), body.endsWith(QChar('\n')) ? body : body + QChar('\n'));
    }
}

TEST(MimeMessage, FilesFollowTheTextInOrderByteForByte) {
    TMailMessage m;
    m.subject = QStringLiteral("Recibos");
    m.from = {QStringLiteral("RRHH"), QStringLiteral("origen@example.com")};
    m.to = {{QString(), QStringLiteral("a@example.com")}};
    m.cc = {{QStringLiteral("Copia"), QStringLiteral("c@example.com")}};
    m.readReceiptTo = QStringLiteral("origen@example.com");
    m.contentType = QStringLiteral("text/html");
    m.body = QStringLiteral("<p>Adjuntos</p>");
    // The names hold non-ASCII letters, a semicolon and quotes. One file is empty, and the text
    // file ends in "\r\n", which would show any conversion of line ends.
    const QList<TMailFile> files = {{QStringLiteral("recibo ñandú.pdf"), Bytes(100 * 1024, 1)},
                                    {QStringLiteral("a;b \"c\".txt"), QByteArrayLiteral("texto\r\n")},
                                    {QStringLiteral("vacío.bin"), QByteArray()},
                                    {QStringLiteral("planilla.xlsx"), Bytes(77, 2)}};
    m.files = files;
    const QJsonObject p = Parse(m);
    EXPECT_EQ(p.value(QStringLiteral("type")).toString(), QStringLiteral("multipart/mixed"));
    EXPECT_EQ(p.value(QStringLiteral("dnt")).toString(), QStringLiteral("origen@example.com"));
    EXPECT_EQ(p.value(QStringLiteral("cc")).toArray(),
              QJsonArray{Pair(QStringLiteral("Copia"), QStringLiteral("c@example.com"))});
    const QJsonArray parts = p.value(QStringLiteral("parts")).toArray();
    // Four files and the text make five parts. The test has to stop here on another count, because
    // the loop below takes parts by index.
    ASSERT_EQ(parts.size(), 1 + files.size());
    EXPECT_EQ(parts[0].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("text/html"));
    EXPECT_EQ(parts[0].toObject().value(QStringLiteral("text")).toString(), QStringLiteral("<p>Adjuntos</p>\n"));
    // In the same order as the files. Those are given only a name and a content, so the type has
    // to be worked out from these.
    const char* const types[] = {"application/pdf", "text/plain", "application/octet-stream",
                                 "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"};
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].fileName.toStdString());
        const QJsonObject part = parts[i + 1].toObject();
        EXPECT_EQ(part.value(QStringLiteral("filename")).toString(), files[i].fileName);
        EXPECT_EQ(part.value(QStringLiteral("disposition")).toString(), QStringLiteral("attachment"));
        EXPECT_EQ(part.value(QStringLiteral("type")).toString(), QString::fromLatin1(types[i]));
        EXPECT_EQ(QByteArray::fromHex(part.value(QStringLiteral("hex")).toString().toLatin1()), files[i].content);
    }
}

TEST(MimeMessage, OnlyTheHeadersOfTheMessageAreWritten) {
    TMailMessage m;
    m.subject = QStringLiteral("x");
    m.from = {QString(), QStringLiteral("origen@example.com")};
    m.to = {{QString(), QStringLiteral("a@example.com")}};
    const QJsonObject p = Parse(m);
    QStringList headers;
    // Joined into one string, a missing, an extra or a misplaced header fails the same comparison.
    // With no copy recipients, receipt address or files set, none of them may leave a header.
    for (const QJsonValue& h : p.value(QStringLiteral("headers")).toArray()) headers << h.toString();
    EXPECT_EQ(headers.join(QChar(' ')),
              QStringLiteral("Date From Subject To Message-ID MIME-Version Content-Type Content-Transfer-Encoding"));
    // A key that is absent reads as undefined, not as null, so the parser has to report the
    // receipt address explicitly as null.
    EXPECT_TRUE(p.value(QStringLiteral("dnt")).isNull());
}

}  // namespace
