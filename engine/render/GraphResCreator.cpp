/*
 * Turns image files, raw pixels, shader token streams and model data into objects of the render
 * device. An image file is first looked up among pixels already decoded, then tried as a texture
 * that decodes on first use, and decoded at once when neither works. The eager ways end alike: the
 * picture is padded to sizes the device takes and copied row by row into a new texture. The
 * decoded pixels lie in one store for the whole program, shared with a background thread; its
 * mutex and condition variable let a texture wait for a file still being decoded.
 */
#include "render/GraphResCreator.h"

#include "core/Exception.h"
#include "core/LogManager.h"
#include "core/WString.h"
#include "platform/RenderDeviceBase.h"
#include "render/ImageDecoder.h"
#include "render/XFile.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <new>
#include <string>

const uint32_t cGraphResCreator::SPRITE_DECLARATION[6] = {
    declStream(0),
    declReg(0, DECLTYPE_FLOAT3),
    declReg(5, DECLTYPE_COLOR),
    declReg(7, DECLTYPE_FLOAT2),
    declReg(8, DECLTYPE_FLOAT2),
    declEnd(),
};

namespace
{
// Named in the errors of decoding, converting and making the texture alike, so whichever step
// refuses, the caller sees the same failed call.
const char* const CREATE_FROM_FILE_CALL = "D3DXCreateTextureFromFileInMemoryEx(...)";

// The whole content of the file is the key: entries are found by comparing bytes, not by a name,
// so a second copy of the same file matches too.
struct sKeptPicture
{
    std::vector<uint8_t> file;
    sDecodedImage image;
};

// Enough for the loading screen's pictures or one phase's probe; each holds
// its pixels.
constexpr size_t KEPT_PICTURES = 8;

// The pictures kept, and the files a thread decodes ahead.
struct sKeptStore
{
    // Guards the members below. changed is signalled under it whenever a file leaves pending.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<sKeptPicture> kept;
    // Files the worker has not finished. One listed here makes takeKept() wait instead of letting
    // the caller decode it a second time.
    std::vector<std::vector<uint8_t>> pending;
    std::thread worker;

    // Destroying a std::thread that is still joinable ends the program, so the worker is joined
    // first. The members are destroyed after this body, so the worker has them until its end.
    ~sKeptStore()
    {
        if (worker.joinable())
            worker.join();
    }

    // Under the lock.
    void keep(std::vector<uint8_t> file, sDecodedImage image)
    {
        // An older entry for the same file goes first, so a file is held once and counts as the
        // newest again.
        kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const sKeptPicture& k) { return k.file == file; }),
                   kept.end());
        kept.push_back({std::move(file), std::move(image)});
        // The oldest go first: a ninth picture pushes out the one that has waited longest.
        while (kept.size() > KEPT_PICTURES)
            kept.pop_front();
    }

    // Takes the thread out under the lock but joins it without: the worker needs the lock to hand
    // in each picture, so joining while holding it would wait forever.
    void joinWorker()
    {
        std::thread finished;
        {
            std::lock_guard<std::mutex> hold(lock);
            finished = std::move(worker);
        }
        if (finished.joinable())
            finished.join();
    }
};

// Made at the first call, once even when threads race to it, as the language promises for local
// statics. It is destroyed at the program's end, where its destructor waits for the worker.
sKeptStore& keptStore()
{
    static sKeptStore store;
    return store;
}

