#pragma once
// A JPEG picture decoded with libjpeg at full scale into a 24-bit bitmap.
// Pictures are small and decoded once, when they are loaded.

#include "base/Exceptions.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

// A picture libjpeg refused; the message is "JPEG error #<libjpeg message code>".
class EJPEG : public Exception {
public:
    explicit EJPEG(int messageCode);
    int MessageCode() const noexcept { return messageCode_; }

private:
    int messageCode_;
};

class TJPEGImage {
public:
    // Raise EJPEG when the bytes are not a picture libjpeg can decode.
    void LoadFromBytes(const std::vector<uint8_t> &bytes);
    void LoadFromResource(const QString &path);

    bool Empty() const { return bitmap_.isNull(); }
    int Width() const { return bitmap_.width(); }
    int Height() const { return bitmap_.height(); }
    const QImage &Bitmap() const { return bitmap_; }

private:
    QImage bitmap_;
};
