// Text DirectX models (".x"): frames, meshes (with skinning), materials and
// animations read into the model records, then the frame tree walked.

#include "FuzzSupport.h"

#include "render/XFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    Fuzz::run([&] {
        sXFileModel model;
        model.root = std::make_unique<sXFileFrame>();
        XFile::read(data, size, model, nullptr, u"fuzz.x");
        std::vector<const sXFileFrame*> pending{model.root.get()};
        size_t frames = 0;
        while (!pending.empty()) {
            const sXFileFrame* frame = pending.back();
            pending.pop_back();
            ++frames;
            for (const auto& child : frame->frames)
                pending.push_back(child.get());
        }
        Fuzz::check(frames <= size * 16 + (size_t(1) << 20), "references never multiply without bound");
    });
    return 0;
}
