#pragma once

#include "core/WString.h"
#include "hud/LiveSet.h"
#include "shell/AlignedPanel.h"

class cCurveController;

// The big message of a completed or failed level: an aligned panel under
// the level loop that plays its curves and goes at their end. The file
// ("Config/Game/Effects/fx_complete.ini" or "fx_fail.ini"): "COMMON" (the
// panel's keys, "curve", "folder"), "PICTURE_<n>" and "TEXT_<n>".
class cGMMessage : public cAlignedPanel, public tLiveSet<cGMMessage>
{
public:
    static constexpr const char16_t* COMPLETE = u"Config/Game/Effects/fx_complete.ini";
    static constexpr const char16_t* FAIL = u"Config/Game/Effects/fx_fail.ini";

    cGMMessage(cComponent* loop, const WString& iniPath);
    ~cGMMessage() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    cCurveController* getController() const { return m_controller; }

private:
    cCurveController* m_controller = nullptr;
};
