// A picture control: shows the last image handed to it, stretched by the window scale to
// the truncated size, at its own origin.
#pragma once

#include <QImage>
#include <QWidget>

namespace kestrel {

class ImageView : public QWidget {
public:
    explicit ImageView(QWidget* parent);

    void present(const QImage& image, float scale);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

} // namespace kestrel
