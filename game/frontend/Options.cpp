/*
 * Keeps the options window's controls in step with two stores: the settings, which hold full
 * screen, mute and cursor kind, and the profiles' global record, which holds the volumes. Each
 * opening refreshes the controls and takes saved copies. Bar moves, mute clicks and cursor clicks
 * are then written at once, while a full-screen change waits for OK. OK makes the current values
 * the saved ones and saves the profiles, and Cancel writes the saved volumes and mute back. The
 * static handlers receive only the control, so they climb its parents to find the window.
 */
#include "frontend/Options.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/Settings.h"
#include "hud/Decorations.h"
#include "render/Graphics.h"
#include "shell/ConfigCheck.h"
#include "shell/Cursor.h"
#include "shell/ProgramHost.h"
#include "shell/Prefs.h"
#include "ui/Button.h"
#include "ui/CheckButton.h"
#include "ui/TrackBar.h"

#include "frontend/CreditsPanel.h"

#include <algorithm>
#include <cmath>

namespace
{
// Without a settings object the answer is false.
bool readSetting(const char16_t* section, const char16_t* key)
{
    bool value = false;
    if (iSettings* settings = iSettings::getInstance())
        Utils::fromWString(value, settings->get(section, key));
    return value;
}

void writeSetting(const char16_t* section, const char16_t* key, bool value)
{
    if (iSettings* settings = iSettings::getInstance())
        settings->set(section, key, value ? u"1" : u"0");
}

// A volume 0..1 as a bar value 0..100. Rounded, not truncated: a value the
// bar wrote (v / 100) must come back as v, or every OK would lower it.
int barValue(float volume)
{
    // Written as a negation so that NaN also gives 0, since every comparison with NaN is false.
    // For example -0.2 gives 0, 0.456 gives 46, and 1.5 is capped to 1 and gives 100.
    if (!(volume > 0.0f))
        return 0;
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * 100.0f));
}

float volumeOf(int bar)
{
    return static_cast<float>(std::clamp(bar, 0, 100)) / 100.0f;
}

// Takes the handler off while the value is set. onBarChange writes all three bars into the record,
// so a call from here would store the old positions of bars that are not filled in yet.
void setBarQuietly(UI::cTrackBar* bar, int value)
{
    const UI::cTrackBar::OnChange onChange = bar->getOnChange();
    bar->setOnChange(nullptr);
    bar->setValue(value);
    bar->setOnChange(onChange);
}
} // namespace

cOptions::cOptions(cComponent* parent) : cDialogWindow(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"BUTTON_OK", u"BUTTON_CANCEL", u"BUTTON_CREDITS"});
    m_ok = UI::iButton::Create(ini, u"BUTTON_OK", this);
    m_cancel = UI::iButton::Create(ini, u"BUTTON_CANCEL", this);
    m_credits = UI::iButton::Create(ini, u"BUTTON_CREDITS", this);
    m_fullscreen = new UI::cCheckButton(this);
    m_music = new UI::cTrackBar(this);
    m_sound = new UI::cTrackBar(this);
    m_ambient = new UI::cTrackBar(this);
    m_mute = new UI::cCheckButton(this);
    m_cursor = new UI::cCheckButton(this);
    // The controls must exist by now, because loadUIni uses them without a null check.
    loadUIni(ini, u"COMMON");
    for (UI::cControl* control :
         {static_cast<UI::cControl*>(m_ok), static_cast<UI::cControl*>(m_cancel), static_cast<UI::cControl*>(m_credits),
          static_cast<UI::cControl*>(m_fullscreen), static_cast<UI::cControl*>(m_music),
          static_cast<UI::cControl*>(m_sound), static_cast<UI::cControl*>(m_ambient),
          static_cast<UI::cControl*>(m_mute), static_cast<UI::cControl*>(m_cursor)}) {
        pinChild(control, true);
        control->show();
        control->enable();
        control->activate();
    }
    hide();
    disable();
    deactivate();
}

cOptions::~cOptions()
{
    hide();
    disable();
    deactivate();
}

void cOptions::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, section);
    loadFrame(ini);
    for (UI::iButton* button : {m_ok, m_cancel, m_credits})
        button->setOnClick(&cOptions::onButtonClick);

    m_fullscreen->loadUIni(ini, u"CHECKUTTON_FULLSCREEN");
    m_mute->loadUIni(ini, u"CHECKUTTON_MUTE");
    m_mute->setOnClick(&cOptions::onMuteClick);
    m_cursor->loadUIni(ini, u"CHECKBUTTON_CURSOR");
    m_cursor->setOnClick(&cOptions::onButtonClick);
    readChecks();

    const struct
    {
        UI::cTrackBar* bar;
        const char16_t* section;
    } bars[] = {{m_music, u"TRACKBAR_MUSIC"}, {m_sound, u"TRACKBAR_SOUND"}, {m_ambient, u"TRACKBAR_AMBIENT"}};
    for (const auto& b : bars) {
        b.bar->loadUIni(ini, b.section);
        // The range is set before the handler is attached and before readBars puts in a value, so
        // setting up a bar does not write volumes.
        b.bar->setMin(0);
        b.bar->setMax(100);
        b.bar->setOnChange(&cOptions::onBarChange);
    }
    readBars();
    Decorations::loadDialogFamilies(ini, this);
}

void cOptions::readChecks()
{
    m_saved_fullscreen = readSetting(u"Graphics", u"fullscreen");
    m_fullscreen->setChecked(m_saved_fullscreen);
    m_saved_mute = readSetting(u"Sound", u"mute");
    m_mute->setChecked(m_saved_mute);
    // The check means the software cursor, so "1" in the setting leaves it unchecked. With no
    // settings object it ends up checked.
    m_cursor_checked = !readSetting(u"Input", u"hardware_cursor");
    m_cursor->setChecked(m_cursor_checked);
}

