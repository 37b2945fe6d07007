/*
 * Builds a window with a row of StudioTab buttons above a QStackedWidget. Each addPage call
 * appends a tab to tabs_, a name to names_ and a page to pages_ at the same index, so a name's
 * position in names_ finds its tab and its page. The controls page lays out each button style,
 * switch and mode tab in each forced display state. The sheets page opens sheets through SheetHost
 * and a Popover anchored below its own button. The icons page draws every SymbolMap symbol in two
 * tints, and the library page is a LibraryPage.
 */
#include "GalleryWindow.h"

#include "LibraryPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "controls/StudioTab.h"
#include "controls/StudioTheme.h"
#include "platform/views/IconProvider.h"
#include "platform/views/Popover.h"
#include "platform/views/SheetHost.h"
#include "platform/views/SymbolMap.h"

namespace tess {

namespace {

using Treatment = StudioButtonStyle::Treatment;

// Returns a label with no parent; the layout it is added to hands it to that layout's widget. The
// palette's text color is set instead of a style sheet, so the theme font set here stays in force.
QLabel* caption(const QString& text, qreal size = 11, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setFont(StudioTheme::font(size, weight));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, StudioTheme::secondaryText());
    label->setPalette(p);
    return label;
}

QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(StudioTheme::font(15, QFont::Bold));
    return label;
}

struct NamedButtonState {
    const char* name;
    StudioButtonStyle::State state;
};

// The first value of each state is `enabled`, as controlsPage reads it through `s.state.enabled`.
// "Disabled, hover" shows how hover is drawn on a disabled button.
const NamedButtonState kButtonStates[] = {
    {"Normal", {true, false, false, false}},    {"Hover", {true, false, true, false}},
    {"Pressed", {true, false, true, true}},     {"Focused", {true, true, false, false}},
    {"Disabled", {false, false, false, false}}, {"Disabled, hover", {false, false, true, false}},
};

}  // namespace

GalleryWindow::GalleryWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Tessaluvine Studio — control gallery"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 18);
    layout->setSpacing(14);
    tabRow_ = new QWidget;
    auto* tabs = new QHBoxLayout(tabRow_);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(8);
    layout->addWidget(tabRow_);
    pages_ = new QStackedWidget;
    layout->addWidget(pages_, 1);

    // The order of these calls sets each page's index in the stack and the order of the tabs.
    addPage(QStringLiteral("controls"), QStringLiteral("Controls"), controlsPage());
    addPage(QStringLiteral("sheets"), QStringLiteral("Sheets & popovers"), sheetsPage());
    addPage(QStringLiteral("icons"), QStringLiteral("Icons"), iconsPage());
    addPage(QStringLiteral("library"), QStringLiteral("Library"), new LibraryPage);
    // Tabs are made unselected, so this call is what marks the first tab selected.
    showPage(QStringLiteral("controls"));
}

// The tab is connected to its name, not its index, and the name is captured by value, so the
// lambda does not depend on names_ later.
void GalleryWindow::addPage(const QString& name, const QString& title, QWidget* page) {
    auto* tab = new StudioTab(title, false);
    tabRow_->layout()->addWidget(tab);
    tabs_.push_back(tab);
    names_.push_back(name);
    pages_->addWidget(page);
    connect(tab, &QAbstractButton::clicked, this, [this, name] { showPage(name); });
}

// Returns null for an unknown name. With duplicate names, indexOf finds the first, so a later page
// of the same name cannot be reached.
QWidget* GalleryWindow::page(const QString& name) const {
    const int index = int(names_.indexOf(name));
    return index < 0 ? nullptr : pages_->widget(index);
}

bool GalleryWindow::showPage(const QString& name) {
    const int index = int(names_.indexOf(name));
    if (index < 0) {
        return false;
    }
    pages_->setCurrentIndex(index);
    // Every tab is updated, so only the tab at the shown index stays selected, whatever was
    // selected before.
    for (size_t i = 0; i < tabs_.size(); ++i) {
        tabs_[i]->setSelected(int(i) == index);
    }
    return true;
}

