#include "platform/db/jet_dialect.h"

namespace kelvora::db {

std::string translateJetSql(std::string_view jetSql)
{
    return std::string(jetSql);
}

}  // namespace kelvora::db
