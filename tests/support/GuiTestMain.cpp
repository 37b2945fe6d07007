#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>

// Widget and GL tests need a QApplication for the whole run.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Start the accessibility bridge before any GL context exists: without a session bus its
    // first connection forks, which must not happen while the driver's threads run.
    QAccessible::isActive();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
