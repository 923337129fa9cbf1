// Level snapshots: the payload of a stored snapshot (the level, the money,
// the upgrades, the objects' serialization section, the skills, the
// tutorial, the overlay, the shop, the zoom and the goal), put in its header
// by the target so that every input passes the checksum, then read by the
// real level as a player's start of the day and played a few frames.

#include "FuzzSupport.h"
#include "GameStage.h"

#include "level/GameLoop.h"
#include "shell/ByteStream.h"
#include "shell/LevelSnapshot.h"

#include <vector>

namespace
{
class SnapshotStage : public Fuzz::GameStage
{
public:
    void read(const uint8_t* data, size_t size)
    {
        const sByteStream payload(data, static_cast<uint32_t>(size));
        const std::vector<uint8_t> stored = LevelSnapshot::wrap(payload);
        progress()->setMode(0);
        progress()->setLevel(1);
        prefs()->set(cGMGameLoop::startKey(1), stored.data(), static_cast<unsigned>(stored.size()));
        prefs()->removeKey(cGMGameLoop::currentKey());
        // Leaving builds the level again, which reads its start snapshot.
        game()->leaveLevel();
        Fuzz::check(rebuilt(), "the level is built again");
        // The day begins as a player begins it, and runs a little.
        inState(cGMGameLoop::STATE_PLAY, 40);
        for (int i = 0; i < 8; ++i)
            frame();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::GameStage::once<SnapshotStage>(true).read(data, size);
    return 0;
}
