#include "Platform/Script/ScriptLexer.h"

#include <charconv>
#include <cmath>
#include <string>

#include "Platform/Script/ScriptError.h"

namespace tarvelo {

namespace {

struct TReserved {
    const char* word;
    TTokenKind kind;
};

const TReserved kReserved[] = {
    {"and", TTokenKind::And},       {"begin", TTokenKind::Begin},   {"case", TTokenKind::Case},
    {"const", TTokenKind::Const},   {"div", TTokenKind::Div},       {"do", TTokenKind::Do},
    {"downto", TTokenKind::Downto}, {"else", TTokenKind::Else},     {"end", TTokenKind::End},
    {"for", TTokenKind::For},       {"function", TTokenKind::Function}, {"if", TTokenKind::If},
    {"mod", TTokenKind::Mod},       {"not", TTokenKind::Not},       {"of", TTokenKind::Of},
    {"or", TTokenKind::Or},         {"procedure", TTokenKind::Procedure}, {"repeat", TTokenKind::Repeat},
    {"string", TTokenKind::String}, {"then", TTokenKind::Then},     {"to", TTokenKind::To},
    {"until", TTokenKind::Until},   {"var", TTokenKind::Var},       {"while", TTokenKind::While},
    {"xor", TTokenKind::Xor},
};

bool IsIdentStart(QChar c) { return c == QChar('_') || c.isLetter(); }
bool IsIdentPart(QChar c) { return c == QChar('_') || c.isLetterOrNumber(); }
bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

[[noreturn]] void Fail(TScriptErrorCode code, const QString& message, int position) {
    throw TScriptError(code, message, position);
}

}  // namespace

QString TokenKindText(TTokenKind kind) {
    switch (kind) {
        case TTokenKind::EndOfText: return QStringLiteral("fin del texto");
        case TTokenKind::Identifier: return QStringLiteral("un identificador");
        case TTokenKind::IntegerLiteral:
        case TTokenKind::RealLiteral: return QStringLiteral("un número");
        case TTokenKind::StringLiteral: return QStringLiteral("una cadena");
        case TTokenKind::Plus: return QStringLiteral("'+'");
        case TTokenKind::Minus: return QStringLiteral("'-'");
        case TTokenKind::Star: return QStringLiteral("'*'");
        case TTokenKind::Slash: return QStringLiteral("'/'");
        case TTokenKind::Equal: return QStringLiteral("'='");
        case TTokenKind::NotEqual: return QStringLiteral("'<>'");
        case TTokenKind::Less: return QStringLiteral("'<'");
        case TTokenKind::LessEqual: return QStringLiteral("'<='");
        case TTokenKind::Greater: return QStringLiteral("'>'");
        case TTokenKind::GreaterEqual: return QStringLiteral("'>='");
        case TTokenKind::LeftParen: return QStringLiteral("'('");
        case TTokenKind::RightParen: return QStringLiteral("')'");
        case TTokenKind::Comma: return QStringLiteral("','");
        case TTokenKind::Semicolon: return QStringLiteral("';'");
        case TTokenKind::Colon: return QStringLiteral("':'");
        case TTokenKind::Assign: return QStringLiteral("':='");
        case TTokenKind::Dot: return QStringLiteral("'.'");
        case TTokenKind::DotDot: return QStringLiteral("'..'");
        default: break;
    }
    for (const auto& r : kReserved)
        if (r.kind == kind) return QStringLiteral("'%1'").arg(QLatin1String(r.word));
    return QString();
}

std::vector<TToken> TScriptLexer::Tokenize(const QString& source) {
    std::vector<TToken> tokens;
    const int n = source.size();
    int i = 0;
    auto at = [&](int k) { return k < n ? source[k] : QChar(); };
    while (true) {
        // Blanks and the three kinds of comment.
        while (i < n) {
            const QChar c = source[i];
            if (c.unicode() <= ' ' || c.isSpace()) {
                ++i;
            } else if (c == QChar('{')) {
                const int close = source.indexOf(QChar('}'), i + 1);
                if (close < 0) Fail(TScriptErrorCode::UnterminatedComment, QStringLiteral("Comentario sin terminar"), i);
                i = close + 1;
            } else if (c == QChar('(') && at(i + 1) == QChar('*')) {
                const int close = source.indexOf(QLatin1String("*)"), i + 2);
                if (close < 0) Fail(TScriptErrorCode::UnterminatedComment, QStringLiteral("Comentario sin terminar"), i);
                i = close + 2;
            } else if (c == QChar('/') && at(i + 1) == QChar('/')) {
                while (i < n && source[i] != QChar('\n') && source[i] != QChar('\r')) ++i;
            } else {
                break;
            }
        }
        TToken t;
        t.position = i;
        if (i >= n) {
            tokens.push_back(t);
            return tokens;
        }
        const QChar c = source[i];
        if (IsIdentStart(c)) {
            int j = i + 1;
            while (j < n && IsIdentPart(source[j])) ++j;
            t.text = source.mid(i, j - i);
            t.kind = TTokenKind::Identifier;
            for (const auto& r : kReserved) {
                if (t.text.compare(QLatin1String(r.word), Qt::CaseInsensitive) == 0) {
                    t.kind = r.kind;
                    break;
                }
            }
            i = j;
        } else if (IsDigit(c)) {
            int j = i;
            while (j < n && IsDigit(source[j])) ++j;
            bool real = false;
            // "1..5" is a range, so a point makes a real only when a digit follows it.
            if (at(j) == QChar('.') && IsDigit(at(j + 1))) {
                real = true;
                ++j;
                while (j < n && IsDigit(source[j])) ++j;
            }
            if (at(j) == QChar('e') || at(j) == QChar('E')) {
                real = true;
                int k = j + 1;
                if (at(k) == QChar('+') || at(k) == QChar('-')) ++k;
                if (!IsDigit(at(k))) Fail(TScriptErrorCode::InvalidNumber, QStringLiteral("Número no válido"), i);
                while (k < n && IsDigit(source[k])) ++k;
                j = k;
            }
            if (j < n && IsIdentPart(source[j]))
                Fail(TScriptErrorCode::InvalidNumber, QStringLiteral("Número no válido"), i);
            const std::string digits = source.mid(i, j - i).toStdString();
            double value = 0;
            const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (res.ec != std::errc() || !std::isfinite(value))
                Fail(TScriptErrorCode::InvalidNumber, QStringLiteral("Número fuera de rango"), i);
            // Whole numbers beyond 32 bits stay exact as reals (up to 2^53).
            t.whole = !real;
            if (!real && value <= 2147483647.0) {
                t.kind = TTokenKind::IntegerLiteral;
                std::from_chars(digits.data(), digits.data() + digits.size(), t.integer);
            } else {
                t.kind = TTokenKind::RealLiteral;
                t.real = value;
            }
            i = j;
        } else if (c == QChar('\'')) {
            int j = i + 1;
            QString value;
            while (true) {
                if (j >= n || source[j] == QChar('\n') || source[j] == QChar('\r'))
                    Fail(TScriptErrorCode::UnterminatedString, QStringLiteral("Cadena sin terminar"), i);
                if (source[j] == QChar('\'')) {
                    if (at(j + 1) == QChar('\'')) {
                        value += QChar('\'');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += source[j++];
            }
            t.kind = TTokenKind::StringLiteral;
            t.text = value;
            i = j;
        } else {
            const QChar d = at(i + 1);
            int len = 1;
            switch (c.unicode()) {
                case '+': t.kind = TTokenKind::Plus; break;
                case '-': t.kind = TTokenKind::Minus; break;
                case '*': t.kind = TTokenKind::Star; break;
                case '/': t.kind = TTokenKind::Slash; break;
                case '=': t.kind = TTokenKind::Equal; break;
                case '(': t.kind = TTokenKind::LeftParen; break;
                case ')': t.kind = TTokenKind::RightParen; break;
                case ',': t.kind = TTokenKind::Comma; break;
                case ';': t.kind = TTokenKind::Semicolon; break;
                case '<':
                    if (d == QChar('>')) {
                        t.kind = TTokenKind::NotEqual;
                        len = 2;
                    } else if (d == QChar('=')) {
                        t.kind = TTokenKind::LessEqual;
                        len = 2;
                    } else {
                        t.kind = TTokenKind::Less;
                    }
                    break;
                case '>':
                    if (d == QChar('=')) {
                        t.kind = TTokenKind::GreaterEqual;
                        len = 2;
                    } else {
                        t.kind = TTokenKind::Greater;
                    }
                    break;
                case ':':
                    if (d == QChar('=')) {
                        t.kind = TTokenKind::Assign;
                        len = 2;
                    } else {
                        t.kind = TTokenKind::Colon;
                    }
                    break;
                case '.':
                    if (d == QChar('.')) {
                        t.kind = TTokenKind::DotDot;
                        len = 2;
                    } else {
                        t.kind = TTokenKind::Dot;
                    }
                    break;
                default:
                    Fail(TScriptErrorCode::InvalidCharacter, QStringLiteral("Carácter no válido: %1").arg(c), i);
            }
            i += len;
        }
        t.length = i - t.position;
        tokens.push_back(std::move(t));
    }
}

}  // namespace tarvelo
