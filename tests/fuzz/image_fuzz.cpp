// Texture images (BMP, DDS, PNG, JPEG): recognised and decoded as the
// texture loader does, then converted to the file's own format and to one
// chosen by the data's last byte (DXT included), and padded when small.

#include "FuzzSupport.h"

#include "render/ImageDecoder.h"

namespace
{
// The last input byte modulo these 16 entries picks the target, so byte 27 gives index 11,
// PF_DXT1; reordering or adding entries changes what existing seeds exercise.
const uint32_t FORMATS[] = {PF_A8R8G8B8, PF_X8R8G8B8, PF_R8G8B8, PF_R5G6B5, PF_X1R5G5B5, PF_A1R5G5B5, PF_A4R4G4B4,
                            PF_R3G3B2,   PF_A8,       PF_A8R3G3B2, PF_X4R4G4B4, PF_DXT1, PF_DXT2, PF_DXT3, PF_DXT4,
                            PF_DXT5};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    Fuzz::run([&] {
        sDecodedImage image;
        switch (ImageDecoder::sniff(data, size)) {
        case ImageDecoder::IMAGE_BMP:
            // BMP and DDS report bad data by return code, which ends the lambda early; for PNG and
            // JPEG no result is looked at, so unless they throw, the checks below run.
            if (ImageDecoder::decodeBMP(data, size, image) != RD_OK)
                return;
            break;
        case ImageDecoder::IMAGE_DDS:
            if (ImageDecoder::decodeDDS(data, size, image) != RD_OK)
                return;
            break;
        case ImageDecoder::IMAGE_PNG: ImageDecoder::decodePNG(data, size, image); break;
        case ImageDecoder::IMAGE_JPEG: ImageDecoder::decodeJPEG(data, size, image); break;
        case ImageDecoder::IMAGE_UNKNOWN: return;
        }
        Fuzz::check(image.width > 0 && image.height > 0, "a decoded image has pixels");
        Fuzz::check(image.width <= ImageDecoder::MAX_DIMENSION && image.height <= ImageDecoder::MAX_DIMENSION,
                    "the largest side holds");
        // Widened before multiplying: in 32 bits, 65536 x 65536 would wrap to 0 and pass the cap.
        Fuzz::check(uint64_t(image.width) * image.height * 4 <= ImageDecoder::MAX_BYTES, "the byte cap holds");
        sDecodedImage own, chosen;
        Fuzz::check(ImageDecoder::convert(image, PF_UNKNOWN, own), "the file's own format converts");
        // Unlike the conversion above, this one may be refused; only a converted picture of at
        // most 300 a side is padded, so 4 x 4 asks for 7 x 9.
        if (ImageDecoder::convert(image, FORMATS[data[size - 1] % (sizeof FORMATS / sizeof FORMATS[0])], chosen) &&
            chosen.width <= 300 && chosen.height <= 300)
            ImageDecoder::pad(chosen, chosen.width + 3, chosen.height + 5);
    });
    return 0;
}
