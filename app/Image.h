#pragma once
// An image control that shows one JPEG picture at its own size: centred in
// the control when Center is on, at the top-left corner otherwise, clipped
// at the control's edges. With AutoSize the control takes the picture's size.
// The picture is named by a resource path in the window's layout.

#include "app/JpegImage.h"

#include <QWidget>

class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString PictureResource READ PictureResource WRITE SetPictureResource)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
public:
    explicit TImage(QWidget *parent = nullptr);

    QString PictureResource() const { return pictureResource_; }
    // Decodes the picture at once; raises EJPEG when it cannot be decoded.
    void SetPictureResource(const QString &path);

    bool Center() const { return center_; }
    void SetCenter(bool center);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    const TJPEGImage &Picture() const { return picture_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString pictureResource_;
    TJPEGImage picture_;
    bool center_ = false;
    bool autoSize_ = false;
};
