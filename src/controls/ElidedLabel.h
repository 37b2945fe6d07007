#pragma once

#include <QLabel>
#include <QString>

namespace tess {

// A one-line label that shows as much of its text as its width allows, ending in "…" where it is
// cut. The whole text stays its tooltip and accessible name, and its size hint asks for the whole
// text while it accepts any narrower width.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    bool isElided() const { return text() != full_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int fullWidth() const;
    void elide();

    QString full_;
};

}  // namespace tess
