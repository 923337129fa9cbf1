/*
 * Saves device surfaces, textures and raw pixel records as JPEG or PNG files. Each source is first
 * brought to one form, packed rows of R, G, B bytes, which is encoded wholly in memory and then
 * written to disk. A texture is saved through its top level as a surface, and a surface through a
 * copy that can be locked. Both picture libraries report errors by a long jump back into the
 * encoder, which frees their objects before it raises the engine's own error.
 */
#include "render/TextureSaver.h"

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "platform/Files.h"
#include "render/SpriteBatch.h"
#include "render/Texture.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <jpeglib.h>
#include <png.h>

namespace
{
const char16_t* const ERR_SURFACE = u"Can't create surface for texture saving";
const char16_t* const ERR_FORMAT = u"Incorrect pixel format for texture saving";
const char16_t* const ERR_SIZE = u"Incorrect image size for texture saving";
const char16_t* const ERR_OPEN = u"Can't open file for texture saving";
const char16_t* const ERR_PNG = u"Undefined PNG Error";

// Neither library is handed a picture it cannot describe.
const unsigned MAX_DIMENSION = 65500;

void logGame(int level, const std::string& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        logs->getLog(u"game")->write(level, ANSI::fromUTF8(text));
}

// A device object released when the holder goes, on every path.
template <class T>
struct sReleaser
{
    // Stays null until a create call fills it, so a failed call leaves nothing to release. The
    // holder owns the one reference it was given.
    T* object = nullptr;
    ~sReleaser()
    {
        if (object != nullptr)
            object->release();
    }
};

// Expands 5 and 6 bit channels the plain way: the low bits stay zero.
void rgbFrom565(uint16_t p, uint8_t* out)
{
    // White, 0xFFFF, becomes 248, 252, 248 and not 255 in each channel.
    out[0] = static_cast<uint8_t>(((p >> 11) & 0x1F) << 3);
    out[1] = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
    out[2] = static_cast<uint8_t>((p & 0x1F) << 3);
}

// Rows of a format in memory into packed R, G, B rows. False for a format
// the saver does not read.
bool convertRows(uint32_t format, const uint8_t* bits, size_t pitch, unsigned width, unsigned height, sRGBImage& out)
{
    // Tested before out is touched, so a refused format leaves the caller's picture as it was.
    if (format != PF_A8R8G8B8 && format != PF_X8R8G8B8 && format != PF_R5G6B5)
        return false;
    out.width = width;
    out.height = height;
    // Widened to size_t before multiplying: 40000 x 40000 x 3 does not fit in 32 bits.
    out.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    for (unsigned y = 0; y < height; ++y) {
        // The source advances by its pitch, which may include padding, while the output rows
        // follow each other without a gap.
        const uint8_t* row = bits + static_cast<size_t>(y) * pitch;
        uint8_t* dst = out.rgb.data() + static_cast<size_t>(y) * width * 3;
        for (unsigned x = 0; x < width; ++x, dst += 3) {
            if (format == PF_R5G6B5) {
                // The low byte comes first: the bytes 0x00, 0xF8 make 0xF800, which is red 248
                // with green and blue 0.
                uint16_t p = static_cast<uint16_t>(row[x * 2] | (row[x * 2 + 1] << 8));
                rgbFrom565(p, dst);
            } else {
                // B, G, R, A in memory; the alpha byte is dropped.
                dst[0] = row[x * 4 + 2];
                dst[1] = row[x * 4 + 1];
                dst[2] = row[x * 4 + 0];
            }
        }
    }
    return true;
}

// ------------------------------------------------------------------ JPEG
// Everything the library may change lives on the heap, so nothing automatic
// is read after a long jump.
struct sJpegContext
{
    // Must stay the first member: jpegErrorExit gets only the address of the manager and casts it
    // to the whole context.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// The library requires that this handler does not return. The message is formatted before the
// jump, while the library's state is intact, and kept in the context for encodeJPEG to report.
void jpegErrorExit(j_common_ptr info)
{
    auto* context = reinterpret_cast<sJpegContext*>(info->err);
    (*info->err->format_message)(info, context->message);
    std::longjmp(context->jump, 1);
}

// Takes the place of the library's own output to stderr. It returns, so the compression goes on
// after a warning.
void jpegOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    logGame(LOG_WARNING, std::string("JPEG warning: ") + text);
}

// ------------------------------------------------------------------ PNG
struct sPngContext
{
    std::vector<uint8_t> bytes;
};

// The library hands over the file in pieces of varying length, and appending them in order builds
// the complete PNG.
void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* context = static_cast<sPngContext*>(png_get_io_ptr(png));
    context->bytes.insert(context->bytes.end(), data, data + length);
}

