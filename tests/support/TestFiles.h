#pragma once
// Whole files read and written by tests.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace tarvelo::test {

// The tests' source folder (golden files, sources read by tests). Kept out of the headers so a
// test object does not depend on where the tree is checked out.
QString TestSourceDir();

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes (replacing the file); false when it could not.
inline bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file made immutable while the object lives: not even its owner, nor the administrator,
// may rename, remove or change it (a file a step cannot move). Set() is false where this
// process may not do so (it then changes nothing).
class TImmutableFile {
public:
    explicit TImmutableFile(const QString& path);
    ~TImmutableFile();
    TImmutableFile(const TImmutableFile&) = delete;
    TImmutableFile& operator=(const TImmutableFile&) = delete;
    bool Set() const { return set_; }

private:
    bool Flag(bool on);
    QByteArray path_;
    bool set_ = false;
};

}  // namespace tarvelo::test
