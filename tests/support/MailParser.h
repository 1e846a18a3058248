#pragma once
// A mail message read by an independent parser: Python's `email` package with its
// current policy. What it found comes back as JSON.
#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "support/TestFiles.h"

namespace tarvelo::test {

// {"from": [name, address], "subject", "to": [[name, address]...], "cc", "headers": [names],
//  "dnt": the Disposition-Notification-To value or null, "type", "params": {..},
//  "body": the text when single-part, "parts": [{"type", "charset", "filename",
//  "disposition", "text" (text parts) or "hex" (others)}]}; {"error": ...} when it failed.
inline QJsonObject ParseMailWithPython(const QByteArray& message) {
    static const char* const kScript = R"PY(
import sys, json, email
from email import policy
raw = open(sys.argv[1], 'rb').read()
m = email.message_from_bytes(raw, policy=policy.default)
def addrs(name):
    h = m[name]
    if h is None:
        return []
    return [[a.display_name, a.addr_spec] for a in h.addresses]
out = {
    'from': addrs('From')[0] if m['From'] else None,
    'subject': str(m['Subject']) if m['Subject'] is not None else None,
    'to': addrs('To'), 'cc': addrs('Cc'),
    'headers': list(m.keys()),
    'dnt': str(m['Disposition-Notification-To']) if m['Disposition-Notification-To'] else None,
    'type': m.get_content_type(),
    'defects': [str(d) for d in m.defects],
}
if m.is_multipart():
    parts = []
    for p in m.iter_parts():
        d = {'type': p.get_content_type(), 'charset': p.get_content_charset(),
             'filename': p.get_filename(), 'disposition': p.get_content_disposition(),
             'defects': [str(x) for x in p.defects]}
        if p.get_content_maintype() == 'text' and p.get_content_disposition() != 'attachment':
            d['text'] = p.get_content().replace('\r\n', '\n')
        else:
            d['hex'] = p.get_payload(decode=True).hex()
        parts.append(d)
    out['parts'] = parts
else:
    out['charset'] = m.get_content_charset()
    out['body'] = m.get_content().replace('\r\n', '\n')
print(json.dumps(out))
)PY";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("message.eml"));
    const QString script = dir.filePath(QStringLiteral("parse.py"));
    WriteFileBytes(file, message);
    WriteFileBytes(script, QByteArray(kScript));
    QProcess python;
    python.start(QStringLiteral("python3"), {script, file});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QJsonObject{{QStringLiteral("error"), QString::fromUtf8(python.readAllStandardError())}};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

}  // namespace tarvelo::test
