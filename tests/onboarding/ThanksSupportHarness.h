#pragma once

#include "onboarding/RavellineEngagement.h"
#include "onboarding/views/CommunitySharePresenter.h"
#include "onboarding/views/RavellineThanksView.h"
#include "platform/SettingsStore.h"
#include "platform/views/UrlOpener.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace tess::testing {

// A browser that only notes the addresses it is asked to open.
class RecordingOpener : public UrlOpener {
public:
    using UrlOpener::open;
    void open(const QUrl& url, Answer answer) override {
        opened.push_back(url);
        if (answer) {
            answer(true);
        }
    }
    std::vector<QUrl> opened;
};

// A community page's address as the browser receives it.
inline QUrl page(const std::string& address) {
    return QUrl(QString::fromStdString(address));
}

// What the thanks sheet's support actions reach: the engagement over an in-memory store, a
// recording browser and the share menu on it.
class ThanksSupportHarness {
protected:
    ThanksSupportHarness()
        : store_(SettingsStore::inMemory()), engagement_(*store_), sharing_(opener_) {}

    RavellineThanksView::Support support() {
        return {.engagement = engagement_, .opener = opener_, .sharing = sharing_};
    }

    std::unique_ptr<SettingsStore> store_;
    RavellineEngagement engagement_;
    RecordingOpener opener_;
    CommunitySharePresenter sharing_;
};

}  // namespace tess::testing