// The pixels kept for exactly this file, taken out of the store; a file
// still being decoded ahead is waited for.
bool takeKept(const std::vector<uint8_t>& file, sDecodedImage& out)
{
    sKeptStore& store = keptStore();
    std::unique_lock<std::mutex> hold(store.lock);
    // The worker takes a file out of pending and puts its picture into kept under one hold of the
    // lock, so a file found in neither list is not going to arrive and the caller must decode it.
    for (;;) {
        for (auto it = store.kept.begin(); it != store.kept.end(); ++it) {
            if (it->file == file) {
                out = std::move(it->image);
                // A picture is given out once: its pixels have just been moved away, so the entry
                // has to go.
                store.kept.erase(it);
                return true;
            }
        }
        if (std::find(store.pending.begin(), store.pending.end(), file) == store.pending.end())
            return false;
        // Gives up the lock while sleeping, so the worker can deliver. Any finished file wakes it,
        // not only the one waited for, hence the loop.
        store.changed.wait(hold);
    }
}

// The smallest power of two not below v: 100 gives 128, 128 stays, 0 and 1 give 1. v may be at
// most 2^31, as beyond it p would wrap to 0 and the loop would not end.
unsigned nextPow2(unsigned v)
{
    unsigned p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Creates a one-level texture and copies the packed image into it row by row.
int32_t makeTexture(iRenderDevice* device, const sDecodedImage& image, uint32_t pool, iRDTexture** out)
{
    iRDTexture* texture = nullptr;
    int32_t r = device->createTexture(image.width, image.height, 1, 0, image.format, pool, &texture);
    if (rdFailed(r))
        return r;
    sLockedRect locked;
    r = texture->lockRect(0, locked, nullptr, 0);
    if (rdFailed(r)) {
        // On failure the caller gets no texture, so this one is given back here; *out is written
        // only after everything has worked.
        texture->release();
        return r;
    }
    // The image's rows are packed while the device's may be wider, so each row is copied to its
    // own start. With 400 bytes a row and a pitch of 512, row 2 goes from byte 800 to byte 1024.
    const unsigned rowBytes = PixelFormat::rowBytes(image.format, image.width);
    const unsigned rows = PixelFormat::rowCount(image.format, image.height);
    for (unsigned y = 0; y < rows; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                    image.pixels.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
    texture->unlockRect(0);
    *out = texture;
    return RD_OK;
}

// An image within the size caps may still not fit in memory: that ends as
// the engine's error, never as a stray std::bad_alloc.
template <class F>
void withImageMemory(F&& work)
{
    try {
        work();
    } catch (const std::bad_alloc&) {
        Debug::raiseText(u"Not enough memory for the image");
    }
}

// The size the device can hold: powers of two when it asks for them.
void fitToDevice(iRenderDevice* device, sDecodedImage& image)
{
    sDeviceCaps caps;
    device->getDeviceCaps(caps);
    // On such a device a picture of 100 by 60 is padded to 128 by 64; elsewhere it keeps its size.
    if (caps.pow2Textures)
        ImageDecoder::pad(image, nextPow2(image.width), nextPow2(image.height));
}
} // namespace

cGraphResCreator::cGraphResCreator(iRenderDevice* device) : m_device(device)
{
    sDeviceCaps caps;
    // The major version lies in bits 8 to 15: 0x0101 gives 1. Without a device, or when it does
    // not answer, it stays 0 and createVertexShader() asks for software processing.
    if (m_device && m_device->getDeviceCaps(caps) == RD_OK)
        m_vsMajor = (caps.vertexShaderVersion >> 8) & 0xFF;
}

cGraphResCreator::~cGraphResCreator() = default;

int32_t cGraphResCreator::createModel(const void* data, unsigned size, sXFileModel* out, const WString& source)
{
    // Null data with a size of 0 passes and reaches the reader as an empty file.
    if (out == nullptr || (data == nullptr && size != 0))
        return RDERR_INVALIDCALL;
    XFile::read(data, size, *out, m_device, source);
    return RD_OK;
}

int32_t cGraphResCreator::createVertexShader(const uint32_t* function, unsigned size, uint32_t* handle)
{
    // The device reads a size of 0 as "unknown" and searches for the end
    // token, which would run past an empty buffer.
    if (size == 0)
        Debug::raiseText(u"Invalid vertex shader: no shader data");
    const uint32_t usage = m_vsMajor >= 1 ? 0 : VS_SOFTWARE_USAGE;
    int32_t r = m_device->createVertexShader(SPRITE_DECLARATION, function, size, handle, usage);
    if (rdFailed(r)) {
        // A stream the device refuses would otherwise leave the shader silently unusable.
        std::string why = renderResultName(r);
        // Devices built on cRenderDeviceBase keep a text about the last refused shader; where
        // there is one, it says more than the name of the error code.
        if (auto* base = dynamic_cast<cRenderDeviceBase*>(m_device))
            if (!base->lastShaderError().empty())
                why = base->lastShaderError();
        Debug::raiseText(WString(u"Invalid vertex shader: ") + ANSI::fromUTF8(why));
    }
    return r;
}

void cGraphResCreator::releaseVertexShader(const uint32_t* handle)
{
    if (handle)
        m_device->deleteVertexShader(*handle);
}

void cGraphResCreator::createTextureFromPixels(const sImageBuffer& image, iRDTexture** texture, uint32_t pool, sImageInfo* info)
{
    if (!texture)
        Debug::raiseText(u"Invalid image buffer");
    *texture = nullptr;
    // Checked before a byte is copied, so createTextureFromValidPixels() may take data and size as
    // they stand. *texture is already null here, so a raise leaves no stale pointer behind.
    if (!image.isConsistent() || image.width == 0 || image.height == 0 || image.width > ImageDecoder::MAX_DIMENSION ||
        image.height > ImageDecoder::MAX_DIMENSION)
        Debug::raiseText(u"Invalid image buffer");
    withImageMemory([&] { createTextureFromValidPixels(image, texture, pool, info); });
}

void cGraphResCreator::createTextureFromValidPixels(const sImageBuffer& image, iRDTexture** texture, uint32_t pool,
                                                    sImageInfo* info)
{
    sDecodedImage pixels;
    pixels.format = pixels.fileFormat = sImageBuffer::toPixelFormat(image.format);
    pixels.fileType = IFF_RAW;
    pixels.width = image.width;
    pixels.height = image.height;
    // A copy, because the padding may change the pixels and the caller's buffer must stay as it
    // is.
    pixels.pixels.assign(image.data, image.data + image.size);
    fitToDevice(m_device, pixels);
    int32_t r = makeTexture(m_device, pixels, pool, texture);
    if (rdFailed(r))
        Debug::throwDXError("m_device->CreateTexture(...)", r);
    if (info) {
        // The picture's own size, not that of a padded surface.
        info->width = image.width;
        info->height = image.height;
        info->depth = 1;
        info->mipLevels = 0;
        info->format = pixels.format;
        info->imageFileFormat = IFF_RAW;
    }
}

void cGraphResCreator::createTextureFromMemory(const void* data, unsigned size, iRDTexture** texture, uint32_t format,
                                               uint32_t pool, sImageInfo* info)
{
    if (texture)
        *texture = nullptr;
    withImageMemory([&] { decodeTexture(data, size, texture, format, pool, info); });
}

// Tries the cheapest way first. The store has to be asked before deferTexture(), or pixels already
// decoded would lie there unused while the file is decoded once more.
void cGraphResCreator::createTextureFromFile(std::vector<uint8_t> file, iRDTexture** texture, uint32_t format,
                                             uint32_t pool, sImageInfo* info, const WString& name)
{
    if (texture)
        *texture = nullptr;
    // texture is tested first, so a call without one does not take the pixels out of the store.
    if (sDecodedImage decoded; texture && takeKept(file, decoded)) {
        withImageMemory([&] { textureFromDecoded(decoded, texture, format, pool, info); });
        return;
    }
    if (texture && deferTexture(file, texture, format, pool, info, name))
        return;
    // A refusing deferTexture() leaves or puts back the bytes, so the file is whole here.
    createTextureFromMemory(file.data(), static_cast<unsigned>(file.size()), texture, format, pool, info);
}

// Takes only the size from the PNG now and hands the device a function that delivers the pixels
// later. On false, file still holds its bytes and nothing has been written to texture or info.
bool cGraphResCreator::deferTexture(std::vector<uint8_t>& file, iRDTexture** texture, uint32_t format, uint32_t pool,
                                    sImageInfo* info, const WString& name)
{
    auto* device = dynamic_cast<cRenderDeviceBase*>(m_device);
    unsigned width = 0, height = 0;
    if (device == nullptr || !ImageDecoder::wholePngSize(file.data(), file.size(), width, height))
        return false;
    // A PNG decodes to A8R8G8B8, which is also its automatic format.
    if (format == PF_UNKNOWN)
        format = PF_A8R8G8B8;
    if (!PixelFormat::isTextureFormat(format))
        return false;
    sDeviceCaps caps;
    device->getDeviceCaps(caps);
    // The surface is made before the picture is decoded, so its size is settled now; the function
    // below pads the pixels to the same numbers.
    const unsigned surfaceWidth = caps.pow2Textures ? nextPow2(width) : width;
    const unsigned surfaceHeight = caps.pow2Textures ? nextPow2(height) : height;
    // Shared, because the function is moved into the device call and a refusal there must still be
    // able to give the bytes back.
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(file));
    // Runs after this method has returned, so it captures by value and touches neither this object
    // nor the caller's arguments. A failure ends as false and a line in the log instead of a
    // raised error.
    cRDTextureImpl::Source source = [bytes, format, surfaceWidth, surfaceHeight, name](std::vector<uint8_t>& pixels) {
        std::string why;
        try {
            sDecodedImage decoded, converted;
            if (ImageDecoder::decode(bytes->data(), bytes->size(), decoded, &why)) {
                if (ImageDecoder::convert(std::move(decoded), format, converted)) {
                    if (surfaceWidth != converted.width || surfaceHeight != converted.height)
                        ImageDecoder::pad(converted, surfaceWidth, surfaceHeight);
                    pixels = std::move(converted.pixels);
                    return true;
                }
                why = "its pixels cannot take the texture's format";
            }
        } catch (const std::bad_alloc&) {
            why = "not enough memory for the image";
        }
        if (iLogManager* logs = iLogManager::getInstance())
            if (iLog* log = logs->getLog(u"game"))
                log->write(LOG_ERROR, WString(u"The picture ") + name + u" cannot be shown: " + ANSI::fromUTF8(why));
        return false;
    };
    iRDTexture* made = nullptr;
    if (rdFailed(device->createTextureFromSource(surfaceWidth, surfaceHeight, 0, format, pool, std::move(source), &made))) {
        // The device refuses the texture: the eager path reports why.
        file = std::move(*bytes);
        return false;
    }
    *texture = made;
    if (info) {
        info->width = width;
        info->height = height;
        info->depth = 1;
        info->mipLevels = 1;
        info->format = PF_A8R8G8B8;
        info->imageFileFormat = IFF_PNG;
    }
    return true;
}