// Nothing to do, as the bytes are already in memory. The library still calls it from
// png_write_flush.
void pngFlush(png_structp) {}

void pngError(png_structp png, png_const_charp message)
{
    // The temporary string is gone by the end of this statement. That matters because the jump
    // below runs no destructors.
    logGame(LOG_ERROR, std::string("PNG Error: ") + (message ? message : ""));
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp message)
{
    logGame(LOG_WARNING, std::string("PNG warning: ") + (message ? message : ""));
}

// Returns false after a library error (already logged).
bool pngEncode(const sRGBImage& image, sPngContext* context, bool* created)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png == nullptr) {
        // The two flags tell the caller which creation step failed. When both are still true, the
        // error came while writing.
        created[0] = false;
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        created[1] = false;
        return false;
    }
    // Set only once both structures exist, so a jump from any later call can free them together.
    // Neither pointer changes between here and such a jump, so both still hold their values
    // afterwards. The collected bytes belong to the caller and are not lost track of.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, context, pngWrite, pngFlush);
    // Rows are stored unfiltered and packed at the highest zlib level, which costs time but no
    // picture quality, as PNG is lossless.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    // The header must be set before png_write_info, which writes it out. The rows that follow must
    // match it: 8 bits for each of three channels, so width * 3 bytes a row.
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.rgb.data() + static_cast<size_t>(y) * image.width * 3));
    png_write_flush(png);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

cTextureSaver::cTextureSaver(iRenderDevice* device) : m_device(device) {}

cTextureSaver::~cTextureSaver() = default;

// ------------------------------------------------------------------ reading pictures
void cTextureSaver::readSurface(iRDSurface* surface, sRGBImage& out)
{
    if (surface == nullptr || m_device == nullptr)
        Debug::raiseText(ERR_SURFACE);
    // The pixels are read from a copy, not from the surface itself. The copy takes the source's
    // size and format, so desc describes the locked rows too.
    sSurfaceDesc desc;
    surface->getDesc(desc);
    sReleaser<iRDSurface> image;
    if (rdFailed(m_device->createImageSurface(desc.width, desc.height, desc.format, &image.object)) ||
        image.object == nullptr)
        Debug::raiseText(ERR_SURFACE);
    if (rdFailed(m_device->copyRects(surface, nullptr, 0, image.object, nullptr)))
        Debug::raiseText(ERR_SURFACE);
    sLockedRect locked;
    if (rdFailed(image.object->lockRect(locked, nullptr, LOCK_READONLY | LOCK_NO_DIRTY_UPDATE)))
        Debug::raiseText(ERR_SURFACE);
    // Rows are read at the locked pitch, whatever padding it has.
    bool ok = locked.pitch > 0 && convertRows(desc.format, static_cast<const uint8_t*>(locked.bits),
                                              static_cast<size_t>(locked.pitch), desc.width, desc.height, out);
    // Unlocked before the result is looked at, so raising the error does not leave the copy
    // locked. The holder then releases it.
    image.object->unlockRect();
    if (!ok)
        Debug::raiseText(ERR_FORMAT);
}

