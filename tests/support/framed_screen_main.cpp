// main() for tests of what a window looks like on a given screen: the
// offscreen platform with one 1600 x 1200 screen whose windows get frames
// (2 pixels each side, as a window manager would frame them once shown).
#include "platform/values/number_notation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const QString config = QDir::temp().filePath(QStringLiteral("kelvora-framed-screen-%1.json").arg(::getpid()));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 2;
        file.write(R"({"windowFrameMargins": true,
                       "screens": [{"name": "framed", "x": 0, "y": 0, "width": 1600, "height": 1200,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    const std::string platform = "offscreen:configfile=" + config.toStdString();
    ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    int result = 0;
    {
        QApplication app(argc, argv);
        kelvora::values::keepFileNumberNotation();
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    QFile::remove(config);
    return result;
}