void cGraphResCreator::decodeTexture(const void* data, unsigned size, iRDTexture** texture, uint32_t format,
                                     uint32_t pool, sImageInfo* info)
{
    sDecodedImage decoded;
    // The bytes decide the type, not a file name. The BMP and DDS decoders answer with a code,
    // which is turned into an error here.
    switch (ImageDecoder::sniff(data, size)) {
    case ImageDecoder::IMAGE_BMP:
        if (rdFailed(ImageDecoder::decodeBMP(data, size, decoded)))
            Debug::throwDXError(CREATE_FROM_FILE_CALL, RDERR_INVALIDDATA);
        break;
    case ImageDecoder::IMAGE_DDS:
        if (rdFailed(ImageDecoder::decodeDDS(data, size, decoded)))
            Debug::throwDXError(CREATE_FROM_FILE_CALL, RDERR_INVALIDDATA);
        break;
    case ImageDecoder::IMAGE_PNG: ImageDecoder::decodePNG(data, size, decoded); break;
    case ImageDecoder::IMAGE_JPEG: ImageDecoder::decodeJPEG(data, size, decoded); break;
    case ImageDecoder::IMAGE_UNKNOWN: Debug::raiseText(u"Unknown texture format");
    }
    textureFromDecoded(decoded, texture, format, pool, info);
}

