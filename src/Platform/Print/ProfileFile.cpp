/*
 * Parses an INI file once, in the constructor, and answers lookups from memory, so later changes
 * to the file are not seen. ReadString and ReadInteger share FindValue, which searches the section
 * found by FindSection. Repeated names are all stored; the search stops at the first match. Quotes
 * come off only when a value is read.
 */
#include "Platform/Print/ProfileFile.h"

#include <QFile>
#include <limits>

#include "Platform/Base/NumberText.h"

namespace tarvelo {

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString Unquoted(QString value) {
    value = value.trimmed();
    // At least two characters, so that a lone quote is not taken for both ends. Blanks inside the
    // quotes survive, as trimming came before.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first) return value.mid(1, value.size() - 2);
    }
    return value;
}

}  // namespace

TProfileFile::TProfileFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    exists_ = true;
    const QString text = QString::fromLatin1(file.readAll());
    // Points into sections_; an append may move the elements, so it is taken anew after each one.
    TSection* current = nullptr;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();  // also drops the carriage return of CR LF files
        if (line.isEmpty()) continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            // Without a closing bracket the rest of the line is the name: "[abc" opens section
            // abc.
            const QString name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString();
            sections_.append(TSection{name, {}});
            current = &sections_.back();
            continue;
        }
        // Values before the first section header belong nowhere and are dropped.
        if (!current) continue;
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines with no '=' (-1) or no name before it (0). The first '=' splits, so "a=b=c"
        // gives a the value "b=c".
        if (eq <= 0) continue;
        current->values.append({line.left(eq).trimmed().toString(), line.mid(eq + 1).toString()});
    }
}

const TProfileFile::TSection* TProfileFile::FindSection(const QString& section) const {
    for (const TSection& s : sections_)
        if (SameName(s.name, section)) return &s;
    return nullptr;
}

const QString* TProfileFile::FindValue(const QString& section, const QString& name) const {
    // Only the first section of a name counts, as in the profile files.
    const TSection* s = FindSection(section);
    if (!s) return nullptr;
    for (const auto& value : s->values)
        if (SameName(value.first, name)) return &value.second;
    return nullptr;
}

bool TProfileFile::HasSection(const QString& section) const { return FindSection(section) != nullptr; }

QString TProfileFile::ReadString(const QString& section, const QString& name, const QString& defaultValue) const {
    const QString* value = FindValue(section, name);
    return value ? Unquoted(*value) : defaultValue;
}

int TProfileFile::ReadInteger(const QString& section, const QString& name, int defaultValue) const {
    const QString* value = FindValue(section, name);
    if (!value) return defaultValue;
    qint64 number = 0;
    // Held in 64 bits until the range is checked: 3000000000 gives the default instead of a
    // wrapped int.
    if (!ReadWrittenInteger(Unquoted(*value), number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(number);
}

}  // namespace tarvelo
