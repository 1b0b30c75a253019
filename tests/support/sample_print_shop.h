#pragma once
// A generated sample print shop in a temporary folder, for the tests that
// compare a run's reads with the reads row by row over realistic data.
#include "sample_database.h"

#include <QTemporaryDir>
#include <string>

namespace kelvora::test {

// Writes a sample database of `orders` work orders up to 2024-06-30 for the
// workstation PC1\ann into `dir`; returns its path.
inline std::string writeSamplePrintShop(const QTemporaryDir& dir, int orders = 3000)
{
    sample::SampleOptions options;
    options.outPath = dir.filePath(QStringLiteral("TOLM.mdb")).toStdString();
    options.today = {2024, 6, 30};
    options.orders = orders;
    options.host = "PC1";
    options.user = "ann";
    options.dataDir = KELVORA_DATA_DIR;
    sample::writeSampleDatabase(options);
    return options.outPath;
}

}  // namespace kelvora::test