void cTextureSaver::readImage(const sImageBuffer& image, sRGBImage& out)
{
    // Zero bytes per pixel marks a format that cannot be read, and is reported as such before the
    // sizes are judged.
    unsigned bpp = sImageBuffer::bytesPerPixel(image.format);
    if (bpp == 0)
        Debug::raiseText(ERR_FORMAT);
    // The record's size must cover exactly the rows it claims.
    if (!image.isConsistent() || image.data == nullptr || image.width == 0 || image.height == 0)
        Debug::raiseText(ERR_SIZE);
    if (image.format == sImageBuffer::IF_R8G8B8) {
        out.width = image.width;
        out.height = image.height;
        out.rgb.resize(image.size);
        const uint8_t* src = image.data;
        uint8_t* dst = out.rgb.data();
        // The bound admits whole pixels only: with 6 bytes the loop runs for 0 and 3 and stops at
        // 6.
        for (size_t i = 0; i + 2 < image.size; i += 3) {
            // B, G, R in memory.
            dst[i] = src[i + 2];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i];
        }
        return;
    }
    // Raw records have no row padding, so the pitch is width times bytes per pixel: 20 bytes for
    // 10 pixels of R5G6B5. Both formats chosen here are ones convertRows accepts, so its result
    // needs no test.
    uint32_t format = image.format == sImageBuffer::IF_R5G6B5 ? PF_R5G6B5 : PF_A8R8G8B8;
    convertRows(format, image.data, static_cast<size_t>(image.width) * bpp, image.width, image.height, out);
}

// ------------------------------------------------------------------ encoding
void cTextureSaver::encodeJPEG(const sRGBImage& image, std::vector<uint8_t>& out)
{
    // The row loop works out addresses from width and height alone, so the byte count must match
    // them exactly.
    if (image.width == 0 || image.height == 0 || image.width > MAX_DIMENSION || image.height > MAX_DIMENSION ||
        image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3)
        Debug::raiseText(ERR_SIZE);
    auto context = std::make_unique<sJpegContext>();
    // make_unique zeroes the structure, so destroying it is harmless even when the error comes
    // before the library has set it up.
    auto info = std::make_unique<jpeg_compress_struct>();
    // The standard handlers are filled in first and two of them replaced after, since the other
    // order would overwrite the replacements. All this must precede jpeg_create_compress, which
    // can already report an error.
    info->err = jpeg_std_error(&context->manager);
    context->manager.error_exit = jpegErrorExit;
    context->manager.output_message = jpegOutputMessage;
    // The jump target has to be set before the first library call that can fail, as jpegErrorExit
    // jumps here without asking.
    if (setjmp(context->jump)) {
        // The library's error: leave its frames first, then report.
        jpeg_destroy_compress(info.get());
        std::free(context->buffer);
        context->buffer = nullptr;
        Debug::raiseText(Debug::withLibraryMessage(u"JPEG Internal Error or data corrupt", ANSI::fromUTF8(context->message)));
    }
    jpeg_create_compress(info.get());
    // With a null buffer and size 0 the library allocates the memory itself and enlarges it as
    // needed.
    jpeg_mem_dest(info.get(), &context->buffer, &context->size);
    info->image_width = image.width;
    info->image_height = image.height;
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set above. The quality is left at the
    // library's default.
    jpeg_set_defaults(info.get());
    jpeg_start_compress(info.get(), TRUE);
    // jpeg_write_scanlines advances next_scanline itself, so the loop keeps no counter of its own.
    while (info->next_scanline < info->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.rgb.data() + static_cast<size_t>(info->next_scanline) * image.width * 3);
        jpeg_write_scanlines(info.get(), &row, 1);
    }
    jpeg_finish_compress(info.get());
    // The final address and size are in the context only after jpeg_finish_compress. The bytes are
    // copied out because the buffer came from malloc and is freed below.
    out.assign(context->buffer, context->buffer + context->size);
    jpeg_destroy_compress(info.get());
    std::free(context->buffer);
    context->buffer = nullptr;
}

