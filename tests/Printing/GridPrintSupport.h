#pragma once
// What the character-grid tests share: a spooler that keeps every document in memory
// (and fails where told), and the golden-file notation.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <memory>

#include "Platform/Print/RawSpooler.h"
#include "Printing/PrinterModels.h"

namespace tarvelo::test {

struct TSpooledDocument {
    QString printer;
    QString name;
    QByteArray bytes;
    bool finished = false;
    bool cancelled = false;
};

class TMemorySpooler : public IRawSpooler {
public:
    TMemorySpooler() { SetRawSpooler(this); }
    ~TMemorySpooler() override { SetRawSpooler(nullptr); }

    QList<TSpooledDocument> documents;
    TSpoolerFailure failStart = TSpoolerFailure::None;
    int failAtWrite = 0;  // the n-th write (over all documents) fails; 0 never
    bool failFinish = false;
    int writes = 0;

    std::unique_ptr<IRawDocument> StartDocument(const QString& printer, const QString& name,
                                                TSpoolerFailure* failure) override {
        *failure = failStart;
        if (failStart != TSpoolerFailure::None) return nullptr;
        documents.append({printer, name, {}, false, false});
        return std::make_unique<TDocument>(*this, int(documents.size()) - 1);
    }
    QStringList Names() const {
        QStringList names;
        for (const auto& d : documents) names.append(d.name);
        return names;
    }

private:
    class TDocument : public IRawDocument {
    public:
        TDocument(TMemorySpooler& owner, int index) : owner_(owner), index_(index) {}
        bool Write(const char* data, qint64 size) override {
            if (++owner_.writes == owner_.failAtWrite) return false;
            owner_.documents[index_].bytes.append(data, size);
            return true;
        }
        bool Finish() override {
            if (owner_.failFinish) return false;
            owner_.documents[index_].finished = true;
            return true;
        }
        void Cancel() override { owner_.documents[index_].cancelled = true; }

    private:
        TMemorySpooler& owner_;
        int index_;
    };
};

// Golden notation: line breaks of the file are not part of the bytes; a line starting
// with '#' is a comment; {Name} is that escape of the model; <27 64> are decimal bytes;
// every other character stands for itself.
inline QByteArray ExpandGolden(const QByteArray& text, const QHash<QString, QByteArray>& escapes = {}) {
    QByteArray out;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith('#')) continue;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '{') {
                const qsizetype end = line.indexOf('}', i);
                const QString name = QString::fromLatin1(line.mid(i + 1, end - i - 1));
                EXPECT_TRUE(escapes.contains(name)) << name.toStdString();
                out += escapes.value(name);
                i = end;
            } else if (c == '<') {
                const qsizetype end = line.indexOf('>', i);
                for (const QByteArray& number : line.mid(i + 1, end - i - 1).split(' '))
                    if (!number.isEmpty()) out += char(number.toInt());
                i = end;
            } else if (c != '\r') {
                out += c;
            }
        }
    }
    return out;
}

// Golden files lie in tests/Printing/golden.
inline QString GoldenPath(const QString& name) { return QStringLiteral(TARVELO_GOLDEN_DIR "/") + name; }

inline QByteArray ReadGolden(const QString& name, const QHash<QString, QByteArray>& escapes = {}) {
    QFile f(GoldenPath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return ExpandGolden(f.readAll(), escapes);
}

// Bytes as "<n n n>" for readable failures.
inline std::string Spell(const QByteArray& bytes) {
    std::string s;
    for (const char c : bytes) {
        const auto b = std::uint8_t(c);
        if (b >= 32 && b < 127 && b != '<' && b != '{')
            s += char(b);
        else
            s += "<" + std::to_string(b) + ">";
    }
    return s;
}

}  // namespace tarvelo::test
