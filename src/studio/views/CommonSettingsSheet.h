#pragma once

#include "controls/ValueSlider.h"
#include "studio/CommonSettingsForm.h"
#include "studio/views/TimelineSheetParts.h"

#include <QWidget>

#include <functional>
#include <map>

class QLabel;

namespace tess {

class BarStepper;
class StudioButton;
class StudioSwitch;

// The apply-to-all settings sheet: one length in bars for every section, and Chaos, Zoom speed,
// Motion speed and the hi-hat strobe for every visualizer's look. It edits the form it is given
// (filled from the live look by whoever opens it) and writes nothing until "Apply selected
// settings" asks for it.
class CommonSettingsSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 500;
    static constexpr int kScrollHeight = 470;
    CommonSettingsSheet(const TimelineSheetParts& parts, CommonSettingsForm& form, bool exporting,
                        QWidget* parent = nullptr);

    void setExporting(bool exporting);

    StudioSwitch* barsSwitch() const { return barsSwitch_; }
    BarStepper* barStepper() const { return stepper_; }
    QWidget* barsBlock() const { return barsBlock_; }
    StudioSwitch* includeSwitch(const QString& title) const;
    ValueSlider* slider(const QString& accessibleName) const;
    QLabel* valueLabel(const QString& title) const;
    StudioButton* strobeButton(CommonSettingsForm::StrobeAction action) const;
    QString strobeHelpText() const;
    QWidget* strobeSensitivityGroup() const { return sensitivityGroup_; }
    QWidget* strobeStrengthGroup() const { return strengthGroup_; }
    StudioButton* cancelButton() const { return cancel_; }
    StudioButton* applyButton() const { return apply_; }

Q_SIGNALS:
    void cancelled();
    // "Apply selected settings" with the form as it stands.
    void applyRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One slider row: its include switch (none for the strobe's), its value text and slider.
    struct Setting {
        StudioSwitch* include = nullptr;
        QLabel* value = nullptr;
        ValueSlider* slider = nullptr;
        float low = 0;
        float high = 1;
        float* target = nullptr;
        bool* included = nullptr;
        std::function<QString(float)> format;
    };

    QWidget* buildScrolled();
    QWidget* buildBars();
    QWidget* commonControl(const char* title, bool* included, float* value, float low, float high,
                           const char* help);
    QWidget* buildStrobe();
    QWidget* strobeGroup(const char* title, const char* accessible, float* value, float low,
                         float high, std::function<QString(float)> format, const char* help);
    ValueSlider* makeSlider(Setting& setting, const QString& accessible);
    QWidget* buildButtons();
    void refresh();

    TimelineSheetParts parts_;
    CommonSettingsForm& form_;
    bool exporting_;
    QWidget* body_ = nullptr;
    QWidget* barsBlock_ = nullptr;
    StudioSwitch* barsSwitch_ = nullptr;
    BarStepper* stepper_ = nullptr;
    std::map<QString, Setting> settings_;  // by title
    std::map<CommonSettingsForm::StrobeAction, StudioButton*> strobeButtons_;
    QLabel* strobeHelp_ = nullptr;
    QWidget* sensitivityGroup_ = nullptr;
    QWidget* strengthGroup_ = nullptr;
    StudioButton* cancel_ = nullptr;
    StudioButton* apply_ = nullptr;
};

}  // namespace tess
