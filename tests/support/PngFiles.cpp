/*
 * Decodes a PNG file into tightly packed RGBA rows through libpng's simplified API.
 */
#include "support/PngFiles.h"

#include <png.h>

#include <cstring>

namespace Fixtures
{
RgbaImage readPng(const std::string& path)
{
    RgbaImage picture;
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    // Width and height are already set in picture, so a fresh image is returned to keep empty()
    // true on failure.
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr))
        return RgbaImage();
    return picture;
}
} // namespace Fixtures
