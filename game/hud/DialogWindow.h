#pragma once

#include "shell/GamePanel.h"

#include <initializer_list>
#include <vector>

class cHeader;

// A dialog or window with its frame: a header panel ("HEADER") and a
// dimming panel behind it ("FADE"), and any further frame parts a dialog
// adds, all children of the window that keep their own placement but follow
// its depth, and appear and disappear silently with it. The level dialogs
// and the front end's windows share it.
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
    // Loads "HEADER" and "FADE" of the file (not in an included pass: the
    // including file names its own frame).
    void loadFrame(iUIni* ini);
    // A level dialog's whole frame: the window's "COMMON", "HEADER", "FADE"
    // and the dialog decorations ("PICTURE_", "LAMP_", "FLAG_", "PALM_",
    // "TEXT_"). In an included pass only the section pulled in is applied,
    // to the window itself, and false tells the dialog to load no parts.
    bool loadDialog(iUIni* ini, const WString& section);
    // Pins the controls to the window at its depth, shown and running.
    void pinShown(std::initializer_list<UI::cControl*> controls);
    // One more child panel that follows the window's depth and appears and
    // disappears with it (null is ignored).
    void addFramePart(cGamePanel* part);

private:
    void followDepth();

    cHeader* m_header = nullptr;
    cGamePanel* m_fade = nullptr;
    std::vector<cGamePanel*> m_parts;
};
