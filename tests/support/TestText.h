#pragma once
// Conversions the tests' assertions share.
#include <QString>
#include <string>

namespace tarvelo::test {

// A text as a failed expectation prints it.
inline std::string S(const QString& s) { return s.toStdString(); }

}  // namespace tarvelo::test
