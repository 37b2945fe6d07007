/*
 * Keeps a drop-down button in step with the radio controller's music source. Its label and symbol
 * mirror the controller's current source, and its menu entries call straight back into the
 * controller. The constructor wires six controller signals to refresh, which rewrites the label,
 * the symbol and the enabled state. The menu is emptied and rebuilt from the controller each time
 * it is about to open, so entries and the shuffle check are never stale. Choosing a folder goes
 * through the injected chooseFolder service, after the menu has closed, and hands the result to
 * importMusicFolder.
 */
#include "radio/views/RadioMusicGroupPicker.h"

#include "controls/MenuText.h"
#include "radio/RadioController.h"
#include "radio/views/RadioViewStrings.h"

#include <QMenu>
#include <QTimer>

namespace tess {
namespace {

namespace s = radio_view_strings;
using s::qs;
using Treatment = StudioButtonStyle::Treatment;

}  // namespace

// The button starts with empty text; the refresh at the end of the constructor gives it the
// current source's label and symbol.
RadioMusicGroupPicker::RadioMusicGroupPicker(RadioController& radio, RadioViewServices services,
                                             QWidget* parent)
    : StudioButton(QString(), {Treatment::secondary, false, false}, parent),
      radio_(radio),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("radioMusicSource"));
    setAccessibleName(qs(s::kMusicSourceAccessible));
    setTrailingSymbol("chevron.down", 10);
    auto* menu = new QMenu(this);
    // Rebuilding on aboutToShow means a change to the stations or the personal-music flag needs no
    // menu upkeep of its own.
    connect(menu, &QMenu::aboutToShow, this, &RadioMusicGroupPicker::rebuildMenu);
    setMenu(menu);
    for (auto signal :
         {&RadioController::favoriteSongsOnlyChanged, &RadioController::isPersonalMusicChanged,
          &RadioController::stationsChanged, &RadioController::stationIDChanged,
          &RadioController::catalogChanged, &RadioController::isCatalogLoadingChanged}) {
        connect(&radio_, signal, this, &RadioMusicGroupPicker::refresh);
    }
    // Builds the entries once up front as well, so the menu holds actions even before it is first
    // shown.
    rebuildMenu();
    refresh();
}

void RadioMusicGroupPicker::refresh() {
    // The favorites label wins only outside personal music: with favoriteSongsOnly and
    // isPersonalMusic both true, the label is the station title.
    const bool favorites = radio_.favoriteSongsOnly() && !radio_.isPersonalMusic();
    setText(favorites ? qs(s::kFavoriteSongs) : radio_.stationTitle());
    setSymbol(radio_.isPersonalMusic() ? "folder.badge.music.note"
                                       : "antenna.radiowaves.left.and.right");
    // The source cannot be changed while a catalogue is loading.
    setEnabled(!radio_.isCatalogLoading());
    updateGeometry();
}

void RadioMusicGroupPicker::rebuildMenu() {
    QMenu* m = menu();
    m->clear();
    // Every group entry selects its group with false as the second argument; the id is moved into
    // the connection so it outlives this call.
    const auto select = [this](const QString& title, std::string group) {
        QAction* action = menu()->addAction(menuText(title));
        connect(action, &QAction::triggered, this,
                [this, group = std::move(group)] { radio_.selectMusicGroup(group, false); });
    };
    select(qs(s::kAllMusic), RadioController::kAllMusic);
    // Stations are listed only for the catalogue, and the one whose id is kAllMusic is skipped, so
    // "All music" appears once, at the top.
    if (!radio_.isPersonalMusic()) {
        for (const RadioStation& station : radio_.stations()) {
            if (station.id != RadioController::kAllMusic) {
                select(QString::fromStdString(station.title), station.id);
            }
        }
    }
    select(qs(s::kFavoriteSongs), RadioController::kFavoriteSongs);
    m->addSeparator();
    // The "My music folder" entry appears only once the controller has personal music.
    if (radio_.hasPersonalMusic()) {
        QAction* mine = m->addAction(qs(s::kMyMusicFolder));
        connect(mine, &QAction::triggered, this, [this] { radio_.usePersonalMusic(true); });
    }
    QAction* choose = m->addAction(qs(s::kChooseMusicFolder));
    // The panel opens once the menu has closed, so the menu is not left tracking under it.
    connect(choose, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &RadioMusicGroupPicker::chooseMusicFolder); });
    QAction* shuffle = m->addAction(qs(s::kShuffleSongs));
    shuffle->setCheckable(true);
    // The check mark is read from the controller at each rebuild, and toggling it writes back
    // through setShuffle.
    shuffle->setChecked(radio_.shuffle());
    connect(shuffle, &QAction::toggled, this, [this](bool on) { radio_.setShuffle(on); });
}

void RadioMusicGroupPicker::chooseMusicFolder() {
    // Without a folder service, choosing a folder does nothing.
    if (!services_.chooseFolder) {
        return;
    }
    const auto folder = services_.chooseFolder(
        window(),
        {.title = qs(s::kChooseMusicFolderTitle), .message = qs(s::kChooseMusicFolderPanel)});
    // An empty result, such as a dismissed panel, leaves the music untouched.
    if (!folder) {
        return;
    }
    // The controller copies into its default destination for personal music.
    radio_.importMusicFolder(*folder);
}

}  // namespace tess