void cTextureSaver::encodePNG(const sRGBImage& image, std::vector<uint8_t>& out)
{
    if (image.width == 0 || image.height == 0 || image.width > MAX_DIMENSION || image.height > MAX_DIMENSION ||
        image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3)
        Debug::raiseText(ERR_SIZE);
    auto context = std::make_unique<sPngContext>();
    // First the write structure, then the info structure, in the order pngEncode creates them.
    bool created[2] = {true, true};
    if (!pngEncode(image, context.get(), created)) {
        if (!created[0])
            Debug::raiseText(u"png_create_write_struct: failed");
        if (!created[1])
            Debug::raiseText(u"png_create_info_struct: failed");
        Debug::raiseText(ERR_PNG);
    }
    // Swapped only on success, so a failed encoding leaves the caller's vector unchanged, and no
    // bytes are copied.
    out.swap(context->bytes);
}

// ------------------------------------------------------------------ files
void cTextureSaver::writeFile(const WString& path, const std::vector<uint8_t>& bytes)
{
    WString native = path;
    if (iFileManager* files = iFileManager::getInstance()) {
        // The file manager creates the file (and its folder) and indexes it;
        // the bytes then replace it whole.
        delete files->createFile(path);
        native = files->resolvePath(path);
        size_t slash = native.find_last_of(u'/');
        // For "shots/a.png" the folder is "shots". A bare name has no slash, and in "/a.png" the
        // slash is at 0, so neither asks for a folder.
        if (slash != WString::npos && slash > 0)
            files->createDirectory(native.substr(0, slash));
    } else {
        // Without a file manager the path is used as given, and only its folder is created
        // beforehand.
        std::string real = toUTF8(native);
        size_t slash = real.find_last_of('/');
        if (slash != std::string::npos && slash > 0)
            Platform::createDirectories(real.substr(0, slash));
    }
    if (native.empty() || !Platform::writeFileAtomic(toUTF8(native), bytes.data(), bytes.size()))
        Debug::raiseText(ERR_OPEN);
}

void cTextureSaver::save(const sRGBImage& image, const WString& path, eKind kind)
{
    // The picture is encoded completely before the path is touched, so an encoding error leaves an
    // existing file alone. Any kind other than JPEG is written as PNG.
    std::vector<uint8_t> bytes;
    if (kind == JPEG)
        encodeJPEG(image, bytes);
    else
        encodePNG(image, bytes);
    writeFile(path, bytes);
}

void cTextureSaver::saveSurface(iRDSurface* surface, const WString& path, eKind kind)
{
    sRGBImage image;
    readSurface(surface, image);
    save(image, path, kind);
}

void cTextureSaver::saveTexture(iTexture* texture, const WString& path, eKind kind)
{
    // A null texture, or one without a device texture or top level, is passed over silently, while
    // saveSurface raises an error for a null surface.
    iRDTexture* device = RenderAccess::deviceTexture(texture);
    if (device == nullptr)
        return;
    // Holds the level's reference until the save is done, also when the save raises an error.
    sReleaser<iRDSurface> level;
    if (rdFailed(device->getSurfaceLevel(0, &level.object)) || level.object == nullptr)
        return;
    saveSurface(level.object, path, kind);
}

void cTextureSaver::saveSurfaceJPEG(iRDSurface* surface, const WString& path) { saveSurface(surface, path, JPEG); }
void cTextureSaver::saveTextureJPEG(iTexture* texture, const WString& path) { saveTexture(texture, path, JPEG); }
void cTextureSaver::saveSurfacePNG(iRDSurface* surface, const WString& path) { saveSurface(surface, path, PNG); }
void cTextureSaver::saveTexturePNG(iTexture* texture, const WString& path) { saveTexture(texture, path, PNG); }

// Raw pixels do not go through the device, so this and saveImagePNG also work on a saver made with
// a null device.
void cTextureSaver::saveImageJPEG(const sImageBuffer& image, const WString& path)
{
    sRGBImage rgb;
    readImage(image, rgb);
    save(rgb, path, JPEG);
}

void cTextureSaver::saveImagePNG(const sImageBuffer& image, const WString& path)
{
    sRGBImage rgb;
    readImage(image, rgb);
    save(rgb, path, PNG);
}