void cGraphResCreator::textureFromDecoded(sDecodedImage& decoded, iRDTexture** texture, uint32_t format, uint32_t pool,
                                          sImageInfo* info)
{
    // Tested after the decoding, so a damaged file is reported as damaged even when no texture was
    // asked for.
    if (!texture)
        Debug::throwDXError(CREATE_FROM_FILE_CALL, RDERR_INVALIDCALL);
    // Noted before the conversion takes decoded apart and the padding changes the size; info
    // reports these.
    const unsigned imageWidth = decoded.width, imageHeight = decoded.height;
    sDecodedImage converted;
    if (!ImageDecoder::convert(std::move(decoded), format, converted))
        Debug::throwDXError(CREATE_FROM_FILE_CALL, RDERR_INVALIDCALL);
    // Gives back what the conversion left of the source before padding and texture need memory of
    // their own.
    decoded = sDecodedImage();
    fitToDevice(m_device, converted);
    int32_t r = makeTexture(m_device, converted, pool, texture);
    if (rdFailed(r))
        Debug::throwDXError(CREATE_FROM_FILE_CALL, r);
    if (info) {
        info->width = imageWidth;
        info->height = imageHeight;
        info->depth = 1;
        info->mipLevels = 1;
        info->format = converted.fileFormat;
        info->imageFileFormat = converted.fileType;
    }
}

