#include "Framework/Data/QueryRunner.h"

namespace tarvelo {

// Until the data manager is in place nothing can be run.
bool RunSelect(TSystemData*, const QString&, const std::vector<TSystemPropertyKind>&, TQueryResult&) { return false; }
bool RunCount(TSystemData*, const QString&, qint64&) { return false; }

}  // namespace tarvelo
