/*
 * Tests how TJPEGImage decodes the bundled artwork, how it reports errors, and what state it keeps
 * after a failed load. Bytes come from the Qt resources through ResourceBytes. The same bytes also
 * go straight to libjpeg, so the artwork's encoding is checked apart from the class. Failures
 * surface as EJPEG, which carries libjpeg's message code.
 */
#include "app/JpegImage.h"
#include "app/Resources.h"

#include <gtest/gtest.h>

#include <QFile>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Uses EXPECT rather than ASSERT, so a missing resource yields an empty vector and the caller
// fails at its own checks.
std::vector<uint8_t> ResourceBytes(const QString &path)
{
    EnsureResources();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

TEST(JpegPicture, DecodesTheSplashAndBannerAtTheirOwnSize)
{
    TJPEGImage splash;
    splash.LoadFromResource(":/pictures/splash.jpg");
    EXPECT_EQ(splash.Width(), 473);
    EXPECT_EQ(splash.Height(), 337);

    TJPEGImage banner;
    banner.LoadFromBytes(ResourceBytes(":/pictures/banner.jpg"));
    EXPECT_EQ(banner.Width(), 484);
    EXPECT_EQ(banner.Height(), 145);
    // The banner is drawn dark blue at its top-left corner, not black or grey.
    const QColor corner = banner.Bitmap().pixelColor(2, 2);
    EXPECT_GT(corner.blue(), corner.red());
}

TEST(JpegPicture, ArtworkIsBaselineJfifWithFullResolutionChroma)
{
    for (const char *path : {":/pictures/splash.jpg", ":/pictures/banner.jpg"}) {
        const std::vector<uint8_t> bytes = ResourceBytes(path);
        ASSERT_GT(bytes.size(), 20u);
        // After the 2-byte start marker, the APP0 marker and its 2-byte length come next, so the
        // JFIF identifier with its NUL fills bytes 6 to 10.
        EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 11), std::string("JFIF\0", 5)) << path;

        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), bytes.size());
        jpeg_read_header(&info, TRUE);
        EXPECT_EQ(info.num_components, 3) << path;
        EXPECT_FALSE(info.progressive_mode) << path;
        EXPECT_EQ(info.jpeg_color_space, JCS_YCbCr) << path;
        for (int c = 0; c < info.num_components; ++c) {
            // A sampling factor of 1 on every component means the colour planes are stored at full
            // resolution.
            EXPECT_EQ(info.comp_info[c].h_samp_factor, 1) << path;
            EXPECT_EQ(info.comp_info[c].v_samp_factor, 1) << path;
        }
        jpeg_destroy_decompress(&info);
    }
}

TEST(JpegPicture, CorruptPicturesRaiseTheLibraryMessageCode)
{
    // Forty bytes stop inside the header; which error fires depends on where the cut falls, so the
    // case below gives -1 and any code is accepted.
    std::vector<uint8_t> truncatedHeader = ResourceBytes(":/pictures/banner.jpg");
    truncatedHeader.resize(40);
    std::vector<uint8_t> badMarker = ResourceBytes(":/pictures/banner.jpg");
    badMarker[1] = 0x00; // no start-of-image marker any more

    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
        int code;
    } cases[] = {
        {"empty", {}, JERR_INPUT_EMPTY},
        {"text", {'h', 'e', 'l', 'l', 'o'}, JERR_NO_SOI},
        {"broken start marker", badMarker, JERR_NO_SOI},
        {"header cut short", truncatedHeader, -1},
    };
    for (const auto &c : cases) {
        TJPEGImage picture;
        try {
            picture.LoadFromBytes(c.bytes);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const EJPEG &error) {
            if (c.code >= 0) {
                EXPECT_EQ(error.MessageCode(), c.code) << c.name;
            }
            // Whatever the code, the message is the same generic text carrying that number.
            EXPECT_EQ(error.Message(), "JPEG error #" + std::to_string(error.MessageCode())) << c.name;
        }
        EXPECT_TRUE(picture.Empty()) << c.name;
    }
}

TEST(JpegPicture, AFailedLoadKeepsThePreviousPicture)
{
    TJPEGImage picture;
    picture.LoadFromResource(":/pictures/banner.jpg");
    // A missing resource throws the same EJPEG, and the banner's width still reads 484.
    EXPECT_THROW(picture.LoadFromResource(":/pictures/missing.jpg"), EJPEG);
    EXPECT_EQ(picture.Width(), 484);
}

} // namespace
