#include <gtest/gtest.h>

#include <QCoreApplication>

// Controller tests need an event loop object but no display.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
