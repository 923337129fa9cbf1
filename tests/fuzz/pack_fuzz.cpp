// Pack archives: the archive opened from a real file (as the file manager
// does), then every entry opened and read to its end, strings included.

#include "FuzzSupport.h"

#include "core/PackArchive.h"
#include "core/PackKey.h"
#include "core/PackedFile.h"
#include "platform/Files.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// The archive is a real file, as the file manager opens it: one file in a
// private folder, rewritten for every input (on a memory file system when
// there is one) and removed at exit.
const std::string& archivePath()
{
    static const std::string* const path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = Platform::directoryExists("/dev/shm") ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
        auto* file = new std::string(base + "/tk-fuzz-pack-XXXXXX");
        if (::mkdtemp(file->data()) == nullptr)
            std::abort();
        *file += "/fuzz.arf";
        std::atexit([] {
            const std::string& p = archivePath();
            Platform::removeTree(p.substr(0, p.rfind('/')));
        });
        return file;
    }();
    return *path;
}

void writeArchive(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(archivePath().c_str(), "wb");
    if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    static const bool keyed = (cPackKey::setup(cPackKey::configuredKey().c_str()), true);
    (void)keyed;
    writeArchive(data, size);
    Fuzz::run([&] {
        cPackArchive archive(ANSI::fromUTF8(archivePath()));
        std::vector<uint8_t> buffer(4096);
        for (const WString& name : archive.getNames()) {
            Fuzz::run([&] {
                cPackedFile file(&archive, name);
                const uint32_t total = file.getSize();
                uint32_t read = 0;
                while (!file.isEOF()) {
                    const uint32_t n = file.read(buffer.data(), static_cast<uint32_t>(buffer.size()));
                    if (n == 0)
                        break;
                    read += n;
                }
                Fuzz::check(read <= total, "no more read than the entry holds");
                file.seek(0, iFile::SEEK_FROM_BEGIN);
                WString wide;
                ANSI::String narrow;
                file.readWString(wide);
                file.readString(narrow);
                file.getChecksum();
            });
        }
    });
    return 0;
}
