#pragma once
// An INI file read by the rules of the profile files the printer
// table has always been written in: section and value names without regard to case,
// the first of repeated names wins, the raw value trimmed and freed of one pair of
// enclosing quotes, Latin-1 text. Nothing inside a value is special: commas, ';' and
// backslashes are read as they are.
#include <QList>
#include <QPair>
#include <QString>

namespace tarvelo {

class TProfileFile {
public:
    explicit TProfileFile(const QString& path);  // a missing or unreadable file has no sections

    bool Exists() const { return exists_; }
    bool HasSection(const QString& section) const;
    QString ReadString(const QString& section, const QString& name, const QString& defaultValue) const;
    // The value read as a whole decimal number with an optional sign; anything else gives
    // the default.
    int ReadInteger(const QString& section, const QString& name, int defaultValue) const;

private:
    struct TSection {
        QString name;
        QList<QPair<QString, QString>> values;
    };
    const TSection* FindSection(const QString& section) const;
    const QString* FindValue(const QString& section, const QString& name) const;

    bool exists_ = false;
    QList<TSection> sections_;
};

}  // namespace tarvelo
