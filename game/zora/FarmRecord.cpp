/*
 * Reads a saved count through a local, so the caller's variable is written only after the read and
 * the limit check have both passed.
 */
#include "zora/FarmRecord.h"

#include "core/Convert.h"
#include "shell/ByteStream.h"
#include "shell/GameLog.h"

namespace FarmRecord
{
bool readCount(sByteStream& in, uint64_t limit, const WString& owner, const WString& what, uint32_t& count)
{
    uint32_t read = 0;
    if (!in.readWhole(read))
        return false;
    // A count equal to limit passes.
    if (read > limit) {
        GameLog::write(LOG_WARNING, owner + u"::load - a count of " + Utils::toWString(read) +
                                        u" exceeds the capacity; the " + what + u" stays as it is");
        return false;
    }
    count = read;
    return true;
}
} // namespace FarmRecord
