#pragma once

#include <QWidget>

#include <string>

namespace tess {

// The placeholder of a list with nothing to show: a large symbol, a title and one line that says
// what will appear, centred in all the space it gets.
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    EmptyStateView(const QString& title, const std::string& symbol, const QString& description,
                   QWidget* parent = nullptr);
};

}  // namespace tess
