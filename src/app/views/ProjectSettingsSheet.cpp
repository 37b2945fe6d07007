/*
 * Builds the sheet from top to bottom: title, caption, three pickers in a grid, the 120 fps
 * notice, a footnote and the Done row. Each picker item carries its raw value as item data. A
 * user's pick, seen through activated, writes that value to the exporter, and the exporter's
 * formatChanged runs refresh, which selects the matching items and shows or hides the notice.
 * refresh selects through setCurrentIndex, which does not emit activated, so it never writes back
 * to the exporter.
 */
#include "app/views/ProjectSettingsSheet.h"
#include "app/views/PanelLabel.h"
#include "app/views/ShellText.h"

#include "app/AppStrings.h"
#include "app/ExportPort.h"
#include "controls/RoundedFill.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "export/VideoFormat.h"
#include "platform/views/IconProvider.h"
#include "studio/ExportShape.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tess {
namespace {

using Treatment = StudioButtonStyle::Treatment;
// The one rate with its own picker text and with the experimental notice.
constexpr int kExperimentalFps = 120;

// Word wrap lets long texts break inside the sheet's fixed width.
QLabel* textLabel(const char* text, qreal size, QFont::Weight weight, bool secondary) {
    QLabel* label = panelLabel(shellText(text), size, weight, secondary);
    label->setWordWrap(true);
    return label;
}

// The notice under the pickers while 120 fps is chosen: a flask and three lines on a faint
// accent plate.
class ExperimentalNotice : public QWidget {
public:
    ExperimentalNotice() {
        setObjectName(QStringLiteral("experimentalNotice"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(10);
        auto* flask = new QLabel;
        flask->setPixmap(IconProvider::pixmap("flask", StudioTheme::peach(), 16));
        // AlignTop keeps the flask level with the title when the lines beside it wrap.
        row->addWidget(flask, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(6);
        texts->addWidget(textLabel(app_strings::kExperimentalTitle, 13, QFont::DemiBold, false));
        texts->addWidget(textLabel(app_strings::kExperimentalTiming, 12, QFont::Normal, true));
        texts->addWidget(textLabel(app_strings::kExperimentalPresets, 12, QFont::Normal, true));
        row->addLayout(texts, 1);
    }

protected:
    // Only the plate is painted, in 8% peach with rounded corners; the labels draw over it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        fillRounded(painter, rect(), 12, StudioTheme::peach(0.08f));
    }
};

// 120 gets the experimental text. Any other rate fills the choice text's placeholder, so 60
// becomes that text with 60 in it.
QString frameRateText(std::int64_t fps) {
    return fps == kExperimentalFps
               ? shellText(app_strings::kFrameRateExperimental)
               : shellText(app_strings::kFrameRateChoice).arg(static_cast<long long>(fps));
}

}  // namespace

ProjectSettingsSheet::ProjectSettingsSheet(ExportPort& exporter, std::function<void()> close,
                                           QWidget* parent)
    : QWidget(parent), exporter_(exporter) {
    setObjectName(QStringLiteral("projectSettingsSheet"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(22);
    column->addWidget(textLabel(app_strings::kProjectSettingsTitle, 17, QFont::DemiBold, false));
    column->addWidget(textLabel(app_strings::kProjectSettingsCaption, 13, QFont::Normal, true));

    // Labels in one column, so the three pickers start at one edge.
    auto* pickers = new QGridLayout;
    pickers->setVerticalSpacing(18);
    pickers->setHorizontalSpacing(12);
    // Column 1 stretches, so the pickers take the width the label column leaves.
    pickers->setColumnStretch(1, 1);
    column->addLayout(pickers);
    canvas_ = picker(app_strings::kCanvasPicker, "canvasPicker");
    for (const SocialAspect aspect : allSocialAspects()) {
        // The text is copied with its explicit length, since a string_view need not end in a null.
        const std::string_view text = rawValue(aspect);
        canvas_->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                         static_cast<int>(aspect));
    }
    resolution_ = picker(app_strings::kResolutionPicker, "resolutionPicker");
    // Item data is the height in pixels, so 4K is stored as 2160.
    resolution_->addItem(shellText(app_strings::kResolution720), 720);
    resolution_->addItem(shellText(app_strings::kResolution1080), 1080);
    resolution_->addItem(shellText(app_strings::kResolution4K), 2160);
    fps_ = picker(app_strings::kFrameRatePicker, "frameRatePicker");
    for (const std::int64_t fps : kSupportedFrameRates) {
        fps_->addItem(frameRateText(fps), static_cast<int>(fps));
    }
    int row = 0;
    // Each label comes from the title bytes that picker stored on its box, so rows 0, 1 and 2 are
    // canvas, resolution and frame rate.
    for (QComboBox* box : {canvas_, resolution_, fps_}) {
        pickers->addWidget(
            textLabel(box->property("title").toByteArray().constData(), 13, QFont::Normal, false),
            row, 0);
        pickers->addWidget(box, row, 1);
        ++row;
    }
    // The item data is cast back to the SocialAspect it was made from.
    connect(canvas_, &QComboBox::activated, this, [this](int index) {
        exporter_.setAspect(static_cast<SocialAspect>(canvas_->itemData(index).toInt()));
    });
    connect(resolution_, &QComboBox::activated, this,
            [this](int index) { exporter_.setResolution(resolution_->itemData(index).toInt()); });
    connect(fps_, &QComboBox::activated, this,
            [this](int index) { exporter_.setFps(fps_->itemData(index).toInt()); });

    // The notice has to exist before refresh runs, because refresh sets its visibility.
    notice_ = new ExperimentalNotice;
    column->addWidget(notice_);
    column->addWidget(textLabel(app_strings::kProjectSettingsFootnote, 12, QFont::Normal, true));

    auto* doneRow = new QHBoxLayout;
    doneRow->addStretch(1);
    done_ = new StudioButton(shellText(app_strings::kProjectSettingsDone),
                             {Treatment::primary, false, false});
    done_->setObjectName(QStringLiteral("projectSettingsDone"));
    // The lambda takes ownership of close; Done only calls it and changes nothing in the exporter.
    connect(done_, &QAbstractButton::clicked, this, [close = std::move(close)] { close(); });
    doneRow->addWidget(done_);
    column->addLayout(doneRow);

    connect(&exporter_, &ExportPort::formatChanged, this, &ProjectSettingsSheet::refresh);
    // The first refresh selects the exporter's current format before any signal arrives.
    refresh();
}

// The box is returned unparented, and the grid takes it when the loop adds it. The title's raw
// bytes are kept as a property so the row label is made from the same text.
QComboBox* ProjectSettingsSheet::picker(const char* title, const char* name) {
    auto* box = new QComboBox;
    box->setObjectName(QString::fromUtf8(name));
    box->setAccessibleName(shellText(title));
    box->setProperty("title", QByteArray(title));
    box->setMinimumHeight(32);
    return box;
}

void ProjectSettingsSheet::refresh() {
    // A value the pickers do not offer (none should arrive) leaves the picker without a choice.
    canvas_->setCurrentIndex(canvas_->findData(static_cast<int>(exporter_.aspect())));
    resolution_->setCurrentIndex(resolution_->findData(exporter_.resolution()));
    fps_->setCurrentIndex(fps_->findData(exporter_.fps()));
    // The notice follows the exporter's rate, so it also shows when 120 fps is set from elsewhere.
    notice_->setVisible(exporter_.fps() == kExperimentalFps);
}

}  // namespace tess
