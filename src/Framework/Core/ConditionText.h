#pragma once
// Text helpers for SQL conditions written in terms of a class ("SELF.", "EMPRESA.").
#include <QString>

namespace tarvelo {

// Replaces every `from` that starts an identifier (not preceded by a letter, digit,
// '_' or '$') outside single-quoted literals; what an operator typed inside a
// literal is never rewritten. Case-sensitive, all occurrences.
QString ReplaceOutsideQuotes(const QString& text, const QString& from, const QString& to);

// True when every character has a place in ISO8859_1, the database's character set.
bool IsLatin1(const QString& text);

// Upper case as the database's UPPER() gives it for ISO8859_1: letters whose capital
// is itself in ISO8859_1 are raised, every other character is kept.
QString SqlUpper(const QString& text);

}  // namespace tarvelo
