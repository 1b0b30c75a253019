#include "platform/db/jet_dialect.h"

namespace kelvora::db {

void registerJetFunctions(sqlite3*)
{
}

}  // namespace kelvora::db
