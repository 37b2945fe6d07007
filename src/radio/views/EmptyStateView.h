#pragma once

#include <QWidget>

#include <string>

class QLabel;

namespace tess {

// The placeholder of a list with nothing to show: a large symbol, a title and one line that says
// what will appear (or why nothing can), centred in all the space it gets, with an optional
// action under it.
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    EmptyStateView(const QString& title, const std::string& symbol, const QString& description,
                   QWidget* parent = nullptr);

    QString description() const;
    void setDescription(const QString& description);
    // Puts `action` (a button) centred under the text; the view owns it.
    void setAction(QWidget* action);

private:
    QLabel* detail_ = nullptr;
};

}  // namespace tess
