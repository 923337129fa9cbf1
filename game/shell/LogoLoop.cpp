/*
 * Shows the splash pictures one after another, each a small state machine that the loop starts and
 * then watches until it is DONE. collectResources() names the files to load beforehand, and the
 * loop's constructor then makes one logo per splash file. Both judge pictures through isUsable(),
 * which shares one cache of results for the whole program. A breaking control only hurries the
 * current logo into its fade; moving on to the next stays with cLogoLoop::process().
 */
#include "shell/LogoLoop.h"

#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/Input.h"
#include "core/LogManager.h"
#include "core/Settings.h"
#include "core/StringUtils.h"
#include "core/Utils.h"
#include "core/WindowMessages.h"
#include "render/GraphResCreator.h"
#include "render/ImageDecoder.h"
#include "core/ReadAll.h"
#include "resources/ResourceManager.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"

#include <algorithm>
#include <map>
#include <memory>

namespace
{
// The breaking controls: both mouse buttons and four keys, on release.
const eControl BREAK_CONTROLS[] = {mouseReleased(0), mouseReleased(1), keyReleased(DIK_ESCAPE),
                                   keyReleased(DIK_SPACE), keyReleased(DIK_RETURN), keyReleased(DIK_NUMPADENTER)};

// Splash files already probed, by path and content: whether they decode. A
// file is decoded (and a broken one reported) once, although both the
// resource set and the loop ask for it.
std::map<WString, bool>& probed()
{
    // Made on first use and kept until the program ends, so a result outlives the loop that asked
    // for it.
    static std::map<WString, bool> cache;
    return cache;
}

void warn(const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        logs->getLog(u"game")->write(LOG_WARNING, text);
}

WString splashPath(unsigned n, const char16_t* extension)
{
    return Utils::stringFormat(u"branding/splash%d.", static_cast<int>(n)) + extension;
}

bool isPictureFile(const WString& path)
{
    // The extension is lowered first, so "A.PNG" counts as a picture as well.
    const WString ext = Utils::extractFileExt(path).lower();
    return ext == u"png" || ext == u"jpg" || ext == u"jpeg";
}
} // namespace

// -------------------------------------------------------------------- cLogo

cLogo::cLogo(cComponent* parent) : cAlignedPanel(parent)
{
}

cLogo::~cLogo() = default;

void cLogo::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cAlignedPanel::loadUIni(ini, section);
    // The fade times come from COMMON and so are the same for all logos of one file; the stay and
    // the breakable flag come from the given section.
    Utils::fromWString(m_appear_time, ini->get(u"COMMON", u"LogoSpeedAppear"));
    Utils::fromWString(m_disappear_time, ini->get(u"COMMON", u"LogoSpeedDisappear"));
    Utils::fromWString(m_sleep_time, ini->get(section, u"sleep_sec"));
    Utils::fromWString(m_breakable, ini->get(section, u"breakable"));
    hide();
}

void cLogo::process()
{
    UI::cPanel::process();
    const float dt = getTickTimeGame();
    // Each state tests its end before it moves on, so a change of state takes a tick of its own.
    // With a tick of 0.125 and an appear time of 0.5 the alpha grows by 0.25: four ticks reach 1
    // and the fifth enters HOLD.
    switch (m_state) {
    case START:
        setAlpha(0.0f);
        show();
        m_state = FADE_IN;
        break;
    case FADE_IN:
        if (getAlpha() >= 1.0f) {
            m_elapsed = 0.0f;
            m_state = HOLD;
        } else {
            // No fade time (or a negative one) shows the picture at once.
            const float step = m_appear_time > 0.0f ? dt / m_appear_time : 1.0f;
            setAlpha(std::clamp(getAlpha() + step, 0.0f, 1.0f));
        }
        break;
    case HOLD:
        // The time is compared before this tick is added, so the picture stays at least the full
        // sleep time, and a sleep time of 0 still holds it for a tick.
        if (m_elapsed > m_sleep_time)
            m_state = FADE_OUT;
        else
            m_elapsed += dt;
        break;
    case FADE_OUT:
        if (getAlpha() <= 0.0f) {
            m_state = DONE;
            hide();
        } else {
            const float step = m_disappear_time > 0.0f ? dt / m_disappear_time : 1.0f;
            setAlpha(std::clamp(getAlpha() - step, 0.0f, 1.0f));
        }
        break;
    case IDLE:
    case DONE:
        break;
    }
}

void cLogo::cutShort()
{
    if (!m_breakable)
        return;
    // The break time is that of a whole fade from 1 to 0, so a picture cut at alpha 0.5 is gone in
    // about half of it. Pressing again during the fade changes nothing further.
    m_disappear_time = m_break_disappear_time;
    m_state = FADE_OUT;
}

// ---------------------------------------------------------------- cLogoLoop

cLogoLoop::cLogoLoop(cComponent* parent) : cComponent(parent)
{
    // Has to be read before loadUIni(), which uses it to decide whether to probe the files and
    // start the first logo.
    if (iSettings* settings = iSettings::getInstance())
        Utils::fromWString(m_show_logo, settings->get(u"Game", u"show_logo"));
    loadUIni(Shell::requireConfig(CONFIG, {}), WString());
    // The phase's pictures are loaded by now: a probed one not taken by a
    // texture is not kept any longer.
    cGraphResCreator::dropKeptDecoded();
    show();
    enable();
    activate();
}

