/*
 * Overloads PrintTo, which gtest finds through argument-dependent lookup, so failed assertions
 * show Qt values as text. The QT_ macros put the overloads in the namespace of Qt's own classes,
 * where that lookup goes.
 */
#pragma once
// Readable gtest output for Qt values.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[';
    for (int i = 0; i < l.size(); ++i) *os << (i ? ", " : "") << '"' << l[i].toStdString() << '"';
    *os << ']';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "hex:" << b.toHex().toStdString(); }
inline void PrintTo(QChar c, std::ostream* os) { *os << '\'' << QString(c).toStdString() << '\''; }
QT_END_NAMESPACE
