/*
 * Ties the two thanks prompts to the window's state. Each prompt is a PromptTask built with three
 * callbacks: the rule that makes it due, whether the window can take a sheet, and what presenting
 * it does. Every signal the rules depend on goes to scheduleRefresh, which posts at most one
 * refresh to the main loop at a time; refresh then records Radio's start and stop in radioHook
 * and, once start has run, hands each task its rule's current verdict through setKey.
 * leftMilestoneRadio_ and seenRadioActive_ are the only state kept between refreshes.
 */
#include "app/ThanksPrompts.h"

#include "app/ExportPort.h"
#include "app/MainShell.h"
#include "app/PresentationPort.h"
#include "app/RadioPort.h"
#include "onboarding/RavellineEngagement.h"
#include "platform/MainLoop.h"

#include <QPointer>

namespace tess {

ThanksPrompts::ThanksPrompts(MainShell& shell, RavellineEngagement& engagement, MainLoop& loop,
                             QObject* parent)
    : QObject(parent),
      shell_(shell),
      engagement_(engagement),
      loop_(loop),
      exportTask_(loop, kExportWait,
                  {.condition = [this] { return canPresentExportThanks(inputs()); },
                   .canPresent = [this] { return canPresentSheet(); },
                   .present = [this] { engagement_.presentExportThanks(); }}),
      radioTask_(loop, kRadioWait,
                 {.condition = [this] { return canPresentRadioThanks(inputs()); },
                  .canPresent = [this] { return canPresentSheet(); },
                  .present = [this] { presentRadio(); }}),
      seenRadioActive_(shell.controllers().radioActive()) {
    // The Radio, export and presentation ports may be absent; for an absent one nothing is
    // connected, and its state is whatever the controllers report.
    const AppControllers& c = shell_.controllers();
    const auto follow = [this] { scheduleRefresh(); };
    connect(&engagement_, &RavellineEngagement::changed, this, follow);
    connect(&shell_, &MainShell::sheetsChanged, this, follow);
    if (c.radio != nullptr) {
        connect(c.radio, &RadioPort::isActiveChanged, this, follow);
    }
    if (c.exporter != nullptr) {
        connect(c.exporter, &ExportPort::isExportingChanged, this, follow);
    }
    if (c.presentation != nullptr) {
        connect(c.presentation, &PresentationPort::isPresentedChanged, this, follow);
    }
}

ThanksPrompts::~ThanksPrompts() = default;

void ThanksPrompts::start() {
    // start observes the storefront and refreshes at most once, no matter how often it is called.
    if (started_) {
        return;
    }
    started_ = true;
    engagement_.observeStorefront();
    refresh();
}

void ThanksPrompts::videoSaved(const std::optional<std::string>& id) {
    // An empty id, as when an export starts, records nothing.
    if (id) {
        engagement_.videoSaved(*id);
    }
}

ThanksPromptInputs ThanksPrompts::inputs() const {
    const AppControllers& c = shell_.controllers();
    return {.pendingExportThanks = engagement_.pendingExportThanks(),
            .pendingRadioThanks = engagement_.pendingRadioThanks(),
            .leftMilestoneRadio = leftMilestoneRadio_,
            .radioActive = c.radioActive(),
            .showsThanks = engagement_.showsThanks(),
            .exporting = c.exporting(),
            .presenting = c.presenting(),
            .sheetShown = shell_.showVisualizerBrowser() || shell_.showProjectSettings() ||
                          shell_.showHelp() || shell_.showRadio() || shell_.showMusicPicker()};
}

void ThanksPrompts::scheduleRefresh() {
    // Many signals within one action produce a single refresh, which reads state only after the
    // action is over.
    if (refreshQueued_) {
        return;
    }
    refreshQueued_ = true;
    // The prompts' own state lives as long as this object; a refresh queued before it goes away
    // must find out.
    loop_.post([self = QPointer<ThanksPrompts>(this)] {
        if (self != nullptr) {
            self->refreshQueued_ = false;
            self->refresh();
        }
    });
}

void ThanksPrompts::refresh() {
    // Radio's start and stop are recorded even before start, so a Radio run that ends before the
    // window shows still counts.
    radioHook();
    if (!started_) {
        return;
    }
    exportTask_.setKey(canPresentExportThanks(inputs()));
    radioTask_.setKey(canPresentRadioThanks(inputs()));
}

void ThanksPrompts::radioHook() {
    const bool active = shell_.controllers().radioActive();
    // seenRadioActive_ starts from Radio's state at construction, so a run already going then
    // never counts as started.
    if (active == seenRadioActive_) {
        return;
    }
    seenRadioActive_ = active;
    if (active) {
        engagement_.radioStarted();
        leftMilestoneRadio_ = false;
    } else {
        // The Radio prompt becomes possible only when Radio stops while its thanks is pending; a
        // later start clears it again.
        leftMilestoneRadio_ = engagement_.pendingRadioThanks();
    }
}

bool ThanksPrompts::canPresentSheet() const {
    const PresentationPort* presentation = shell_.controllers().presentation;
    // Without a presentation port, no sheet can ever be presented.
    return presentation != nullptr && presentation->canPresentEditorSheet();
}

void ThanksPrompts::presentRadio() {
    // Clearing the flag first makes the Radio rule false, and the queued refresh passes that to
    // the task so it does not offer the prompt again.
    leftMilestoneRadio_ = false;
    engagement_.presentRadioThanks();
    scheduleRefresh();
}

}  // namespace tess
