#pragma once

#include "shell/GamePanel.h"

class cHeader;

// A window of the front end framed like the level dialogs: a header panel
// ("HEADER") and a dimming panel behind it ("FADE"), both children of the
// window that keep their own placement but follow its depth, and appear and
// disappear silently with it.
class cDialogWindow : public cGamePanel
{
public:
    explicit cDialogWindow(cComponent* parent);
    ~cDialogWindow() override;

    void setDeep(float deep) override;
    void setParentDeep(float deep) override;
    void setUseParentDeep(bool use) override;
    void appear(bool withSound) override;
    void disappear(bool withSound) override;

    cHeader* getHeader() const { return m_header; }
    cGamePanel* getFade() const { return m_fade; }

protected:
    // Loads "HEADER" and "FADE" of the file.
    void loadFrame(iUIni* ini);

private:
    void followDepth();

    cHeader* m_header = nullptr;
    cGamePanel* m_fade = nullptr;
};
