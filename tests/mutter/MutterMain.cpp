#include <QGuiApplication>

#include <gtest/gtest.h>

#include <clocale>

// The application on the Xwayland of the Mutter that scripts/mutter-run
// started, on that session's bus.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