void cGraphResCreator::keepDecoded(std::vector<uint8_t> file, sDecodedImage image)
{
    sKeptStore& store = keptStore();
    std::lock_guard<std::mutex> hold(store.lock);
    store.keep(std::move(file), std::move(image));
}

void cGraphResCreator::decodeAhead(std::vector<std::vector<uint8_t>> files)
{
    sKeptStore& store = keptStore();
    // One worker at a time: assigning to a std::thread that is still joinable would end the
    // program.
    store.joinWorker();
    // Held while list and thread are set, so a texture asking meanwhile sees both or neither.
    std::lock_guard<std::mutex> hold(store.lock);
    // A copy, since the files themselves move into the thread; the worker finds its entry again by
    // content.
    store.pending = files;
    store.worker = std::thread([&store, files = std::move(files)]() mutable {
        for (std::vector<uint8_t>& file : files) {
            sDecodedImage image;
            bool usable = false;
            try {
                // Decoding runs without the lock, so pictures can be kept and taken meanwhile.
                const ImageDecoder::QuietDecoding quiet;
                usable = ImageDecoder::decode(file.data(), file.size(), image) && !quiet.spoke();
            } catch (const std::bad_alloc&) {
                usable = false;
            }
            std::lock_guard<std::mutex> done(store.lock);
            // Only one entry is removed, so a file listed twice stays pending until its second
            // decoding is done.
            const auto it = std::find(store.pending.begin(), store.pending.end(), file);
            if (it != store.pending.end())
                store.pending.erase(it);
            if (usable)
                store.keep(std::move(file), std::move(image));
            // Signalled for a useless file too, or a texture waiting for it would sleep on.
            store.changed.notify_all();
        }
    });
}

void cGraphResCreator::dropKeptDecoded()
{
    sKeptStore& store = keptStore();
    // Joined before the clearing, or the worker could add a picture right after it.
    store.joinWorker();
    std::lock_guard<std::mutex> hold(store.lock);
    store.kept.clear();
}