void cOptions::readBars()
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr)
        return;
    m_saved_music = barValue(prefs->globalRecord.musicVolume);
    m_saved_sound = barValue(prefs->globalRecord.soundVolume);
    m_saved_ambient = barValue(prefs->globalRecord.ambientVolume);
    setBarQuietly(m_music, m_saved_music);
    setBarQuietly(m_sound, m_saved_sound);
    setBarQuietly(m_ambient, m_saved_ambient);
}

void cOptions::refresh()
{
    readChecks();
    readBars();
    iGraphics* graphics = iGraphics::getInstance();
    // Where windowed mode is not possible the check is hidden. It still equals the saved value, so
    // OK sees no change and asks for no reset.
    if (graphics != nullptr && graphics->canUseWindowed()) {
        m_fullscreen->show();
        m_fullscreen->enable();
    } else {
        m_fullscreen->hide();
        m_fullscreen->disable();
    }
}

void cOptions::appear(bool withSound)
{
    // A window already shown or still in transition must not be refreshed: the saved copies would
    // take the values the player has just changed, and Cancel would have nothing older to return
    // to.
    if (isVisible() || !isIdle())
        return;
    refresh();
    cDialogWindow::appear(withSound);
}

// Sets the saved value together with the check. If only the check changed, the next OK would see a
// difference and ask for another device reset.
void cOptions::syncFullscreen()
{
    m_saved_fullscreen = readSetting(u"Graphics", u"fullscreen");
    m_fullscreen->setChecked(m_saved_fullscreen);
}

bool cOptions::isFullscreenChecked() const
{
    return m_fullscreen->isChecked();
}

void cOptions::applyVolumes(int music, int sound, int ambient)
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr)
        return;
    prefs->globalRecord.musicVolume = volumeOf(music);
    prefs->globalRecord.soundVolume = volumeOf(sound);
    prefs->globalRecord.ambientVolume = volumeOf(ambient);
}

cOptions* cOptions::ownerOf(cComponent* control)
{
    for (cComponent* c = control; c != nullptr; c = c->getParent())
        if (auto* options = dynamic_cast<cOptions*>(c))
            return options;
    return nullptr;
}

void cOptions::onBarChange(cComponent* bar)
{
    cOptions* self = ownerOf(bar);
    if (self == nullptr)
        return;
    // Heard at once, while the window is still open.
    self->applyVolumes(self->m_music->getValue(), self->m_sound->getValue(), self->m_ambient->getValue());
}

// Leaves m_saved_mute alone, so Cancel can still undo the click.
void cOptions::onMuteClick(cComponent* control)
{
    if (cOptions* self = ownerOf(control))
        writeSetting(u"Sound", u"mute", self->m_mute->isChecked());
}

void cOptions::onButtonClick(cComponent* control)
{
    cOptions* self = ownerOf(control);
    if (self == nullptr)
        return;
    // The last branch serves Cancel, and also takes any other control that is given this handler.
    if (control == self->m_ok)
        self->confirm();
    else if (control == self->m_cursor)
        self->switchCursor();
    else if (control == self->m_credits)
        self->openCredits();
    else
        self->cancel();
}

void cOptions::confirm()
{
    m_saved_music = m_music->getValue();
    m_saved_sound = m_sound->getValue();
    m_saved_ambient = m_ambient->getValue();
    // The volumes must be in the record before the save below writes the profiles.
    applyVolumes(m_saved_music, m_saved_sound, m_saved_ambient);
    writeSetting(u"Sound", u"mute", m_mute->isChecked());
    if (m_fullscreen->isChecked() != m_saved_fullscreen) {
        writeSetting(u"Graphics", u"fullscreen", m_fullscreen->isChecked());
        if (iGraphics* graphics = iGraphics::getInstance())
            graphics->setResetPending(true);
        m_saved_fullscreen = m_fullscreen->isChecked();
    }
    if (cPrefs* prefs = cPrefs::getInstance())
        prefs->save();
    close();
}

// Full screen needs no undoing, because only OK writes it and the next opening reads the check
// again. The cursor setting is left as clicked.
void cOptions::cancel()
{
    applyVolumes(m_saved_music, m_saved_sound, m_saved_ambient);
    writeSetting(u"Sound", u"mute", m_saved_mute);
    m_mute->setChecked(m_saved_mute);
    close();
}

void cOptions::close()
{
    // The top loop hides its own window and wakes the phase it covered; a
    // window without a top loop just goes.
    iGMProgramHost& program = iGMProgramHost::current();
    if (program.getOptionsWindow() != nullptr)
        program.hideOptions();
    else
        disappear(true);
}

void cOptions::switchCursor()
{
    m_cursor_checked = m_cursor->isChecked();
    const bool hardware = !m_cursor_checked;
    // The setting is stored before the input object is told to apply its cursor settings. Then the
    // cursor gets the new kind, and its current state is set once more on top of it.
    writeSetting(u"Input", u"hardware_cursor", hardware);
    if (iInput* input = iInput::getInstance())
        input->applyCursorSettings();
    if (cCursor* cursor = cCursor::getInstance()) {
        cursor->setHardware(hardware);
        cursor->setState(cursor->getState());
    }
}

void cOptions::openCredits()
{
    // Looked up before the options are disabled, so that a missing credits window does not leave
    // them disabled with nothing in front.
    cGamePanel* credits = iGMProgramHost::current().getCreditsWindow();
    if (credits == nullptr)
        return;
    disable();
    credits->appear(true);
}
