#include <QCoreApplication>
#include <gtest/gtest.h>

// The main() of the logic tests: an application object without any window module, so nothing in
// them can reach for a widget or a font.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
