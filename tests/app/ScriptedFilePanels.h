#pragma once

#include "platform/FilePanels.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace tess::testing {

// File panels that answer from a script, in order, and remember what they were asked. An
// exhausted script cancels.
class ScriptedFilePanels final : public FilePanels {
public:
    using Answer = std::optional<std::filesystem::path>;

    void answer(Answer file) { answers.push_back(std::move(file)); }

    std::optional<std::filesystem::path> openFile(const OpenPanelRequest& request) override {
        opened.push_back(request);
        if (whenOpened) {
            whenOpened(request);
        }
        return next();
    }
    std::optional<std::filesystem::path> saveFile(const SavePanelRequest& request) override {
        saved.push_back(request);
        if (whenSaved) {
            whenSaved(request);
        }
        return next();
    }

    std::deque<Answer> answers;
    std::vector<OpenPanelRequest> opened;
    std::vector<SavePanelRequest> saved;
    // Runs as an open panel comes up, to see what the window shows behind it.
    std::function<void(const OpenPanelRequest&)> whenOpened;
    // Runs as a save panel comes up, while the user would be choosing where to save.
    std::function<void(const SavePanelRequest&)> whenSaved;

private:
    Answer next() {
        if (answers.empty()) {
            return std::nullopt;
        }
        Answer file = answers.front();
        answers.pop_front();
        return file;
    }
};

}  // namespace tess::testing