QWidget* GalleryWindow::controlsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    layout->addWidget(heading(QStringLiteral("Buttons")));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // Column 0 holds the row captions, so the state headers start at column 1.
    int column = 1;
    for (const auto& s : kButtonStates) {
        grid->addWidget(caption(QString::fromLatin1(s.name)), 0, column++, Qt::AlignCenter);
    }
    struct Row {
        const char* name;
        StudioButtonStyle style;
        const char* text;
        const char* symbol;
    };
    // Each row is one button style. The second value inside the style braces is set only on the
    // "compact" row and the third only on the two "circular" rows. An empty text or symbol gives a
    // button with only the other one.
    const Row rows[] = {
        {"secondary", {Treatment::secondary}, "Surprise me", "shuffle"},
        {"accent", {Treatment::accent}, "Favorites", "heart.fill"},
        {"primary", {Treatment::primary}, "Use this pool", ""},
        {"quiet", {Treatment::quiet}, "Back up favorites", "heart.circle"},
        {"compact", {Treatment::secondary, true}, "Cancel", ""},
        {"circular", {Treatment::primary, false, true}, "", "play.fill"},
        {"circular quiet", {Treatment::quiet, false, true}, "", "xmark"},
    };
    int row = 1;
    for (const Row& r : rows) {
        grid->addWidget(caption(QString::fromLatin1(r.name)), row, 0);
        column = 1;
        for (const auto& s : kButtonStates) {
            auto* button = new StudioButton(QString::fromLatin1(r.text), r.style);
            button->setSymbol(r.symbol);
            // The forced display state decides how the cell is drawn whatever the mouse does.
            // Enabling is set to match it, so disabled cells also ignore clicks.
            button->setDisplayedState(s.state);
            button->setEnabled(s.state.enabled);
            grid->addWidget(button, row, column++, Qt::AlignCenter);
        }
        ++row;
    }
    // After the loops, column is 7 (1 plus six states), the first empty column. Stretching it
    // keeps the buttons packed to the left.
    grid->setColumnStretch(column, 1);
    layout->addLayout(grid);

    layout->addWidget(heading(QStringLiteral("Switches")));
    auto* switches = new QGridLayout;
    switches->setHorizontalSpacing(12);
    switches->setVerticalSpacing(8);
    struct SwitchState {
        const char* name;
        bool enabled;
        bool focused;
    };
    const SwitchState switchStates[] = {
        {"Normal", true, false}, {"Focused", true, true}, {"Disabled", false, false}};
    column = 1;
    for (const auto& s : switchStates) {
        switches->addWidget(caption(QString::fromLatin1(s.name)), 0, column++, Qt::AlignCenter);
    }
    row = 1;
    // Two checked states times two icon choices gives rows 1 to 4, labeled "off", "off, icon",
    // "on" and "on, icon". The empty string means no icon, which `*icon` tests.
    for (const bool on : {false, true}) {
        for (const char* icon : {"", "repeat"}) {
            switches->addWidget(caption(QString::fromLatin1(on ? "on" : "off") +
                                        (*icon ? QStringLiteral(", icon") : QString())),
                                row, 0);
            column = 1;
            for (const auto& s : switchStates) {
                auto* toggle = new StudioSwitch(QStringLiteral("Loop"), {icon});
                toggle->setChecked(on);
                toggle->setEnabled(s.enabled);
                toggle->setDisplayedState(StudioSwitchStyle::State{on, s.enabled, s.focused});
                switches->addWidget(toggle, row, column++, Qt::AlignLeft);
            }
            ++row;
        }
    }
    // This switch gets no forced state, so it reacts to clicks. It takes row 5, the row after the
    // loops.
    auto* live = new StudioSwitch(QStringLiteral("Favorites only"), {"heart.fill"});
    switches->addWidget(caption(QStringLiteral("live")), row, 0);
    switches->addWidget(live, row, 1, Qt::AlignLeft);
    // Here column is 4 (1 plus three switch states), the first empty column.
    switches->setColumnStretch(column, 1);
    layout->addLayout(switches);

    layout->addWidget(heading(QStringLiteral("Mode tabs")));
    struct TabState {
        const char* name;
        StudioTabStyle::State state;
    };
    const TabState tabStates[] = {
        {"Normal", {true, false, false, false}},    {"Hover", {true, false, true, false}},
        {"Pressed", {true, false, true, true}},     {"Focused", {true, true, false, false}},
        {"Disabled", {false, false, false, false}},
    };
    for (const bool selected : {true, false}) {
        auto* tabRow = new QHBoxLayout;
        tabRow->setSpacing(8);
        tabRow->addWidget(
            caption(selected ? QStringLiteral("selected") : QStringLiteral("unselected")));
        for (const auto& s : tabStates) {
            auto* tab = new StudioTab(QString::fromLatin1(s.name), selected);
            tab->setEnabled(s.state.enabled);
            tab->setDisplayedState(s.state);
            // A shared minimum width keeps every tab the same size, so the states can be compared
            // side by side.
            tab->setMinimumWidth(150);
            tabRow->addWidget(tab);
        }
        layout->addLayout(tabRow);
    }
    layout->addStretch(1);
    return page;
}

