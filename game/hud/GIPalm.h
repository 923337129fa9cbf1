#pragma once

#include "shell/GIPicture.h"

#include <vector>

// A decorative picture made of parts: "Config/Game/Interface/palm.ini"
// section "COMMON" first, then the owner's section, then one part per
// section "PALM_1", "PALM_2", ... of palm.ini.
class cGIPalm : public cGIPicture
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/palm.ini";

    explicit cGIPalm(cComponent* parent);
    ~cGIPalm() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void setProgress(float t) override;

    const std::vector<cGIPicture*>& getParts() const { return m_parts; }

private:
    std::vector<cGIPicture*> m_parts;
};
