/*
 * Turns picture files into native colour cursors and passes the choice of the shown cursor to the
 * platform layer. A lookup by identifier walks the program's cursor table and ends in the same
 * file loader, which reads the bytes, decodes them, converts them to one 32-bit format and hands
 * the pixels over. A failed load comes back as null.
 */
#include "render/SystemCursor.h"

#include "core/FileManager.h"
#include "core/LogManager.h"
#include "core/ProgramResources.h"
#include "core/ReadAll.h"
#include "platform/Cursor.h"
#include "render/ImageDecoder.h"

#include <memory>

namespace
{
void warn(const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        logs->getLog(u"game")->write(LOG_WARNING, text);
}
} // namespace

cSystemCursor::Handle cSystemCursor::loadFromFile(const WString& path, int hotX, int hotY)
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr || !files->fileExists(path)) {
        warn(u"cSystemCursor::loadFromFile: no cursor picture " + path);
        return nullptr;
    }
    std::unique_ptr<iFile> file(files->openFile(path));
    // A file that does not open gives an empty byte list, so the decoder judges that case too.
    const std::vector<uint8_t> bytes = file ? Resources::readAll(*file) : std::vector<uint8_t>();
    sDecodedImage decoded;
    sDecodedImage bgra;
    std::string why;
    if (!ImageDecoder::decode(bytes.data(), bytes.size(), decoded, &why) ||
        !ImageDecoder::convert(decoded, PF_A8R8G8B8, bgra)) {
        warn(u"cSystemCursor::loadFromFile: the cursor picture " + path + u" cannot be used: " + ANSI::fromUTF8(why));
        return nullptr;
    }
    Handle cursor = Platform::createColorCursor(bgra.pixels.data(), static_cast<int>(bgra.width),
                                                static_cast<int>(bgra.height), hotX, hotY);
    // A system without colour cursors refuses all of them: say so once.
    static bool refusalReported = false;
    // The flag is shared by all calls: a later refusal returns null without a line in the log,
    // whatever its path.
    if (cursor == nullptr && !refusalReported) {
        refusalReported = true;
        warn(u"cSystemCursor::loadFromFile: the system makes no colour cursors (first refused: " + path + u")");
    }
    return cursor;
}

cSystemCursor::Handle cSystemCursor::loadResource(const void* hinstance, int id)
{
    // The handle is cast unchecked, so it must point to an sProgramResources or be null.
    const auto* resources = static_cast<const sProgramResources*>(hinstance);
    if (resources == nullptr || resources->cursors == nullptr)
        return nullptr;
    for (int i = 0; i < resources->cursorCount; ++i) {
        const sCursorResource& entry = resources->cursors[i];
        // An entry without a path is skipped and the search goes on. The first one with a path
        // decides, even when its picture fails to load.
        if (entry.id == id && entry.path != nullptr)
            return loadFromFile(entry.path, entry.hotX, entry.hotY);
    }
    return nullptr;
}

cSystemCursor::Handle cSystemCursor::arrow()
{
    return Platform::systemArrowCursor();
}

void cSystemCursor::set(Handle cursor)
{
    Platform::setCursor(cursor);
}

cSystemCursor::Handle cSystemCursor::get()
{
    return Platform::currentCursor();
}

void cSystemCursor::destroy(Handle cursor)
{
    Platform::destroyCursor(cursor);
}