QWidget* GalleryWindow::sheetsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(heading(QStringLiteral("Sheets")));
    layout->addWidget(caption(
        QStringLiteral(
            "A sheet dims the window; a click outside it or Escape closes it. A sheet can open "
            "another over itself: then only a click on the first sheet closes the second."),
        12));
    auto* row = new QHBoxLayout;
    auto* sheet = new StudioButton(QStringLiteral("Show sheet"), {Treatment::primary});
    auto* stacked =
        new StudioButton(QStringLiteral("Show sheet over sheet"), {Treatment::secondary});
    auto* popover = new StudioButton(QStringLiteral("Show popover"), {Treatment::accent});
    popover->setSymbol("line.3.horizontal.decrease.circle");
    // Kept for openPopover, which shows the popover below this button. The constructor always
    // builds this page, so the anchor is set before any popover opens.
    popoverAnchor_ = popover;
    row->addWidget(sheet);
    row->addWidget(stacked);
    row->addWidget(popover);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    connect(sheet, &QAbstractButton::clicked, this, [this] { openSheet(false); });
    connect(stacked, &QAbstractButton::clicked, this, [this] { openSheet(true); });
    connect(popover, &QAbstractButton::clicked, this, [this] { openPopover(); });
    return page;
}

// Each sheet is presented through the host found for this window, and a click outside it is set to
// dismiss it. In the stacked case the second sheet is presented after the first, so it lies over
// it; as its caption says, a click on the first sheet then closes it.
void GalleryWindow::openSheet(bool stacked) {
    SheetHost* host = SheetHost::of(this);
    const auto make = [host](const QString& title, bool offersMore) {
        auto* sheet = new QWidget;
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(24, 22, 24, 22);
        layout->setSpacing(14);
        layout->addWidget(heading(title));
        layout->addWidget(caption(QStringLiteral("Click outside or press Escape to close."), 12));
        layout->addWidget(new StudioSwitch(QStringLiteral("Limit visualizers"),
                                           {"line.3.horizontal.decrease.circle"}));
        auto* buttons = new QHBoxLayout;
        auto* done = new StudioButton(QStringLiteral("Done"), {Treatment::primary});
        buttons->addStretch(1);
        if (offersMore) {
            auto* more = new StudioButton(QStringLiteral("Open another"), {Treatment::secondary});
            buttons->addWidget(more);
            // The connection's context is the first sheet, so when that sheet is destroyed Qt
            // drops the connection and the button can no longer open a second sheet.
            QObject::connect(more, &QAbstractButton::clicked, sheet, [host] {
                auto* second = new QWidget;
                auto* l = new QVBoxLayout(second);
                l->setContentsMargins(24, 22, 24, 22);
                l->addWidget(heading(QStringLiteral("A sheet over a sheet")));
                l->addWidget(
                    caption(QStringLiteral("Click the sheet below to close this one."), 12));
                host->present(second);
                host->dismissOnOutsideClick(second, [host, second] { host->dismiss(second); });
            });
        }
        buttons->addWidget(done);
        layout->addLayout(buttons);
        // Done only closes the sheet widget. Dismissing through the host is left to the
        // outside-click handler registered below.
        QObject::connect(done, &QAbstractButton::clicked, sheet, &QWidget::close);
        sheet->setMinimumWidth(420);
        host->present(sheet);
        host->dismissOnOutsideClick(sheet, [host, sheet] { host->dismiss(sheet); });
        return sheet;
    };
    make(QStringLiteral("Visualizer pool"), true);
    if (stacked) {
        auto* second = new QWidget;
        auto* l = new QVBoxLayout(second);
        l->setContentsMargins(24, 22, 24, 22);
        l->addWidget(heading(QStringLiteral("A sheet over a sheet")));
        l->addWidget(caption(QStringLiteral("Click the sheet below to close this one."), 12));
        host->present(second);
        host->dismissOnOutsideClick(second, [host, second] { host->dismiss(second); });
    }
}

