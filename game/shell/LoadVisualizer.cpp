/*
 * Builds the loading screen from its settings and draws progress by widening the bar's texture
 * rectangle. The constructor takes files through holdFile() before it makes the picture or text
 * that uses them, and the destructor gives those references back. beginLoading() empties the bar
 * and shows the screen, setProgress() redraws the bar, and endLoading() only raises a flag: it
 * does not hide the screen.
 */
#include "shell/LoadVisualizer.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "shell/ConfigCheck.h"
#include "shell/Fade.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <algorithm>

cLoadVisualizer::cLoadVisualizer(cComponent* parent) : cGamePanel(parent)
{
    // The screen comes up before the game's common files load: it brings
    // its settings, pictures and the fonts of its text along.
    holdFile(CONFIG);
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON"});
    loadUIni(ini, u"COMMON");

    addPicture(ini, u"texture_loading", u"position_loading", 100.0f)->show();
    addPicture(ini, u"texture_background", u"position_background", 90.0f)->show();
    if (ini->hasSection(u"TEXT")) {
        for (const char16_t* key : {u"font_regular", u"texture_regular", u"font_bold", u"texture_bold"})
            holdFile(ini->get(u"TEXT", key));
        auto* text = new UI::cText(this);
        text->loadUIni(ini, u"TEXT");
        pinChild(text, true);
    }
    m_progress_picture = addPicture(ini, u"texture_progress", u"position_progress", 110.0f);

    // The bar is drawn from its left edge, so it can grow to the right.
    m_progress_picture->setTransformFlag(UI::cControl::TF_CENTERED, false);
    Utils::fromWString(m_progress_rect, ini->get(u"COMMON", u"rect_progress"));
    Utils::fromWString(m_progress_size, ini->get(u"COMMON", u"size_progress"));
    Vector2 centre(0.0f, 0.0f);
    Utils::fromWString(centre, ini->get(u"COMMON", u"position_progress"));
    // Turns the centre of the full bar into its left top corner, then adds the rectangle's own
    // offset within the texture. With size 256 x 128, centre (400, 300) and a rectangle starting
    // at (0, 0) the bar stands at (272, 236).
    m_progress_picture->setPosition(centre - m_progress_size * 0.5f + m_progress_rect.leftTop);

    for (unsigned n = 1;; ++n) {
        const WString section = u"SIDE_PIC_" + Utils::toWString(n);
        if (!ini->hasSection(section))
            break;
        holdFile(ini->get(section, u"picture"));
        auto* side = new cAlignedPanel(this);
        side->loadUIni(ini, section);
        side->show();
        m_side_pictures.push_back(side);
    }
    hide();
}

// Walks the same picture keys and numbered sections as the constructor, so a picture added there
// has to be added here too. The two font keys are left out because they name no picture.
std::vector<WString> cLoadVisualizer::pictures(const iUIni& ini)
{
    std::vector<WString> out;
    auto add = [&out](const WString& path) {
        if (!path.empty())
            out.push_back(path);
    };
    for (const char16_t* key : {u"texture_loading", u"texture_background", u"texture_progress"})
        add(ini.get(u"COMMON", key));
    if (ini.hasSection(u"TEXT"))
        for (const char16_t* key : {u"texture_regular", u"texture_bold"})
            add(ini.get(u"TEXT", key));
    for (unsigned n = 1;; ++n) {
        const WString section = u"SIDE_PIC_" + Utils::toWString(n);
        if (!ini.hasSection(section))
            break;
        add(ini.get(section, u"picture"));
    }
    return out;
}

cLoadVisualizer::~cLoadVisualizer()
{
    // A file held twice stands in the list twice and is released twice, so the counts match.
    // Without a resource manager there is nothing to release to.
    if (iResourceManager* resources = iResourceManager::getInstance())
        for (const WString& texture : m_textures)
            resources->release(texture);
}

void cLoadVisualizer::holdFile(const WString& path)
{
    if (path.empty() || iResourceManager::getInstance() == nullptr)
        return;
    iResourceManager::getInstance()->load(path, 0);
    m_textures.push_back(path);
}

UI::cPicture* cLoadVisualizer::addPicture(iUIni* ini, const char16_t* textureKey, const char16_t* positionKey,
                                          float deep)
{
    const WString texture = ini->get(u"COMMON", textureKey);
    Vector2 position(0.0f, 0.0f);
    Utils::fromWString(position, ini->get(u"COMMON", positionKey));
    holdFile(texture);
    auto* picture = new UI::cPicture(this);
    picture->setTextureName(texture, 0);
    picture->setPosition(position);
    picture->setDeep(deep);
    pinChild(picture, true);
    return picture;
}

void cLoadVisualizer::setProgress(unsigned loaded, unsigned total)
{
    Rect rect = m_progress_rect;
    // A total of 0 keeps the full rectangle and avoids the division. Otherwise 3 of 4 files on a
    // rectangle 256 wide from 0 put the right edge at 192; loaded is capped so the bar cannot pass
    // its full width.
    if (total != 0) {
        loaded = std::min(loaded, total);
        rect.rightBottom.x = rect.leftTop.x + (m_progress_rect.rightBottom.x - m_progress_rect.leftTop.x) *
                                                  static_cast<float>(loaded) / static_cast<float>(total);
    }
    m_progress_picture->setTextureRect(rect, 0);
    if (loaded != 0 || total == 0)
        m_progress_picture->show();
    else
        m_progress_picture->hide();
}

void cLoadVisualizer::beginLoading()
{
    m_shown = true;
    // 0 of 1 rather than 0 of 0, since a total of 0 would show the full bar.
    setProgress(0, 1);
    show();
    Fade::setBrightness(255.0f);
}

void cLoadVisualizer::endLoading()
{
    m_closed = true;
}
