#include "support/TestFiles.h"

namespace tarvelo::test {

QString TestSourceDir() { return QStringLiteral(TARVELO_TEST_SOURCE_DIR); }

}  // namespace tarvelo::test