cLogoLoop::~cLogoLoop()
{
    // Done here and not left to the base class: once this destructor has ended, a virtual call no
    // longer reaches onDisable(), which takes the bindings away.
    hide();
    disable();
    deactivate();
}

bool cLogoLoop::isUsable(const WString& path, bool forTexture)
{
    std::vector<uint8_t> bytes;
    bool readable = false;
    if (iFileManager* files = iFileManager::getInstance(); files != nullptr && files->fileExists(path)) {
        std::unique_ptr<iFile> file(files->openFile(path));
        if (file) {
            bytes = Resources::readAll(*file);
            readable = true;
        }
    }
    // Keyed by the content too: a file replaced on disk is judged again.
    const WString key = path + u"|" + Utils::toWString(Utils::Crc32(bytes.data(), bytes.size())) + u"|" +
                        Utils::toWString(static_cast<unsigned long>(bytes.size()));
    // The file is read on every call; only the decoding and the warning are saved. A hit returns
    // before keepDecoded(), so pixels are handed over only by the call that first judges the
    // content.
    auto found = probed().find(key);
    if (found != probed().end())
        return found->second;
    // This text stands when the file could not be read, because decode() is then not called and
    // gives no reason of its own. The failure is cached like any other.
    std::string why = "the file cannot be read";
    sDecodedImage image;
    const bool usable = readable && ImageDecoder::decode(bytes.data(), bytes.size(), image, &why);
    if (!usable)
        warn(u"cLogoLoop: the splash picture " + path + u" is skipped: " + ANSI::fromUTF8(why));
    else if (forTexture)
        cGraphResCreator::keepDecoded(std::move(bytes), std::move(image));  // its texture comes next
    probed()[key] = usable;
    return usable;
}

std::vector<WString> cLogoLoop::splashFiles(bool probe)
{
    std::vector<WString> out;
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return out;
    // The numbering ends where no file exists, not where one fails to decode: with a broken
    // splash1.png the list goes on with splash2. A broken PNG is dropped without trying the JPEG
    // of the same number.
    for (unsigned n = 1;; ++n) {
        WString path = splashPath(n, u"png");
        if (!files->fileExists(path)) {
            path = splashPath(n, u"jpg");
            if (!files->fileExists(path))
                break;
        }
        if (!probe || isUsable(path, false))
            out.push_back(path);
    }
    return out;
}

void cLogoLoop::collectResources(std::list<WString>& out)
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return;
    // Without logos nothing of them is drawn: the phase loads nothing.
    bool showLogo = true;
    if (iSettings* settings = iSettings::getInstance())
        Utils::fromWString(showLogo, settings->get(u"Game", u"show_logo"));
    if (!showLogo)
        return;
    std::list<WString> all;
    files->listFiles(all, u"branding", true);
    // Files that are no pictures pass through unjudged.
    for (const WString& path : all) {
        // A picture that would fail as a texture must not reach the loader.
        if (isPictureFile(path) && !isUsable(path, true))
            continue;
        out.push_back(path);
    }
}

void cLogoLoop::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cComponent::loadUIni(ini, section);
    // Without logos none is drawn, so none needs decoding to be judged.
    for (const WString& path : splashFiles(m_show_logo)) {
        auto* logo = new cLogo(this);
        m_logos.push_back(logo);
        logo->loadUIni(ini, u"PICTURE");
        logo->setTextureName(path, 0);
    }
    // Only the first logo is started. The others stay hidden in IDLE, where their process() does
    // nothing, until the loop reaches them.
    if (m_show_logo && !m_logos.empty()) {
        show();
        m_logos.front()->activate();
        m_logos.front()->setState(cLogo::START);
    }
}

void cLogoLoop::process()
{
    if (!m_show_logo) {
        setFinished(true);
        return;
    }
    cComponent::process();
    // Tested before the list is indexed, which also covers an empty list: the loop then finishes
    // on its first tick. After the last logo m_current equals the size, and the next tick ends
    // here.
    if (m_current >= m_logos.size()) {
        setFinished(true);
        return;
    }
    if (m_logos[m_current]->getState() == cLogo::DONE) {
        ++m_current;
        if (m_current < m_logos.size()) {
            show();
            m_logos[m_current]->activate();
            m_logos[m_current]->setState(cLogo::START);
        }
    }
}

void cLogoLoop::onEnable()
{
    for (eControl control : BREAK_CONTROLS)
        bind(control, &cLogoLoop::onBreak, this);
}

void cLogoLoop::onDisable()
{
    // Must name the same controls and handler as onEnable(), or a binding would stay behind.
    for (eControl control : BREAK_CONTROLS)
        unbind(control, &cLogoLoop::onBreak, this);
}

void cLogoLoop::onBreak(cComponent* component)
{
    auto* loop = static_cast<cLogoLoop*>(component);
    // There may be no current logo, either because the list is empty or because the last one is
    // done and the loop has yet to finish.
    if (loop->m_current < loop->m_logos.size())
        loop->m_logos[loop->m_current]->cutShort();
}
