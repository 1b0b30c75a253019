// main() for widget and painter tests: a QApplication on the offscreen
// platform, with numbers kept in the file notation as the program keeps them.
#include "platform/values/number_notation.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    kelvora::values::keepFileNumberNotation();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
