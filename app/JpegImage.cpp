#include "app/JpegImage.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
// We jump back to the decoding function with the message code.
struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int messageCode;
};

void TrapErrorExit(j_common_ptr info)
{
    auto *trap = reinterpret_cast<ErrorTrap *>(info->err);
    trap->messageCode = info->err->msg_code;
    std::longjmp(trap->jump, 1);
}

// Warnings (a truncated stream, for example) are not shown to anybody.
void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

struct DecodedPixels {
    unsigned char *rgb;
    unsigned width;
    unsigned height;
    int errorCode;
};

// Plain C-style on purpose: longjmp may leave this function from inside
// libjpeg, so no local here has a destructor. Returns false with
// out->errorCode set when libjpeg fails; out->rgb is malloc'ed on success.
bool DecodeToRgb(const unsigned char *data, unsigned long size, DecodedPixels *out)
{
    jpeg_decompress_struct info;
    ErrorTrap trap;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = TrapErrorExit;
    trap.manager.emit_message = IgnoreMessage;
    trap.manager.output_message = IgnoreOutput;
    trap.messageCode = 0;
    out->rgb = nullptr;
    out->width = out->height = 0;
    out->errorCode = 0;

    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(out->rgb);
        out->rgb = nullptr;
        out->errorCode = trap.messageCode;
        return false;
    }

    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);

    const size_t stride = size_t(info.output_width) * 3;
    out->width = info.output_width;
    out->height = info.output_height;
    out->rgb = static_cast<unsigned char *>(std::malloc(stride * info.output_height));
    if (!out->rgb)
        ERREXIT(&info, JERR_OUT_OF_MEMORY);

    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->rgb + size_t(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

EJPEG::EJPEG(int messageCode)
    : Exception("JPEG error #" + std::to_string(messageCode)), messageCode_(messageCode)
{
}

void TJPEGImage::LoadFromBytes(const std::vector<uint8_t> &bytes)
{
    DecodedPixels pixels;
    if (!DecodeToRgb(bytes.data(), static_cast<unsigned long>(bytes.size()), &pixels))
        throw EJPEG(pixels.errorCode);

    QImage bitmap(int(pixels.width), int(pixels.height), QImage::Format_RGB888);
    const size_t stride = size_t(pixels.width) * 3;
    for (unsigned y = 0; y < pixels.height; ++y)
        std::memcpy(bitmap.scanLine(int(y)), pixels.rgb + y * stride, stride);
    std::free(pixels.rgb);
    bitmap_ = std::move(bitmap);
}

void TJPEGImage::LoadFromResource(const QString &path)
{
    QFile file(path);
    // A missing resource decodes like an empty stream and fails the same way.
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    LoadFromBytes(std::vector<uint8_t>(data.begin(), data.end()));
}
