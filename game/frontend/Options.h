#pragma once

#include "hud/DialogWindow.h"

namespace UI
{
class iButton;
class cCheckButton;
class cTrackBar;
} // namespace UI

// The options window the top loop owns and shows over any phase: the music,
// sound and ambient volumes (track bars 0..100 over the volumes 0..1 of the
// profiles' global record, heard at once while the window is open), mute,
// full screen and the kind of mouse cursor (settings "Sound" / "mute",
// "Graphics" / "fullscreen" and "Input" / "hardware_cursor", written "0" or
// "1"; the cursor check shows the software cursor, the negation of the
// setting), and a way to the credits.
//
// OK keeps the volumes and mute, applies a changed full-screen setting
// through a device reset and saves the profiles; Cancel puts the volumes
// and mute back as they were when the window opened. Mute is written when it
// is clicked, the cursor setting takes effect when clicked and survives
// Cancel.
//
// "Config/Common/options.ini": "COMMON", "BUTTON_OK", "BUTTON_CANCEL",
// "BUTTON_CREDITS", "CHECKUTTON_FULLSCREEN", "CHECKUTTON_MUTE" (both spelled
// so), "CHECKBUTTON_CURSOR", "TRACKBAR_MUSIC", "TRACKBAR_SOUND",
// "TRACKBAR_AMBIENT", "HEADER", "FADE" and the decorations.
class cOptions : public cDialogWindow
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Common/options.ini";

    // Built hidden, disabled and inactive.
    explicit cOptions(cComponent* parent);
    ~cOptions() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void appear(bool withSound) override;

    // Re-reads "Graphics" / "fullscreen" into the check (after Alt+Enter).
    void syncFullscreen();
    // Every control and saved value from the settings and the volumes.
    void refresh();

    bool isFullscreenChecked() const;
    UI::iButton* getOkButton() const { return m_ok; }
    UI::iButton* getCancelButton() const { return m_cancel; }
    UI::iButton* getCreditsButton() const { return m_credits; }
    UI::cCheckButton* getFullscreenCheck() const { return m_fullscreen; }
    UI::cCheckButton* getMuteCheck() const { return m_mute; }
    UI::cCheckButton* getCursorCheck() const { return m_cursor; }
    UI::cTrackBar* getMusicBar() const { return m_music; }
    UI::cTrackBar* getSoundBar() const { return m_sound; }
    UI::cTrackBar* getAmbientBar() const { return m_ambient; }

    static void onButtonClick(cComponent* control);
    static void onMuteClick(cComponent* control);
    static void onBarChange(cComponent* bar);

private:
    static cOptions* ownerOf(cComponent* control);
    void readChecks();
    void readBars();
    void applyVolumes(int music, int sound, int ambient);
    void confirm();
    void cancel();
    // Hides the window (through the top loop that owns it, when there is one).
    void close();
    void switchCursor();
    void openCredits();

    UI::iButton* m_ok = nullptr;
    UI::iButton* m_cancel = nullptr;
    UI::iButton* m_credits = nullptr;
    UI::cCheckButton* m_fullscreen = nullptr;
    UI::cTrackBar* m_music = nullptr;
    UI::cTrackBar* m_sound = nullptr;
    UI::cTrackBar* m_ambient = nullptr;
    UI::cCheckButton* m_mute = nullptr;
    UI::cCheckButton* m_cursor = nullptr;
    int m_saved_music = 0;
    int m_saved_sound = 0;
    int m_saved_ambient = 0;
    bool m_saved_fullscreen = false;
    bool m_saved_mute = false;
    bool m_cursor_checked = false;
};
