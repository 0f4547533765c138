#include "viewer/window/ImageView.h"

#include "viewer/DisplayOptions.h"

#include <QPainter>

namespace kestrel {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted from the image; nothing behind it needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::present(const QImage& image, float scale) {
    image_ = image;
    const QSize shown(scaledPixels(image.width(), scale), scaledPixels(image.height(), scale));
    if (size() != shown)
        resize(shown);
    update();
}

void ImageView::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

} // namespace kestrel
