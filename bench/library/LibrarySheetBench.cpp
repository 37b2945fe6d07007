// The editor's Library sheet with the full catalogue, on the main thread as a user meets it:
// opening the sheet (made, presented over a 1440 x 940 window, laid out and painted) and one
// key typed into its search (the list filtered, its rows replaced, laid out and painted). Each
// prints the main thread's processor time (what a busy machine does not stretch) as its median
// against a reference measured in the same run: a plain sheet of the same size
// presented the same way, and a key typed into a bare text field in the same window; and against
// one frame's time at 60 Hz (16.7 ms), the target of both. Run the release build on a display:
//
//   xvfb-run -a build/release/bin/library_sheet_bench

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <time.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Samples.h"
#include "library/ProjectMPresets.h"
#include "platform/SettingsStore.h"
#include "platform/views/SheetHost.h"
#include "radio/views/TessaluvineLibraryView.h"

namespace {

using namespace tess;
using bench::median;

// The processor time the main thread has used, in microseconds.
double threadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

constexpr double kFrameMicros = 1e6 / 60.0;

// Everything the window has to do now: posted events, layouts, paints.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void type(QWidget* field, const QString& text, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

// A search typed and taken back one key at a time: every key filters the whole list.
const std::vector<std::pair<QString, int>> kKeys = [] {
    std::vector<std::pair<QString, int>> keys;
    for (const char c : std::string("waves")) {
        keys.emplace_back(QString(QChar(c)), Qt::Key_A + (c - 'a'));
    }
    for (int i = 0; i < 5; ++i) {
        keys.emplace_back(QString(QChar(0x08)), Qt::Key_Backspace);
    }
    return keys;
}();

std::vector<double> typeAll(QWidget* field, int rounds) {
    std::vector<double> costs;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& [text, key] : kKeys) {
            const double start = threadMicros();
            type(field, text, key);
            settle();
            costs.push_back(threadMicros() - start);
        }
    }
    return costs;
}

struct Openings {
    std::vector<double> made;   // the sheet made
    std::vector<double> whole;  // made, presented, laid out and painted
};

// Presents what `make` gives over the window and settles, then dismisses it.
Openings openAll(SheetHost& host, const std::function<QWidget*()>& make, int times) {
    Openings costs;
    for (int i = 0; i < times; ++i) {
        const double start = threadMicros();
        QWidget* sheet = make();
        costs.made.push_back(threadMicros() - start);
        host.present(sheet);
        settle();
        costs.whole.push_back(threadMicros() - start);
        host.dismiss(sheet);
        settle();
    }
    return costs;
}

void print(const char* what, double cost, double reference) {
    std::printf("%-44s %9.2f ms  (%6.2f x reference, %5.2f x one frame of 16.7 ms)\n", what,
                cost / 1000.0, cost / reference, cost / kFrameMicros);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::filesystem::path imports =
        std::filesystem::temp_directory_path() / "tess-library-sheet-bench-imports";
    auto store = SettingsStore::inMemory();
    ProjectMPresets::Options options;
    options.defaults = store.get();
    options.importedRoot = imports;
    ProjectMPresets library(options);

    QWidget window;
    window.resize(1440, 940);
    auto* field = new QLineEdit(&window);
    field->setGeometry(20, 20, 300, 30);
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    settle();
    SheetHost& host = *SheetHost::of(&window);

    constexpr int kOpenings = 8;
    const Openings plainOpens = openAll(
        host,
        [] {
            auto* sheet = new QWidget;
            sheet->setFixedSize(TessaluvineLibraryView::kWidth, 760);
            (new QVBoxLayout(sheet))->addWidget(new QLabel(QStringLiteral("Library")));
            return sheet;
        },
        kOpenings);
    const Openings sheetOpens = openAll(
        host, [&library] { return new TessaluvineLibraryView(nullptr, library, 101, {}); },
        kOpenings);

    constexpr int kRounds = 6;
    field->setFocus();
    const std::vector<double> plainKeys = typeAll(field, kRounds);
    auto* sheet = new TessaluvineLibraryView(nullptr, library, 101, {});
    host.present(sheet);
    settle();
    QWidget* search = sheet->browser()->searchField();
    const std::vector<double> sheetKeys = typeAll(search, kRounds);

    std::printf("Library sheet, %zu entries listed, %d openings, %zu keys\n",
                library.filteredScenes().size(), kOpenings, sheetKeys.size());
    const double plainOpen = median(plainOpens.whole);
    const double plainKey = median(plainKeys);
    print("plain sheet opened (reference)", plainOpen, plainOpen);
    print("Library sheet opened the first time", sheetOpens.whole.front(), plainOpen);
    print("  of which made", sheetOpens.made.front(), plainOpen);
    print("Library sheet opened", median(sheetOpens.whole), plainOpen);
    print("  of which made", median(sheetOpens.made), plainOpen);
    print("key typed into a bare field (reference)", plainKey, plainKey);
    print("key typed into the search, list shown", median(sheetKeys), plainKey);
    return 0;
}