void GalleryWindow::openPopover() {
    // WA_DeleteOnClose makes each call build a new popover that is freed when closed, so popovers
    // do not pile up on this window.
    auto* popover = new Popover(this);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setTint(StudioTheme::peach());
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(14);
    layout->addWidget(heading(QStringLiteral("Visualizer pool")));
    layout->addWidget(
        caption(QStringLiteral("Choose the visualizers available throughout the app."), 12));
    layout->addWidget(new StudioSwitch(QStringLiteral("Favorites only"), {"heart.fill"}));
    auto* close = new StudioButton(QStringLiteral("Cancel"));
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QAbstractButton::clicked, popover, &QWidget::close);
    popover->setFixedWidth(420);
    popover->showBelow(popoverAnchor_);
}

QWidget* GalleryWindow::iconsPage() {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // A cell goes to row index / 8 and column index % 8, so the eleventh symbol (index 10) lands
    // in row 1, column 2.
    constexpr int kColumns = 8;
    int index = 0;
    for (const SymbolMapping& m : SymbolMap::all()) {
        auto* cell = new QWidget;
        auto* v = new QVBoxLayout(cell);
        v->setContentsMargins(4, 4, 4, 4);
        v->setSpacing(4);
        auto* icons = new QHBoxLayout;
        for (const QColor& c : {StudioTheme::peach(), StudioTheme::white(0.92f)}) {
            auto* image = new QLabel;
            // 27 is the logical size; the window's device pixel ratio is passed so the pixmap
            // stays sharp on high-density screens.
            image->setPixmap(IconProvider::pixmap(m.symbol, c, 27, devicePixelRatioF()));
            icons->addWidget(image);
        }
        icons->addStretch(1);
        v->addLayout(icons);
        // Built from the data pointer and an explicit length, so the symbol name does not have to
        // end in a terminator.
        auto* name = caption(QString::fromUtf8(m.symbol.data(), qsizetype(m.symbol.size())), 10);
        name->setWordWrap(true);
        v->addWidget(name);
        grid->addWidget(cell, index / kColumns, index % kColumns);
        ++index;
    }
    // A stretch row just past the last filled row pushes the cells to the top. With 20 symbols,
    // index is 20, so the last filled row is 2 and the stretch goes in row 3.
    grid->setRowStretch(index / kColumns + 1, 1);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace tess
