#pragma once
// A mail message written as MIME: UTF-8 throughout, subject and names in RFC 2047
// words, the text quoted-printable, files base64 with their names quoted (RFC 2231
// beyond ASCII). One part typed as given without files, else multipart/mixed with the
// text first and the files in order. Blind copies are never written.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tarvelo {

struct TMailAddress {
    QString name;
    QString address;
};

struct TMailFile {
    QString fileName;
    QByteArray content;
};

struct TMailMessage {
    QString subject;
    TMailAddress from;
    QString readReceiptTo;  // the "Disposition-Notification-To" address; empty: none
    QList<TMailAddress> to;
    QList<TMailAddress> cc;
    QString contentType;  // of the text; empty gives "text/plain"
    QString body;
    QList<TMailFile> files;
};

// The message with CR LF line ends, dated `date`, identified by `messageId` (without
// the angle brackets).
QByteArray WriteMimeMessage(const TMailMessage& message, const QDateTime& date, const QString& messageId);
// A new identifier at the sender's domain.
QString NewMessageId(const QString& senderAddress);
// The content type of a file by its extension; "application/octet-stream" otherwise.
QString ContentTypeOfFile(const QString& fileName);

// ---- the pieces, for tests
// A header phrase or text: as it is when printable ASCII, else RFC 2047 B words.
QByteArray EncodeHeaderText(const QString& text);
// "name <address>" with the name quoted or encoded; the bare address without a name.
QByteArray EncodeAddress(const TMailAddress& address);
// Quoted-printable with CR LF hard breaks (any line break of the text becomes one).
QByteArray EncodeQuotedPrintable(const QString& text);

}  // namespace tarvelo
