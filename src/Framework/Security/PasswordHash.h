#pragma once
// User passwords: salted one-way hashes of the upper-cased text (argon2id, the
// standard "$argon2id$..." text with its salt and parameters), and the upper case
// that codes and passwords share with the database's UPPER.
#include <QString>

namespace tarvelo {

// Upper case as the database's UPPER gives it on ISO8859_1 text: a Latin-1 letter
// whose capital is Latin-1 too becomes it; the others ('ß', 'ÿ', 'µ') stay as they
// are. A character beyond Latin-1 takes its simple capital.
QString UpperAsDatabase(const QString& text);

// Does the stored value have the form HashPassword writes?
bool IsPasswordHash(const QString& stored);

// The cost of new hashes (each hash keeps its own, so checks follow it). The program
// uses the interactive limits, 2 passes over 64 MiB; tests lower them so that their
// many checks take milliseconds.
struct TPasswordHashCost {
    unsigned long long passes;
    size_t memory;  // bytes
};
TPasswordHashCost InteractivePasswordHashCost();
TPasswordHashCost PasswordHashCost();
void SetPasswordHashCost(const TPasswordHashCost& cost);

// The stored form of a password: argon2id at the current cost of its upper case in
// UTF-8 with a fresh salt. Throws std::runtime_error with a Spanish text when the
// hash cannot be made (memory).
QString HashPassword(const QString& clear);

// True when `clear`, in any case, is the password `stored` was made from. A value
// that is no hash (NULL, empty, clear text) matches nothing, and answers after the
// time a real check takes.
bool VerifyPassword(const QString& clear, const QString& stored);

// Spends the time of one check and matches nothing (an unknown login code).
void VerifyAgainstNothing(const QString& clear);

// `length` random letters and digits: what overwrites a password kept in clear before
// its hash replaces it.
QString RandomFiller(int length);

// Overwrites and empties a text that held a password.
void WipeText(QString& text);

}  // namespace tarvelo
