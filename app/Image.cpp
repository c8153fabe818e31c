/*
 * Shows a decoded JPEG. Setting the resource decodes into a local picture first, so a failed
 * decode leaves the shown picture and path unchanged; the control is then resized and repainted.
 */
#include "app/Image.h"

#include <QPainter>

TImage::TImage(QWidget *parent) : QWidget(parent) {}

void TImage::SetPictureResource(const QString &path)
{
    TJPEGImage picture;
    picture.LoadFromResource(path);
    picture_ = std::move(picture);
    pictureResource_ = path;
    if (autoSize_)
        setFixedSize(picture_.Width(), picture_.Height());
    updateGeometry();
    update();
}

void TImage::SetCenter(bool center)
{
    center_ = center;
    update();
}

void TImage::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    if (autoSize_ && !picture_.Empty())
        setFixedSize(picture_.Width(), picture_.Height());
    updateGeometry();
}

QSize TImage::sizeHint() const
{
    if (picture_.Empty())
        return QWidget::sizeHint();
    return QSize(picture_.Width(), picture_.Height());
}

void TImage::paintEvent(QPaintEvent *)
{
    if (picture_.Empty())
        return;
    QPoint origin(0, 0);
    if (center_)
        origin = QPoint((width() - picture_.Width()) / 2, (height() - picture_.Height()) / 2);
    QPainter painter(this);
    painter.drawImage(origin, picture_.Bitmap());
}
