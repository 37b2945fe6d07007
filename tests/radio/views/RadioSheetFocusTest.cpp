#include "RadioViewHarness.h"

#include "platform/views/SheetHost.h"
#include "radio/views/RadioLibraryView.h"

#include "../../support/FocusRings.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace tess::testing {
namespace {

// The Radio sheet as the main window presents it: it opens with a visible focus and every stop
// of its Tab round shows the keyboard.
TEST(RadioSheetFocusTest, TheSheetOpensWithAVisibleFocusAndRingsEveryTabStop) {
    RadioViewHarness h;
    QWidget window;
    window.resize(1080, 762);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30'000));
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    auto* sheet = new RadioLibraryView(h.radio(), h.presets(), h.services, [] {});
    SheetHost::of(&window)->present(sheet);
    h.settle();
    // Opened while idle, the sheet reloads the library: it comes back unchanged.
    if (!h.library.directories.empty()) {
        RadioStationDirectory same;
        same.stations = h.radio().stations();
        FakeSongSource::answer(h.library.directories, h.library.directories.size() - 1,
                               RadioResult<RadioStationDirectory>(same));
        h.settle();
    }
    if (!h.library.catalogues.empty() && h.radio().catalog()) {
        FakeSongSource::answer(h.library.catalogues, h.library.catalogues.size() - 1,
                               RadioResult<RadioCatalog>(*h.radio().catalog()));
        h.settle();
    }
    QApplication::processEvents();
    expectVisibleFocusAlongTabChain(window, "the Radio sheet");
}

}  // namespace
}  // namespace tess::testing
